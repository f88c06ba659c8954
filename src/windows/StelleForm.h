#pragma once

#include <QString>

class QColor;
class QWidget;

namespace folianto {

// The dialog in which a marked passage gets its comment and colour: the
// passage's three titles above, the comment editor, a list of the four pen
// colours shown as swatches.
namespace StelleForm {

// True on "&OK", with the editor's text in `comment` and the chosen colour
// name in `colour`; nothing changes on cancel.
bool Edit(QWidget* owner, int page, const QString& konk, QString& comment, const QString& spalte1,
    const QString& spalte2, const QString& spalte3, QString& colour);

// Swatch colour of a colour name ("rot"/"red", "blau"/"blue", "grün"/"green",
// anything else yellow), as the lists of marks show it.
QColor SwatchColour(const QString& name);

}

}

#pragma once

#include <QDialog>

class QTreeWidget;

namespace folianto {

class Band;
class Baende;
struct PanelColours;

// "Auswahl festlegen": every volume of the library with a check box that says
// whether it belongs to the user's selection of volumes (per-volume value
// "InSelection"). "&OK" stores the boxes; a double click on a row asks for
// the volume to be opened at its first page.
class AuswahlForm : public QDialog
{
    Q_OBJECT
public:
    AuswahlForm(Baende& baende, const PanelColours& colours, QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    // Writes every row's box as the volume's "InSelection".
    void Store();

signals:
    void openVolumeAt(folianto::Band* band, int page);

private:
    Baende& m_baende;
    QTreeWidget* m_list;
};

}

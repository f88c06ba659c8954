#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;

namespace folianto {

class GlobalUserData;
class Prompts;
class Shell;

// "Schriftart": the page font, with a sample drawn in it and the Unicode
// ranges the font itself declares, each shown with a few of its letters in
// that font (so a range the font only claims shows as boxes, not in a
// stand-in font).
class OptionsFontsForm : public QDialog
{
    Q_OBJECT
public:
    OptionsFontsForm(const QString& fontName, Prompts& prompts, GlobalUserData& userData, Shell& shell,
        QWidget* parent = nullptr);

    // The font chosen in the drop-down; empty when none is.
    QString fontName() const;
    void selectFont(const QString& fontName);
    QStringList rangeNames() const;
    QComboBox* fontBox() const { return m_fonts; }

    // The dialog; on OK the in/out name becomes the chosen font (when one is).
    static bool PickFont(QString& fontName, Prompts& prompts, GlobalUserData& userData, Shell& shell,
        QWidget* parent = nullptr);

    // The maker's page of fonts to download.
    static QString FontPageAddress();

private:
    void fontChanged();
    void openFontPage();

    Prompts& m_prompts;
    GlobalUserData& m_userData;
    Shell& m_shell;
    QComboBox* m_fonts;
    QLabel* m_sample;
    QListWidget* m_ranges;
};

}

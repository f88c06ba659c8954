#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace folianto {

// "Suchen" of the HTML windows: the text to find and whether case counts.
// The last text and setting are kept for the process and preset next time.
class HtmlFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HtmlFindDialog(QWidget* parent = nullptr);

    QString Text() const;
    bool CaseSensitive() const;

    // Shows the dialog; on OK remembers and returns true.
    static bool Ask(QWidget* parent, QString& text, bool& caseSensitive);

    static QString LastText();
    static bool LastCaseSensitive();

private:
    QLineEdit* m_text;
    QCheckBox* m_caseSensitive;
};

}

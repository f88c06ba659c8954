#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace folianto {

class Prompts;

// The dialog for one macro: its name and its meaning. The meaning is one line;
// Enter confirms the dialog rather than starting a new line.
class MakroForm : public QDialog
{
    Q_OBJECT
public:
    // Gives the German reason why a name cannot be used, or nothing.
    using NameCheck = std::function<QString(const QString& name)>;

    MakroForm(const QString& caption, Prompts& prompts, NameCheck check, QWidget* parent = nullptr);

    void SetMacro(const QString& name, const QString& meaning);
    // The name as typed (not trimmed).
    QString Name() const;
    // Line ends become blanks, runs of blanks one blank.
    QString Meaning() const;

    QLineEdit* nameEdit() const { return m_name; }
    QPlainTextEdit* meaningEdit() const { return m_meaning; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompts& m_prompts;
    NameCheck m_check;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_meaning = nullptr;
};

}

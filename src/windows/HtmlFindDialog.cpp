/*
 * Find dialog of the HTML windows: a line edit and a case checkbox, preset from two file-level
 * statics. Ask runs the dialog modally. On OK it writes the values into the caller's
 * out-parameters and into the statics together; on cancel neither changes. LastText and
 * LastCaseSensitive let callers read the last accepted values without showing the dialog.
 */
#include "windows/HtmlFindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folianto {

namespace {

// Remembered while the program runs, never stored.
QString lastText;
bool lastCaseSensitive = false;

}

HtmlFindDialog::HtmlFindDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HtmlSuchen"));
    setWindowTitle(QStringLiteral("Suchen"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("In aktuellem Fenster suchen nach"), this);
    layout->addWidget(label);
    m_text = new QLineEdit(lastText, this);
    m_text->setObjectName(QStringLiteral("SuchText"));
    // Preselected, so typing replaces the remembered text at once.
    m_text->selectAll();
    label->setBuddy(m_text);
    layout->addWidget(m_text);
    m_caseSensitive = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), this);
    m_caseSensitive->setObjectName(QStringLiteral("GrossKlein"));
    m_caseSensitive->setChecked(lastCaseSensitive);
    layout->addWidget(m_caseSensitive);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    // Enter in the line edit triggers this default button and accepts.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString HtmlFindDialog::Text() const
{
    return m_text->text();
}

bool HtmlFindDialog::CaseSensitive() const
{
    return m_caseSensitive->isChecked();
}

bool HtmlFindDialog::Ask(QWidget* parent, QString& text, bool& caseSensitive)
{
    HtmlFindDialog dialog(parent);
    // Cancel, Esc or closing the window returns false and leaves `text` and `caseSensitive`
    // untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The chained assignment stores the accepted value in both the caller's variable and the
    // static.
    lastText = text = dialog.Text();
    lastCaseSensitive = caseSensitive = dialog.CaseSensitive();
    return true;
}

QString HtmlFindDialog::LastText()
{
    return lastText;
}

bool HtmlFindDialog::LastCaseSensitive()
{
    return lastCaseSensitive;
}

}

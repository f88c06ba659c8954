/*
 * Builds and runs the edit dialog for one macro's name and meaning. Confirming always goes through
 * the overridden accept, whether it comes from the OK button or from Enter in the meaning editor.
 * accept first asks the caller's name check; a refusal is shown through the prompts and the dialog
 * stays open. Name returns the raw text, while Meaning passes the editor's text through the macro
 * normalization.
 */
#include "windows/MakroForm.h"

#include "annotations/Makros.h"
#include "app/Lookup.h"
#include "app/Prompts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace folianto {

MakroForm::MakroForm(const QString& caption, Prompts& prompts, NameCheck check, QWidget* parent)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_check(std::move(check))
{
    setObjectName(QStringLiteral("MakroForm"));
    setWindowTitle(caption);
    resize(412, 364);
    auto* grid = new QGridLayout(this);
    auto* nameLabel = new QLabel(Lookup("name", QStringLiteral("&Name")), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NameEdit"));
    // setBuddy lets the label's mnemonic, Alt+N from "&Name", move focus to the name field.
    nameLabel->setBuddy(m_name);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 1, 0, 1, 2);
    auto* meaningLabel = new QLabel(Lookup("bedeutung", QStringLiteral("&Bedeutung")), this);
    m_meaning = new QPlainTextEdit(this);
    m_meaning->setObjectName(QStringLiteral("BedeutungEdit"));
    m_meaning->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the editor instead of inserting a tab character, so the dialog stays usable from
    // the keyboard.
    m_meaning->setTabChangesFocus(true);
    // The filter lets eventFilter see the editor's key presses before the editor handles them.
    m_meaning->installEventFilter(this);
    meaningLabel->setBuddy(m_meaning);
    grid->addWidget(meaningLabel, 2, 0);
    grid->addWidget(m_meaning, 3, 0, 1, 2);
    // Row 3 holds the meaning editor, so it alone grows when the dialog is made taller.
    grid->setRowStretch(3, 1);
    grid->addWidget(new QLabel(Lookup("beispiel", QStringLiteral("Beispiel:")), this), 4, 0, 1, 2);
    auto* exampleName = new QLabel(QStringLiteral("adel"), this);
    auto* exampleMeaning = new QLabel(QStringLiteral("könig* ODER fürst* ODER graf*"), this);
    QFont example = exampleName->font();
    example.setItalic(true);
    exampleName->setFont(example);
    exampleMeaning->setFont(example);
    grid->addWidget(exampleName, 5, 0);
    grid->addWidget(exampleMeaning, 5, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Lookup("ok", QStringLiteral("&OK")), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(Lookup("abbrechen", QStringLiteral("&Abbrechen")), QDialogButtonBox::RejectRole);
    // Connected through a pointer to the virtual QDialog::accept, so the button still reaches the
    // overridden accept and its name check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 6, 0, 1, 2);
}

void MakroForm::SetMacro(const QString& name, const QString& meaning)
{
    m_name->setText(name);
    m_meaning->setPlainText(meaning);
}

QString MakroForm::Name() const
{
    return m_name->text();
}

QString MakroForm::Meaning() const
{
    return Makros::NormalizeMeaning(m_meaning->toPlainText());
}

void MakroForm::accept()
{
    // A name that would break the file or the reference, or take another
    // macro's place, keeps the dialog open with the reason.
    const QString problem = m_check ? m_check(Name()) : QString();
    if (!problem.isEmpty()) {
        m_prompts.ShowProblem(problem);
        m_name->setFocus();
        // Selecting the whole name lets the user type a replacement straight away.
        m_name->selectAll();
        return;
    }
    QDialog::accept();
}

bool MakroForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_meaning && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both the main Return key and the keypad Enter confirm. Returning true consumes the key
        // even when accept refuses, so no line break ever enters the meaning.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    // Every other event, including events of other watched objects, goes on to the base class
    // unchanged.
    return QDialog::eventFilter(watched, event);
}

}

/*
 * A modal dialog that asks for the folder where installed volumes go. The field starts with the
 * folder that ProposeInstallFolder derives from the current one, shown with native separators.
 * "Durchsuchen" lets the user pick a directory instead of typing one. "OK" hands the field's text
 * and the prompts to AcceptInstallFolder, and the dialog closes only when that yields a folder.
 * PickInstallFolder runs the whole exchange and returns the folder, or an empty string.
 */
#include "windows/PathSelectionForm.h"

#include "app/InstallFolder.h"
#include "windows/Startup.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folianto {

PathSelectionForm::PathSelectionForm(const QString& currentFolder, Prompts& prompts, QWidget* parent)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_field(new QLineEdit(this))
{
    setWindowTitle(InstallFolderCaption);
    setObjectName(QStringLiteral("PathSelectionForm"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(InstallFolderText, this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* row = new QHBoxLayout;
    m_field->setText(QDir::toNativeSeparators(ProposeInstallFolder(currentFolder)));
    // About fifty average characters wide, so a typical path fits; stretch 1 lets the field take
    // any extra width while the button keeps its size.
    m_field->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    row->addWidget(m_field, 1);
    auto* browseButton = new QPushButton(QStringLiteral("&Durchsuchen"), this);
    connect(browseButton, &QPushButton::clicked, this, &PathSelectionForm::browse);
    row->addWidget(browseButton);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PathSelectionForm::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void PathSelectionForm::setFieldText(const QString& text)
{
    m_field->setText(text);
}

void PathSelectionForm::browse()
{
    // The field shows native separators, so they are turned back before the check; an empty,
    // mistyped or missing folder starts the picker in the home folder.
    QString start = QDir::fromNativeSeparators(m_field->text());
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Bitte wählen Sie einen Ordner aus oder legen Sie einen neuen Ordner an."), start);
    // The picker returns an empty string when it is cancelled, and the field then keeps its text.
    if (!chosen.isEmpty())
        m_field->setText(QDir::toNativeSeparators(chosen));
}

void PathSelectionForm::tryAccept()
{
    // When AcceptInstallFolder gives no value, the dialog stays open with the field unchanged so
    // the user can correct it; m_folder is set only on success.
    if (const auto folder = AcceptInstallFolder(m_field->text(), m_prompts)) {
        m_folder = *folder;
        accept();
    }
}

QString PathSelectionForm::PickInstallFolder(const QString& currentFolder, Prompts& prompts, QWidget* parent)
{
    PathSelectionForm form(currentFolder, prompts, parent);
    // The form lives on the stack, so its folder is read before it is destroyed; a rejected or
    // closed dialog gives an empty QString.
    return form.exec() == QDialog::Accepted ? form.folder() : QString();
}

}

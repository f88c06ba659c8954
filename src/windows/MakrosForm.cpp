/*
 * Runs the macro manager. On construction it loads the store, lists its macros in a two-column
 * tree and warns if the file could not be read. New, edit and delete each change the store at
 * once, refill the tree with a chosen row focused and mark the form modified. Confirm saves only
 * when the form is modified, then accepts with the focused macro's name. ShowMacroManager wraps
 * this for the process-wide store and returns that name.
 */
#include "windows/MakrosForm.h"

#include "annotations/Makros.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "windows/MakroForm.h"

#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace folianto {

MakrosForm::MakrosForm(Makros& macros, Prompts& prompts, QWidget* parent)
    : QDialog(parent)
    , m_macros(macros)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("MakrosForm"));
    setWindowTitle(Lookup("makroverwaltung", QStringLiteral("Makroverwaltung")));
    resize(400, 327);
    setMinimumSize(400, 206);
    auto* grid = new QGridLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({ Lookup("name_spalte", QStringLiteral("Name")),
        Lookup("bedeutung_spalte", QStringLiteral("Bedeutung")) });
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setColumnWidth(0, 100);
    grid->addWidget(m_tree, 0, 0, 4, 1);
    m_new = new QPushButton(Lookup("neu_", QStringLiteral("&Neu ...")), this);
    m_new->setObjectName(QStringLiteral("NeuButton"));
    m_edit = new QPushButton(Lookup("bearbeiten", QStringLiteral("&Bearbeiten")), this);
    m_edit->setObjectName(QStringLiteral("BearbeitenButton"));
    m_delete = new QPushButton(Lookup("loeschen", QStringLiteral("&Löschen")), this);
    m_delete->setObjectName(QStringLiteral("LoeschenButton"));
    grid->addWidget(m_new, 0, 1);
    grid->addWidget(m_edit, 1, 1);
    grid->addWidget(m_delete, 2, 1);
    grid->setRowStretch(3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_ok = new QPushButton(Lookup("ok", QStringLiteral("&OK")), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(Lookup("abbrechen", QStringLiteral("&Abbrechen")), this);
    cancel->setObjectName(QStringLiteral("AbbrechenButton"));
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    grid->addLayout(bottom, 4, 0, 1, 2);

    connect(m_new, &QPushButton::clicked, this, &MakrosForm::NewMacro);
    connect(m_edit, &QPushButton::clicked, this, &MakrosForm::EditMacro);
    connect(m_delete, &QPushButton::clicked, this, &MakrosForm::DeleteMacros);
    connect(m_ok, &QPushButton::clicked, this, &MakrosForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click works like "&OK": pending changes are saved and the focused row is picked.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { Confirm(); });
    // Edit, delete and OK follow whether a row is current, so they must be rechecked on every
    // focus change.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { updateControlStates(); });

    // Loading comes before filling so the tree shows the file's macros, and the state it leaves is
    // checked right after.
    m_macros.LoadMacros();
    // An empty focus name makes fillTree focus the first macro.
    fillTree({});
    if (m_macros.State() == Makros::LoadState::Unreadable)
        m_prompts.ShowProblem(LookupFormat("makrodatei_nicht_lesbar",
            QStringLiteral(
                "Die Makrodatei %1 konnte nicht gelesen werden. Sie wird nicht überschrieben, damit "
                "ihre Makros erhalten bleiben."),
            QDir::toNativeSeparators(m_macros.FileName())));
}

void MakrosForm::fillTree(const QString& focusName)
{
    // clear deletes the old items, so no pointer to an item survives a refill.
    m_tree->clear();
    QTreeWidgetItem* focus = nullptr;
    for (int i = 0; i < m_macros.Count(); ++i) {
        const Makro& macro = m_macros.At(i);
        auto* item = new QTreeWidgetItem(m_tree, { macro.name, macro.meaning });
        // Names are compared exactly; if several match, the last one becomes the focus.
        if (macro.name == focusName)
            focus = item;
    }
    // With no match, for example after the focused macro was deleted, the first row takes the
    // focus. An empty list leaves none, which disables edit and delete.
    if (!focus && m_tree->topLevelItemCount() > 0)
        focus = m_tree->topLevelItem(0);
    if (focus) {
        m_tree->setCurrentItem(focus);
        m_tree->scrollToItem(focus);
    }
    updateControlStates();
}

QString MakrosForm::focusedName() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item ? item->text(0) : QString();
}

void MakrosForm::updateControlStates()
{
    const bool focused = m_tree->currentItem() != nullptr;
    m_edit->setEnabled(focused);
    m_delete->setEnabled(focused);
    // With changes "&OK" also saves when no macro is left to pick: deleting
    // the last macro must reach the file too.
    m_ok->setEnabled(focused || m_modified);
}

void MakrosForm::setModified(bool modified)
{
    m_modified = modified;
    updateControlStates();
}

void MakrosForm::NewMacro()
{
    MakroForm dialog(
        Lookup("makro_definieren", QStringLiteral("Makro definieren")), m_prompts,
        [this](const QString& name) { return Makros::NameProblem(m_macros.CheckName(name)); }, this);
    // Emitted before exec so a receiver can fill in and close the modal dialog.
    emit macroDialogOpened(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A negative result means the store refused the name. The dialog is already closed, so its
    // entries are dropped and the tree is left as it was.
    if (m_macros.AddMacro(dialog.Name(), dialog.Meaning()) < 0) {
        m_prompts.ShowProblem(Lookup(
            "makro_existiert_bereits", QStringLiteral("Ein Makro mit diesem Namen existiert bereits.")));
        return;
    }
    fillTree(dialog.Name());
    setModified(true);
}

void MakrosForm::EditMacro()
{
    // The name is read before the dialog opens. It is handed to CheckName with each typed name and
    // is the key that ChangeMacro replaces.
    const QString oldName = focusedName();
    if (m_tree->currentItem() == nullptr)
        return;
    MakroForm dialog(
        Lookup("makro_bearbeiten", QStringLiteral("Makro bearbeiten")), m_prompts,
        [this, oldName](
            const QString& name) { return Makros::NameProblem(m_macros.CheckName(name, oldName)); },
        this);
    // The dialog opens prefilled with the stored meaning of the focused macro.
    dialog.SetMacro(oldName, m_macros.MacroMeaning(oldName));
    emit macroDialogOpened(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // On false the message is shown and neither the tree nor the modified flag changes.
    if (!m_macros.ChangeMacro(oldName, dialog.Name(), dialog.Meaning())) {
        m_prompts.ShowProblem(Lookup(
            "makro_existiert_bereits", QStringLiteral("Ein Makro mit diesem Namen existiert bereits.")));
        return;
    }
    fillTree(dialog.Name());
    setModified(true);
}

void MakrosForm::DeleteMacros()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return;
    // Each selected row is deleted by the name in its first column.
    for (const QTreeWidgetItem* item : selected)
        m_macros.DeleteMacro(item->text(0));
    // The current row is read before the refill. If it was one of the deleted rows, its name is
    // gone and fillTree falls back to the first row.
    fillTree(focusedName());
    setModified(true);
}

void MakrosForm::Confirm()
{
    // Saving happens only with unsaved changes. A failed save leaves the form modified, so the
    // changes stay in the store and a later "&OK" tries again.
    if (m_modified) {
        if (m_macros.SaveMacros()) {
            setModified(false);
        } else if (!m_macros.MayOverwrite()) {
            m_prompts.ShowProblem(LookupFormat("makrodatei_nicht_ueberschrieben",
                QStringLiteral(
                    "Die Makrodatei %1 konnte nicht gelesen werden und wird deshalb nicht überschrieben. "
                    "Die Änderungen gelten nur bis zum Ende des Programms."),
                QDir::toNativeSeparators(m_macros.FileName())));
        } else {
            m_prompts.ShowProblem(Lookup("makrodatei_nicht_gespeichert",
                QStringLiteral("Die Makrodatei konnte nicht gespeichert werden.")));
        }
    }
    m_chosen = focusedName();
    // With a focused macro the dialog accepts. Without one it rejects only when nothing is left
    // unsaved. Example: deleting the last macro and pressing "&OK" saves, clears the flag and
    // rejects, while a failed save keeps the dialog open.
    if (!m_chosen.isEmpty())
        accept();
    else if (!m_modified)
        reject();
}

std::optional<QString> ShowMacroManager(QWidget* owner, Prompts& prompts)
{
    MakrosForm dialog(ProcessMacros(), prompts, owner);
    // A cancelled dialog and an "&OK" with no macro left both give no name.
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenName().isEmpty())
        return std::nullopt;
    return dialog.ChosenName();
}

}

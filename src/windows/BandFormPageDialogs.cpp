// The volume window's two page dialogs: "Suche Bildschirmseite" and
// "Suche Buchseite".
#include "windows/BandForm.h"

#include "app/BandCommands.h"
#include "app/Prompts.h"
#include "search/Fundstellen.h"
#include "volume/Band.h"
#include "volume/Sigels.h"
#include "volume/Unicode.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>

namespace folianto {

// Keeps asking until the input parses or the dialog is cancelled; each invalid entry shows a
// problem and opens the dialog again.
void BandForm::searchScreenPage()
{
    if (!m_band)
        return;
    QString input;
    for (;;) {
        bool ok = false;
        // The previous input is passed back as the default text, so a rejected entry is shown
        // again for correction.
        input = QInputDialog::getText(this, QStringLiteral("Suche Bildschirmseite"), QStringLiteral("Bildschirmseite"),
            QLineEdit::Normal, input, &ok);
        if (!ok)
            return;
        // The page count is passed as the upper bound; no value means the input is not a usable
        // page number.
        if (const std::optional<int> page = ParseScreenPage(input, m_band->PageCount())) {
            RequestPage(this, 2, true, 0, 0, *page);
            return;
        }
        m_prompts.ShowProblem(QStringLiteral("Ungültige Seitennummer."));
    }
}

void BandForm::searchBookPage()
{
    // Needs an open volume that has sigla; otherwise the command does nothing.
    if (!m_band || !m_band->IsOpen() || !m_band->Sigla())
        return;
    Sigels& sigla = *m_band->Sigla();
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Suche Buchseite"));
    auto* form = new QFormLayout(&dialog);
    auto* siglum = new QComboBox(&dialog);
    const QList<QByteArray> names = sigla.ListNames();
    // Each item shows display text but carries the raw siglum bytes as its data, and those bytes
    // are what the lookup uses.
    for (const QByteArray& name : names)
        siglum->addItem(Unicode::ToDisplayText(name), name);
    // Preselects the siglum of the focused page's header when that siglum is in the list.
    if (SeitenkopfWidget* header = m_pagePanel->HeaderAt(m_pagePanel->FocusedSlot())) {
        const int at = siglum->findData(header->Kopf().Sigel);
        if (at >= 0)
            siglum->setCurrentIndex(at);
    }
    auto* bookPage = new QLineEdit(&dialog);
    form->addRow(QStringLiteral("Sigel"), siglum);
    form->addRow(QStringLiteral("Seite"), bookPage);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // The same dialog is reopened after each problem, so the chosen siglum and the typed page stay
    // in place.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        const auto page = static_cast<std::uint16_t>(ParseBookPage(bookPage->text()));
        const Sigels::Result found = sigla.BookPageToScreenPage(siglum->currentData().toByteArray(), page);
        const Fundstellen* selection = m_band->Selection();
        // With no selection active, every page counts as inside it.
        const bool inSelection = !selection || selection->Contains(found.screenPage);
        switch (BookPageResult(found.screenPage, inSelection)) {
        case BookPageOutcome::NotFound:
            m_prompts.ShowProblem(QStringLiteral("Nicht gefunden."));
            continue;
        case BookPageOutcome::OutsideSelection:
            m_prompts.ShowProblem(QStringLiteral("Die gewünschte Seite befindet sich nicht in der eingestellten Auswahl."));
            continue;
        case BookPageOutcome::Found:
            break;
        }
        // The book page is marked on its screen page before that page is requested.
        m_pagePanel->SetMarkedBookPage(found.screenPage, page);
        RequestPage(this, 2, true, 0, 0, found.screenPage);
        return;
    }
}

}

// The volume window's two page dialogs: "Suche Bildschirmseite" and
// "Suche Buchseite".
#include "windows/BandForm.h"

#include "annotations/MarkerFile.h"
#include "app/AskOnce.h"
#include "app/BandUserData.h"
#include "app/Cp1252.h"
#include "app/GlobalUserData.h"
#include "app/Globals.h"
#include "app/Prompts.h"
#include "app/Shell.h"
#include "search/Fundstellen.h"
#include "volume/Band.h"
#include "display/PageQueries.h"
#include "volume/Inhalt.h"
#include "volume/Sigels.h"
#include "volume/Unicode.h"
#include "windows/NavBar.h"
#include "windows/PaneRow.h"
#include "windows/PagePanelLayout.h"
#include "windows/SeiteWidget.h"
#include "windows/SeitenpanelFrame.h"
#include "windows/TabForm.h"
#include "windows/SimpleViewers.h"
#include "windows/StellenFrame.h"
#include "windows/WidgetShell.h"
#include "windows/WindowPlacement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace folianto {

void BandForm::searchScreenPage()
{
    if (!m_band)
        return;
    QString input;
    for (;;) {
        bool ok = false;
        input = QInputDialog::getText(this, QStringLiteral("Suche Bildschirmseite"), QStringLiteral("Bildschirmseite"),
            QLineEdit::Normal, input, &ok);
        if (!ok)
            return;
        QString digits;
        for (QChar c : input) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        }
        const qlonglong number = digits.isEmpty() ? 0 : digits.left(10).toLongLong();
        if (number >= 1 && number <= m_band->PageCount()) {
            RequestPage(this, 2, true, 0, 0, static_cast<int>(number));
            return;
        }
        m_prompts.ShowProblem(QStringLiteral("Ungültige Seitennummer."));
    }
}

void BandForm::searchBookPage()
{
    if (!m_band || !m_band->IsOpen() || !m_band->Sigla())
        return;
    Sigels& sigla = *m_band->Sigla();
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Suche Buchseite"));
    auto* form = new QFormLayout(&dialog);
    auto* siglum = new QComboBox(&dialog);
    const QList<QByteArray> names = sigla.ListNames();
    for (const QByteArray& name : names)
        siglum->addItem(Unicode::ToDisplayText(name), name);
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
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        bool numeric = false;
        const int number = bookPage->text().trimmed().toInt(&numeric);
        const auto page = static_cast<std::uint16_t>(numeric && number > 0 && number <= 0xFFFF ? number : 0);
        const Sigels::Result found = sigla.BookPageToScreenPage(siglum->currentData().toByteArray(), page);
        if (found.screenPage <= 0) {
            m_prompts.ShowProblem(QStringLiteral("Nicht gefunden."));
            continue;
        }
        const Fundstellen* selection = m_band->Selection();
        if (selection && !selection->Contains(found.screenPage)) {
            m_prompts.ShowProblem(QStringLiteral("Die gewünschte Seite befindet sich nicht in der eingestellten Auswahl."));
            continue;
        }
        m_pagePanel->SetMarkedBookPage(found.screenPage, page);
        RequestPage(this, 2, true, 0, 0, found.screenPage);
        return;
    }
}

}

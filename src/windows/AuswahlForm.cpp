/*
 * Lists every volume as a checkable row and writes the boxes back only when OK is pressed, so
 * cancelling leaves each "InSelection" value as it was. Each row keeps its volume's index in
 * Baende as item data; the double-click handler and Store both use it to find the volume again.
 */
#include "windows/AuswahlForm.h"

#include "app/BandUserData.h"
#include "app/Colours.h"
#include "volume/Baende.h"
#include "volume/Band.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace folianto {

AuswahlForm::AuswahlForm(Baende& baende, const PanelColours& colours, QWidget* parent)
    : QDialog(parent)
    , m_baende(baende)
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("AuswahlForm"));
    setWindowTitle(QStringLiteral("Auswahl festlegen"));
    setMinimumSize(200, 200);
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    m_list->setObjectName(QStringLiteral("AuswahlListe"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({ QStringLiteral("Nummer"), QStringLiteral("Titel") });
    m_list->header()->setStretchLastSection(true);
    // Null volumes are skipped, so a row's position need not equal its volume's index; the index
    // stored in the row covers that.
    for (int i = 0; i < baende.Count(); ++i) {
        Band* band = baende.At(i);
        if (!band)
            continue;
        auto* row = new QTreeWidgetItem(m_list, { baende.CodeAt(i), band->GetTitle() });
        row->setData(0, Qt::UserRole, i);
        // A volume without user state starts unchecked.
        const bool marked = band->UserState() && band->UserState()->get(BandPrefs::InSelection);
        row->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
        // Coloured like the library's trees: volumes with their text first.
        const QColor colour = ToQColor(band->Kind() == Band::KindText ? colours.volumeWithText : colours.otherVolume);
        row->setBackground(0, colour);
        row->setBackground(1, colour);
    }
    m_list->resizeColumnToContents(0);
    layout->addWidget(m_list);
    // Opening a volume leaves the dialog open and stores no boxes.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        if (Band* band = m_baende.At(row->data(0, Qt::UserRole).toInt()))
            emit openVolumeAt(band, 1);
    });

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Store();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only rows whose volume still exists and has user state are written; other rows are passed over
// without any message.
void AuswahlForm::Store()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        Band* band = m_baende.At(row->data(0, Qt::UserRole).toInt());
        if (band && band->UserState())
            band->UserState()->set(BandPrefs::InSelection, row->checkState(0) == Qt::Checked);
    }
}

}

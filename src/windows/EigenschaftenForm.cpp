/*
 * Builds the properties dialog for one catalogue volume and the dialog for choosing between
 * several discs. The properties dialog shows either a remove button or an add button, depending on
 * whether the volume is installed, and reports the user's choice through removeRequested.
 * ShowProperties runs the add action only after the dialog has closed. The disc dialog returns
 * either a chosen root, the Rescan marker, or an empty string.
 */
#include "windows/EigenschaftenForm.h"

#include "app/AskOnce.h"
#include "app/Lookup.h"
#include "app/Prompts.h"
#include "volume/Band.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folianto {

// The displayed facts are taken once, at construction, from PropertiesOf; later changes to the
// volume do not show until a new dialog is opened.
EigenschaftenForm::EigenschaftenForm(Band& band, Prompts& prompts, std::function<void()> addVolume,
    std::function<void(const QString&)> openAddress, QWidget* parent)
    : QDialog(parent)
    , m_properties(PropertiesOf(band, MakerWebSite))
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("EigenschaftenForm"));
    setWindowTitle(Lookup("eigenschaften", QStringLiteral("Eigenschaften")));

    auto* header = new QLabel(m_properties.title, this);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    QFont font = header->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    header->setFont(font);
    header->setContentsMargins(12, 10, 12, 10);

    QPixmap cover;
    if (!m_properties.coverFile.isEmpty())
        cover = QPixmap::fromImage(QImageReader(m_properties.coverFile).read());

    auto* form = new QFormLayout;
    form->addRow(Lookup("bandnummer", QStringLiteral("Bandnummer:")), new QLabel(m_properties.code, this));
    form->addRow(Lookup("interne_nummer", QStringLiteral("Interne Nummer:")),
        new QLabel(m_properties.internalNumber, this));
    auto* status = new QLabel(m_properties.status, this);
    status->setObjectName(QStringLiteral("StatusLabel"));
    form->addRow(Lookup("status", QStringLiteral("Status:")), status);
    if (m_properties.installed)
        form->addRow(Lookup("datenstand", QStringLiteral("Datenstand:")), new QLabel(m_properties.dataVersion, this));
    if (!m_properties.infoAddress.isEmpty()) {
        // The escaped address serves as both the link target and its text. External opening is
        // off, so a click goes only through openAddress, and nothing happens when openAddress is
        // empty.
        auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(m_properties.infoAddress.toHtmlEscaped()), this);
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        link->setOpenExternalLinks(false);
        connect(link, &QLabel::linkActivated, this, [openAddress](const QString& address) {
            if (openAddress)
                openAddress(address);
        });
        form->addRow(QString(), link);
    }

    auto* side = new QVBoxLayout;
    if (!cover.isNull()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(cover);
        side->addWidget(picture);
    }
    // Exactly one of the two action buttons is created, so the getter for the other one returns
    // nullptr.
    if (m_properties.installed) {
        m_removeButton = new QPushButton(Lookup("band_entfernen", QStringLiteral("Band entfernen")), this);
        connect(m_removeButton, &QPushButton::clicked, this, [this] {
            // The dialog closes with the remove flag set only on a Yes answer; any other answer
            // leaves it open and the flag false.
            if (m_prompts.Ask(Lookup("wirklich_entfernen",
                    QStringLiteral("Möchten Sie diesen Band wirklich von Ihrer Festplatte entfernen?")))
                == Answer::Yes) {
                m_remove = true;
                accept();
            }
        });
        side->addWidget(m_removeButton);
    } else {
        m_add = new QPushButton(Lookup("band_hinzufuegen", QStringLiteral("Band hinzufügen")), this);
        // Matches the button to the cover width so the two line up in the side column.
        if (!cover.isNull())
            m_add->setFixedWidth(cover.width());
        connect(m_add, &QPushButton::clicked, this, [this, addVolume] {
            // The wizard runs once this dialog is gone.
            accept();
            if (addVolume)
                addVolume();
        });
        side->addWidget(m_add);
    }
    side->addStretch();

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(12, 8, 12, 0);
    middle->addLayout(side);
    middle->addSpacing(12);
    middle->addLayout(form, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(header);
    layout->addLayout(middle, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 0, 12, 0);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    setMinimumWidth(460);
}

bool EigenschaftenForm::ShowProperties(Band& band, Prompts& prompts, const std::function<void()>& addVolume,
    const std::function<void(const QString&)>& openAddress, QWidget* parent)
{
    // "Band hinzufügen" runs after the dialog has closed, not inside it.
    bool addRequested = false;
    // The callback given to the dialog only records the request. The real addVolume runs after
    // exec has returned and the dialog has closed.
    EigenschaftenForm form(band, prompts, [&addRequested] { addRequested = true; }, openAddress, parent);
    form.exec();
    if (addRequested && addVolume)
        addVolume();
    // Accepting with OK, or through the add button, returns false; only a confirmed removal
    // returns true.
    return form.removeRequested();
}

CDSelectForm::CDSelectForm(const QStringList& roots, const QStringList& lines, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CDSelectForm"));
    setWindowTitle(Lookup("band_auswaehlen", QStringLiteral("Band auswählen")));
    auto* text = new QLabel(Lookup("mehrere_baende",
        QStringLiteral("Es wurden mehrere Bände der Folianto in den CD-ROM-Laufwerken gefunden. "
                       "Bitte wählen Sie die CD-ROM aus, die Sie benutzen möchten:")), this);
    text->setWordWrap(true);
    auto* list = new QListWidget(this);
    // Roots and lines are paired by index, up to the shorter list. For example, 3 roots and 2
    // lines give 2 items.
    for (qsizetype i = 0; i < roots.size() && i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(lines[i], list);
        item->setData(Qt::UserRole, roots[i]);
    }
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* rescan = new QPushButton(QStringLiteral("A&ktualisieren"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    ok->setEnabled(false);
    // OK stays disabled until a row is current, so choose always has an item when OK is clicked.
    connect(list, &QListWidget::currentRowChanged, this, [ok](int row) { ok->setEnabled(row >= 0); });
    const auto choose = [this, list] {
        if (QListWidgetItem* item = list->currentItem()) {
            m_chosen = item->data(Qt::UserRole).toString();
            accept();
        }
    };
    connect(ok, &QPushButton::clicked, this, choose);
    connect(list, &QListWidget::itemDoubleClicked, this, choose);
    connect(rescan, &QPushButton::clicked, this, [this] {
        // The Rescan marker returns through the accepted path like a real root, so the caller has
        // to compare against Rescan.
        m_chosen = Rescan;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(rescan);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    resize(460, 280);
}

QString CDSelectForm::Choose(const QStringList& roots, const QStringList& lines, QWidget* parent)
{
    CDSelectForm form(roots, lines, parent);
    // A rejected dialog, whether through Cancel, Esc or the close box, yields an empty string.
    return form.exec() == QDialog::Accepted ? form.chosenRoot() : QString();
}

}

/*
 * Builds the modal about box: a picture column beside a stack of labels (program name, version,
 * legal notice, web link and, when asked for, a note on the whole index), with one OK button
 * below. The link label only hands activated addresses to the LinkOpener it was given, and the
 * grid layout fixes the dialog to the size its contents need.
 */
#include "windows/AboutForm.h"

#include "Version.h"
#include "app/AskOnce.h"
#include "app/Util.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Resources of a static library are registered by hand, outside any namespace.
static void registerProgramIcon()
{
    Q_INIT_RESOURCE(programicon);
}

namespace folianto {

namespace {

// Side in device-independent pixels of the square picture; the 256-pixel icon is scaled down to
// it.
constexpr int PictureSize = 96;

}

AboutForm::AboutForm(bool wholeIndexInstalled, LinkOpener openLink, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("Über ..."));
    setModal(true);

    // Must run before the ":/icons/folianto-256.png" path below is loaded; without the registered
    // resource the icon is null and the label stays empty.
    registerProgramIcon();
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("PictureLabel"));
    // The largest picture of the icon, drawn sharp at the screen's scale.
    picture->setPixmap(QIcon(QStringLiteral(":/icons/folianto-256.png")).pixmap(QSize(PictureSize, PictureSize), devicePixelRatioF()));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // Bold and 1.4 times the default size, so a 9-point font becomes 12.6 points.
    auto* name = new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromLatin1(ProgramDisplayName)), this);
    QFont larger = name->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.4);
    name->setFont(larger);
    auto* version = new QLabel(
        QStringLiteral("Version: %1 %2").arg(QString::fromLatin1(ProgramInternalName), VersionText(ProgramBuildNumber)), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    // Selectable so the version text can be copied.
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* legal = new QLabel(QString::fromUtf8(ProgramLegalNotice), this);
    legal->setObjectName(QStringLiteral("LegalLabel"));
    legal->setWordWrap(true);

    // The visible text is only the host part of MakerWebSite; the href and the tooltip carry the
    // whole address.
    m_link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(MakerWebSite, QUrl(MakerWebSite).host()), this);
    m_link->setObjectName(QStringLiteral("WebLinkLabel"));
    m_link->setTextFormat(Qt::RichText);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_link->setToolTip(MakerWebSite);
    // The label does not open links by itself; with an empty LinkOpener a click does nothing.
    connect(m_link, &QLabel::linkActivated, this, [openLink](const QString& address) {
        if (openLink)
            openLink(address);
    });

    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(6);
    text->addWidget(legal);
    text->addWidget(m_link);
    // The extra line and its spacing appear only when the whole index is installed.
    if (wholeIndexInstalled) {
        auto* index = new QLabel(QStringLiteral("Der Gesamtindex ist installiert."), this);
        index->setObjectName(QStringLiteral("GindexLabel"));
        text->addSpacing(6);
        text->addWidget(index);
    }
    // The stretch keeps the labels at the top when the picture column is taller.
    text->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->setHorizontalSpacing(18);
    layout->addWidget(picture, 0, 0);
    layout->addLayout(text, 0, 1);
    // The button box spans both columns under the picture and the text.
    layout->addWidget(buttons, 1, 0, 1, 2);
    // Wide enough for the title bar and the legal notice on few lines; the
    // box neither shrinks nor grows.
    legal->setMinimumWidth(legal->fontMetrics().averageCharWidth() * 52);
    // The dialog takes exactly its size hint, which includes the legal label's minimum width: with
    // an average character width of 7 pixels that is 364 pixels.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}

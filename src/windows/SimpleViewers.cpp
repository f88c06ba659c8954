#include "windows/SimpleViewers.h"

#include "app/Cp1252.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"

#include <QLabel>
#include <QScrollArea>
#include <QTextBrowser>
#include <QUrl>

namespace folianto {

namespace {

class HtmlView : public QTextBrowser
{
public:
    HtmlView(QWidget* parent, Band* band)
        : QTextBrowser(parent)
        , m_band(band)
    {
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource && m_band && m_band->IsOpen()) {
            const QString file = name.path().section(QLatin1Char('/'), -1);
            const ImageLibrary::Picture picture = m_band->Images().Load(ToCp1252(file), 2, true);
            if (!picture.image.isNull())
                return picture.image;
        }
        // Nothing is fetched from the network or from outside the search paths.
        if (name.scheme().isEmpty() || name.isLocalFile())
            return QTextBrowser::loadResource(type, name);
        return {};
    }

private:
    Band* m_band;
};

void showOwned(QWidget* window, const QString& title, QSize size)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->resize(size);
    window->show();
}

}

void ShowPictureWindow(QWidget* owner, Band& band, const QString& name)
{
    if (!band.IsOpen())
        return;
    // The largest resolution the library holds.
    const ImageLibrary::Picture picture = band.Images().Load(ToCp1252(name), ImageLibrary::Resolutions, true);
    if (picture.image.isNull())
        return;
    auto* area = new QScrollArea(owner);
    area->setWindowFlag(Qt::Window);
    area->setObjectName(QStringLiteral("BildFenster"));
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(picture.image));
    area->setWidget(label);
    showOwned(area, name, picture.image.size().boundedTo(QSize(1000, 800)) + QSize(4, 4));
}

void ShowHtmlWindow(QWidget* owner, const QString& html, const QString& baseFolder, Band* band)
{
    auto* view = new HtmlView(owner, band);
    view->setWindowFlag(Qt::Window);
    view->setObjectName(QStringLiteral("HtmlFenster"));
    view->setOpenLinks(false);
    if (!baseFolder.isEmpty())
        view->setSearchPaths({ baseFolder });
    view->setHtml(html);
    showOwned(view, QStringLiteral("Folianto"), QSize(700, 600));
}

}

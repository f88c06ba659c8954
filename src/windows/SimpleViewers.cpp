#include "windows/SimpleViewers.h"

#include "app/Cp1252.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"

#include <QLabel>
#include <QScrollArea>

namespace folianto {

namespace {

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
    // The largest resolution the library holds; collections that keep it on
    // other discs ask for the disc, and without it the normal size is shown.
    ImageLibrary::Picture picture = band.Images().Load(ToCp1252(name), ImageLibrary::Resolutions, false);
    if (picture.image.isNull())
        picture = band.Images().LoadSafe(ToCp1252(name), 2);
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

}

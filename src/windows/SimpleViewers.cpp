#include "windows/SimpleViewers.h"

#include "app/Cp1252.h"
#include "volume/Band.h"
#include "volume/ImageLibrary.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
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

void ShowTableWindow(QWidget* owner, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    auto* view = new QPlainTextEdit(owner);
    view->setWindowFlag(Qt::Window);
    view->setObjectName(QStringLiteral("TabellenFenster"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tables are Windows-1252 text; a large file is shown only in part.
    view->setPlainText(FromCp1252(file.read(4 * 1024 * 1024)));
    showOwned(view, path.section(QLatin1Char('/'), -1), QSize(800, 600));
}

}

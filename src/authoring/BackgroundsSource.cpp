#include "authoring/SampleSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>
#include <set>
#include <vector>

namespace folianto::authoring {

namespace {

// One picture of the collection as its list describes it.
struct Background
{
    QString english;  // the list's own name
    QString german;   // the German translation, when the list has one
    QString file;     // absolute path
    QString category; // from the list's file name
    QString name;     // the picture name in the volume (1..8 characters)
    QSize size;
    // What the desktop paints behind a picture with transparent parts.
    QString shade;    // "solid", "horizontal-gradient" or "vertical-gradient"
    QColor primary;
    QColor secondary;
};

// "mate-nature.xml" -> "Natur"; lists of unknown subjects keep their own word.
QString categoryOf(const QString& listFile)
{
    static const std::map<QString, QString> known = {
        { QStringLiteral("abstract"), QStringLiteral("Abstrakte Bilder") },
        { QStringLiteral("desktop"), QStringLiteral("Schreibtischbilder") },
        { QStringLiteral("nature"), QStringLiteral("Natur") },
    };
    QString subject = QFileInfo(listFile).completeBaseName();
    subject = subject.mid(subject.indexOf(QLatin1Char('-')) + 1);
    const auto found = known.find(subject);
    if (found != known.end())
        return found->second;
    return subject.isEmpty() ? QStringLiteral("Weitere Bilder") : subject.left(1).toUpper() + subject.mid(1);
}

std::vector<Background> readList(const QString& listFile)
{
    std::vector<Background> result;
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&file);
    Background current;
    bool inWallpaper = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("wallpaper")) {
                inWallpaper = true;
                current = {};
            } else if (inWallpaper && xml.name() == QLatin1String("name")) {
                const QString lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
                const QString text = xml.readElementText().simplified();
                if (lang.isEmpty())
                    current.english = text;
                else if (lang == QLatin1String("de"))
                    current.german = text;
            } else if (inWallpaper && xml.name() == QLatin1String("filename")) {
                current.file = xml.readElementText().trimmed();
            } else if (inWallpaper && xml.name() == QLatin1String("shade_type")) {
                current.shade = xml.readElementText().trimmed();
            } else if (inWallpaper && xml.name() == QLatin1String("pcolor")) {
                current.primary = QColor(xml.readElementText().trimmed());
            } else if (inWallpaper && xml.name() == QLatin1String("scolor")) {
                current.secondary = QColor(xml.readElementText().trimmed());
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("wallpaper")) {
            inWallpaper = false;
            if (!current.file.startsWith(QLatin1Char('/')) || !QFileInfo(current.file).isFile())
                continue;
            current.category = categoryOf(listFile);
            result.push_back(current);
        }
    }
    return result;
}

// The licences of the package's copyright file ("Files: x" followed by
// "License: y"), by the file's path below the backgrounds folder.
std::map<QString, QString> readLicences(const QString& copyrightFile)
{
    std::map<QString, QString> licences;
    QFile file(copyrightFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return licences;
    QStringList files;
    bool inFiles = false;
    while (!file.atEnd()) {
        const QString raw = QString::fromUtf8(file.readLine());
        const QString line = raw.trimmed();
        // Field values go on over lines that start with a blank.
        if (inFiles && raw.startsWith(QLatin1Char(' ')) && !line.isEmpty()) {
            files += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            continue;
        }
        inFiles = false;
        if (line.startsWith(QLatin1String("Files:"))) {
            files = line.mid(6).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            inFiles = true;
        } else if (line.startsWith(QLatin1String("License:")) && !files.isEmpty()) {
            for (const QString& f : files)
                licences[f] = line.mid(8).trimmed();
            files.clear();
        }
    }
    return licences;
}

// Up to 8 lower-case letters and digits of the file name, made unique.
QString pictureName(const QString& file, std::set<QString>& taken)
{
    QString base = QFileInfo(file).completeBaseName().toLower();
    base.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    if (base.isEmpty())
        base = QStringLiteral("bild");
    QString name = base.left(8);
    for (int n = 2; taken.contains(name); ++n) {
        const QString suffix = QString::number(n);
        name = base.left(8 - suffix.size()) + suffix;
    }
    taken.insert(name);
    return name;
}

QString licenceOf(const std::map<QString, QString>& licences, const QString& file)
{
    // The copyright file names files relative to the backgrounds folder
    // ("nature/Aqua.jpg", also with wildcards: "desktop/MATE-Stripes-*.png");
    // the list gives absolute paths.
    const QStringList parts = file.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const auto& [pattern, licence] : licences) {
        if (pattern == QLatin1String("*"))
            continue;
        const int depth = static_cast<int>(pattern.count(QLatin1Char('/'))) + 1;
        if (depth > parts.size())
            continue;
        const QString tail = parts.mid(parts.size() - depth).join(QLatin1Char('/'));
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(tail).hasMatch())
            return licence;
    }
    const auto all = licences.find(QStringLiteral("*"));
    return all == licences.end() ? QString() : all->second;
}

// Some pictures of the collection are light overlays with transparent parts,
// meant to lie on the colour or gradient the list names; on a white page they
// would all but vanish. Such a picture is laid onto its background once and
// kept beside the source file; the volume then holds what the desktop shows.
QString flattened(const Background& b, const QDir& folder)
{
    QImage image(b.file);
    if (image.isNull() || !image.hasAlphaChannel())
        return b.file;
    const QColor first = b.primary.isValid() ? b.primary : QColor(Qt::white);
    const QColor second = b.secondary.isValid() ? b.secondary : first;
    QImage result(image.size(), QImage::Format_RGB32);
    QPainter painter(&result);
    if (b.shade == QLatin1String("horizontal-gradient") || b.shade == QLatin1String("vertical-gradient")) {
        const bool horizontal = b.shade == QLatin1String("horizontal-gradient");
        QLinearGradient gradient(0, 0, horizontal ? image.width() : 0, horizontal ? 0 : image.height());
        gradient.setColorAt(0, first);
        gradient.setColorAt(1, second);
        painter.fillRect(result.rect(), gradient);
    } else {
        painter.fillRect(result.rect(), first);
    }
    painter.drawImage(0, 0, image);
    painter.end();
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return b.file;
    const QString target = folder.filePath(b.name + QStringLiteral(".png"));
    return result.save(target, "PNG") ? target : b.file;
}

}

bool ConvertBackgrounds(const QString& listFolder, const QString& sourceFile, QString* error)
{
    const QDir lists(listFolder);
    const QStringList listFiles = lists.entryList({ QStringLiteral("*.xml") }, QDir::Files, QDir::Name);
    std::vector<Background> pictures;
    std::set<QString> englishNames;
    for (const QString& listFile : listFiles) {
        for (Background& b : readList(lists.filePath(listFile))) {
            // The lists offer some pictures in several sizes under one name:
            // the volume keeps the first, its own resolutions are made from it.
            if (b.english.isEmpty() || !englishNames.insert(b.english).second)
                continue;
            b.size = QImageReader(b.file).size();
            if (b.size.isEmpty())
                continue;
            pictures.push_back(std::move(b));
        }
    }
    if (pictures.empty()) {
        if (error)
            *error = QStringLiteral("Keine Bilder in %1 gefunden").arg(listFolder);
        return false;
    }
    const auto licences = readLicences(
        QDir(listFolder).absoluteFilePath(QStringLiteral("../doc/mate-backgrounds/copyright")));
    std::set<QString> taken;
    for (Background& b : pictures)
        b.name = pictureName(b.file, taken);

    QString manifest = QStringLiteral("volume: 119\n"
                                      "title: Bilder des MATE-Desktops\n"
                                      "images-preview: yes\n"
                                      "tag: Bildtitel\n"
                                      "break-level: 2\n"
                                      "cover-colour: #3B6E4F\n");
    QString text;
    text += QStringLiteral("= Über diese Sammlung\n\n"
                           "Die %1 Hintergrundbilder des Debian-Pakets \\i{mate-backgrounds}, mit ihren "
                           "deutschen Namen aus den Bildlisten des Pakets. Jedes Bild steht auf einer Seite "
                           "für sich; die Bildervorschau zeigt alle als Miniaturen, die Stichwortsuche findet sie "
                           "nach deutschem und englischem Namen, Gruppe und Lizenz.\n\n")
                .arg(pictures.size());
    QString category;
    const QFileInfo source(sourceFile);
    const QDir flatFolder(source.absoluteDir().filePath(source.completeBaseName() + QStringLiteral("-bilder")));
    for (const Background& b : pictures) {
        const QString title = b.german.isEmpty() ? b.english : b.german;
        const QString licence = licenceOf(licences, b.file);
        const QString pictureFile = flattened(b, flatFolder);
        QString extra = QStringLiteral("%1 (%2). %3 x %4 Pixel.").arg(b.english, b.category).arg(b.size.width()).arg(b.size.height());
        if (!licence.isEmpty())
            extra += QStringLiteral(" Lizenz: %1.").arg(licence);
        // The manifest separates fields with "|".
        auto field = [](QString s) { return s.replace(QLatin1Char('|'), QLatin1Char('/')); };
        manifest += QStringLiteral("image: %1 | %2 | %3 | %4\n").arg(b.name, pictureFile, field(title), field(extra));
        if (b.category != category) {
            category = b.category;
            text += QStringLiteral("= %1\n\n").arg(MarkupEscaped(category));
        }
        // Nine tenths of the page width, the height in proportion, at most
        // as high as that width so that a tall picture keeps room for its text.
        const int width = 900;
        const int height = std::min(900, static_cast<int>(static_cast<qint64>(width) * b.size.height() / b.size.width()));
        const int shownWidth = static_cast<int>(static_cast<qint64>(height) * b.size.width() / b.size.height());
        text += QStringLiteral("== %1\n\n\\picture{%2}{%3}{%4}\n\n").arg(MarkupEscaped(title), b.name).arg(shownWidth).arg(height);
        text += QStringLiteral("\\center{\\tag{Bildtitel}{\\b{%1}}}\n\n").arg(MarkupEscaped(title));
        text += QStringLiteral("Englischer Name: \\i{%1}. Gruppe: %2. Größe: %3 × %4 Pixel.")
                    .arg(MarkupEscaped(b.english), MarkupEscaped(b.category))
                    .arg(b.size.width())
                    .arg(b.size.height());
        if (!licence.isEmpty())
            text += QStringLiteral(" Lizenz: %1.").arg(MarkupEscaped(licence));
        text += QStringLiteral("\n\n");
    }
    return WriteSampleText(sourceFile, manifest + QStringLiteral("---\n") + text, error);
}

}

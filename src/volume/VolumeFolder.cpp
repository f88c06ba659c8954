/*
 * Maps relative volume paths onto real entries below a root folder, matching each component
 * without regard to case. resolve() splits the path on either separator, refuses anything but
 * plain components, and walks down one folder at a time through findEntry(). find() and path()
 * differ only in whether a missing component ends the search. findDataName() adds a canonical-path
 * check so that links cannot point out of the root.
 */
#include "volume/VolumeFolder.h"

#include "app/Paths.h"

#include <QDir>
#include <QList>
#include <QFileInfo>

namespace folianto {

namespace {

// A colon is refused as well, which keeps drive-relative names such as "C:x" out.
bool isPlainComponent(QStringView component)
{
    return !component.isEmpty() && component != u"." && component != u".." && !component.contains(u'/')
        && !component.contains(u'\\') && !component.contains(QChar(0)) && !component.contains(u':');
}

// The entry of `folder` named `name` ignoring case; an exact match first.
std::optional<QString> findEntry(const QString& folder, const QString& name)
{
    // The exact name is tried first, so the folder is listed only when the case differs. Among
    // entries differing only in case, the first one listed wins.
    const QString exact = folder + name;
    if (QFileInfo::exists(exact))
        return name;
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

}

VolumeFolder::VolumeFolder(const QString& root)
    : m_root(WithTrailingSlash(root))
{
}

QString VolumeFolder::resolve(QStringView relativePath, bool mustExist) const
{
    if (relativePath.startsWith(u'/') || relativePath.startsWith(u'\\'))
        return {};
    QString current = m_root;
    bool missing = false;
    const QList<QStringView> components = relativePath.split(QChar(u'/'));
    QList<QStringView> parts;
    for (QStringView component : components) {
        for (QStringView part : component.split(QChar(u'\\')))
            parts.append(part);
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts.at(i);
        // A trailing separator names the folder itself.
        if (part.isEmpty() && i == parts.size() - 1 && i > 0)
            break;
        if (!isPlainComponent(part))
            return {};
        const QString name = part.toString();
        // Once a component is missing, nothing below it can exist, so later components are taken
        // as written without listing.
        std::optional<QString> found = missing ? std::nullopt : findEntry(current, name);
        if (!found) {
            if (mustExist)
                return {};
            missing = true;
            found = name;
        }
        current += *found;
        if (i < parts.size() - 1)
            current += u'/';
    }
    return current;
}

std::optional<QString> VolumeFolder::find(QStringView relativePath) const
{
    QString found = resolve(relativePath, true);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

QString VolumeFolder::path(QStringView relativePath) const
{
    return resolve(relativePath, false);
}

bool VolumeFolder::IsSafeDataName(QStringView name)
{
    return isPlainComponent(name);
}

std::optional<QString> VolumeFolder::findDataName(QStringView folder, QStringView name) const
{
    if (!IsSafeDataName(name))
        return std::nullopt;
    const std::optional<QString> folderPath = find(folder);
    if (!folderPath)
        return std::nullopt;
    const std::optional<QString> entry = findEntry(WithTrailingSlash(*folderPath), name.toString());
    if (!entry)
        return std::nullopt;
    const QString result = WithTrailingSlash(*folderPath) + *entry;
    // A link inside the volume must not lead out of it either.
    const QString canonicalRoot = WithTrailingSlash(QFileInfo(m_root).canonicalFilePath());
    if (!QFileInfo(result).canonicalFilePath().startsWith(canonicalRoot))
        return std::nullopt;
    return result;
}

}

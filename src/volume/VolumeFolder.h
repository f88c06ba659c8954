#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace folianto {

// Finds the files of a volume inside its root folder the way the original
// file system did: each path component is matched without regard to case
// (an exact match wins). Nothing it returns lies outside the root.
class VolumeFolder
{
public:
    // `root` is an existing or future folder; it is kept with a trailing "/".
    explicit VolumeFolder(const QString& root);

    const QString& root() const { return m_root; }

    // A path of the volume's own layout, components separated by "/" or "\"
    // (for instance "Data\Text.dki"). Returns the existing file or folder, or
    // nothing when a component is missing or the path is not a plain relative
    // path ("..", ".", empty components, absolute paths are refused).
    std::optional<QString> find(QStringView relativePath) const;

    // As find(), but when the entry does not exist gives the path it would have:
    // the existing components as found and the rest as written. Empty for
    // refused paths.
    QString path(QStringView relativePath) const;

    bool exists(QStringView relativePath) const { return find(relativePath).has_value(); }

    // A name taken from volume data (a picture, a table, a page of the HTML
    // store) inside one of the volume's folders. The name must be a single
    // component: separators, ".." and absolute names are refused.
    std::optional<QString> findDataName(QStringView folder, QStringView name) const;
    static bool IsSafeDataName(QStringView name);

private:
    QString resolve(QStringView relativePath, bool mustExist) const;

    QString m_root;
};

}

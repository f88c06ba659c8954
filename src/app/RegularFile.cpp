

#include "app/RegularFile.h"
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace folianto {

bool OpenRegularFile(QFile& file, QIODevice::OpenMode extra)
{
    if (file.isOpen() || file.fileName().isEmpty())
        return false;
    // Asked by name first: opening a FIFO would wait for a writer before its
    // kind could be asked on the open file. The file keeps its name (a file
    // opened from a descriptor would lose it).
    if (!IsRegularFile(file.fileName()) || !file.open(QIODevice::ReadOnly | extra))
        return false;
    if (file.fileName().startsWith(QLatin1Char(':')))
        return true;
    // Swapped for something else between the two steps: refused all the same.
    struct stat status {};
    if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode)) {
        file.close();
        return false;
    }
    return true;
}

bool IsRegularFile(const QString& path)
{
    // The program's own compiled-in files are never special.
    if (path.startsWith(QLatin1Char(':')))
        return QFileInfo(path).isFile();
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!OpenRegularFile(file) || file.size() > maxBytes)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        return std::nullopt;
    return bytes;
}

}

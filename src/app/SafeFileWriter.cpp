

#include "app/SafeFileWriter.h"
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace folianto {

namespace {

// Large enough that a save of thousands of lines makes few system calls.
constexpr qsizetype BufferSize = 1 << 16;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}

SafeFileWriter::SafeFileWriter(QString fileName)
    : m_fileName(std::move(fileName))
{
}

SafeFileWriter::~SafeFileWriter()
{
    Cancel();
}

bool SafeFileWriter::fail(const QString& error)
{
    if (!m_failed)
        m_error = error;
    m_failed = true;
    return false;
}

bool SafeFileWriter::Open()
{
    Cancel();
    m_failed = false;
    m_error.clear();
    m_buffer.clear();
    auto file = std::make_unique<QSaveFile>(m_fileName);
    // Never fall back to writing into the old file: that is the loss this
    // class exists to prevent.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file->errorString());
    m_file = std::move(file);
    m_buffer.reserve(BufferSize);
    return true;
}

bool SafeFileWriter::flushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    // Unbuffered: the device hands every byte to the system at once, so a
    // full disk shows here and not silently in the commit.
    const qint64 written = m_file->write(m_buffer);
    if (written != m_buffer.size())
        return fail(m_file->errorString());
    m_buffer.clear();
    return true;
}

bool SafeFileWriter::Write(QByteArrayView bytes)
{
    if (!m_file)
        return fail(QStringLiteral("not open"));
    if (m_failed)
        return false;
    if (m_buffer.size() + bytes.size() > BufferSize && !flushBuffer())
        return false;
    if (bytes.size() >= BufferSize) {
        const qint64 written = m_file->write(bytes.data(), bytes.size());
        return written == bytes.size() || fail(m_file->errorString());
    }
    m_buffer.append(bytes.data(), bytes.size());
    return true;
}

bool SafeFileWriter::Commit()
{
    if (!m_file)
        return false;
    bool ok = !m_failed && flushBuffer();
    if (ok && !m_file->flush())
        ok = fail(m_file->errorString());
    if (ok && ::fsync(m_file->handle()) != 0 && errno != EINVAL && errno != EROFS)
        ok = fail(systemError(errno));
    if (!ok) {
        Cancel();
        return false;
    }
    const bool committed = m_file->commit();
    if (!committed)
        fail(m_file->errorString());
    m_file.reset();
    m_buffer = QByteArray();
    if (!committed)
        return false;
    // The new file is in place; a folder that cannot be synced only makes
    // the rename less durable, it does not make the save wrong.
    SyncFolder(QFileInfo(m_fileName).absolutePath());
    return true;
}

void SafeFileWriter::Cancel()
{
    if (!m_file)
        return;
    m_file->cancelWriting();
    m_file->commit(); // with writing cancelled this only removes the temporary file
    m_file.reset();
    m_buffer = QByteArray();
}

bool SaveFileSafely(const QString& fileName, QByteArrayView bytes, QString* error)
{
    SafeFileWriter writer(fileName);
    const bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!ok && error)
        *error = writer.ErrorString();
    return ok;
}

bool CommitCompletely(QSaveFile& file)
{
    if (!file.isOpen())
        return false;
    const bool written = file.error() == QFileDevice::NoError && file.flush()
        && (::fsync(file.handle()) == 0 || errno == EINVAL || errno == EROFS);
    if (!written) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit())
        return false;
    SyncFolder(QFileInfo(file.fileName()).absolutePath());
    return true;
}

bool SyncFile(QFileDevice& file)
{
    return file.isOpen() && file.flush() && ::fsync(file.handle()) == 0;
}

bool SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

}

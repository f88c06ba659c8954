#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace folianto::fuzz {

// Harnesses whose reader takes several files (a volume folder, a tree and its
// page list) read one input as parts separated by this line, so that the
// fuzzer can grow, shrink and exchange the files independently. Missing parts
// are empty.
inline constexpr char PartSeparator[] = "\n@@FILE@@\n";

std::vector<QByteArray> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// The input as bytes (deep copy: a reader may keep them).
QByteArray Bytes(const std::uint8_t* data, std::size_t size);

// A folder of this process for the files of one input, emptied on every call;
// in memory where the system offers it.
QString ScratchFolder();

// A file of this process that harnesses reuse from input to input (in memory
// where the system offers it): writing one file is far cheaper than emptying
// and remaking a folder per input. The folder is made once, the file is not.
QString ScratchFile(const QString& name);
// Replaces the file's content by `bytes` (the folder must exist).
void Overwrite(const QString& path, const QByteArray& bytes);

// A flat folder of this process, made once; every call removes the files the
// last input left in it. For readers that also write beside the file they read
// (backups, converted copies), where a file left over would change the next run.
QString EmptiedFolder();

// Writes `bytes` to `relativePath` below `folder`, creating the folders.
void WriteFile(const QString& folder, const QString& relativePath, const QByteArray& bytes);

// A Qt application object for harnesses that need fonts or painting
// (offscreen platform, created once).
void EnsureGuiApplication();
void EnsureCoreApplication();

}

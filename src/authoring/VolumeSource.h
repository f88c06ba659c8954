#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace folianto::authoring {

// A fault in a source file, with the line it was found on (1-based; 0 when
// it concerns the file as a whole).
class SourceError : public std::runtime_error
{
public:
    SourceError(int line, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_line(line)
        , m_message(message)
    {
    }
    int line() const { return m_line; }
    const QString& message() const { return m_message; }

private:
    int m_line;
    QString m_message;
};

struct ManifestImage
{
    QString name;
    QString file; // absolute
    QString caption;
    QString text;
};

struct ManifestFile
{
    QString name;
    QString file; // absolute
};

// A record table of the volume ("tabelle0.tab" ...) from a table source.
struct ManifestRecordTable
{
    QString name;  // file name in "Data\"
    QString file;  // absolute
    int mode = 1;
};

// The manifest of a source: what the volume is and which files it brings.
struct VolumeManifest
{
    int volume = 0;
    int edition = 1;
    std::optional<int> build;
    std::optional<bool> imagesPreview;
    QString title;
    QStringList markCaptions = QStringList(5); // Mark1..Mark4, Mark2a
    QStringList tags;
    QStringList labels;
    QStringList groups;
    std::vector<ManifestImage> images;
    std::vector<ManifestFile> htmls;
    std::vector<ManifestFile> tables;
    std::vector<ManifestRecordTable> recordTables;
    std::vector<ManifestFile> tableFiles; // plain-text tables linked from pages, "Tables\NAME"
    int breakLevel = 1;
    std::optional<unsigned> coverColour; // 0xRRGGBB
};

struct VolumeSource
{
    VolumeManifest manifest;
    QString text;      // the text after the line "---"
    int firstTextLine; // line number of the text's first line in the file
};

// Splits a source into manifest and text; file names of the manifest are
// taken relative to `folder`. Throws SourceError.
VolumeSource ParseVolumeSource(const QString& content, const QString& folder);
VolumeSource ReadVolumeSource(const QString& path);

}

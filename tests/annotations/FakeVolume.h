#pragma once

#include "annotations/PassageVolume.h"
#include "authoring/PageTextBuilder.h"
#include "volume/PageModel.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace folianto::testing {

// A page of plain words, each followed by one blank: word n is atom 2n - 1,
// its blank atom 2n, and the end of the page the last atom.
inline PageModel WordsPage(const QStringList& words)
{
    authoring::PageTextBuilder builder;
    for (qsizetype i = 0; i < words.size(); ++i)
        builder.Word(words[i], i + 1 < words.size());
    builder.EndOfPage();
    PageRecord record;
    record.text = builder.text();
    record.length = static_cast<std::uint16_t>(record.text.size());
    return PageModel::Parse(record, { 4, false });
}

inline QStringList Words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A volume of hand-made pages whose index search is scripted: the phrases it
// is asked for are recorded, and `hits` answers them (no entry: no hit).
class FakeVolume : public PassageVolume
{
public:
    int volumeNumber = 5;
    int dataBuild = 300000;
    std::vector<PageModel> pages; // page 1 first
    std::map<int, std::array<QByteArray, 5>> paths;
    QStringList captions { {}, {}, {}, {}, {} };
    QString dataFolder;
    std::map<QByteArray, PhraseHits> hits;
    bool searchWorks = true;
    QByteArrayList searched;
    int pageReads = 0;

    int VolumeNumber() override { return volumeNumber; }
    int DataBuild() override { return dataBuild; }
    int PageCount() override { return static_cast<int>(pages.size()); }
    const PageModel& Page(int page) override
    {
        static const PageModel empty = PageModel::Parse(PageRecord::Empty(), {});
        ++pageReads;
        return page >= 1 && page <= PageCount() ? pages[static_cast<std::size_t>(page - 1)] : empty;
    }
    std::array<QByteArray, 5> ContentsPath(int page) override
    {
        const auto found = paths.find(page);
        return found == paths.end() ? std::array<QByteArray, 5> {} : found->second;
    }
    QString MarkCaption(int index) override { return captions.value(index); }
    QString DataFolder() override { return dataFolder; }
    PhraseHits SearchPhrase(const QByteArray& phrase) override
    {
        searched.append(phrase);
        if (!searchWorks)
            return {};
        const auto found = hits.find(phrase);
        if (found == hits.end())
            return { true, 0, {} };
        return found->second;
    }

    void AddPage(const char* text) { pages.push_back(WordsPage(Words(text))); }
    static PhraseHits One(int page, int word) { return { true, 1, { page, word } }; }
    static PhraseHits Many(int page, int word) { return { true, 2, { page, word } }; }
};

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder for tests that write a file thousands of times: in memory where
// the system has such a place, so that the disk is not kept busy.
inline QString MemoryTempTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm + QStringLiteral("/folianto-XXXXXX")
                                                                  : QDir::tempPath() + QStringLiteral("/folianto-XXXXXX");
}

// Every shorter prefix and every single-byte change of `bytes`.
inline void EveryDamage(const QByteArray& bytes, const std::function<void(const QByteArray&)>& check)
{
    for (qsizetype length = 0; length < bytes.size(); ++length)
        check(bytes.left(length));
    QByteArray changed = bytes;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        for (int value = 0; value < 256; ++value) {
            if (value == static_cast<unsigned char>(bytes[i]))
                continue;
            changed[i] = static_cast<char>(value);
            check(changed);
        }
        changed[i] = bytes[i];
    }
}

}

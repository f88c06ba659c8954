#pragma once

#include "volume/PageModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace folianto {

class Band;

// A place in the full-text index: a screen page and a word number on it.
struct IndexPosition
{
    int page = 0;
    int word = 0;

    auto operator<=>(const IndexPosition&) const = default;
};

// The outcome of one phrase search: whether it ran, how many hits it had (at
// most 2 are counted: "more than one" is all that matters) and the first.
struct PhraseHits
{
    bool ok = false;
    int count = 0;
    IndexPosition first;
};

// What passages need of a volume: its numbers, its pages, the contents titles
// of a page and a phrase search in its full-text index. The volume object
// gives the real ones; tests give small hand-made ones.
class PassageVolume
{
public:
    virtual ~PassageVolume() = default;

    virtual int VolumeNumber() = 0;
    virtual int DataBuild() = 0;
    virtual int PageCount() = 0;
    // The parsed page; the empty page outside 1..PageCount. The reference
    // stays valid until the next call.
    virtual const PageModel& Page(int page) = 0;
    // The contents path of a page as plain Windows-1252 text: levels 1 to 4
    // and the deepest title.
    virtual std::array<QByteArray, 5> ContentsPath(int page) = 0;
    // "Mark1".."Mark4", "Mark2a" of the information file (index 0..4); empty when not given.
    virtual QString MarkCaption(int index) = 0;
    virtual QString DataFolder() = 0;
    // Folders where a conversion file may lie besides the data folder (CD roots).
    virtual QStringList CDRoots() { return {}; }
    // A phrase of lower-case words separated by blanks, "*" standing for any word.
    virtual PhraseHits SearchPhrase(const QByteArray& phrase) = 0;
};

// The passage view of an opened volume object.
class BandPassageVolume : public PassageVolume
{
public:
    explicit BandPassageVolume(Band& band);
    ~BandPassageVolume() override;

    int VolumeNumber() override;
    int DataBuild() override;
    int PageCount() override;
    const PageModel& Page(int page) override;
    std::array<QByteArray, 5> ContentsPath(int page) override;
    QString MarkCaption(int index) override;
    QString DataFolder() override;
    QStringList CDRoots() override;
    PhraseHits SearchPhrase(const QByteArray& phrase) override;

private:
    Band& m_band;
    int m_cachedPage = -1;
    PageModel m_page;
};

// Text from volume data made fit for a passage field: plain Windows-1252
// (escaped characters as their fallbacks), and no byte that would end a field
// or a line of the passage file (NUL, TAB, CR, LF and the other control bytes
// become blanks).
QByteArray PassageFieldText(QByteArrayView coded);
// The same for text that is plain already.
QByteArray CleanFieldText(QByteArrayView plain);

}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace folianto {

class VolumeFolder;

// What a click on a link to a file does, decided by the target name.
struct FileLinkTarget
{
    enum class Kind { Picture, Table, Sound, LinkIndex };
    Kind kind = Kind::LinkIndex;
    // Picture, table, sound: the file inside the volume's folder (empty when
    // the name is unsafe or the file is missing). Link index: the name to look up.
    QString path;
    QByteArray lookupName;
};
FileLinkTarget ClassifyFileLink(const VolumeFolder& volume, const QByteArray& name);

// Whether a link target names a picture that the preview can show.
bool NamesPicture(const QByteArray& name);

// One drawn unit of the Greek hint: a character, or two characters drawn
// centred on one another (an accent over a letter, written "^" + two characters).
struct HintUnit
{
    QByteArray first;
    QByteArray second; // empty for a plain character
};
struct HintLine
{
    std::vector<HintUnit> units;
    int width = 0;
};
using HintMeasure = std::function<int(QByteArrayView text)>;

std::vector<HintUnit> SplitHintUnits(QByteArrayView text);
// Wraps the hint text at blanks to `maxWidth`; a word wider than that stands alone.
std::vector<HintLine> WrapHint(QByteArrayView text, int maxWidth, const HintMeasure& measure);
// The wrap width for a page: nine tenths of the page width minus 8, at least 200.
int HintWrapWidth(int pageWidth);
// At the pointer, unless closer than 10 pixels to the work area's right or
// bottom edge: then 11 pixels inside that edge.
QPoint HintPosition(QPoint pointer, QSize size, const QRect& workArea);
// 16 pixels right of and below the pointer, moved left or up to stay inside.
QPoint PreviewPosition(QPoint pointer, QSize size, const QRect& workArea);

// The source page of a Wikipedia article from the text after "wa://":
// title, authors and the number of anonymous contributors, separated by "@".
QString WikipediaSourcePage(const QString& source);
// The online addresses of an article: 0 article, 1 discussion, 2 edit, 3 versions.
QString WikipediaAddress(const QString& title, int tag);

}

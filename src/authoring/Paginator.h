#pragma once

#include "authoring/MarkupCompiler.h"
#include "display/PageGeometry.h"
#include "display/QtTextMetrics.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <vector>

namespace folianto::authoring {

// Tells whether a page text fits one screen page: laid out by the reader's
// page layout on the logical 1000 x 1463 page in the default page font (with
// and without book-page marks), no line reaches into the bottom margin, and
// the page stays within what the page parse has room for. Needs a
// QGuiApplication for the fonts.
class PageFitter
{
public:
    PageFitter();

    bool Fits(const QByteArray& pageText);

    // Ends the lines of a block where the page is full: a soft line break
    // (token 139) at the last gap between words that keeps the line inside the
    // margins, measured with the page layout itself. Fills `breaks` with the
    // line starts, where pagination may split the block.
    void BreakLines(TextBlock& block);
    // The lowest bottom edge of the page's laid-out atoms and the limit it must
    // not pass, in logical units.
    int Bottom(const QByteArray& pageText, bool showBookPages);
    int Limit() const { return m_geometry.height - m_geometry.bottomMargin; }

private:
    QtTextMetrics m_metrics;
    PageGeometry m_geometry;
};

// One part of a block on a page: the tokens from `begin` to `end`.
struct PageSegment
{
    int block = 0;
    int begin = 0;
    int end = 0;
};

using PagePlan = std::vector<PageSegment>;

// The page text of a plan: the formatting that a split block had in force,
// the segments, the end-of-page token.
QByteArray AssemblePage(const std::vector<TextBlock>& blocks, const PagePlan& plan);

// Fills the blocks into screen pages: as many whole blocks as fit, a block
// that fits no empty page split between words. `progress` hears the page
// count now and then. Content that cannot fit even alone is put on a page of
// its own with a warning.
std::vector<PagePlan> Paginate(const std::vector<TextBlock>& blocks, PageFitter& fitter, QStringList& warnings,
    const std::function<void(int pages, int blocksDone)>& progress = {});

}

/*
 * Shared helpers for the display tests. ParsePage turns the bytes of a PageTextBuilder into a
 * PageModel for a chosen format version, and HandGeometry gives fixed page measurements. LayOut
 * parses and lays out in one call and returns model and layout together in a LaidOutPage that can
 * be indexed by atom number.
 */
#pragma once

#include "authoring/PageTextBuilder.h"
#include "display/CodedText.h"
#include "display/FixedTextMetrics.h"
#include "display/PageGeometry.h"
#include "display/PageLayout.h"
#include "volume/PageModel.h"

namespace folianto::testing {

inline PageModel ParsePage(const authoring::PageTextBuilder& builder, int formatVersion = 4)
{
    PageRecord record;
    record.text = builder.text();
    // The record length is 16 bits, so builder texts must stay below 65536 bytes.
    record.length = static_cast<std::uint16_t>(record.text.size());
    PageParseOptions options;
    options.formatVersion = formatVersion;
    return PageModel::Parse(record, options);
}

// Numbers that can be followed by hand: with FixedTextMetrics at 50 % every
// character of level 0 (height 20) is 10 pixels wide, and so is a blank.
inline PageGeometry HandGeometry(int width = 500)
{
    PageGeometry g;
    g.width = width;
    g.height = 732;
    g.scale = 0.5;
    g.levelHeights = { 20, 30, 26, 24, 20, 20, 20 };
    g.smallHeight = 16;
    g.lineGap = 5;
    g.leftMargin = g.rightMargin = 30;
    g.topMargin = 15;
    g.bottomMargin = 36;
    g.blockPictureSpace = 0;
    g.letterSpacing = 4;
    return g;
}

struct LaidOutPage
{
    // model is declared before layout because LayOut parses first and then lays out from
    // page.model.
    PageModel model;
    PageLayout layout;
    const AtomLayout& operator[](int n) const { return layout.atom(n); }
};

inline LaidOutPage LayOut(const authoring::PageTextBuilder& builder, const PageGeometry& geometry,
    LayoutOptions options = {}, const LayoutCallbacks& callbacks = {}, int formatVersion = 4)
{
    // These are static, so every LayOut call shares one FixedTextMetrics and one DisplayFonts,
    // including anything they keep between calls.
    static FixedTextMetrics metrics;
    static DisplayFonts fonts;
    LaidOutPage page { ParsePage(builder, formatVersion), {} };
    page.layout = LayoutPage(page.model, metrics, fonts, geometry, options, callbacks);
    return page;
}

}

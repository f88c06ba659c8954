#pragma once

#include <array>

namespace folianto {

class Globals;

// How screen pages sit on a printer sheet: cells across and down, the gaps
// between cells and the sheet margins, both in percent of the sheet's width
// (across) or height (down).
//
// Every value is kept within a range: a count or percentage of 0 or less, or
// one so large that nothing fits, would leave the geometry without room (and
// the original arithmetic divided by it). Typed values are held in range by
// the layout window's spin boxes; stored values are clamped when loaded.
struct PrintLayout
{
    int NrSeitenHor = 1;
    int NrSeitenVer = 1;
    int HorAbstand = 3;
    int VerAbstand = 3;
    int LinksRand = 5;
    int ObenRand = 5;
    int RechtsRand = 5;
    int UntenRand = 5;

    static constexpr int MinCount = 1;
    static constexpr int MaxCount = 10;
    static constexpr int MinPercent = 1;
    static constexpr int MaxPercent = 30;

    // The settings names, in the order of the fields.
    static constexpr std::array<const char*, 8> SettingNames = { "PageCountHor", "PageCountVer", "PageMarginHor",
        "PageMarginVer", "PageMarginLeft", "PageMarginTop", "PageMarginRight", "PageMarginBottom" };
    static constexpr int StoredDefault = 2;

    int PagesPerSheet() const { return NrSeitenHor * NrSeitenVer; }
    PrintLayout Clamped() const;

    std::array<int, 8> Values() const;
    static PrintLayout FromValues(const std::array<int, 8>& values);

    // From the global settings (each value defaults to 2), clamped.
    static PrintLayout Load(const Globals& globals);
    void Save(Globals& globals) const;

    bool operator==(const PrintLayout&) const = default;
};

}

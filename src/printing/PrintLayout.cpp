/*
 * Keeps the eight sheet-layout values in range and moves them to and from the global settings, in
 * the order of SettingNames. Load and Save both clamp.
 */
#include "printing/PrintLayout.h"

#include "app/Globals.h"

#include <QString>

#include <algorithm>

namespace folianto {

PrintLayout PrintLayout::Clamped() const
{
    PrintLayout l = *this;
    // Counts are held to 1..10 and percentages to 1..30; a stored 0 becomes 1 and a stored 40
    // becomes 30.
    for (int* count : { &l.NrSeitenHor, &l.NrSeitenVer })
        *count = std::clamp(*count, MinCount, MaxCount);
    for (int* percent : { &l.HorAbstand, &l.VerAbstand, &l.LinksRand, &l.ObenRand, &l.RechtsRand, &l.UntenRand })
        *percent = std::clamp(*percent, MinPercent, MaxPercent);
    return l;
}

std::array<int, 8> PrintLayout::Values() const
{
    return { NrSeitenHor, NrSeitenVer, HorAbstand, VerAbstand, LinksRand, ObenRand, RechtsRand, UntenRand };
}

PrintLayout PrintLayout::FromValues(const std::array<int, 8>& v)
{
    return PrintLayout { v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7] };
}

PrintLayout PrintLayout::Load(const Globals& globals)
{
    std::array<int, 8> values {};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = globals.ReadGlobalInteger(QString::fromLatin1(SettingNames[i]), StoredDefault);
    return FromValues(values).Clamped();
}

void PrintLayout::Save(Globals& globals) const
{
    // Clamped before writing, so an out-of-range field is never stored.
    const std::array<int, 8> values = Clamped().Values();
    for (std::size_t i = 0; i < values.size(); ++i)
        globals.WriteGlobalInteger(QString::fromLatin1(SettingNames[i]), values[i]);
}

}

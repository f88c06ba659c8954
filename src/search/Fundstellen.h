#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace folianto {

// A set of screen pages: one bit per page, and a flag that makes every page a
// member. Pages outside the room of the bits (or below 1) are never members
// and cannot be added. The bits are held only as far as the highest page ever
// added (every search makes several sets, and a rare word's set must not cost
// the whole room), and a set made full by SetAll holds no bits at all.
class Fundstellen
{
public:
    static constexpr int Words = 40628 / 4;
    static constexpr int MaxPage = Words * 32;

    Fundstellen(int first, int last, QString name = {});

    int First() const { return m_first; }
    int Last() const { return m_last; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    bool All() const { return m_all; }

    void Clear();
    void SetAll();
    void Add(int page);
    void Remove(int page);
    bool Contains(int page) const;
    // The page's bit, whatever `All` says.
    bool HasBit(int page) const;
    int CountInRange() const;
    // The first member at or after `page` (at least 1); beyond MaxPage when
    // there is none. Skips 32 empty pages at a time, so walking a sparse set
    // costs its members, not its range.
    int NextFrom(int page) const { return m_all ? std::max(page, 1) : nextBit(page); }
    void IntersectNeighbours(const Fundstellen& other);
    void UnionWith(const Fundstellen& other);

private:
    static bool inRoom(int page) { return page >= 1 && page <= MaxPage; }
    int nextBit(int page) const;
    // Turns "every bit set" into real bits before one is cleared.
    void materialise();

    int m_first;
    int m_last;
    std::vector<std::uint32_t> m_bits; // words beyond the end are empty
    QString m_name;
    bool m_all = false;
    bool m_fullBits = false; // every bit of the room is set, m_bits unused
};

}

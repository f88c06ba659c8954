/*
 * Serializes book-page marks into the byte layout of "sigel.lib". Marks are grouped by their
 * lower-cased siglum in a std::map, and the map's byte order then fixes the order of names,
 * locators and entry lists alike. The file is built in one pass of appends: a 32-byte header, the
 * length-prefixed names, a zeroed locator block, and then each siglum's entry words, with each
 * locator filled in just before its list is appended.
 */
#include "authoring/SiglaWriter.h"

#include "app/Cp1252.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace folianto::authoring {

namespace {

constexpr std::uint32_t Magic = 0x001924CC;
constexpr int KeyBits = 14;
constexpr int ValueShift = 18;
constexpr int HeaderBytes = 32;

void putLe32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    qToLittleEndian(value, bytes.data() + at);
}

}

QByteArray WriteSigelLib(const std::vector<BookPageMark>& marks)
{
    // Keyed by the lower-case name: the reader's list ignores case; the first spelling is kept.
    std::map<QByteArray, std::pair<QByteArray, std::vector<const BookPageMark*>>> sigla;
    for (const BookPageMark& mark : marks) {
        // The name is stored after a one-byte length, hence the 255-byte limit.
        if (mark.siglum.isEmpty() || mark.siglum.size() > 255)
            throw std::invalid_argument("siglum of 1 to 255 bytes expected");
        // Both bounds come from the entry word: 14 bits of book page above 18 bits of screen page
        // fill exactly 32 bits.
        if (mark.bookPage < 0 || mark.bookPage >= (1 << KeyBits) || mark.screenPage < 0
            || mark.screenPage >= (1 << ValueShift))
            throw std::invalid_argument("book page or screen page beyond the sigla format");
        auto& entry = sigla[Cp1252Lower(mark.siglum)];
        if (entry.first.isEmpty())
            entry.first = mark.siglum;
        entry.second.push_back(&mark);
    }
    QByteArray file(HeaderBytes, '\0');
    putLe32(file, 0, Magic);
    putLe32(file, 8, static_cast<std::uint32_t>(sigla.size()));
    qToLittleEndian(static_cast<std::uint16_t>(KeyBits), file.data() + 16);
    qToLittleEndian(static_cast<std::uint16_t>(ValueShift), file.data() + 18);
    for (const auto& [key, entry] : sigla) {
        file.append(static_cast<char>(entry.first.size()));
        file.append(entry.first);
    }
    const qsizetype locators = file.size();
    file.append(QByteArray(8 * static_cast<qsizetype>(sigla.size()), '\0'));
    qsizetype at = locators;
    for (auto& [key, entry] : sigla) {
        std::vector<const BookPageMark*>& list = entry.second;
        if (list.size() > 0xFFFF)
            throw std::invalid_argument("more than 65535 book pages of one siglum");
        std::stable_sort(list.begin(), list.end(),
            [](const BookPageMark* a, const BookPageMark* b) { return a->bookPage < b->bookPage; });
        // The locator takes the current file size, which is where this siglum's list is about to
        // start, together with its count of entries.
        putLe32(file, at, static_cast<std::uint32_t>(file.size()));
        putLe32(file, at + 4, static_cast<std::uint32_t>(list.size()));
        at += 8;
        for (const BookPageMark* mark : list) {
            char raw[4];
            // Example: book page 3 and screen page 5 give 3 << 18 | 5 = 786437.
            qToLittleEndian(static_cast<std::uint32_t>(mark->bookPage) << ValueShift
                    | static_cast<std::uint32_t>(mark->screenPage),
                raw);
            file.append(raw, 4);
        }
    }
    return file;
}

}

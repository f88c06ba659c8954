#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace folianto::authoring {

// A book page of a source edition and the screen page where it begins.
struct BookPageMark
{
    QByteArray siglum; // Windows-1252
    int bookPage = 0;  // 1..16383
    int screenPage = 0; // 1..262143
};

// "sigel.lib": header, the sigla in case-insensitive order (a siglum given in
// two spellings of case is one), their locators, and per siglum the entry
// words (book page << 18 | screen page) sorted by book page; marks of one book
// page keep their order. Throws std::invalid_argument for a page out of the
// format's range or more than 65535 marks of one siglum.
QByteArray WriteSigelLib(const std::vector<BookPageMark>& marks);

}

// Page ranges to print: the range text normalised, counted and enumerated
// against the volume's page count, and the current page appended to it the way
// the range edit does. First three bytes: the largest page; the next three: the
// current page; the rest: the range text (UTF-8).
#include "printing/PrintSet.h"

#include "FuzzSupport.h"

#include <cstdlib>

using namespace folianto;

namespace {

int number24(const std::uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
}

void checkNormalised(const QString& text)
{
    if (!text.startsWith(QLatin1Char(';')) || !text.endsWith(QLatin1Char(';')) || text.contains(QStringLiteral(";;")))
        std::abort();
    for (const QChar c : text) {
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char(';') && c != QLatin1Char('-'))
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    const int maxPage = number24(data) - 2;
    const int currentPage = number24(data + 3) - 2;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 6), static_cast<qsizetype>(size - 6));

    PrintSet set;
    set.SetMaxPage(maxPage);
    set.SetPrintString(text);
    checkNormalised(set.PrintString());
    if (set.Count() < 0 || set.ItemCount() < 0)
        std::abort();
    // A page once enumerated comes again only through another item; the walk
    // gives as many pages as counted, each inside the volume. Longer walks only
    // repeat the same steps and would slow every input with a wide range.
    constexpr int MaxWalk = 20000;
    int walked = 0;
    set.Reset();
    for (int page = set.Next(); page != 0 && walked <= MaxWalk; page = set.Next()) {
        if (page < 1 || page > set.MaxPage())
            std::abort();
        ++walked;
    }
    if (walked <= MaxWalk && walked != set.Count())
        std::abort();
    // Enumerating again gives the same start.
    set.Reset();
    const int first = set.Next();
    if ((set.Count() == 0) != (first == 0))
        std::abort();

    const QString appended = AppendCurrentPage(text, currentPage);
    if (currentPage > 0 && !appended.endsWith(QString::number(currentPage)) && !appended.endsWith(QLatin1Char(';')))
        std::abort();
    PrintSet again;
    again.SetMaxPage(maxPage);
    again.SetPrintString(appended);
    checkNormalised(again.PrintString());
    PageCountLabel(again.Count());
    return 0;
}

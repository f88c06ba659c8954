#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>

namespace folianto::authoring {

// One page of a volume's packed HTML store.
struct HtmlPage
{
    QByteArray name;  // as links in the page text name it; no line end or TAB, unique
    QByteArray bytes; // the page as shown (8-bit text)
};

struct HtmlStoreFiles
{
    QByteArray index; // "HTMLs.idx": name, '|', offset, TAB, length; CR LF line ends
    QByteArray data;  // "HTMLs.dat": the pages one after the other
};

// Nothing, with a German message in `error`, for an empty name, a name with a
// line end or TAB, or a name given twice.
std::optional<HtmlStoreFiles> BuildHtmlStore(std::span<const HtmlPage> pages, QString* error = nullptr);
// Writes "HTMLs.idx" and "HTMLs.dat" into the volume's "Html" folder (created when missing).
bool WriteHtmlStore(const QString& htmlFolder, std::span<const HtmlPage> pages, QString* error = nullptr);

}

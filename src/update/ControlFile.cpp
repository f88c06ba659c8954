/*
 * Turns the bytes of the server's control file into a ControlFileContent. The whole text is
 * checked once for valid UTF-8, and that answer decides how every attribute value is decoded. The
 * XML parser then walks the tokens, and only opening or empty tags named news, newslist, software
 * or redirect contribute to the result. News items accumulate in file order, while a later
 * newslist, software or redirect tag overwrites the value an earlier one set.
 */
#include "update/ControlFile.h"

#include "update/XMLParser.h"

namespace folianto {

namespace {

// A number as the server writes it; anything else counts as 0.
int versionNumber(const QByteArray& value)
{
    // Trimmed and read in base 10: " 7 " gives 7, while "7a" or a missing attribute gives 0.
    bool ok = false;
    const int number = value.trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

}

std::optional<ControlFileContent> ReadControlFile(QByteArrayView text)
{
    // The encoding is chosen for the whole file, not per value, so one invalid sequence anywhere
    // makes every value be read as Windows-1252.
    const bool utf8 = IsValidUtf8(text);
    const auto decode = [utf8](const QByteArray& value) { return DecodeControlText(value, utf8); };

    XMLParser parser;
    parser.SetText(text);
    ControlFileContent content;
    bool controlElementSeen = false;
    XMLToken token;
    for (bool more = parser.FirstToken(token); more; more = parser.NextToken(token)) {
        if (token.kind != XMLTag)
            continue;
        XMLTagInfo tag;
        if (!parser.ParseTag(token.text, tag) || tag.kind == XMLClosingTag)
            continue;
        if (tag.name == "news") {
            controlElementSeen = true;
            QuillonNews item;
            item.headline = decode(XMLParser::GetAttribute(tag, "headline"));
            item.dateText = decode(XMLParser::GetAttribute(tag, "date"));
            item.date = ParseNewsDate(item.dateText);
            item.category = decode(XMLParser::GetAttribute(tag, "category"));
            item.url = decode(XMLParser::GetAttribute(tag, "url"));
            // brandnew is compared undecoded and exactly: only "yes" counts, not "Yes".
            item.brandNew = XMLParser::GetAttribute(tag, "brandnew") == "yes";
            item.imageUrl = decode(XMLParser::GetAttribute(tag, "imageurl"));
            // An item without a headline is dropped, but it has already marked the text as a
            // control file.
            if (!item.headline.isEmpty())
                content.news.push_back(std::move(item));
        } else if (tag.name == "newslist") {
            controlElementSeen = true;
            content.newsVersion = versionNumber(XMLParser::GetAttribute(tag, "version"));
        } else if (tag.name == "software") {
            controlElementSeen = true;
            content.softwareVersion = versionNumber(XMLParser::GetAttribute(tag, "version"));
        } else if (tag.name == "redirect") {
            controlElementSeen = true;
            content.redirectAddress = decode(XMLParser::GetAttribute(tag, "url"));
        }
    }
    if (!controlElementSeen)
        return std::nullopt;
    return content;
}

}

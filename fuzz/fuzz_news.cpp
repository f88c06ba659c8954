// The news control file of the update check: the tokenizer on its own (both
// value modes), the control file's elements, and the news table sorted by
// each column as the news window shows it.
#include "update/ControlFile.h"
#include "update/NewsModel.h"
#include "update/XMLParser.h"

#include "FuzzSupport.h"

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = fuzz::Bytes(data, size);
    for (bool lenient : { false, true }) {
        XMLParser parser;
        parser.SetLenientValues(lenient);
        parser.SetControlCharHandler([](unsigned char, qsizetype) { });
        parser.SetText(text);
        XMLToken token;
        int tokens = 0;
        for (bool more = parser.FirstToken(token); more && tokens < 100000; more = parser.NextToken(token), ++tokens) {
            XMLTagInfo tag;
            if (token.kind == XMLTag && parser.ParseTag(token.text, tag))
                XMLParser::GetAttribute(tag, "version");
        }
    }
    const std::optional<ControlFileContent> content = ReadControlFile(text);
    if (content) {
        NewsModel model(content->news);
        for (int column = 0; column < model.columnCount(); ++column) {
            model.sort(column, column % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
            for (int row = 0; row < model.rowCount(); ++row)
                model.data(model.index(row, column));
        }
    }
    return 0;
}

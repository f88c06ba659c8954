#pragma once

#include "authoring/VolumeSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace folianto::authoring {

// Something in a block whose screen page is known only after pagination.
struct BlockEvent
{
    enum class Kind { Heading, Entry, Target, BookPage, Picture, LinkFixup };
    Kind kind = Kind::Heading;
    int offset = 0;  // byte offset in the block's tokens
    int number = 0;  // heading level, book page
    char group = 'A'; // register group letter
    QByteArray text; // coded title, keyword or siglum; normalised target name; picture name
};

// A place between two words where a line may end.
struct WordBreak
{
    int offset = 0; // where a soft line break would go
    int flagAt = -1; // the length byte of the word whose blank flag gives the gap, -1 for none
};

// A paragraph (or heading) as page text tokens, ending with a hard line break.
struct TextBlock
{
    QByteArray tokens;
    std::vector<WordBreak> wordBreaks; // ascending
    std::vector<int> breaks; // line starts, once the lines are broken: where the block may be split
    std::vector<BlockEvent> events;
    bool newPage = false;      // starts a new screen page
    bool keepWithNext = false; // a heading: never the last block of a page
    int line = 0;              // source line of its start, for messages
};

struct CompiledText
{
    std::vector<TextBlock> blocks;
    QStringList warnings;
};

// Compiles the text of a source (the markup of docs/volume-source.md) into
// blocks of page text tokens. Throws SourceError.
CompiledText CompileMarkup(const QString& text, int firstLine, const VolumeManifest& manifest);

// The tokens that restore, at the top of a new page, the formatting in force
// after `tokens` (styles, size, font, colour, small text, regions, an open
// link or note). Index regions are not repeated: they span pages.
QByteArray ResumeTokens(QByteArrayView tokens);

}

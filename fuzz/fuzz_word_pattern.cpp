// Word patterns ("m?ier*", "[!aeiou]", "^ae{1;2}"), their character classes
// and repeat counts, the plain wildcard match and the spelling-tolerant
// rules. Input: pattern, a line break, then the word it is matched against.
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/GlobMatch.h"
#include "search/PatternSyntax.h"
#include "search/Phonetic.h"

#include "FuzzSupport.h"

using namespace folianto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray all = fuzz::Bytes(data, size);
    const qsizetype cut = all.indexOf('\n');
    const QByteArray pattern = cut < 0 ? all : all.left(cut);
    const QByteArray word = cut < 0 ? QByteArray("meier") : all.mid(cut + 1);

    PatternElementCount(pattern);
    if (const auto compiled = ExprStruct::Compile(pattern, WordLetters()))
        compiled->Matches(word);
    GlobMatch(word, pattern);
    ParseClass(pattern, WordLetters());
    ParseCount(pattern);

    // Tolerant spelling: the word becomes a pattern of letter classes, which
    // must compile whenever it is not empty.
    PhoneticRules(word);
    PhoneticRules(word, true);
    const QByteArray tolerant = PhoneticPattern(pattern);
    if (!tolerant.isEmpty()) {
        if (const auto compiled = ExprStruct::Compile(tolerant, WordLetters()))
            compiled->Matches(word);
    }
    return 0;
}

// Word-pattern matching: throughput over a large word list (the index scan of
// a pattern search) and the worst cases of long patterns on long words.
//
//   bench_patterns --benchmark_counters_tabular=true
// Targets: simple patterns >= 10 million words/s, tolerant ones >= 3 million
// words/s over 1 million words; any pattern of <= 128 elements against any
// word of <= 80 characters in <= 50 us.

#include "app/Cp1252.h"
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/GlobMatch.h"
#include "search/Phonetic.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <random>
#include <vector>

using namespace folianto;

namespace {

// Patterns and words both go through this conversion from UTF-8 literals, so both sides reach the
// matcher in the same encoding.
QByteArray cp(const char* utf8)
{
    return ToCp1252(QString::fromUtf8(utf8));
}

// A million German-looking lower-case words built from syllables, with the
// occasional umlaut, 2 to 6 syllables long.
const std::vector<QByteArray>& wordList()
{
    // Built once on first use with a fixed seed, so every benchmark scans the same million words.
    static const std::vector<QByteArray> words = [] {
        const char* syllables[] = {"haus", "hof", "mei", "er", "mül", "ler", "schi", "ung", "keit", "be", "ge",
            "ver", "ein", "an", "thal", "phi", "lipp", "sch", "ä", "ö", "ü", "ß", "te", "ra", "lo", "wen", "dig",
            "stra", "ße", "kau", "fen", "zeit", "ig", "lich", "ach", "bach", "berg", "tz", "ck", "ey", "ai"};
        std::vector<QByteArray> pieces;
        for (const char* syllable : syllables)
            pieces.push_back(cp(syllable));
        std::mt19937 random(1);
        std::vector<QByteArray> list;
        list.reserve(1000000);
        for (int i = 0; i < 1000000; ++i) {
            QByteArray word;
            // 2 + random() % 5 gives 2 to 6 syllables.
            for (int n = 2 + static_cast<int>(random() % 5); n > 0; --n)
                word += pieces[random() % pieces.size()];
            list.push_back(word);
        }
        return list;
    }();
    return words;
}

void scan(benchmark::State& state, const QByteArray& pattern)
{
    // Compiled once, outside the loop, so only matching is timed. A pattern that fails to compile
    // skips the benchmark.
    const std::optional<ExprStruct> compiled = ExprStruct::Compile(pattern, WordLetters());
    if (!compiled) {
        state.SkipWithError("pattern does not compile");
        return;
    }
    const std::vector<QByteArray>& words = wordList();
    int64_t hits = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the hits of a single scan.
        hits = 0;
        for (const QByteArray& word : words)
            hits += compiled->Matches(word) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    // Items are words, so the reported rate is words per second, the unit of the targets above.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.size()));
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_SimplePattern(benchmark::State& state, const char* pattern)
{
    scan(state, cp(pattern));
}

void BM_TolerantPattern(benchmark::State& state, const char* word)
{
    // PhoneticPattern turns the word into pattern text, which scan then compiles like any simple
    // pattern.
    scan(state, PhoneticPattern(cp(word)));
}

// Runs the same word list through GlobMatch, which receives the raw pattern on every call, for
// comparison with the compiled matcher.
void BM_GlobMatch(benchmark::State& state, const char* pattern)
{
    const QByteArray glob = cp(pattern);
    const std::vector<QByteArray>& words = wordList();
    for (auto _ : state) {
        int64_t hits = 0;
        for (const QByteArray& word : words)
            hits += GlobMatch(word, glob) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.size()));
}

BENCHMARK_CAPTURE(BM_SimplePattern, prefix, "haus*");
BENCHMARK_CAPTURE(BM_SimplePattern, suffix, "*keit");
BENCHMARK_CAPTURE(BM_SimplePattern, infix, "*bach*");
BENCHMARK_CAPTURE(BM_SimplePattern, question, "h?us*");
BENCHMARK_CAPTURE(BM_SimplePattern, class, "[bh]a[cu]*");
BENCHMARK_CAPTURE(BM_SimplePattern, variants, "m^ei*");
BENCHMARK_CAPTURE(BM_SimplePattern, optional, "ha%us*");
BENCHMARK_CAPTURE(BM_TolerantPattern, meier, "meier");
BENCHMARK_CAPTURE(BM_TolerantPattern, mueller, "müller");
BENCHMARK_CAPTURE(BM_TolerantPattern, philipp, "philipp");
BENCHMARK_CAPTURE(BM_TolerantPattern, thal, "thal");
BENCHMARK_CAPTURE(BM_TolerantPattern, schstar, "sch*");
BENCHMARK_CAPTURE(BM_TolerantPattern, starthal, "*thal");
BENCHMARK_CAPTURE(BM_GlobMatch, prefix, "haus*");
BENCHMARK_CAPTURE(BM_GlobMatch, infix, "*bach*");

// Worst cases: a pattern of up to 128 elements against a word of 80 letters.
// Plain backtracking takes exponential time on the star patterns.
struct WorstCase
{
    QByteArray pattern;
    QByteArray word;
};

QByteArray times(const char* piece, int count)
{
    return QByteArray(piece).repeated(count);
}

const std::vector<WorstCase>& worstCases()
{
    // Most cases end in an element the word cannot supply (b, c or 1 after words made of a, ab or
    // x), so every split must be tried before the match fails. For example, times("*a", 63) + "*b"
    // puts 64 stars over 80 a's. The third word is 81 characters long.
    static const std::vector<WorstCase> cases = {
        {"*a*a*a*a*a*b", QByteArray(80, 'a')},
        {times("*a", 63) + "*b", QByteArray(80, 'a')},
        {times("*a", 40) + "*b", QByteArray(40, 'a') + QByteArray(40, 'b') + 'a'},
        {"*" + times("a%", 126) + "b", QByteArray(80, 'a')},
        {"*" + times("?@", 126) + "b", QByteArray(80, 'a')},
        {times("*?@", 63) + "b", QByteArray(80, 'a')},
        {times("*[ab]{0;255}", 63) + "c", times("ab", 40)},
        {"*" + times("[ab]%", 126) + "c", times("ab", 40)},
        {"*" + times("a{0;255}", 126) + "*", QByteArray(80, 'a')},
        {times("^a%", 127) + "b", QByteArray(80, 'a')},
        {"*" + times("^$@", 126) + "1", QByteArray(80, 'x')},
    };
    return cases;
}

void BM_WorstCase(benchmark::State& state)
{
    const WorstCase& worst = worstCases()[static_cast<size_t>(state.range(0))];
    const std::optional<ExprStruct> compiled = ExprStruct::Compile(worst.pattern, WordLetters());
    // Also skips a compiled pattern with more than ExprStruct::MaxElements elements, so only
    // patterns within the limit are timed.
    if (!compiled || compiled->Count() > ExprStruct::MaxElements) {
        state.SkipWithError("pattern does not compile");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(compiled->Matches(worst.word));
    // The label reports each case's element count after compilation.
    state.SetLabel(std::to_string(compiled->Count()) + " elements");
}

// DenseRange(0, 10) registers one run per case, indices 0 to 10.
BENCHMARK(BM_WorstCase)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

// Random patterns of 100 to 128 elements over a small alphabet, many stars,
// against random 80-letter words: the mean time of a match.
void BM_RandomLongPatterns(benchmark::State& state)
{
    std::mt19937 random(3);
    const char* atoms[] = {"a", "b", "?", "*", "*", "[ab]", "^a"};
    const char* modifiers[] = {"", "", "%", "@", "{0;3}", "{1;255}"};
    std::vector<ExprStruct> patterns;
    std::vector<QByteArray> words;
    // Loops until 200 patterns have compiled. A failed compile drops the pattern but still adds
    // its word, so words can outnumber patterns and words[i] stays in range.
    while (patterns.size() < 200) {
        QByteArray text;
        // 100 + random() % 29 gives 100 to 128 atoms. "*" appears twice in atoms and the empty
        // modifier twice in modifiers, which makes them more frequent.
        for (int n = 100 + static_cast<int>(random() % 29); n > 0; --n)
            text += QByteArray(atoms[random() % std::size(atoms)]) + modifiers[random() % std::size(modifiers)];
        if (std::optional<ExprStruct> compiled = ExprStruct::Compile(text, WordLetters()))
            patterns.push_back(std::move(*compiled));
        QByteArray word;
        for (int i = 0; i < 80; ++i)
            word += "ab"[random() % 2];
        words.push_back(word);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < patterns.size(); ++i)
            benchmark::DoNotOptimize(patterns[i].Matches(words[i]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(patterns.size()));
}

BENCHMARK(BM_RandomLongPatterns)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();

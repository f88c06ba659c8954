// folianto-cli commands that show how the search reads what the user types:
// the parse of a search expression, the tolerant-spelling pattern of a word and
// whether a word pattern accepts given words.

#include "app/Cp1252.h"
#include "cli/Command.h"
#include "search/BoolTree.h"
#include "search/BoolTreeText.h"
#include "search/CharClasses.h"
#include "search/ExprStruct.h"
#include "search/FoldCase.h"
#include "search/Phonetic.h"

namespace folianto::cli {

namespace {

// Shared by tolerant and match; it goes to standard output with exit code 1, as their help texts
// state.
const QString InvalidPattern = QStringLiteral("Ungültiger Suchausdruck.\n");

int runParse(const QStringList& args)
{
    if (args.isEmpty()) {
        PrintError(QStringLiteral("Aufruf: folianto-cli parse AUSDRUCK\n"));
        return 2;
    }
    // All arguments are joined with single spaces, so an expression may be given unquoted. It is
    // converted to Cp1252 before preparation.
    const QByteArray prepared = PrepareExpression(ToCp1252(args.join(QLatin1Char(' '))));
    // Printed before parsing, so the normalised form shows even when the parse fails.
    Print(QStringLiteral("prepared \"%1\"\n").arg(FromCp1252(prepared)));
    BoolTree tree;
    if (!tree.Parse(prepared)) {
        // A parse failure is reported on standard output, not the error stream, matching the
        // output format in the parse help text.
        Print(QStringLiteral("Fehler im Ausdruck.\n"));
        return 1;
    }
    Print(DescribeTree(tree));
    return 0;
}

QString verdict(const ExprStruct& pattern, const QString& word)
{
    // Only the word passed to Matches is converted to Cp1252; the printed text is the word as
    // given.
    const bool matches = pattern.Matches(ToCp1252(word));
    return QStringLiteral("%1 %2\n").arg(word, matches ? QStringLiteral("passt") : QStringLiteral("passt nicht"));
}

int runTolerant(const QStringList& args)
{
    if (args.isEmpty()) {
        PrintError(QStringLiteral("Aufruf: folianto-cli tolerant WORT [WORT ...]\n"));
        return 2;
    }
    // Search words reach the rewrite in lower case, as the parser leaves them.
    const QByteArray pattern = PhoneticPattern(Cp1252Lower(ToCp1252(args.first())));
    // An empty pattern means the word could not be rewritten.
    if (pattern.isEmpty()) {
        Print(InvalidPattern);
        return 1;
    }
    Print(FromCp1252(pattern) + QLatin1Char('\n'));
    // With no further words only the pattern is printed, and nothing is compiled.
    if (args.size() > 1) {
        // Compiled with the same word-letter class as in match, so a tolerant pattern is tested
        // exactly as a hand-written one would be.
        const std::optional<ExprStruct> compiled = ExprStruct::Compile(pattern, WordLetters());
        if (!compiled) {
            Print(InvalidPattern);
            return 1;
        }
        for (const QString& word : args.mid(1))
            Print(verdict(*compiled, word));
    }
    return 0;
}

int runMatch(QStringList args)
{
    // TakeFlag runs before the count check, so "--fold" may stand anywhere and is never taken for
    // a word.
    const bool fold = TakeFlag(args, QStringLiteral("--fold"));
    if (args.size() < 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli match MUSTER WORT [WORT ...] [--fold]\n"));
        return 2;
    }
    QByteArray pattern = ToCp1252(args.first());
    // Only the pattern goes through FoldCase; the words are passed to verdict unchanged.
    if (fold)
        pattern = FoldCase(pattern);
    const std::optional<ExprStruct> compiled = ExprStruct::Compile(pattern, WordLetters());
    if (!compiled) {
        Print(InvalidPattern);
        return 1;
    }
    for (const QString& word : args.mid(1))
        Print(verdict(*compiled, word));
    return 0;
}

// Each registration is a namespace-scope constant that adds its command during static
// initialisation; this help text also documents the output format.
const CommandRegistration parseCommand({
    "parse",
    "AUSDRUCK",
    "zeigt, wie die Volltextsuche einen Suchausdruck zerlegt. Ausgabe:\n"
    "      prepared \"<normalisierter Ausdruck>\", dann je Knoten eine Zeile mit zwei\n"
    "      Leerzeichen Einzug je Klammerebene: group | word \"<wort>\" [capital];\n"
    "      zwischen zwei Operanden opAnd (&), opOr (|) oder opFollow (Leerzeichen).\n"
    "      Bei einem Fehler \"Fehler im Ausdruck.\" und Rückgabewert 1",
    runParse,
});

const CommandRegistration tolerantCommand({
    "tolerant",
    "WORT [WORT ...]",
    "zeigt das Suchmuster der schreibweisentoleranten Suche für das erste Wort\n"
    "      (klein geschrieben) und für jedes weitere Wort \"<wort> passt\" oder\n"
    "      \"<wort> passt nicht\"; lässt sich das Wort nicht umschreiben:\n"
    "      \"Ungültiger Suchausdruck.\" und Rückgabewert 1",
    runTolerant,
});

const CommandRegistration matchCommand({
    "match",
    "MUSTER WORT [WORT ...] [--fold]",
    "prüft Wörter gegen ein Suchmuster: je Wort \"<wort> passt\" oder\n"
    "      \"<wort> passt nicht\"; --fold: ohne Beachtung von Groß-/Kleinschreibung;\n"
    "      bei einem ungültigen Muster \"Ungültiger Suchausdruck.\" und Rückgabewert 1",
    [](const QStringList& args) { return runMatch(args); },
});

}

}

/*
 * Tests Makros, a named list of search-expression macros. Expand turns <name> references into
 * parenthesised meanings pass by pass and returns the text, the problems and an endless flag.
 * ExpandMacros shows its problems through a prompt object. Cycles, unbounded growth and over-deep
 * chains leave the expression unchanged or unfinished and report why. The list loads from and
 * saves to a name=meaning file in name order, and a file it could not read is never overwritten.
 */
#include "annotations/Makros.h"

#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace folianto;
using namespace folianto::testing;

namespace {

// Returns an empty array when the file cannot be opened, so a failed read never matches expected
// content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Adds each pair in turn, so a repeated name is refused just as AddMacro refuses it.
Makros withMacros(std::initializer_list<std::pair<const char*, const char*>> macros)
{
    Makros list;
    for (const auto& [name, meaning] : macros)
        list.AddMacro(QString::fromUtf8(name), QString::fromUtf8(meaning));
    return list;
}

}

TEST(Makros, ExpandsReferencesPassByPass)
{
    const Makros macros = withMacros(
        { { "adel", "könig* ODER fürst* ODER graf*" }, { "a", "<b>" }, { "b", "x" }, { "Adel", "ritter*" } });
    // Each replaced reference is wrapped in parentheses, so <a> becomes (<b>) and then ((x)) over
    // two passes.
    const struct
    {
        const char* expression;
        const char* expanded;
    } cases[] = {
        { "<adel> UND krieg", "(könig* ODER fürst* ODER graf*) UND krieg" },
        { "<a>", "((x))" },
        // Names that differ only in letter case are different macros.
        { "<Adel>", "(ritter*)" },
        // "<" without ">" takes the rest of the expression as the name.
        { "haus <b", "haus (x)" },
        { "ohne Makro", "ohne Makro" },
    };
    for (const auto& c : cases) {
        const MacroExpansion result = macros.Expand(QString::fromUtf8(c.expression));
        EXPECT_EQ(result.text, QString::fromUtf8(c.expanded)) << c.expression;
        EXPECT_TRUE(result.problems.isEmpty()) << c.expression;
    }
}

// One message per unknown name, not one per place it stands in.
TEST(Makros, UnknownReferenceVanishesWithAMessage)
{
    Makros macros = withMacros({ { "b", "x" } });
    ScriptedPrompts prompts;
    // Unknown names and the empty name <> are replaced by nothing, and the blanks around them
    // stay. The unknown name is reported once, and the empty name once.
    EXPECT_EQ(
        macros.ExpandMacros(QStringLiteral("haus <fehlt> <b> <> <fehlt>"), prompts), QStringLiteral("haus  (x)  "));
    EXPECT_EQ(prompts.shown,
        QStringList({ QStringLiteral("Problem: Makro fehlt nicht gefunden."),
            QStringLiteral("Problem: Makro  nicht gefunden.") }));
}

TEST(Makros, CyclesAreFoundBeforeExpanding)
{
    // Each row holds two name/meaning pairs. In the first two rows the second macro takes no part
    // in the cycle.
    const char* const cycles[][2][2] = {
        { { "a", "<a>" }, { "z", "z" } },
        // Doubling itself on every pass: before, this filled the memory
        // long before the pass limit.
        { { "a", "<a> <a>" }, { "z", "z" } },
        { { "a", "x <b>" }, { "b", "y <a>" } },
    };
    for (const auto& macros : cycles) {
        Makros list;
        for (const auto& [name, meaning] : macros)
            list.AddMacro(QString::fromUtf8(name), QString::fromUtf8(meaning));
        const MacroExpansion result = list.Expand(QStringLiteral("haus & <a>"));
        // A found cycle leaves the expression unchanged and reports exactly one message.
        EXPECT_TRUE(result.endless) << macros[0][1];
        EXPECT_EQ(result.text, QStringLiteral("haus & <a>"));
        EXPECT_EQ(
            result.problems, QStringList(QStringLiteral("Endlosrekursion bei der Makroauflösung gefunden.")));
    }
    // A macro used twice is no cycle.
    const Makros shared = withMacros({ { "a", "<b> <b>" }, { "b", "<c>" }, { "c", "x" } });
    // <b> is reached twice through <a> without forming a cycle. Each level adds its own
    // parentheses, so x ends up inside three pairs.
    EXPECT_EQ(shared.Expand(QStringLiteral("<a>")).text, QStringLiteral("(((x)) ((x)))"));
}

TEST(Makros, GrowthWithoutCycleIsBounded)
{
    // Each level doubles: 2^30 references would be the result.
    Makros macros;
    for (int level = 0; level < 30; ++level)
        macros.AddMacro(QStringLiteral("m%1").arg(level), QStringLiteral("<m%1> <m%1>").arg(level + 1));
    macros.AddMacro(QStringLiteral("m30"), QStringLiteral("wort"));
    const MacroExpansion result = macros.Expand(QStringLiteral("<m0>"));
    // Growth is refused like a cycle: the endless flag is set, the text is returned as given and
    // the length message is reported.
    EXPECT_TRUE(result.endless);
    EXPECT_EQ(result.text, QStringLiteral("<m0>"));
    EXPECT_EQ(
        result.problems, QStringList(QStringLiteral("Der Suchausdruck wird durch die Makros zu lang.")));
}

TEST(Makros, TextBehindTheLastReferenceCountsTowardsTheBound)
{
    // Each meaning is a reference in front of a long text: every single
    // replacement fits, the whole does not.
    Makros macros;
    macros.AddMacro(QStringLiteral("a"), QStringLiteral("<b>") + QString(60000, QLatin1Char('x')));
    macros.AddMacro(QStringLiteral("b"), QStringLiteral("<c>") + QString(60000, QLatin1Char('y')));
    macros.AddMacro(QStringLiteral("c"), QStringLiteral("z"));
    const MacroExpansion result = macros.Expand(QStringLiteral("<a>"));
    EXPECT_TRUE(result.endless);
    EXPECT_EQ(result.text, QStringLiteral("<a>"));
    EXPECT_EQ(
        result.problems, QStringList(QStringLiteral("Der Suchausdruck wird durch die Makros zu lang.")));
}

TEST(Makros, ChainDeeperThanThePassLimitStops)
{
    Makros macros;
    // MaxDepth + 5 chained references need more passes than are allowed.
    for (int i = 0; i < Makros::MaxDepth + 5; ++i)
        macros.AddMacro(QStringLiteral("k%1").arg(i), QStringLiteral("<k%1>").arg(i + 1));
    const MacroExpansion result = macros.Expand(QStringLiteral("<k0>"));
    EXPECT_TRUE(result.endless);
    // Only the presence of some leftover reference is checked, not how far the chain got.
    EXPECT_TRUE(result.text.contains(QLatin1Char('<')));
}

TEST(Makros, LongTextThroughADeepChainExpandsWhole)
{
    // A text of 75,000 characters beside a chain of a thousand macros: every
    // pass carries the text along, and the last pass resolves the chain.
    Makros macros;
    // b becomes 50 copies of d, and each d becomes 50 copies of e. That gives 2,500 wrapped words
    // of 30 characters each, 75,000 characters in all.
    macros.AddMacro(QStringLiteral("b"), QStringLiteral("<d>").repeated(50));
    macros.AddMacro(QStringLiteral("d"), QStringLiteral("<e>").repeated(50));
    macros.AddMacro(QStringLiteral("e"), QStringLiteral("wortwortwortwortwortwortwort"));
    constexpr int Chain = 1000;
    for (int i = 0; i < Chain; ++i)
        macros.AddMacro(QStringLiteral("c%1").arg(i), QStringLiteral("<c%1>").arg(i + 1));
    // c1000 ends the chain, so <c0> takes 1001 replacements, and each one adds a pair of
    // parentheses.
    macros.AddMacro(QStringLiteral("c%1").arg(Chain), QStringLiteral("ende"));
    const MacroExpansion result = macros.Expand(QStringLiteral("vor <b> mitte <c0> nach"));
    EXPECT_FALSE(result.endless);
    EXPECT_TRUE(result.problems.isEmpty());
    const QString word = QStringLiteral("(wortwortwortwortwortwortwort)");
    const QString expected = QStringLiteral("vor (") + QString(QStringLiteral("(") + word.repeated(50) + QStringLiteral(")")).repeated(50)
        + QStringLiteral(") mitte ") + QString(QLatin1Char('(')).repeated(Chain + 1) + QStringLiteral("ende")
        + QString(QLatin1Char(')')).repeated(Chain + 1) + QStringLiteral(" nach");
    EXPECT_EQ(result.text, expected);
}

TEST(Makros, FileRoundTripInNameOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("makros.txt"));
    // The line without '=' is skipped, and a meaning may itself contain '=', since only the first
    // one splits. Of the two adel lines the first is kept, which leaves two macros. The ö is
    // stored as a single byte.
    ASSERT_TRUE(writeFile(
        path, "zeit=jahr* ODER tag*\r\nohne Gleichheitszeichen\r\nadel=k\xf6nig*=x\r\nadel=doppelt\r\n"));
    Makros macros(path);
    EXPECT_TRUE(macros.LoadMacros());
    ASSERT_EQ(macros.Count(), 2);
    EXPECT_EQ(macros.MacroMeaning(QStringLiteral("adel")), QStringLiteral("könig*=x"));
    // AddMacro returns -1 for a taken name and otherwise the new entry's index in name order; bau
    // falls between adel and zeit, at 1.
    EXPECT_EQ(macros.AddMacro(QStringLiteral("zeit"), QStringLiteral("y")), -1);
    EXPECT_EQ(macros.AddMacro(QStringLiteral("bau"), QStringLiteral("haus*")), 1);
    ASSERT_TRUE(macros.SaveMacros());
    // The saved file is sorted by name, and each line ends in CRLF.
    EXPECT_EQ(readFile(path), QByteArray("adel=k\xf6nig*=x\r\nbau=haus*\r\nzeit=jahr* ODER tag*\r\n"));
}

TEST(Makros, UnreadableFileIsNeverReplaced)
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be read, whatever the user's rights.
    const QString path = dir.filePath(QStringLiteral("makros.txt"));
    ASSERT_TRUE(QDir().mkpath(path));
    Makros macros(path);
    EXPECT_FALSE(macros.LoadMacros());
    EXPECT_EQ(macros.State(), Makros::LoadState::Unreadable);
    // A load that found the file unreadable forbids overwriting, so the save fails and the folder
    // stays in place.
    EXPECT_FALSE(macros.MayOverwrite());
    macros.AddMacro(QStringLiteral("neu"), QStringLiteral("x"));
    EXPECT_FALSE(macros.SaveMacros());
    EXPECT_TRUE(QFileInfo(path).isDir());

    // A missing file is created by the first save, with its folder.
    Makros fresh(dir.filePath(QStringLiteral("Tessaro4/neu.txt")));
    // A file that does not exist fails to load but still allows overwriting, unlike an unreadable
    // one.
    EXPECT_FALSE(fresh.LoadMacros());
    EXPECT_TRUE(fresh.MayOverwrite());
    fresh.AddMacro(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_TRUE(fresh.SaveMacros());
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("Tessaro4/neu.txt"))), QByteArray("a=b\r\n"));
}

TEST(Makros, NamesAreChecked)
{
    const Makros macros = withMacros({ { "adel", "x" }, { "zeit", "y" } });
    const struct
    {
        const char* name;
        const char* own;
        Makros::NameCheck check;
    } cases[] = {
        { "", "", Makros::NameCheck::Empty },
        { "a=b", "", Makros::NameCheck::ForbiddenCharacter },
        { "<a", "", Makros::NameCheck::ForbiddenCharacter },
        { "a>", "", Makros::NameCheck::ForbiddenCharacter },
        { "adel", "", Makros::NameCheck::Taken },
        { "adel", "zeit", Makros::NameCheck::Taken }, // renaming onto another macro
        { "adel", "adel", Makros::NameCheck::Ok }, // keeping one's own name
        { "Adel", "", Makros::NameCheck::Ok },
    };
    // '=' separates name from meaning in the file, and '<' and '>' delimit references, so all
    // three are refused in a name. The second field is the name being edited: matching it is not
    // Taken, but matching any other macro is. Letter case makes Adel a new name.
    for (const auto& c : cases)
        EXPECT_EQ(macros.CheckName(QString::fromUtf8(c.name), QString::fromUtf8(c.own)), c.check) << c.name;
}

TEST(Makros, ChangeKeepsTheOrderAndRefusesTakenNames)
{
    Makros macros = withMacros({ { "b", "1" }, { "c", "2" } });
    // Renaming b onto the existing c fails and leaves c's meaning unchanged.
    EXPECT_FALSE(macros.ChangeMacro(QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("3")));
    EXPECT_EQ(macros.MacroMeaning(QStringLiteral("c")), QStringLiteral("2"));
    // After c is renamed to a, the list is back in name order, with a before b.
    EXPECT_TRUE(macros.ChangeMacro(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("3")));
    ASSERT_EQ(macros.Count(), 2);
    EXPECT_EQ(macros.At(0).name, QStringLiteral("a"));
    EXPECT_EQ(macros.At(1).name, QStringLiteral("b"));
}

TEST(Makros, MeaningIsOneLineWithSingleBlanks)
{
    // Line breaks and runs of blanks become single blanks, so a meaning fits on one file line.
    EXPECT_EQ(Makros::NormalizeMeaning(QStringLiteral("könig*   ODER\r\n  fürst*\nODER    graf*")),
        QStringLiteral("könig* ODER fürst* ODER graf*"));
}

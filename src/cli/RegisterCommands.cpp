// folianto-cli register, keyword and suggest: a volume's keyword register,
// its exact look-up and the keywords offered for selected words.
#include "app/Cp1252.h"
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "search/Lemmata.h"
#include "volume/Unicode.h"

#include <QJsonArray>

namespace folianto::cli {

namespace {

// The volume in the folder with its register loaded; the register is null
// (after a message) when the folder or the register cannot be read.
struct OpenRegister
{
    // Owns the volume. reg points into it, so that pointer is only usable while this struct is
    // alive.
    std::unique_ptr<Band> band;
    // Also null when the folder itself could not be opened.
    const Lemmata* reg = nullptr;
};

OpenRegister openRegister(const QString& folder)
{
    OpenRegister open { OpenVolumeFolder(folder), nullptr };
    if (!open.band)
        return open;
    // The register belongs to the band and only its address is kept, which is why the band travels
    // along in the result.
    Lemmata& reg = open.band->Register();
    // Load() must succeed before any look-up; on failure reg stays null and the command returns 1.
    if (reg.Load())
        open.reg = &reg;
    else
        PrintError(QStringLiteral("Der Band hat kein Register.\n"));
    return open;
}

int runRegister(QStringList args)
{
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1) {
        PrintError(QStringLiteral("Aufruf: folianto-cli register BANDORDNER [--json]\n"));
        return 2;
    }
    const OpenRegister open = openRegister(args.first());
    // open stays in scope for the whole function because reg points into open.band.
    const Lemmata* reg = open.reg;
    if (!reg)
        return 1;
    if (json) {
        // The JSON form lists the group names once and gives each entry its group as an index into
        // this array. The text form resolves the name on every line instead.
        QJsonArray groups;
        for (int g = 0; g < reg->GroupCount(); ++g)
            groups.append(reg->GroupName(g));
        QJsonArray entries;
        for (int i = 0; i < reg->Count(); ++i)
            entries.append(QJsonObject { { QStringLiteral("keyword"), Unicode::ToDisplayText(reg->Keyword(i)) },
                { QStringLiteral("group"), reg->Group(i) }, { QStringLiteral("page"), reg->Page(i) } });
        PrintJsonLine(QJsonObject { { QStringLiteral("groups"), groups }, { QStringLiteral("entries"), entries } });
        return 0;
    }
    QString text;
    for (int i = 0; i < reg->Count(); ++i)
        text += QStringLiteral("%1\t%2\t%3\n").arg(Unicode::ToDisplayText(reg->Keyword(i)), reg->GroupName(reg->Group(i))).arg(reg->Page(i));
    Print(text);
    return 0;
}

int runKeyword(QStringList args)
{
    if (args.size() < 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli keyword BANDORDNER TEXT\n"));
        return 2;
    }
    // takeFirst removes the folder, and the remaining arguments, joined with spaces, form the
    // keyword. "keyword VOL Alte Stadt" looks up "Alte Stadt".
    const OpenRegister open = openRegister(args.takeFirst());
    const Lemmata* reg = open.reg;
    if (!reg)
        return 1;
    const int page = reg->FindKeywordPage(Unicode::FromDisplayText(args.join(QLatin1Char(' '))));
    // A page of zero or below means no entry matched.
    if (page <= 0) {
        PrintError(QStringLiteral("Kein Eintrag\n"));
        return 1;
    }
    Print(QString::number(page) + QLatin1Char('\n'));
    return 0;
}

int runSuggest(QStringList args)
{
    // Stays -1 unless --group is given; the value is handed to SuggestKeywords as is.
    int group = -1;
    const qsizetype flag = args.indexOf(QStringLiteral("--group"));
    if (flag >= 0 && flag + 1 < args.size()) {
        bool ok = false;
        group = args.at(flag + 1).toInt(&ok);
        if (!ok) {
            PrintError(QStringLiteral("--group erwartet die Nummer einer Stichwortgruppe (ab 0).\n"));
            return 2;
        }
        args.remove(flag, 2);
    }
    if (args.size() < 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli suggest BANDORDNER WÖRTER [--group G]\n"));
        return 2;
    }
    const OpenRegister open = openRegister(args.takeFirst());
    const Lemmata* reg = open.reg;
    if (!reg)
        return 1;
    QList<QByteArray> words;
    // Every argument is split on spaces and each word is lower-cased in Cp1252. "Alte Stadt" given
    // as one argument or as two therefore yields the same list, "alte" and "stadt".
    for (const QString& arg : args)
        for (const QString& word : arg.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words << Cp1252Lower(Unicode::FromDisplayText(word));
    QString text;
    // Printed in the order SuggestKeywords returns them, one keyword and page per line, separated
    // by a tab.
    for (const Lemmata::Suggestion& s : reg->SuggestKeywords(words, group))
        text += Unicode::ToDisplayText(s.keyword) + QLatin1Char('\t') + QString::number(s.page) + QLatin1Char('\n');
    Print(text);
    return 0;
}

const CommandRegistration registerCommand({ "register", "BANDORDNER [--json]",
    "Stichwortregister eines Bandes in Registerordnung", runRegister });
const CommandRegistration keywordCommand({ "keyword", "BANDORDNER TEXT",
    "Bildschirmseite eines Stichworts", runKeyword });
const CommandRegistration suggestCommand({ "suggest", "BANDORDNER WÖRTER [--group G]",
    "Stichwörter, die die Wörter enthalten, die besten zuerst", runSuggest });

}

}

// folianto-cli news: a control file of the news and update server, read as
// the update check reads it.
#include "Version.h"
#include "app/Lookup.h"
#include "app/RegularFile.h"
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "update/QuillonUpdate.h"
#include "update/UpdateServer.h"

#include <QFile>
#include <QJsonArray>

namespace folianto::cli {

namespace {

const char* const NewsUsage = "Aufruf: folianto-cli news STEUERDATEI [--build N] [--json]\n";

// The date is written as yyyy-MM-dd, or as an empty string when it is invalid. The date as written
// in the file is kept separately under "datetext".
QJsonObject newsJson(const QuillonNews& news)
{
    return QJsonObject {
        { QStringLiteral("headline"), news.headline },
        { QStringLiteral("date"), news.date.isValid() ? news.date.toString(QStringLiteral("yyyy-MM-dd")) : QString() },
        { QStringLiteral("datetext"), news.dateText },
        { QStringLiteral("category"), news.category },
        { QStringLiteral("url"), news.url },
        { QStringLiteral("brandnew"), news.brandNew },
        { QStringLiteral("imageurl"), news.imageUrl },
    };
}

int runNews(QStringList args)
{
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    // The build defaults to the program's own build number. A --build value that is missing or not
    // an integer is a usage error, and a valid one is removed together with its option.
    int build = ProgramBuildNumber;
    if (const qsizetype at = args.indexOf(QStringLiteral("--build")); at >= 0) {
        bool ok = false;
        build = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
        if (!ok) {
            PrintError(QString::fromUtf8(NewsUsage));
            return 2;
        }
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        PrintError(QString::fromUtf8(NewsUsage));
        return 2;
    }
    QFile file(args.first());
    if (!OpenRegularFile(file)) {
        PrintError(QStringLiteral("Die Datei %1 kann nicht gelesen werden.\n").arg(args.first()));
        return 1;
    }
    QuillonUpdate update(ConfiguredUpdateServer(), args.first(), 0, build);
    // A control file that fails to parse gets the localised message, or the German text when no
    // lookup entry exists.
    if (!update.ParseControlFile(file.readAll())) {
        PrintError(Lookup("upd_malformed", QStringLiteral("Fehlerhafte Steuerdatei, der Vorgang wurde abgebrochen."))
            + QLatin1Char('\n'));
        return 1;
    }

    // In JSON mode everything goes into one compact object and the command returns before any text
    // is built.
    if (json) {
        QJsonArray news;
        for (const QuillonNews& item : update.News())
            news.append(newsJson(item));
        PrintJsonLine(QJsonObject {
            { QStringLiteral("news"), news },
            { QStringLiteral("newsversion"), update.NewsVersion() },
            { QStringLiteral("softwareversion"), update.SoftwareVersion() },
            { QStringLiteral("redirect"), update.RedirectAddress() },
            { QStringLiteral("updateavailable"), update.UpdateAvailable() },
        });
        return 0;
    }
    QString text = QStringLiteral("Meldungsliste: Version %1\n").arg(update.NewsVersion());
    // The label names the build that was passed to the update object, so --build shows what the
    // check reports for that build.
    text += QStringLiteral("Software: Version %1 (%2)\n")
                .arg(update.SoftwareVersion())
                .arg(update.UpdateAvailable() ? QStringLiteral("neuer als %1").arg(build)
                                              : QStringLiteral("nicht neuer als %1").arg(build));
    if (!update.RedirectAddress().isEmpty())
        text += QStringLiteral("Umleitung: %1\n").arg(update.RedirectAddress());
    // Each message is one tab-separated line, with a trailing "neu" column only for brand-new
    // items.
    for (const QuillonNews& item : update.News()) {
        text += QStringList { item.dateText, item.category, item.headline, item.url }.join(QLatin1Char('\t'));
        text += item.brandNew ? QStringLiteral("\tneu\n") : QStringLiteral("\n");
    }
    Print(text);
    return 0;
}

const CommandRegistration newsCommand({ "news", "STEUERDATEI [--build N] [--json]",
    "Meldungen und Softwareversion einer Steuerdatei des Update-Servers", runNews });

}

}

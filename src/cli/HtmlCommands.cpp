// folianto-cli html: an HTML page of a volume as the HTML window gets it.
#include "app/Cp1252.h"
#include "cli/Command.h"
#include "cli/OpenVolume.h"
#include "volume/HTMLStream.h"

#include <cstdio>

namespace folianto::cli {

namespace {

int runHtml(QStringList args)
{
    if (args.size() != 2) {
        PrintError(QStringLiteral("Aufruf: folianto-cli html BANDORDNER NAME\n"));
        return 2;
    }
    const std::unique_ptr<Band> band = OpenVolumeFolder(args.at(0));
    if (!band)
        return 1;
    const HTMLStream* store = band->HtmlStore();
    const QByteArray page = store ? store->Page(ToCp1252(args.at(1))) : QByteArray();
    if (page.isEmpty()) {
        PrintError(QStringLiteral("Keine HTML-Seite %1 in diesem Band.\n").arg(args.at(1)));
        return 1;
    }
    // The page's own bytes: its coding is the page's business.
    std::fwrite(page.constData(), 1, static_cast<std::size_t>(page.size()), stdout);
    return 0;
}

const CommandRegistration htmlCommand({ "html", "BANDORDNER NAME",
    "Eine HTML-Seite des Bandes (Einzeldatei oder aus HTMLs.dat), unverändert", runHtml });

}

}

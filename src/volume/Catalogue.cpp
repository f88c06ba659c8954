/*
 * Reads the catalogue of editions from JSON: one Edition per element of "editions", plus the
 * server addresses and the package password. Builtin parses the embedded resource once, and yields
 * an empty catalogue when that fails. ImageDiscOf tells which image disc holds a file, and byMajor
 * finds an edition by number.
 */
#include "volume/Catalogue.h"

#include "app/Cp1252.h"
#include "app/RegularFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// The resource lives in the engine library; a static library needs it pulled in by name.
static void initCatalogueResource()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper sits outside
    // folianto.
    Q_INIT_RESOURCE(catalogue);
}

namespace folianto {

std::optional<Catalogue> Catalogue::FromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A parse error is reported as such. Valid JSON that is not an object, or lacks an "editions"
    // array, gets the message about "editions".
    if (!document.isObject() || !document.object().value(QLatin1String("editions")).isArray()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                   : QStringLiteral("\"editions\" fehlt");
        return std::nullopt;
    }
    std::vector<Edition> editions;
    for (const QJsonValue& value : document.object().value(QLatin1String("editions")).toArray()) {
        const QJsonObject row = value.toObject();
        Edition edition;
        edition.major = row.value(QLatin1String("major")).toInt();
        edition.forum = row.value(QLatin1String("forum")).toInt();
        edition.code = row.value(QLatin1String("code")).toString();
        edition.registerKind = row.value(QLatin1String("registerKind")).toInt();
        for (const QJsonValue& group : row.value(QLatin1String("registerGroups")).toArray())
            edition.registerGroups << group.toString();
        edition.infoPage = row.value(QLatin1String("infoPage")).toString();
        edition.title = row.value(QLatin1String("title")).toString();
        // A missing "imagePreview" means true; every other missing flag means false and every
        // missing number 0.
        edition.imagePreview = row.value(QLatin1String("imagePreview")).toBool(true);
        edition.tables = row.value(QLatin1String("tables")).toBool();
        edition.tablesFromMinor = row.value(QLatin1String("tablesFromMinor")).toInt();
        edition.encyclopedia = row.value(QLatin1String("encyclopedia")).toBool();
        edition.highResImages = row.value(QLatin1String("highResImages")).toBool();
        edition.widePositions = row.value(QLatin1String("widePositions")).toBool();
        edition.soundInRoot = row.value(QLatin1String("soundInRoot")).toBool();
        edition.cyrillicOnlyEscapes = row.value(QLatin1String("cyrillicOnlyEscapes")).toBool();
        edition.keepsSoftBreaks = row.value(QLatin1String("keepsSoftBreaks")).toBool();
        edition.joinsSoftBreaksFromMinor = row.value(QLatin1String("joinsSoftBreaksFromMinor")).toInt();
        edition.opaqueOldPictures = row.value(QLatin1String("opaqueOldPictures")).toBool();
        edition.largePagePictures = row.value(QLatin1String("largePagePictures")).toBool();
        for (const QJsonValue& first : row.value(QLatin1String("imageDiscs")).toArray())
            edition.imageDiscs.push_back(ToCp1252(first.toString()));
        edition.looseGridPictures = row.value(QLatin1String("looseGridPictures")).toBool();
        // "discs" is at least 1, and 1 when absent; a negative "extraImagesMB" becomes 0.
        edition.discs = std::max(1, row.value(QLatin1String("discs")).toInt(1));
        edition.extraImagesMB = std::max(0, row.value(QLatin1String("extraImagesMB")).toInt());
        edition.facsimile = row.value(QLatin1String("facsimile")).toBool();
        edition.tablePrefix = row.value(QLatin1String("tablePrefix")).toString();
        QString tableError;
        auto tableSet = ParseTableSet(row.value(QLatin1String("tableSet")), &tableError);
        if (!tableSet) {
            if (error)
                *error = edition.code + QStringLiteral(": ") + tableError;
            return std::nullopt;
        }
        edition.tableSet = std::move(*tableSet);
        // "persons" is parsed only when present, and a present but invalid rule refuses the whole
        // catalogue.
        if (row.contains(QLatin1String("persons"))) {
            edition.persons = ParsePersonsRule(row.value(QLatin1String("persons")), &tableError);
            if (!edition.persons) {
                if (error)
                    *error = edition.code + QStringLiteral(": ") + tableError;
                return std::nullopt;
            }
        }
        // The code is checked after the tables, so a row with neither a code nor a valid table
        // reports the table error behind an empty code.
        if (edition.code.isEmpty()) {
            if (error)
                *error = QStringLiteral("Ausgabe ohne \"code\"");
            return std::nullopt;
        }
        editions.push_back(std::move(edition));
    }
    // A missing "server" object leaves all three addresses empty.
    const QJsonObject serverRow = document.object().value(QLatin1String("server")).toObject();
    ServerData server;
    server.updateBase = serverRow.value(QLatin1String("updateBase")).toString();
    server.controlFile = serverRow.value(QLatin1String("controlFile")).toString();
    server.downloadPage = serverRow.value(QLatin1String("downloadPage")).toString();
    Catalogue catalogue(std::move(editions), std::move(server));
    catalogue.setPackagePassword(document.object().value(QLatin1String("packagePassword")).toString().toLatin1());
    return catalogue;
}

const Catalogue& Catalogue::Builtin()
{
    // The static local is built once, on first call. A missing resource or failed parse gives an
    // empty catalogue without any message.
    static const Catalogue catalogue = [] {
        initCatalogueResource();
        QFile file(QStringLiteral(":/data/catalogue.json"));
        if (!OpenRegularFile(file))
            return Catalogue();
        return FromJson(file.readAll()).value_or(Catalogue());
    }();
    return catalogue;
}

// firstNames[i] is the first file name on disc i+1, and the result is the last disc whose first
// name is at or before `name`, compared in lower-case Cp1252. firstNames[0] is never compared:
// anything sorting before firstNames[1] goes to disc 1. Example: firstNames {"a","m","t"} and name
// "Nase" give "02", since "m" <= "nase" < "t". An empty list gives "01".
QString ImageDiscOf(const std::vector<QByteArray>& firstNames, const QByteArray& name)
{
    const QByteArray lower = Cp1252Lower(name);
    std::size_t disc = 1;
    for (std::size_t i = 1; i < firstNames.size(); ++i) {
        if (Cp1252Lower(firstNames[i]) <= lower)
            disc = i + 1;
    }
    // The discs of a collection are few; two digits as on the discs' labels.
    return QStringLiteral("%1").arg(disc, 2, 10, QLatin1Char('0'));
}

// The first edition with that major number, or nullptr. The pointer points into the catalogue and
// lives as long as it does.
const Edition* Catalogue::byMajor(int major) const
{
    for (const Edition& edition : m_editions) {
        if (edition.major == major)
            return &edition;
    }
    return nullptr;
}

}

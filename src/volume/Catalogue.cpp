#include "volume/Catalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The resource lives in the engine library; a static library needs it pulled in by name.
static void initCatalogueResource()
{
    Q_INIT_RESOURCE(catalogue);
}

namespace folianto {

std::optional<Catalogue> Catalogue::FromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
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
        edition.imagePreview = row.value(QLatin1String("imagePreview")).toBool(true);
        edition.tables = row.value(QLatin1String("tables")).toBool();
        edition.tablesFromMinor = row.value(QLatin1String("tablesFromMinor")).toInt();
        edition.encyclopedia = row.value(QLatin1String("encyclopedia")).toBool();
        edition.highResImages = row.value(QLatin1String("highResImages")).toBool();
        edition.widePositions = row.value(QLatin1String("widePositions")).toBool();
        edition.soundInRoot = row.value(QLatin1String("soundInRoot")).toBool();
        edition.cyrillicOnlyEscapes = row.value(QLatin1String("cyrillicOnlyEscapes")).toBool();
        if (edition.code.isEmpty()) {
            if (error)
                *error = QStringLiteral("Ausgabe ohne \"code\"");
            return std::nullopt;
        }
        editions.push_back(std::move(edition));
    }
    const QJsonObject serverRow = document.object().value(QLatin1String("server")).toObject();
    ServerData server;
    server.updateBase = serverRow.value(QLatin1String("updateBase")).toString();
    server.controlFile = serverRow.value(QLatin1String("controlFile")).toString();
    server.downloadPage = serverRow.value(QLatin1String("downloadPage")).toString();
    return Catalogue(std::move(editions), std::move(server));
}

const Catalogue& Catalogue::Builtin()
{
    static const Catalogue catalogue = [] {
        initCatalogueResource();
        QFile file(QStringLiteral(":/data/catalogue.json"));
        if (!file.open(QIODevice::ReadOnly))
            return Catalogue();
        return FromJson(file.readAll()).value_or(Catalogue());
    }();
    return catalogue;
}

const Edition* Catalogue::byMajor(int major) const
{
    for (const Edition& edition : m_editions) {
        if (edition.major == major)
            return &edition;
    }
    return nullptr;
}

}

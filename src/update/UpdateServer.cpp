/*
 * Builds the update server settings from the built-in catalogue. Two environment variables can
 * replace the base address or add CA certificates. It also derives the cache path for the last
 * control file received.
 */
#include "update/UpdateServer.h"

#include "app/Paths.h"
#include "volume/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace folianto {

UpdateServer ConfiguredUpdateServer()
{
    const ServerData& data = Catalogue::Builtin().server();
    UpdateServer server;
    server.baseAddress = data.updateBase;
    server.controlFile = data.controlFile;
    server.downloadPage = data.downloadPage;
    const QString base = qEnvironmentVariable("FOLIANTO_UPDATE_SERVER");
    if (!base.isEmpty())
        server.baseAddress = WithTrailingSlash(base);
    const QString caFile = qEnvironmentVariable("FOLIANTO_UPDATE_CA");
    if (!caFile.isEmpty())
        server.extraCaCertificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
    return server;
}

QString LocalControlFilePath(const UpdateServer& server)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // When Qt reports no cache folder, the temporary folder is used instead.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Only the file name part of the control file is kept, so a folder in its name never reaches
    // the local path.
    return WithTrailingSlash(folder) + QFileInfo(server.controlFile).fileName();
}

}

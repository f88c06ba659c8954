#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace folianto {

// Where the news and update run looks: taken from the catalogue compiled into
// the program. FOLIANTO_UPDATE_SERVER replaces the folder address and
// FOLIANTO_UPDATE_CA names a PEM file of further certificates to trust (a
// test server, a mirror inside a company network); HTTPS stays required.
struct UpdateServer
{
    QString baseAddress;  // folder of the control file, ends with "/"
    QString controlFile;  // "TessaroQuillon.xml"
    QString downloadPage; // where the user downloads a newer program
    QList<QSslCertificate> extraCaCertificates;
};

UpdateServer ConfiguredUpdateServer();

// Where the last control file received is kept: the user's cache folder.
QString LocalControlFilePath(const UpdateServer& server);

}

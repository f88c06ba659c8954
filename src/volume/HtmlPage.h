#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace folianto {

// The rules by which the HTML window reads the pages of a volume and what
// they refer to; the window itself only follows them.

// The register word of a link "file:///reg_..." (IsRegisterLink): the rest
// after those 12 characters in lower case, percent-decoded ("%" and two
// hexadecimal digits become that byte, an invalid pair a blank, a "%" with
// fewer than two characters after it is dropped with them), read as UTF-8,
// in Windows-1252, every "_" a blank. Characters Windows-1252 lacks become "?".
QByteArray DecodeRegisterLink(const QString& link);

// A picture reference of a page that names a picture of the volume's image
// library: "/wiki_de/images/" (any case) followed by the name (case as
// given). Nothing for other references, which lie beside the page.
std::optional<QByteArray> HtmlPictureName(const QString& reference);

// The text of a page file or of a packed page: UTF-8 when it says so (a byte
// order mark or a "charset=utf-8" in its head), otherwise Windows-1252 as
// the volumes store their pages.
QString DecodeHtmlText(QByteArrayView bytes);

}

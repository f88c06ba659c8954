#pragma once

#include <QString>

namespace folianto::authoring {

// Converters that turn the Debian sources of the sample library into volume
// sources (docs/volume-source.md). Each returns false with a German message.

// A fortune file of quotations ("%" lines between entries, the author on a
// last line after "--"): contents by the initial of the author's surname and
// by author, each quotation with its author line, authors in the register.
// A first section about the collection shows a chart of the quotations per
// initial (the picture "zitate") and links to an HTML page about it
// ("zitate.htm", with a picture, a register link and a web link); both files
// are written beside the source.
bool ConvertQuotations(const QString& fortuneFile, const QString& sourceFile, QString* error);

// A dictionary of lines "German :: English" (alternatives separated by " | "):
// sorted by headword, contents by letter and letter pair, headwords in the
// register, the English side in italics.
bool ConvertDictionary(const QString& dictionaryFile, const QString& sourceFile, QString* error);

}

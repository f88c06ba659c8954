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

// The calendar files of the package "calendar" (a folder with de_DE/ and the
// English calendar.birthday, calendar.music, calendar.history): the persons
// born or died on a day, merged by name, as short biographies with a persons
// table ("tabelle0.tab"), a chronicle of events by date ("tabelle1.tab"),
// the persons by place ("tabelle2.tab") and a plain-text table per month.
// The source and its companion files are written beside `sourceFile`.
bool ConvertCalendar(const QString& calendarFolder, const QString& sourceFile, QString* error);

// The picture lists of the package "mate-backgrounds" (a folder of XML lists
// naming each picture, with German names): one page per picture under a
// heading of its German name, grouped by the list it came from; caption and
// additional text give the names, the group, the size and the licence.
bool ConvertBackgrounds(const QString& listFolder, const QString& sourceFile, QString* error);

// Helpers the converters share.
QString MarkupEscaped(QStringView text);       // "\", "{", "}" escaped, TAB as blank
QString SampleSortKey(QStringView text);       // letters without case and accents, digits
QString SurnameFirst(const QString& name);     // "Johann Sebastian Bach" -> "Bach, Johann Sebastian"
QString InitialOfKey(const QString& key);      // "b..." -> "B", digits -> "0–9"
bool WriteSampleText(const QString& path, const QString& text, QString* error);

}

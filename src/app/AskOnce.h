#pragma once

#include <QString>

namespace folianto {

class GlobalUserData;
class Prompts;

// The web site of the maker, for the addresses in the messages below.
inline const QString MakerWebSite = QStringLiteral("https://www.folianto.de");

// The questions that the user can silence for good, by name: "AlleBaende",
// "WebbrowserTQ", "Webbrowser", "EMail", "ShellExec", "LemAll", "Show1000Hits",
// "TQZ", "SymbolBar", "Compact", "QuickBar", "Bookmark", "InstDirMove", "TableCols".
// Returns true at once when the user silenced it before; otherwise shows it and
// returns true for the first button (Yes, or OK). `address` replaces the
// message's own address; `textSuffix` is appended to its text.
bool AskOnce(Prompts& prompts, GlobalUserData& userData, const QString& messageName,
    const QString& address = {}, const QString& textSuffix = {});

// The same with a title and text of the caller's own.
bool AskOnce(Prompts& prompts, GlobalUserData& userData, bool okOnly, const QString& title,
    const QString& address, const QString& messageName, const QString& text);

bool IsKnownOnceMessage(const QString& messageName);

}

/*
 * Shows notices and questions that the user can silence for good, and records that choice in the
 * user data under the message's name. A fixed table gives each named message its title, text,
 * button style and an optional path on the maker's web site. The name-only AskOnce looks up a row,
 * works out the address to show and the text from Lookup, then calls the full AskOnce. The full
 * AskOnce checks the stored suppression, has Prompts show the dialog, and stores a new suppression
 * when the user asks for one.
 */
#include "app/AskOnce.h"

#include "app/GlobalUserData.h"
#include "app/Lookup.h"
#include "app/Prompts.h"

#include <array>

namespace folianto {

namespace {

// One built-in message. `name` is the key findMessage searches for and also the name under which
// suppression is stored. `title` and `text` are read as UTF-8, so the umlauts survive.
struct OnceMessage
{
    const char* name;
    // True for a notice with only an OK button, false for a question whose first button is Yes;
    // either way the first button makes AskOnce return true.
    bool okOnly;
    const char* title;
    const char* text;
    // Used only when the caller passes no address; it is then appended to MakerWebSite.
    const char* addressPath; // below the maker's web site, or null
};

const QString CRLF = QStringLiteral("\r\n");

// Texts as the program has always shown them (typos included: users and
// translators know them by heart).
const std::array<OnceMessage, 14> Messages = { {
    { "AlleBaende", true, "Hinweis",
        "Es werden die Bände durchsucht, für die Suchinformationen verliegen.\r\n"
        "Auführliche Erläuterungen dazu finden Sie auf den Internetseiten der Folianto:",
        "/Tessaro4/Indizes.htm" },
    { "WebbrowserTQ", false, "Sicherheitshinweis",
        "Möchten Sie Ihren Webbrowser öffnen und zu folgender Adresse auf der Website der Folianto springen?",
        nullptr },
    { "Webbrowser", false, "Sicherheitshinweis",
        "Möchten Sie Ihren Webbrowser öffnen und zur folgenden Adresse springen?", nullptr },
    { "EMail", false, "Sicherheitshinweis",
        "Möchten Sie Ihr E-Mail-Programm starten, um eine neue Nachricht zu verfassen?", nullptr },
    { "ShellExec", false, "Sicherheitshinweis",
        "Möchten Sie die Software starten, die auf Ihrem Computer mit der Dateiendung", nullptr },
    { "LemAll", false, "Warnung",
        "Um die Register aller Bände zu durchsuchen, wird viel Hauptspeicher benötigt.\r\n"
        "Möchten Sie trotzdem fortfahren?",
        nullptr },
    { "Show1000Hits", false, "Hinweis",
        "Es wurden sehr viele Stellen gefunden, so dass die Anzeige unter Umständen länger dauern kann.\r\n\r\n"
        "Möchten Sie wirklich alle Stellen des Bandes sehen?",
        nullptr },
    { "TQZ", true, "Hinweis",
        "Sie können hier Datenpakete (.tqz-Dateien) hinzufügen, die Sie von untenstehender Adresse laden "
        "können. Weitere Informationen finden Sie ebendort.",
        "/Tessaro4/Datenpakete.htm" },
    { "SymbolBar", false, "Hinweis",
        "Möchten Sie die Symbolleiste jetzt ausblenden?\r\n"
        "Sie können die Symbolleiste später unter dem Hauptmenüpunkt \"Ansicht\" wieder einblenden.",
        nullptr },
    { "Compact", false, "Hinweis",
        "Möchten Sie in den Kompaktmodus umschalten?\r\n"
        "Sie können den Kompaktmodus durch einen Doppelklick auf die Seite oder durch das Maximieren des "
        "Fensters wieder verlassen.",
        nullptr },
    { "QuickBar", false, "Hinweis",
        "Möchten Sie die Schnellwahlleiste jetzt ausblenden?\r\n"
        "Sie können die Schnellwahlleiste später unter dem Hauptmenüpunkt \"Ansicht\" wieder einblenden.",
        nullptr },
    { "Bookmark", true, "Hinweis",
        "Sie können zu dem soeben gesetzten Lesezeichen auf 3 Arten springen:\r\n"
        "1. Indem Sie den Menüpunkt \"Zum Lesezeichen gehen\" wählen.\r\n"
        "2. Indem Sie Strg+L drücken.\r\n"
        "3. Indem Sie beim Öffnen des Bandes die Umschalttaste drücken.",
        nullptr },
    { "InstDirMove", false, "Warnung",
        "Wenn Sie das Installationsverzeichnis ändern, müssen Sie die Bände von Hand von dem alten "
        "Verzeichnis in das neue Verzeichnis verschieben. Dazu muss die Software vorher beendet werden.\r\n"
        "Möchten Sie trotzdem fortfahren?",
        nullptr },
    { "TableCols", true, "Hinweis",
        "Sie können bei Bedarf den ursprünglichen Zustand der Spalten wieder herstellen, indem Sie "
        "\"Standard\" drücken.",
        nullptr },
} };

// Linear, case-sensitive search for an exact name, so "bookmark" in lower case is not found. The
// result points into the static table and stays valid for the whole run; null means the name is
// unknown.
const OnceMessage* findMessage(const QString& name)
{
    for (const OnceMessage& message : Messages) {
        if (name == QLatin1String(message.name))
            return &message;
    }
    return nullptr;
}

}

// True only for names in Messages. The full AskOnce accepts any name, but the name-only form shows
// nothing for an unknown one.
bool IsKnownOnceMessage(const QString& messageName)
{
    return findMessage(messageName) != nullptr;
}

bool AskOnce(Prompts& prompts, GlobalUserData& userData, bool okOnly, const QString& title,
    const QString& address, const QString& messageName, const QString& text)
{
    // A silenced message counts as answered with the first button: a silenced Yes/No question
    // returns true as if Yes were pressed, and no dialog appears.
    if (userData.MessageSuppressed(messageName))
        return true;
    OnceQuestion question;
    question.okOnly = okOnly;
    question.title = title;
    question.text = text;
    question.address = address;
    // The answer carries both the button pressed and the don't-show-again choice.
    const OnceAnswer answer = prompts.ShowOnce(question);
    // Suppression is stored whichever button was pressed. A question answered No with the box
    // ticked returns false this time and true on every later call.
    if (answer.dontShowAgain)
        userData.SetMessageSuppressed(messageName, true);
    return answer.firstButton;
}

bool AskOnce(Prompts& prompts, GlobalUserData& userData, const QString& messageName, const QString& address,
    const QString& textSuffix)
{
    const OnceMessage* message = findMessage(messageName);
    // An unknown name shows nothing and returns false, unlike a silenced known name, which returns
    // true.
    if (!message)
        return false;
    QString shownAddress = address;
    // A caller's address always wins. Otherwise a row with a path shows MakerWebSite followed by
    // that path, and a row without one shows no address.
    if (shownAddress.isEmpty() && message->addressPath)
        shownAddress = MakerWebSite + QString::fromLatin1(message->addressPath);
    // The key is "mx_" plus the name in lower case, so "Show1000Hits" gives "mx_show1000hits". The
    // built-in text goes to Lookup as its second argument, and textSuffix is appended only after
    // the lookup.
    const QByteArray key = QByteArray("mx_") + QByteArray(message->name).toLower();
    const QString text = Lookup(key.constData(), QString::fromUtf8(message->text)) + textSuffix;
    return AskOnce(prompts, userData, message->okOnly, QString::fromUtf8(message->title), shownAddress,
        messageName, text);
}

}

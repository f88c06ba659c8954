#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <span>

namespace folianto {

// Where the user is when asking for help (F1): one value per window, panel or
// dialog that has a section of its own in the user manual. The manual lives
// in docs/manual/ and is compiled into the program under ":/manual", so help
// never depends on files beside the program or on the network.
enum class HelpContext {
    TableOfContents, // the manual's first page
    Library, // the library window as a whole
    LibraryContents, // its research panels ...
    LibraryRegister,
    LibrarySearch,
    LibraryPersons,
    LibraryPictures,
    VolumeWindow, // the volume window as a whole, its pages and page turning
    PageDialogs, // "Suche Bildschirmseite", "Suche Buchseite"
    ContentsPanel,
    RegisterPanel,
    TablesPanel,
    TableWindow,
    PicturesPanel,
    PictureWindow,
    SearchPanel,
    SearchLanguage,
    Macros,
    ColourFilters,
    MarksPanel,
    NotesPanel,
    TopicsPanel,
    Printing,
    Options,
    Installation,
    Keyboard,
};

// Every context, in declaration order.
std::span<const HelpContext> AllHelpContexts();

// The help of a left-pane panel of the volume window, by the panel's index in
// the order of the quick-select bar: 0 contents, 1 register, 2 tables,
// 3 pictures, 4 search, 5 marks, 6 notes, 7 the page alone ("Text"),
// 8 topics. Anything else is the volume window itself (its pages).
HelpContext HelpContextOfVolumePanel(int panelIndex);

// A stable short name ("suche", "suche-makros", ...) for settings, logs and
// callers that name topics by text.
QString HelpContextName(HelpContext context);
std::optional<HelpContext> HelpContextFromName(const QString& name);

// The manual page of a context relative to the manual's folder, with an
// anchor where the context is a section of a longer page: "suche.html#makros".
QString HelpPage(HelpContext context);

// The same page as the help window loads it: "qrc:/manual/suche.html#makros".
QUrl HelpUrl(HelpContext context);

// Resource folder of the manual (":/manual") and the scheme-qualified base
// URL its pages are loaded from ("qrc:/manual/").
inline const QString HelpResourceFolder = QStringLiteral(":/manual");
QUrl HelpBaseUrl();

}

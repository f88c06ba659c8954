/*
 * Maps each help context to a short name and a manual page through one constexpr table whose rows
 * are indexed by the context's enum value. Compile-time checks keep the table in enum order with
 * one row per context, so topicOf can index it directly, while HelpContextFromName searches it by
 * name. Pages are resolved against the qrc base URL to form the URL the help window loads.
 */
#include "app/HelpTopics.h"

#include <array>

namespace folianto {

namespace {

// Its fields point to string literals, which lets the whole table stay constexpr.
struct Topic
{
    HelpContext context;
    const char* name;
    const char* page; // relative to the manual's folder, anchor included
};

// The one table of where each context's help lives. A new context gets a row
// here; the tests check that every page and anchor named exists in the manual.
constexpr std::array Topics = {
    Topic { HelpContext::TableOfContents, "index", "index.html" },
    Topic { HelpContext::Library, "bibliothek", "bibliothek.html" },
    Topic { HelpContext::LibraryContents, "bibliothek-inhalt", "bibliothek.html#inhaltsverzeichnis" },
    Topic { HelpContext::LibraryRegister, "bibliothek-register", "register.html#kumuliert" },
    Topic { HelpContext::LibrarySearch, "bibliothek-volltext", "suche.html#bibliothek" },
    Topic { HelpContext::LibraryPersons, "bibliothek-personen", "tabellen.html#personen" },
    Topic { HelpContext::LibraryPictures, "bibliothek-abbildungen", "bilder.html#bibliothek" },
    Topic { HelpContext::VolumeWindow, "seiten", "seiten.html" },
    Topic { HelpContext::PageDialogs, "seiten-suchen", "seiten.html#seitendialoge" },
    Topic { HelpContext::ContentsPanel, "inhalt", "inhalt.html" },
    Topic { HelpContext::RegisterPanel, "register", "register.html" },
    Topic { HelpContext::TablesPanel, "tabellen", "tabellen.html" },
    Topic { HelpContext::TableWindow, "tabellen-fenster", "tabellen.html#tabellenfenster" },
    Topic { HelpContext::PicturesPanel, "bilder", "bilder.html" },
    Topic { HelpContext::PictureWindow, "bilder-fenster", "bilder.html#bildfenster" },
    Topic { HelpContext::SearchPanel, "suche", "suche.html" },
    Topic { HelpContext::SearchLanguage, "suche-ausdruck", "suche.html#ausdruck" },
    Topic { HelpContext::Macros, "suche-makros", "suche.html#makros" },
    Topic { HelpContext::ColourFilters, "suche-farbfilter", "suche.html#farbfilter" },
    Topic { HelpContext::MarksPanel, "markierungen", "markierungen.html" },
    Topic { HelpContext::NotesPanel, "notizen", "notizen.html" },
    Topic { HelpContext::TopicsPanel, "themen", "themen.html" },
    Topic { HelpContext::Printing, "drucken", "drucken.html" },
    Topic { HelpContext::Options, "optionen", "optionen.html" },
    Topic { HelpContext::Installation, "installation", "installation.html" },
    Topic { HelpContext::Keyboard, "tastatur", "tastatur.html" },
};

// Copies the context column into static storage, so AllHelpContexts can hand out a span without
// building a list on each call.
constexpr std::array<HelpContext, Topics.size()> contextsInOrder()
{
    std::array<HelpContext, Topics.size()> contexts {};
    for (std::size_t i = 0; i < Topics.size(); ++i)
        contexts[i] = Topics[i].context;
    return contexts;
}

constexpr auto Contexts = contextsInOrder();

// The table is kept in declaration order so that a context can index it.
constexpr bool tableInOrder()
{
    // Row i must hold the context whose value is i; a row inserted out of place fails the
    // static_assert below.
    for (std::size_t i = 0; i < Topics.size(); ++i)
        if (static_cast<std::size_t>(Topics[i].context) != i)
            return false;
    return true;
}
static_assert(tableInOrder(), "help topics must be listed in the order of HelpContext");
// Together with the order check this proves one row per enumerator, as long as Keyboard stays the
// last enumerator; a context added after it needs this assert changed.
static_assert(static_cast<std::size_t>(HelpContext::Keyboard) + 1 == Topics.size(), "every help context needs a row");

const Topic& topicOf(HelpContext context)
{
    const auto index = static_cast<std::size_t>(context);
    // A value outside the enum, such as one cast from a stray integer, falls back to the
    // table-of-contents row rather than reading past the array.
    return index < Topics.size() ? Topics[index] : Topics.front();
}

}

std::span<const HelpContext> AllHelpContexts()
{
    return Contexts;
}

HelpContext HelpContextOfVolumePanel(int panelIndex)
{
    // Index 7 (the page alone) and any index outside 0..8 both give VolumeWindow.
    static constexpr HelpContext panels[] = { HelpContext::ContentsPanel, HelpContext::RegisterPanel,
        HelpContext::TablesPanel, HelpContext::PicturesPanel, HelpContext::SearchPanel, HelpContext::MarksPanel,
        HelpContext::NotesPanel, HelpContext::VolumeWindow, HelpContext::TopicsPanel };
    if (panelIndex < 0 || panelIndex >= static_cast<int>(std::size(panels)))
        return HelpContext::VolumeWindow;
    return panels[panelIndex];
}

QString HelpContextName(HelpContext context)
{
    return QString::fromLatin1(topicOf(context).name);
}

std::optional<HelpContext> HelpContextFromName(const QString& name)
{
    // Exact, case-sensitive comparison in table order; the first matching row wins, and an unknown
    // name gives nothing.
    for (const Topic& topic : Topics)
        if (name == QLatin1String(topic.name))
            return topic.context;
    return std::nullopt;
}

QString HelpPage(HelpContext context)
{
    return QString::fromLatin1(topicOf(context).page);
}

QUrl HelpBaseUrl()
{
    return QUrl(QStringLiteral("qrc:/manual/"));
}

QUrl HelpUrl(HelpContext context)
{
    // The base's trailing "/" makes the page resolve inside the manual folder; without it,
    // resolution would replace the last segment "manual".
    return HelpBaseUrl().resolved(QUrl(HelpPage(context)));
}

}

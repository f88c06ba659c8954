#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace folianto {

class Prompts;

// A named piece of a full-text search expression: "<adel>" in a search field
// stands for the meaning of the macro adel.
struct Makro
{
    QString name;
    QString meaning; // one line
};

// What expanding the macro references of an expression came to. `problems`
// holds the German messages in the order they arose; the text is what is
// searched.
struct MacroExpansion
{
    QString text;
    QStringList problems;
    bool unknownMacro = false;
    bool endless = false; // a cycle, too many passes or too long a result
};

// The macros of the process, kept in "makros.txt" in the user folder: one
// "name=meaning" line per macro, sorted by name (locale-aware, but names that
// differ only in letter case are different macros).
class Makros
{
public:
    enum class LoadState {
        NotLoaded,
        Loaded,
        Missing, // no file yet: saving creates it
        Unreadable, // a file is there but could not be read: it must not be replaced
    };
    enum class NameCheck { Ok, Empty, ForbiddenCharacter, Taken };

    // Passes of expansion before a chain of macros is taken for endless.
    static constexpr int MaxDepth = 1024;
    // Characters an expanded expression may reach; macros that multiply their
    // references would otherwise fill the memory long before the pass limit.
    static constexpr int MaxExpandedLength = 100000;

    explicit Makros(QString fileName = {});

    const QString& FileName() const { return m_fileName; }
    // Another file: the list is emptied and loaded afresh on demand.
    void SetFileName(const QString& fileName);

    // Reads the file once; later calls answer at once. False when the file
    // is missing or unreadable (the list is then empty).
    bool LoadMacros();
    LoadState State() const { return m_state; }
    // False when a file exists that could not be read: writing the list over
    // it would destroy every macro it holds.
    bool MayOverwrite() const { return m_state != LoadState::Unreadable; }
    // Writes the whole list, replacing the file only once the new one is
    // complete. False on any error and when MayOverwrite() is false.
    bool SaveMacros();

    // Position of the new macro, or -1 when the name is present.
    int AddMacro(const QString& name, const QString& meaning);
    void DeleteMacro(const QString& name);
    // Gives the macro `oldName` a new name and meaning; false when there is
    // no such macro or another macro has the new name.
    bool ChangeMacro(const QString& oldName, const QString& newName, const QString& meaning);
    // Empty when there is no such macro.
    QString MacroMeaning(const QString& name) const;
    int IndexOf(const QString& name) const;
    int Count() const { return static_cast<int>(m_list.size()); }
    const Makro& At(int index) const { return m_list[static_cast<std::size_t>(index)]; }

    // Whether a name may be used: not empty, none of "=", "<", ">" and line
    // ends (they would break the file or the reference), and not the name of
    // another macro (`ownName`: the macro being renamed).
    NameCheck CheckName(const QString& name, const QString& ownName = {}) const;
    static QString NameProblem(NameCheck check);

    // Replaces every "<name>" by "(meaning)", again and again, so that
    // macros may use macros. Cycles are found before anything is expanded;
    // then the expression stays as it is.
    MacroExpansion Expand(const QString& expression) const;
    // LoadMacros, Expand, and every problem shown through `prompts`.
    QString ExpandMacros(const QString& expression, Prompts& prompts);
    // The same for a search: an expansion with a problem (an unknown macro, a
    // cycle, too long a result) gives nothing, so that nothing is searched
    // and the problem is the only message.
    std::optional<QString> ExpandForSearch(const QString& expression, Prompts& prompts);

    // The meaning as typed in the edit dialog: line ends become blanks and
    // runs of blanks one blank.
    static QString NormalizeMeaning(const QString& typed);
    // The names referred to in a text, in order: "<" up to the next ">" or
    // the end of the text.
    static QStringList References(const QString& text);

private:
    std::size_t lowerBound(const QString& name) const;
    bool hasCycleFrom(const QStringList& names) const;

    QString m_fileName;
    std::vector<Makro> m_list;
    LoadState m_state = LoadState::NotLoaded;
};

// The one macro list of the process, its file "makros.txt" in the user folder
// of the process's settings.
Makros& ProcessMacros();

}

#include "annotations/Makros.h"

#include "annotations/UserTextFile.h"
#include "app/Globals.h"
#include "app/Lookup.h"
#include "app/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <set>

namespace folianto {

namespace {

    // Locale-aware order; names that the locale ranks equal (letter case only,
    // for instance) still differ, so they fall back to the code points.
    int compareNames(const QString& a, const QString& b)
    {
        const int byLocale = QString::localeAwareCompare(a, b);
        return byLocale != 0 ? byLocale : QString::compare(a, b, Qt::CaseSensitive);
    }

    QString notFoundMessage(const QString& name)
    {
        return LookupFormat("makro_nicht_gefunden", QStringLiteral("Makro %1 nicht gefunden."), name);
    }

    QString endlessMessage()
    {
        return Lookup(
            "makro_endlosrekursion", QStringLiteral("Endlosrekursion bei der Makroauflösung gefunden."));
    }

    QString tooLongMessage()
    {
        return Lookup("makro_zu_lang", QStringLiteral("Der Suchausdruck wird durch die Makros zu lang."));
    }

}

Makros::Makros(QString fileName)
    : m_fileName(std::move(fileName))
{
}

void Makros::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
    m_list.clear();
    m_state = LoadState::NotLoaded;
}

bool Makros::LoadMacros()
{
    if (m_state != LoadState::NotLoaded)
        return m_state == LoadState::Loaded;
    const QFileInfo info(m_fileName);
    if (m_fileName.isEmpty() || (!info.exists() && !info.isSymLink())) {
        m_state = LoadState::Missing;
        return false;
    }
    const std::optional<QStringList> lines = ReadUserTextLines(m_fileName);
    if (!lines) {
        m_list.clear();
        m_state = LoadState::Unreadable;
        return false;
    }
    for (const QString& line : *lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        AddMacro(line.left(equals), line.mid(equals + 1));
    }
    m_state = LoadState::Loaded;
    return true;
}

bool Makros::SaveMacros()
{
    if (!MayOverwrite() || m_fileName.isEmpty())
        return false;
    // The user folder may not exist yet (it is made at start-up, failures ignored).
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QStringList lines;
    lines.reserve(Count());
    for (const Makro& macro : m_list)
        lines.append(macro.name + QLatin1Char('=') + macro.meaning);
    if (!WriteUserTextLines(m_fileName, lines))
        return false;
    // The file now holds this list; it is what a later load would give.
    m_state = LoadState::Loaded;
    return true;
}

std::size_t Makros::lowerBound(const QString& name) const
{
    const auto it = std::lower_bound(m_list.begin(), m_list.end(), name,
        [](const Makro& macro, const QString& key) { return compareNames(macro.name, key) < 0; });
    return static_cast<std::size_t>(it - m_list.begin());
}

int Makros::IndexOf(const QString& name) const
{
    const std::size_t at = lowerBound(name);
    if (at < m_list.size() && m_list[at].name == name)
        return static_cast<int>(at);
    return -1;
}

int Makros::AddMacro(const QString& name, const QString& meaning)
{
    const std::size_t at = lowerBound(name);
    if (at < m_list.size() && m_list[at].name == name)
        return -1;
    m_list.insert(m_list.begin() + static_cast<std::ptrdiff_t>(at), Makro { name, meaning });
    return static_cast<int>(at);
}

void Makros::DeleteMacro(const QString& name)
{
    const int at = IndexOf(name);
    if (at >= 0)
        m_list.erase(m_list.begin() + at);
}

bool Makros::ChangeMacro(const QString& oldName, const QString& newName, const QString& meaning)
{
    const int at = IndexOf(oldName);
    if (at < 0)
        return false;
    if (newName != oldName && IndexOf(newName) >= 0)
        return false;
    m_list.erase(m_list.begin() + at);
    AddMacro(newName, meaning);
    return true;
}

QString Makros::MacroMeaning(const QString& name) const
{
    const int at = IndexOf(name);
    return at >= 0 ? At(at).meaning : QString();
}

Makros::NameCheck Makros::CheckName(const QString& name, const QString& ownName) const
{
    if (name.isEmpty())
        return NameCheck::Empty;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('=') || ch == QLatin1Char('<') || ch == QLatin1Char('>')
            || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            return NameCheck::ForbiddenCharacter;
    }
    if (name != ownName && IndexOf(name) >= 0)
        return NameCheck::Taken;
    return NameCheck::Ok;
}

QString Makros::NameProblem(NameCheck check)
{
    switch (check) {
    case NameCheck::Ok:
        return {};
    case NameCheck::Empty:
        return Lookup("makroname_leer", QStringLiteral("Bitte geben Sie einen Namen für das Makro ein."));
    case NameCheck::ForbiddenCharacter:
        return Lookup("makroname_zeichen",
            QStringLiteral("Der Name eines Makros darf die Zeichen \"=\", \"<\" und \">\" nicht enthalten."));
    case NameCheck::Taken:
        return Lookup(
            "makro_existiert_bereits", QStringLiteral("Ein Makro mit diesem Namen existiert bereits."));
    }
    return {};
}

QStringList Makros::References(const QString& text)
{
    QStringList names;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('>'), i + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        names.append(text.mid(i + 1, end - i - 1));
        i = close < 0 ? text.size() : close + 1;
    }
    return names;
}

bool Makros::hasCycleFrom(const QStringList& names) const
{
    // Depth-first walk over "refers to"; a macro met again while it is still
    // on the path closes a cycle.
    enum class Mark { Unseen, OnPath, Done };
    std::vector<Mark> marks(m_list.size(), Mark::Unseen);
    struct Frame
    {
        int macro;
        QStringList refs;
        qsizetype next = 0;
    };
    for (const QString& start : names) {
        const int first = IndexOf(start);
        if (first < 0 || At(first).meaning.isEmpty()
            || marks[static_cast<std::size_t>(first)] != Mark::Unseen)
            continue;
        std::vector<Frame> path;
        marks[static_cast<std::size_t>(first)] = Mark::OnPath;
        path.push_back({ first, References(At(first).meaning) });
        while (!path.empty()) {
            Frame& top = path.back();
            if (top.next >= top.refs.size()) {
                marks[static_cast<std::size_t>(top.macro)] = Mark::Done;
                path.pop_back();
                continue;
            }
            const int target = IndexOf(top.refs[top.next++]);
            if (target < 0 || At(target).meaning.isEmpty())
                continue;
            const Mark mark = marks[static_cast<std::size_t>(target)];
            if (mark == Mark::OnPath)
                return true;
            if (mark == Mark::Done)
                continue;
            marks[static_cast<std::size_t>(target)] = Mark::OnPath;
            path.push_back({ target, References(At(target).meaning) });
        }
    }
    return false;
}

MacroExpansion Makros::Expand(const QString& expression) const
{
    MacroExpansion result;
    result.text = expression;
    if (!expression.contains(QLatin1Char('<')))
        return result;
    if (hasCycleFrom(References(expression))) {
        result.problems.append(endlessMessage());
        result.endless = true;
        return result;
    }
    QString current = expression;
    // Macros that multiply their references name the same macros many times
    // in one pass: each name is looked up in the sorted list only once.
    QHash<QString, QString> meanings;
    // Two buffers take turns from pass to pass, so that a deep chain does not
    // allocate a text of the full length for every pass.
    QString next;
    for (int depth = 0;; ++depth) {
        next.truncate(0);
        next.reserve(current.size());
        // Plain runs never hold a "<": only a meaning can bring references
        // into the next pass.
        bool referencesLeft = false;
        qsizetype i = 0;
        while (i < current.size()) {
            // Plain text is copied in runs: a long text carried through a deep
            // chain of macros is copied once per pass, and copying it character
            // by character took seconds.
            const qsizetype open = current.indexOf(QLatin1Char('<'), i);
            if (open < 0) {
                next.append(QStringView(current).mid(i));
                break;
            }
            next.append(QStringView(current).mid(i, open - i));
            i = open;
            const qsizetype close = current.indexOf(QLatin1Char('>'), i + 1);
            const qsizetype end = close < 0 ? current.size() : close;
            const QString name = current.mid(i + 1, end - i - 1);
            i = close < 0 ? current.size() : close + 1;
            auto known = meanings.constFind(name);
            const bool firstTime = known == meanings.cend();
            if (firstTime)
                known = meanings.insert(name, MacroMeaning(name));
            const QString& meaning = *known;
            if (meaning.isEmpty()) {
                // Each unknown name is reported once, however often it stands.
                if (firstTime)
                    result.problems.append(notFoundMessage(name));
                result.unknownMacro = true;
                continue;
            }
            if (next.size() + meaning.size() + 2 > MaxExpandedLength) {
                result.problems.append(tooLongMessage());
                result.endless = true;
                result.text = expression;
                return result;
            }
            next += QLatin1Char('(');
            next += meaning;
            next += QLatin1Char(')');
            referencesLeft = referencesLeft || meaning.contains(QLatin1Char('<'));
        }
        // The text after a pass's last reference is copied unchecked: a
        // meaning with a reference in front of a long text would grow the
        // expression past the bound, pass after pass.
        if (next.size() > MaxExpandedLength) {
            result.problems.append(tooLongMessage());
            result.endless = true;
            result.text = expression;
            return result;
        }
        std::swap(current, next);
        if (!referencesLeft)
            break;
        if (depth + 1 >= MaxDepth) {
            result.problems.append(endlessMessage());
            result.endless = true;
            break;
        }
    }
    result.text = current;
    return result;
}

QString Makros::ExpandMacros(const QString& expression, Prompts& prompts)
{
    LoadMacros();
    const MacroExpansion expansion = Expand(expression);
    for (const QString& problem : expansion.problems)
        prompts.ShowProblem(problem);
    return expansion.text;
}

std::optional<QString> Makros::ExpandForSearch(const QString& expression, Prompts& prompts)
{
    LoadMacros();
    const MacroExpansion expansion = Expand(expression);
    for (const QString& problem : expansion.problems)
        prompts.ShowProblem(problem);
    if (!expansion.problems.isEmpty())
        return std::nullopt;
    return expansion.text;
}

QString Makros::NormalizeMeaning(const QString& typed)
{
    QString meaning = typed;
    meaning.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // A line end typed or pasted without its CR would break the file's line.
    meaning.replace(QLatin1Char('\n'), QLatin1Char(' '));
    meaning.replace(QLatin1Char('\r'), QLatin1Char(' '));
    while (meaning.contains(QStringLiteral("  ")))
        meaning.replace(QStringLiteral("  "), QStringLiteral(" "));
    return meaning;
}

Makros& ProcessMacros()
{
    static Makros macros;
    if (macros.FileName().isEmpty() && Globals::exists())
        macros.SetFileName(Globals::instance().UserFolder() + QStringLiteral("makros.txt"));
    return macros;
}

}

/*
 * Turns free German date text into a nine-byte sort key, and derives search prefixes and range
 * bounds from such keys. ParseDate lowercases the text and strips qualifiers with Normalise. It
 * then tries, in order, each pattern of a rule list built once. The first pattern MatchPattern
 * accepts supplies numbers from which its rule computes day, month and year, and BuildKey encodes
 * them. YearKeyPrefix builds the matching prefix for a typed year. LowerDateBound and
 * UpperDateBound widen a key with unknown month or day to the earliest and latest key it covers.
 */
#include "database/DateParser.h"

#include "app/Cp1252.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace folianto {

namespace {

QByteArray Trimmed(const QByteArray& text)
{
    return text.trimmed();
}

QByteArray Replaced(QByteArray text, const char* from, const char* to)
{
    return text.replace(from, to);
}

QByteArray Normalise(QByteArrayView input)
{
    QByteArray t = Cp1252Lower(input);
    t = Trimmed(Replaced(t, "n. chr.", ""));
    t = Trimmed(Replaced(t, "u.z.", ""));
    t = Trimmed(Replaced(t, " des ", " "));
    t = Trimmed(Replaced(t, "v. u. z.", "v. chr."));
    // All four spellings become "jh.", so each century rule needs one pattern; "jahrhunderts" is
    // replaced before "jahrhundert" so that no "s" is left over.
    for (const char* word : {"jahrhunderts", "jahrhundert", "jhdt.", "jhdt"})
        t = Replaced(t, word, "jh.");
    t = Trimmed(t);
    t = Trimmed(Replaced(t, "(?)", ""));
    // Brackets become blanks, which the pattern matcher then skips.
    for (const char* bracket : {"[", "]", "(", ")", "a. st."})
        t = Trimmed(Replaced(t, bracket, " "));
    // Words that qualify a date without changing it.
    static const char* const leading[] = {
        "etwa", "wahrscheinlich", "vermutlich", "kurz", "~", "wohl", "ca.", "gegen", "nicht vor", "vollendet",
        "m\xF6glich", "begonnen", "fr\xFChestens", "sp\xE4testens", "begraben", "begr.", "beerdigt", "beigesetzt",
        "begr\xE4" "bnis", "bald nach", "nach dem", "nach", "ab", "zwischen", "getauft", "get.", "o.j.", "vor", "um"};
    // The list is scanned once in order, so qualifiers are removed only in list order: "etwa um
    // 1900" loses both, "um etwa 1900" only "um". Longer phrases such as "nach dem" come before
    // "nach" so they go as a whole.
    for (const char* word : leading)
        if (t.startsWith(word))
            t = Trimmed(t.mid(static_cast<qsizetype>(qstrlen(word))));
    return Trimmed(Replaced(t, "poststempel", ""));
}

// Up to six numbers read by '#', in the order they appear.
struct Numbers {
    std::int64_t n[6] = {};
    int count = 0;
};

bool Skippable(char c)
{
    return c == ' ' || c == '(' || c == ')' || c == '?';
}

// Pattern letters: "#" reads a number, the letter after it checks it (J year,
// M month, T day); a blank matches nothing; other characters match themselves.
bool MatchPattern(QByteArrayView text, QByteArrayView pattern, Numbers& numbers)
{
    numbers = Numbers();
    qsizetype i = 0;
    bool pending = false;
    for (qsizetype p = 0; p < pattern.size(); ++p) {
        // Blanks, parentheses and '?' are skipped before every pattern character, so "1900?" still
        // matches "#J".
        while (i < text.size() && Skippable(text[i]))
            ++i;
        const char c = pattern[p];
        if (c == '#') {
            bool negative = false;
            if (i < text.size() && (text[i] == '-' || text[i] == '+'))
                negative = text[i++] == '-';
            const qsizetype start = i;
            std::int64_t value = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                // Capped at 1e9 so that long digit runs cannot overflow; such a value then fails
                // any J, M or T check.
                value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 1000000000);
                ++i;
            }
            // A '#' that finds no digits, or a seventh number, fails the pattern.
            if (i == start || numbers.count >= 6)
                return false;
            numbers.n[numbers.count++] = negative ? -value : value;
            pending = true;
        } else if (c == 'J' || c == 'M' || c == 'T') {
            // A J, M or T with no number waiting is ignored.
            if (pending) {
                const std::int64_t v = numbers.n[numbers.count - 1];
                const bool ok = c == 'J' ? (v >= -9999 && v <= 9999 && v != 0)
                              : c == 'M' ? (v >= 1 && v <= 12)
                                         : (v >= 1 && v <= 31);
                if (!ok)
                    return false;
                pending = false;
            }
        } else if (c != ' ') {
            if (i >= text.size() || text[i] != c)
                return false;
            ++i;
        }
        // Once the text is used up and no number awaits its check, the match holds only if this
        // was the last pattern character: "5" fails "#M.#J" after reading the month.
        if (!pending && i >= text.size())
            return p == pattern.size() - 1;
    }
    while (i < text.size() && Skippable(text[i]))
        ++i;
    // One character may follow the date ("1900." or "1900s"), no more.
    return text.size() - i == 1;
}

struct DateParts {
    std::int64_t day = 0, month = 0, year = 0;
};

using Rule = std::function<DateParts(const Numbers&)>;

struct PatternRule {
    QByteArray pattern;
    Rule rule;
};

std::vector<PatternRule> BuildRules()
{
    std::vector<PatternRule> rules;
    // Rules are tried in insertion order and the first match wins. "1900." is taken by "#J", with
    // one trailing character allowed, while "5.1900" falls through to "#M.#J".
    auto add = [&rules](std::initializer_list<const char*> patterns, Rule rule) {
        for (const char* p : patterns)
            rules.push_back({QByteArray(p), rule});
    };
    // year(k, sign) takes the k-th number as the year; sign -1 marks dates before Christ.
    auto year = [](int k, int sign = 1) { return [k, sign](const Numbers& n) { return DateParts{0, 0, sign * n.n[k]}; }; };
    add({"#J"}, year(0));
    add({"#M.#J"}, [](const Numbers& n) { return DateParts{0, n.n[0], n.n[1]}; });
    add({"#T.#M.#J"}, [](const Numbers& n) { return DateParts{n.n[0], n.n[1], n.n[2]}; });
    add({"#T.#M.#J v. chr."}, [](const Numbers& n) { return DateParts{n.n[0], n.n[1], -n.n[2]}; });
    // For a choice of days only the first is kept: "3./4.5.1900" gives day 3, month 5, year 1900.
    add({"#T./#T.#M.#J", "#T.-#T.#M.#J", "#T. oder #T.#M.#J", "#T. und #T.#M.#J"},
        [](const Numbers& n) { return DateParts{n.n[0], n.n[2], n.n[3]}; });
    add({"#T.#M/#T.#M.#J", "#T.#M und #T.#M.#J", "#T.#M oder #T.#M.#J"},
        [](const Numbers& n) { return DateParts{n.n[0], n.n[1], n.n[4]}; });
    add({"#J v. chr."}, year(0, -1));
    add({"#J-#J", "#J begonnen", "anfang #J"}, year(0));
    add({"ende #J"}, [](const Numbers& n) { return DateParts{1, 10, n.n[0]}; });
    add({"#J ff."}, year(0));
    // A season maps to day 23 of month 3, 6, 9 or 12.
    auto season = [](int month) { return [month](const Numbers& n) { return DateParts{23, month, n.n[0]}; }; };
    add({"fr\xFChjahr #J", "fr\xFChling #J"}, season(3));
    add({"sommer #J"}, season(6));
    add({"herbst #J"}, season(9));
    add({"winter #J"}, season(12));
    add({"#J/#J", "#J oder #J", "#J u. #J", "#J und #J", "#J od. #J", "#J bis #J"}, year(0));
    add({"#J-#J v. chr.", "#J und #J v. chr."}, year(0, -1));
    // "19. jh." gives (19 - 1) * 100 + 1 = 1801, "mitte 19. jh." gives 1850 and "ende 19. jh."
    // gives 1851.
    auto century = [](std::int64_t offset) {
        return [offset](const Numbers& n) { return DateParts{0, 0, (n.n[0] - 1) * 100 + offset}; };
    };
    // "3. jh. v. chr." gives -300, and with "mitte" it gives -250.
    auto centuryBC = [](std::int64_t offset) {
        return [offset](const Numbers& n) { return DateParts{0, 0, -n.n[0] * 100 + offset}; };
    };
    add({"#J. jh."}, century(1));
    add({"#J. jh. v. chr."}, centuryBC(0));
    add({"anfang #J. jh."}, century(1));
    add({"mitte #J. jh."}, century(50));
    add({"ende #J. jh."}, century(51));
    add({"anfang #J. jh. v. chr."}, centuryBC(0));
    add({"mitte #J. jh. v. chr."}, centuryBC(50));
    add({"ende #J. jh. v. chr."}, centuryBC(51));
    // "2. drittel 19. jh." gives 18 * 100 + 1 + 1 * 33 = 1834; partBC turns "2. viertel 3. jh. v.
    // chr." into -300 + 1 + 25 = -274.
    auto part = [](std::int64_t size) {
        return [size](const Numbers& n) { return DateParts{0, 0, (n.n[1] - 1) * 100 + 1 + (n.n[0] - 1) * size}; };
    };
    auto partBC = [](std::int64_t size) {
        return [size](const Numbers& n) { return DateParts{0, 0, -n.n[1] * 100 + 1 + (n.n[0] - 1) * size}; };
    };
    add({"#J. drittel #J. jh."}, part(33));
    add({"#J. drittel #J. jh. v. chr."}, partBC(33));
    add({"#J. viertel #J. jh."}, part(25));
    add({"#J. viertel #J. jh. v. chr."}, partBC(25));
    add({"#J./#J. jh.", "#J. oder #J. jh."}, century(1));
    add({"#J./#J. jh. v. chr.", "#J. oder #J. jh. v. chr."}, centuryBC(0));
    add({"#J. h\xE4lfte #J. jh."}, part(50));
    add({"erste h\xE4lfte #J. jh."}, century(1));
    add({"zweite h\xE4lfte #J. jh."}, century(51));
    add({"#J. h\xE4lfte #J. jh. v. chr."},
        [](const Numbers& n) { return DateParts{0, 0, -n.n[1] * 100 + (n.n[0] - 1) * 50}; });
    static const char* const shortMonths[] = {"jan.", "feb.", "m\xE4rz", "april", "mai", "juni",
                                              "juli", "aug.", "sept.", "okt.", "nov.", "dez."};
    static const char* const fullMonths[] = {"januar", "februar", "m\xE4rz", "april", "mai", "juni",
                                             "juli", "august", "september", "oktober", "november", "dezember"};
    // Each month name is added twice, once as "name year" and once as "day. name year".
    for (const auto* names : {shortMonths, fullMonths}) {
        for (int m = 0; m < 12; ++m)
            rules.push_back({QByteArray(names[m]) + " #J",
                             [m](const Numbers& n) { return DateParts{0, m + 1, n.n[0]}; }});
        for (int m = 0; m < 12; ++m)
            rules.push_back({"#T. " + QByteArray(names[m]) + " #J",
                             [m](const Numbers& n) { return DateParts{n.n[0], m + 1, n.n[1]}; }});
    }
    add({"febr. #J"}, [](const Numbers& n) { return DateParts{0, 2, n.n[0]}; });
    return rules;
}

QByteArray NinesComplement(QByteArray digits)
{
    for (char& c : digits)
        if (c >= '0' && c <= '9')
            c = static_cast<char>('9' - (c - '0'));
    return digits;
}

QByteArray BuildKey(const DateParts& d)
{
    const std::int64_t year = d.year < 0 ? -d.year : d.year;
    QByteArray digits = QByteArray::number(year).rightJustified(4, '0')
        + QByteArray::number(d.month).rightJustified(2, '0') + QByteArray::number(d.day).rightJustified(2, '0');
    // '!' sorts before '+', so dates before Christ come first, and the nine's complement reverses
    // their order: -300 gives "!96999999" and -250 gives "!97499999", so the earlier year sorts
    // first.
    return d.year < 0 ? "!" + NinesComplement(digits) : "+" + digits;
}

}

bool ParseDate(QByteArrayView input, QByteArray& key)
{
    static const std::vector<PatternRule> rules = BuildRules();
    QByteArray text = Normalise(input);
    // This key sorts after every key BuildKey can make for a year after Christ, because months
    // never exceed 12.
    if (text.isEmpty()) {
        key = "+99999998";
        return true;
    }
    // A bare "0" becomes year 1, since year 0 would be rejected below.
    if (text == "0")
        text = "1";
    Numbers numbers;
    for (const PatternRule& r : rules) {
        if (!MatchPattern(text, r.pattern, numbers))
            continue;
        const DateParts d = r.rule(numbers);
        // Computed years outside four digits (a 150th century) would break the
        // fixed key width, and a year 0 does not exist.
        if (d.year == 0 || d.year < -9999 || d.year > 9999)
            return false;
        key = BuildKey(d);
        return true;
    }
    return false;
}

QByteArray YearKeyPrefix(QByteArrayView input)
{
    QByteArray text = input.toByteArray().trimmed();
    // All dots are removed, so "1900." is looked up as "1900".
    text.replace(".", "");
    if (text.isEmpty())
        return text;
    // Keys hold the year in four digits: a shorter year is padded, otherwise
    // "500" would find the year 5000 and not 500.
    auto padYear = [](QByteArray digits) {
        qsizetype run = 0;
        while (run < digits.size() && digits[run] >= '0' && digits[run] <= '9')
            ++run;
        // Padding applies only when the whole text is a digit run shorter than four: "500" becomes
        // "+0500", while "12345" stays "+12345".
        if (run > 0 && run < 4 && run == digits.size())
            digits.prepend(QByteArray(4 - run, '0'));
        return digits;
    };
    if (text[0] >= '0' && text[0] <= '9')
        return "+" + padYear(text);
    // "-44" gives "!" plus the complement of "0044", that is "!9955", the prefix of every key for
    // the year 44 before Christ.
    if (text[0] == '!' || text[0] == '-')
        return "!" + NinesComplement(padYear(text.mid(1)));
    return text;
}

bool IsDateKey(QByteArrayView key)
{
    // A date key is a sign byte, '+' or '!', followed by exactly eight digits.
    if (key.size() != 9 || (key[0] != '+' && key[0] != '!'))
        return false;
    for (qsizetype i = 1; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9')
            return false;
    }
    return true;
}

namespace {

// Month and day of a key, decoded from the nine's complement before Christ.
std::pair<int, int> MonthDayOf(const QByteArray& key)
{
    // Bytes 5 to 8 hold month and day, after the sign and the four year digits.
    const QByteArray digits = key[0] == '!' ? NinesComplement(key.mid(5, 4)) : key.mid(5, 4);
    return { digits.left(2).toInt(), digits.mid(2, 2).toInt() };
}

constexpr char EmptyDateKey[] = "+99999998";

}

QByteArray LowerDateBound(const QByteArray& key)
{
    if (!IsDateKey(key) || key == EmptyDateKey)
        return key;
    const auto [month, day] = MonthDayOf(key);
    // For '+' keys the unknown parts are already zeros, so the result equals the key. For '!' keys
    // the complemented zeros are nines, and they are lowered here: "!96999999" (year -300, no
    // month) becomes "!96990000".
    if (month == 0)
        return key.left(5) + "0000";
    if (day == 0)
        return key.left(7) + "00";
    return key;
}

QByteArray UpperDateBound(const QByteArray& key)
{
    // For '!' keys the unknown parts are already nines, the highest digits, so the key is its own
    // upper bound.
    if (!IsDateKey(key) || key == EmptyDateKey || key[0] == '!')
        return key;
    const auto [month, day] = MonthDayOf(key);
    // "+19000000" becomes "+19001231", and "+19000500" becomes "+19000531".
    if (month == 0)
        return key.left(5) + "1231";
    if (day == 0)
        return key.left(7) + "31";
    return key;
}

}

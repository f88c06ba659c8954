#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace folianto {

class MDB;

// The comparison operators of the filter dialog, in the order of its lists.
enum class FilterOperator {
    Contains,      // "enthält"
    NotContains,   // "enthält nicht"
    Equal,         // "gleich"
    NotEqual,      // "ungleich"
    Less,          // "kleiner"
    LessEqual,     // "kleiner gleich"
    Greater,       // "größer"
    GreaterEqual,  // "größer gleich"
    Between,       // "zwischen"
    NotBetween,    // "nicht zwischen"
};
constexpr int FilterOperatorCount = 10;
QString FilterOperatorText(FilterOperator op);

// How the dialog treats a column's values: 'd' dates shown as text and
// compared by their date key, 'b' set or not set, 's' text sorted by another
// field, ' ' plain.
char FilterTypeLetter(int fieldType);

// A column as the filter dialog offers it.
struct FilterColumn
{
    QString caption;
    QByteArray name;    // the field shown
    QByteArray keyName; // the field compared: the sort-key field for 'd' and 's'
    char letter = ' ';
};

// The visible columns of a grid as the dialog offers them (the page-number
// column "TQ Seite" of passage tables is left out).
std::vector<FilterColumn> FilterColumnsFor(const MDB& table, const std::vector<int>& columnFields);

// One condition line of the dialog as the user filled it in.
struct FilterLine
{
    int column = -1; // index into the offered columns; -1 = no condition
    FilterOperator op = FilterOperator::Contains;
    QString value;
    QString secondValue;
    bool orEmpty = false;
};

// The outcome of building a condition: the expression, or which field needs
// the user's attention and, for a bad date, the message to show.
struct FilterBuild
{
    enum class Problem { None, FirstValueMissing, SecondValueMissing, InvalidDate };
    QByteArray expression; // empty with Problem::None: the line gives no condition
    Problem problem = Problem::None;
    bool inSecondValue = false; // which field the problem is in
    QString message;
};

// One condition in the record query language. Values are lower-cased and
// quoted so that any text can be searched for; dates are compared by key.
FilterBuild BuildFilterCondition(const FilterColumn& column, const FilterLine& line);

// The three lines joined: `andAfter[k]` tells whether "und" (else "oder")
// stands between line k and k + 1. The first problem stops the build.
FilterBuild BuildFilterExpression(const std::vector<FilterColumn>& columns, const std::array<FilterLine, 3>& lines,
    const std::array<bool, 2>& andAfter);

// The free-text page: line breaks become blanks, the whole is trimmed.
QString FreeFilterText(const QString& text);

}

/*
 * Turns filter lines into expressions of the record query language, joined with UND and ODER.
 * FilterColumnsFor lists the usable columns, each with a type letter and the field name to query.
 * BuildFilterCondition turns one line into a condition for its column, and BuildFilterExpression
 * joins up to three of them. Date columns compare keys from ParseDate, widened to the first or
 * last key of a year or month as each operator needs. Any failure comes back as a FilterBuild
 * problem instead of an expression.
 */
#include "database/FilterConditions.h"

#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "database/BoolTree.h"
#include "database/DateParser.h"
#include "database/GridColumns.h"
#include "database/MDB.h"

namespace folianto {

using mdbquery::QuoteLiteral;

namespace {

// The key of an empty date: what "oder leer" compares a date column with.
constexpr char EmptyDateKey[] = "+99999998";

// Gives the query operator of each single-value comparison. The two range operators name only the
// operator of their lower end, since BuildFilterCondition writes ranges itself. A value outside
// the enumeration falls back to "=".
const char* ComparisonText(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Contains: return "$";
    case FilterOperator::NotContains: return "$$";
    case FilterOperator::Equal: return "=";
    case FilterOperator::NotEqual: return "<>";
    case FilterOperator::Less: return "<";
    case FilterOperator::LessEqual: return "<=";
    case FilterOperator::Greater: return ">";
    case FilterOperator::GreaterEqual: return ">=";
    case FilterOperator::Between: return ">=";
    case FilterOperator::NotBetween: return "<";
    }
    return "=";
}

bool IsRange(FilterOperator op)
{
    return op == FilterOperator::Between || op == FilterOperator::NotBetween;
}

bool IsPattern(FilterOperator op)
{
    return op == FilterOperator::Contains || op == FilterOperator::NotContains;
}

// Surrounds the value with "*" so the pattern finds it anywhere: "abc" and "*abc" both become
// "*abc*", and "*" stays as it is. Other wildcard bytes in the value pass through unchanged.
QByteArray AsPattern(QByteArray value)
{
    if (value == "*")
        return value;
    if (!value.startsWith('*'))
        value.prepend('*');
    if (!value.endsWith('*'))
        value.append('*');
    return value;
}

// A value of a date column as its key; a text that is no date is refused
// rather than compared as text, which would silently find nothing useful.
bool DateKey(const QString& typed, QByteArray& key, FilterBuild& problem, bool second)
{
    // The typed text goes through ToCp1252 before ParseDate. On failure, `problem` records which
    // of the two values was wrong, with a message ending in the typed text.
    if (ParseDate(ToCp1252(typed), key))
        return true;
    problem.problem = FilterBuild::Problem::InvalidDate;
    problem.inSecondValue = second;
    problem.message = Lookup("ungueltiges_datum", QStringLiteral("Ungültiges Datum : ")) + typed;
    return false;
}

}

QString FilterOperatorText(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Contains: return QStringLiteral("enthält");
    case FilterOperator::NotContains: return QStringLiteral("enthält nicht");
    case FilterOperator::Equal: return QStringLiteral("gleich");
    case FilterOperator::NotEqual: return QStringLiteral("ungleich");
    case FilterOperator::Less: return QStringLiteral("kleiner");
    case FilterOperator::LessEqual: return QStringLiteral("kleiner gleich");
    case FilterOperator::Greater: return QStringLiteral("größer");
    case FilterOperator::GreaterEqual: return QStringLiteral("größer gleich");
    case FilterOperator::Between: return QStringLiteral("zwischen");
    case FilterOperator::NotBetween: return QStringLiteral("nicht zwischen");
    }
    return {};
}

// Type 8 gives 'd' for dates and type 12 gives 'b', which BuildFilterCondition only tests for set
// or not set. Type 14 gives 's', and every other type a blank.
char FilterTypeLetter(int fieldType)
{
    switch (fieldType) {
    case 8: return 'd';
    case 12: return 'b';
    case 14: return 's';
    default: return ' ';
    }
}

// Skips field numbers outside the table and the column captioned "TQ Seite". 'd' and 's' columns
// query the field KeyFieldOf returns for them when it returns one; all others query their own
// name.
std::vector<FilterColumn> FilterColumnsFor(const MDB& table, const std::vector<int>& columnFields)
{
    std::vector<FilterColumn> columns;
    for (int field : columnFields) {
        if (field < 0 || field >= table.FieldCount())
            continue;
        FilterColumn column;
        column.caption = table.FieldCaption(field);
        if (column.caption == QLatin1String("TQ Seite"))
            continue;
        column.name = table.FieldName(field);
        column.letter = FilterTypeLetter(table.Field(field).type);
        column.keyName = column.name;
        if (column.letter == 'd' || column.letter == 's') {
            const int key = KeyFieldOf(table, field);
            if (key >= 0)
                column.keyName = table.FieldName(key);
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

FilterBuild BuildFilterCondition(const FilterColumn& column, const FilterLine& line)
{
    FilterBuild result;
    // Values are compared lower-cased and trimmed, but dates are parsed from the trimmed original
    // text. A missing first value is refused for every operator, even the 'b' case that never uses
    // it.
    const QString first = line.value.toLower().trimmed();
    const QString second = line.secondValue.toLower().trimmed();
    if (first.isEmpty()) {
        result.problem = FilterBuild::Problem::FirstValueMissing;
        return result;
    }
    const QByteArray& name = column.keyName.isEmpty() ? column.name : column.keyName;
    const bool dates = column.letter == 'd';
    QByteArray condition;
    // Range operators are checked first, so they apply to every column letter. "zwischen" becomes
    // (name>=low UND name<=high) and "nicht zwischen" becomes (name<low ODER name>high).
    if (IsRange(line.op)) {
        if (second.isEmpty()) {
            result.problem = FilterBuild::Problem::SecondValueMissing;
            result.inSecondValue = true;
            return result;
        }
        QByteArray low = ToCp1252(first);
        QByteArray high = ToCp1252(second);
        if (dates) {
            if (!DateKey(line.value.trimmed(), low, result, false)
                || !DateKey(line.secondValue.trimmed(), high, result, true))
                return result;
            // Each end covers what it names: "zwischen 1800 und 1850" takes
            // in the whole of 1850, as the persons search does.
            low = LowerDateBound(low);
            high = UpperDateBound(high);
        }
        const bool between = line.op == FilterOperator::Between;
        condition = '(' + name + (between ? ">=" : "<") + QuoteLiteral(low) + (between ? " UND " : " ODER ") + name
            + (between ? "<=" : ">") + QuoteLiteral(high) + ')';
    } else if (column.letter == 'b') {
        // Only set or not set can be asked of such a column.
        const bool empty = line.op == FilterOperator::NotContains || line.op == FilterOperator::NotEqual;
        // Only "enthält nicht" and "ungleich" ask for an unset value; every other operator asks
        // for a set one, and the typed value is not used.
        condition = column.name + (empty ? "$$" : "$") + "\"*?*\"";
    } else {
        QByteArray value = ToCp1252(first);
        // Pattern operators wrap the text as a pattern even on date columns, so no date key is
        // parsed for them. "gleich" and "ungleich" on a date use the key exactly as parsed.
        if (IsPattern(line.op))
            value = AsPattern(value);
        else if (dates) {
            if (!DateKey(line.value.trimmed(), value, result, false))
                return result;
            // "kleiner gleich 1850" and "größer 1850" measure from the end of
            // 1850, "kleiner 1850" and "größer gleich 1850" from its start.
            if (line.op == FilterOperator::LessEqual || line.op == FilterOperator::Greater)
                value = UpperDateBound(value);
            else if (line.op == FilterOperator::Less || line.op == FilterOperator::GreaterEqual)
                value = LowerDateBound(value);
        }
        condition = name + ComparisonText(line.op) + QuoteLiteral(value);
    }
    // Adds a test for the empty value: the empty-date key on date columns and an empty text
    // elsewhere, giving (condition ODER name=<quoted empty>).
    if (line.orEmpty) {
        const QByteArray empty = dates ? QByteArray(EmptyDateKey) : QByteArray();
        const QByteArray& emptyName = column.letter == 'b' ? column.name : name;
        condition = '(' + condition + " ODER " + emptyName + '=' + QuoteLiteral(empty) + ')';
    }
    result.expression = condition;
    return result;
}

FilterBuild BuildFilterExpression(const std::vector<FilterColumn>& columns, const std::array<FilterLine, 3>& lines,
    const std::array<bool, 2>& andAfter)
{
    std::array<QByteArray, 3> conditions;
    for (size_t k = 0; k < lines.size(); ++k) {
        const FilterLine& line = lines[k];
        // Lines whose column index is outside the list are left out. The first line with a problem
        // stops the build and its problem is returned.
        if (line.column < 0 || line.column >= static_cast<int>(columns.size()))
            continue;
        FilterBuild built = BuildFilterCondition(columns[static_cast<size_t>(line.column)], line);
        if (built.problem != FilterBuild::Problem::None)
            return built;
        conditions[k] = built.expression;
    }
    // andAfter[0] joins the first and second line, and andAfter[1] the second and third. When only
    // the outer two are present, the first joiner links them. The pieces are joined with no
    // grouping, and with one condition or none the result is that condition alone or empty.
    const QByteArray j0 = andAfter[0] ? " UND " : " ODER ";
    const QByteArray j1 = andAfter[1] ? " UND " : " ODER ";
    const bool c0 = !conditions[0].isEmpty(), c1 = !conditions[1].isEmpty(), c2 = !conditions[2].isEmpty();
    FilterBuild result;
    if (c0 && c1 && c2)
        result.expression = conditions[0] + j0 + conditions[1] + j1 + conditions[2];
    else if (c0 && c1)
        result.expression = conditions[0] + j0 + conditions[1];
    else if (c1 && c2)
        result.expression = conditions[1] + j1 + conditions[2];
    else if (c0 && c2)
        result.expression = conditions[0] + j0 + conditions[2];
    else
        result.expression = conditions[0] + conditions[1] + conditions[2];
    return result;
}

QString FreeFilterText(const QString& text)
{
    // Line breaks written as CR LF or LF become blanks, so text over several lines forms one
    // expression; outer blanks are trimmed.
    QString flat = text;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat.trimmed();
}

}

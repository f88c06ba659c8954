#pragma once

#include "database/ExprStruct.h"
#include "database/FuzzyString.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

namespace folianto {
class MDB;
class Record;
}

// The record query language has its own parse tree and patterns, unlike the
// full-text search's classes of the same names.
namespace folianto::mdbquery {

enum class QueryOperator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Match, NotMatch, Fuzzy, NotFuzzy };
enum class QueryConnector { None, And, Or };

struct QueryNode {
    bool group = false;
    std::vector<QueryNode> children; // a parenthesised group
    QByteArray left, right;          // quotes removed from literals
    int leftField = -1, rightField = -1;
    QueryOperator op = QueryOperator::Equal;
    QueryConnector next = QueryConnector::None;
    std::shared_ptr<ExprStruct> pattern;
    std::shared_ptr<FuzzyString> fuzzy;
};

// A parsed filter expression over a table's fields: comparisons such as
// name="m*" joined by "&" and "|" with parentheses, evaluated left to right
// without precedence.
class BoolTree {
public:
    // False on a malformed expression; ErrorText() then holds the message
    // (empty for a plain syntax error such as unbalanced parentheses).
    bool Parse(QByteArrayView expression, const MDB& table);
    bool Matches(const Record& record) const;
    const QString& ErrorText() const { return m_error; }

    // The text as the parser sees it: trimmed, "UND"/"ODER" as "&"/"|",
    // blank runs and "*" runs reduced, no blanks around connectors.
    static QByteArray Normalize(QByteArrayView expression);

private:
    bool ParseComparison(QByteArrayView term, QueryNode& node);
    bool Evaluate(const std::vector<QueryNode>& list, const Record& record) const;
    bool Compare(const QueryNode& node, const Record& record) const;

    const MDB* m_table = nullptr;
    std::vector<QueryNode> m_root;
    QString m_error;
};

// A value as a quoted literal that reaches the comparison unchanged, whatever
// it contains (quotes, "&", "UND", runs of blanks): for expressions built by
// the program from data or user input.
QByteArray QuoteLiteral(QByteArrayView value);

}

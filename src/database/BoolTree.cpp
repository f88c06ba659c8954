/*
 * Parses filter expressions over a record table into a list of QueryNode trees and evaluates them
 * per record. Parse normalises the text, wraps it in parentheses, tokenises it and lets Parser
 * build the node list. Parser calls back into ParseComparison for each term to resolve field
 * names, literals, the operator and any precompiled pattern. Matches then walks that list with
 * Evaluate, and Compare reads the field values from the record. QuoteLiteral escapes a value so
 * that normalising, tokenising and unescaping give it back unchanged as a quoted right-hand
 * literal.
 */
#include "database/BoolTree.h"

#include "app/Cp1252.h"
#include "app/Lookup.h"
#include "database/FieldCompare.h"
#include "database/MDB.h"

namespace folianto::mdbquery {

namespace {

// Control marks a byte below 0x20; no grammar rule accepts it, so its presence makes Parse fail.
enum class TokenKind { Control, And, Or, Open, Close, Term, End };

// text views into the buffer given to Tokenize; it is empty for connectors, parentheses and End.
struct Token {
    TokenKind kind;
    QByteArrayView text;
};

bool IsConnectorByte(char c)
{
    return c == '&' || c == '|' || c == '(' || c == ')';
}

// Emits one token per connector, parenthesis or control byte, and one Term for each maximal run
// between them. An End token is always appended, so the parser can peek without a bounds check.
std::vector<Token> Tokenize(QByteArrayView text)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20) {
            tokens.push_back({TokenKind::Control, text.sliced(i, 1)});
            ++i;
            continue;
        }
        switch (c) {
        case '&': tokens.push_back({TokenKind::And, {}}); ++i; continue;
        case '|': tokens.push_back({TokenKind::Or, {}}); ++i; continue;
        case '(': tokens.push_back({TokenKind::Open, {}}); ++i; continue;
        case ')': tokens.push_back({TokenKind::Close, {}}); ++i; continue;
        default: break;
        }
        const qsizetype start = i;
        // Inside double quotes connector bytes belong to the term, so name="a&b" stays one term;
        // control bytes still end it.
        bool quoted = false;
        while (i < text.size()) {
            const auto b = static_cast<unsigned char>(text[i]);
            // An escaped byte belongs to the term; the closing wrapper never does.
            if (b == '\\' && i + 2 < text.size()) {
                // Skipping both bytes means an escaped quote does not toggle quoted and an escaped
                // connector does not end the term.
                i += 2;
                continue;
            }
            if (b < 0x20 || (!quoted && IsConnectorByte(static_cast<char>(b))))
                break;
            if (b == '"')
                quoted = !quoted;
            ++i;
        }
        tokens.push_back({TokenKind::Term, text.sliced(start, i - start)});
    }
    tokens.push_back({TokenKind::End, {}});
    return tokens;
}

// Backslashes make the next byte plain; "\\" stands for one backslash.
QByteArray Unescape(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // A backslash as the very last byte is dropped, since nothing follows it.
            if (++i >= text.size())
                break;
        }
        out.append(text[i]);
    }
    return out;
}

bool IsQuoted(QByteArrayView text)
{
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

QByteArray ReplaceAll(QByteArray text, QByteArrayView from, QByteArrayView to)
{
    return text.replace(from.toByteArray(), to.toByteArray());
}

// Keeps only the first byte of each run of c: "a   b" with ' ' becomes "a b".
QByteArray CollapseRuns(QByteArrayView text, char c)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char b : text)
        if (!(b == c && !out.isEmpty() && out.back() == c))
            out.append(b);
    return out;
}

// Recursive descent over the tokens. Group reads "(" list ")", and List reads items joined by "&"
// or "|", each a nested group or a term. It holds references, so the tokens and the callback must
// outlive it. m_pos only advances past tokens other than End, so Peek stays in range.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, const std::function<bool(QByteArrayView, QueryNode&)>& comparison)
        : m_tokens(tokens), m_comparison(comparison) {}

    bool Group(std::vector<QueryNode>& list)
    {
        if (Peek() != TokenKind::Open)
            return false;
        ++m_pos;
        if (!List(list))
            return false;
        if (Peek() != TokenKind::Close)
            return false;
        ++m_pos;
        return true;
    }

    // Each node stores the connector that follows it in next, and the last node of a list keeps
    // None, which ends Evaluate. A connector followed by neither a term nor a group, as in
    // a="1"&), fails.
    bool List(std::vector<QueryNode>& list)
    {
        for (;;) {
            QueryNode node;
            if (Peek() == TokenKind::Open) {
                node.group = true;
                if (!Group(node.children))
                    return false;
            } else if (Peek() == TokenKind::Term) {
                // A term that ParseComparison rejects aborts the whole parse; its message is then
                // in m_error.
                if (!m_comparison(m_tokens[m_pos].text, node))
                    return false;
                ++m_pos;
            } else {
                return false;
            }
            const TokenKind k = Peek();
            if (k == TokenKind::And || k == TokenKind::Or) {
                node.next = k == TokenKind::And ? QueryConnector::And : QueryConnector::Or;
                list.push_back(std::move(node));
                ++m_pos;
                continue;
            }
            list.push_back(std::move(node));
            return true;
        }
    }

    bool AtEnd() const { return Peek() == TokenKind::End; }

private:
    TokenKind Peek() const { return m_tokens[m_pos].kind; }

    const std::vector<Token>& m_tokens;
    const std::function<bool(QByteArrayView, QueryNode&)>& m_comparison;
    size_t m_pos = 0;
};

struct OperatorName {
    const char* text;
    QueryOperator op;
};

constexpr OperatorName Operators[] = {
    {"=", QueryOperator::Equal},        {"<>", QueryOperator::NotEqual},    {"<", QueryOperator::Less},
    {"<=", QueryOperator::LessEqual},   {"=<", QueryOperator::LessEqual},   {">", QueryOperator::Greater},
    {">=", QueryOperator::GreaterEqual}, {"=>", QueryOperator::GreaterEqual}, {"$", QueryOperator::Match},
    {"$$", QueryOperator::NotMatch},    {"@", QueryOperator::Fuzzy},        {"@@", QueryOperator::NotFuzzy},
};

bool IsOperatorByte(char c)
{
    return c == '$' || c == '<' || c == '=' || c == '>' || c == '@';
}

}

QByteArray BoolTree::Normalize(QByteArrayView expression)
{
    qsizetype start = 0, end = expression.size();
    // Bytes up to 0x20 (blanks and control bytes) are trimmed from both ends before any
    // replacement.
    while (start < end && static_cast<unsigned char>(expression[start]) <= 0x20)
        ++start;
    while (end > start && static_cast<unsigned char>(expression[end - 1]) <= 0x20)
        --end;
    QByteArray text = expression.sliced(start, end - start).toByteArray();
    // Replacement is case-sensitive and ignores word boundaries, so "UND" inside a longer word or
    // a literal also becomes "&"; this is why QuoteLiteral escapes such words. Traced through the
    // steps below, the text   a="x"  UND  b="y"  becomes a="x"&b="y".
    text = ReplaceAll(text, "UND", "&");
    text = ReplaceAll(text, "ODER", "|");
    // Runs are collapsed first, so each connector has at most one blank on each side for the four
    // replacements to remove.
    text = CollapseRuns(text, ' ');
    text = ReplaceAll(text, " &", "&");
    text = ReplaceAll(text, "& ", "&");
    text = ReplaceAll(text, " |", "|");
    text = ReplaceAll(text, "| ", "|");
    return CollapseRuns(text, '*');
}

bool BoolTree::Parse(QByteArrayView expression, const MDB& table)
{
    // Kept for Compare, so the table must outlive this BoolTree while Matches is used.
    m_table = &table;
    m_root.clear();
    m_error.clear();
    // Wrapping lets the whole expression parse as one Group whose list goes straight into m_root.
    // The tokens hold views into wrapped, so it must stay alive until parsing ends.
    const QByteArray wrapped = "(" + Normalize(expression) + ")";
    const std::vector<Token> tokens = Tokenize(wrapped);
    const std::function<bool(QByteArrayView, QueryNode&)> comparison = [this](QByteArrayView term, QueryNode& node) {
        return ParseComparison(term, node);
    };
    Parser parser(tokens, comparison);
    // AtEnd rejects trailing tokens, such as a surplus ")" left after the outer group closes.
    if (parser.Group(m_root) && parser.AtEnd())
        return true;
    // Cleared so that Matches returns false for every record after a failed parse.
    m_root.clear();
    return false;
}

bool BoolTree::ParseComparison(QByteArrayView term, QueryNode& node)
{
    // Each message is appended with a trailing blank. Because the first failure stops the parse,
    // m_error holds one message.
    auto fail = [this](const QString& message) {
        m_error += message + QLatin1Char(' ');
        return false;
    };
    // The first operator byte splits the term, so the left side never contains one. '#' also stops
    // the search, but no table entry matches it, so it is reported as an unknown operator.
    qsizetype opStart = -1;
    for (qsizetype i = 0; i < term.size(); ++i)
        if (term[i] == '#' || IsOperatorByte(term[i])) {
            opStart = i;
            break;
        }
    // An operator as the last byte leaves no right side and is reported like a missing operator.
    if (opStart < 0 || opStart == term.size() - 1)
        return fail(Lookup("keinen_vergleichsoperator_gefunden", "Keinen Vergleichsoperator gefunden."));
    // Two operator bytes in a row are read as one operator: a<="5" gives "<=", while a=="5" gives
    // "==", which is unknown.
    const qsizetype opLength = IsOperatorByte(term[opStart + 1]) ? 2 : 1;
    const QByteArrayView opText = term.sliced(opStart, opLength);
    bool known = false;
    for (const OperatorName& o : Operators)
        if (opText == QByteArrayView(o.text)) {
            node.op = o.op;
            known = true;
        }
    if (!known)
        return fail(Lookup("unbekannter_vergleichsoperator", "Unbekannter Vergleichsoperator: %1").arg(FromCp1252(opText)));
    const QByteArrayView left = term.first(opStart);
    if (left.isEmpty())
        return fail(Lookup("linke_seite_fehlt", "Die linke Seite des Ausdrucks fehlt."));
    // Only the right side is unescaped, and this happens before the field lookup and the quote
    // check, so QuoteLiteral's backslashes vanish here.
    const QByteArray right = Unescape(term.sliced(opStart + opLength));
    if (right.isEmpty())
        return fail(Lookup("rechte_seite_fehlt", "Die rechte Seite des Ausdrucks fehlt."));
    const QString fieldMissing = Lookup("feldname_nicht_gefunden", "Der Feldname %1 wurde nicht gefunden.");

    // A field name takes precedence over a literal. A side that is neither a known field nor
    // wrapped in double quotes fails; a quoted left side is stored without its quotes.
    node.leftField = m_table->FieldIndex(left);
    if (node.leftField < 0) {
        if (!IsQuoted(left))
            return fail(fieldMissing.arg(FromCp1252(left)));
        node.left = left.sliced(1, left.size() - 2).toByteArray();
    }
    node.rightField = m_table->FieldIndex(right);
    if (node.rightField < 0) {
        if (!IsQuoted(right))
            return fail(fieldMissing.arg(FromCp1252(right)));
        node.right = right.mid(1, right.size() - 2);
        // For a literal the ExprStruct or FuzzyString is built once here. A field on the right has
        // no value yet, so Compare builds one per record.
        if (node.op == QueryOperator::Match || node.op == QueryOperator::NotMatch) {
            node.pattern = std::make_shared<ExprStruct>();
            if (!node.pattern->Compile(node.right))
                return fail(Lookup("ausdruck_nicht_geparst", "Der Ausdruck %1 konnte nicht geparst werden.")
                                .arg(FromCp1252(node.right)));
        } else if (node.op == QueryOperator::Fuzzy || node.op == QueryOperator::NotFuzzy) {
            node.fuzzy = std::make_shared<FuzzyString>();
            node.fuzzy->SetPattern(node.right);
        }
    }
    return true;
}

bool BoolTree::Matches(const Record& record) const
{
    return !m_root.empty() && Evaluate(m_root, record);
}

bool BoolTree::Evaluate(const std::vector<QueryNode>& list, const Record& record) const
{
    // No precedence: an element decides the list only when its connector
    // makes the rest irrelevant; otherwise the rest of the list decides.
    for (const QueryNode& node : list) {
        // Elements combine to the right: a&b|c acts as a&(b|c), so a false a gives false even when
        // c is true, and a|b&c acts as a|(b&c).
        const bool value = node.group ? Evaluate(node.children, record) : Compare(node, record);
        if (node.next == QueryConnector::None)
            return value;
        if (node.next == QueryConnector::And && !value)
            return false;
        if (node.next == QueryConnector::Or && value)
            return true;
    }
    // Reached only for an empty list, since the parser ends every list with a node whose next is
    // None.
    return false;
}

bool BoolTree::Compare(const QueryNode& node, const Record& record) const
{
    // Field values are lowered with Cp1252Lower; literals are compared as stored.
    const QByteArray left = node.leftField >= 0 ? Cp1252Lower(record.FieldView(node.leftField)) : node.left;
    const QByteArray right = node.rightField >= 0 ? Cp1252Lower(record.FieldView(node.rightField)) : node.right;
    // A literal on the left takes its rules from the field on the right.
    const int decidingField = node.leftField >= 0 ? node.leftField : node.rightField;
    // With two literals no field decides, and the comparison follows text rules.
    const int kind = decidingField >= 0 ? int(m_table->Field(decidingField).kind) : int(KindText);

    switch (node.op) {
    case QueryOperator::Equal: return left == right;
    case QueryOperator::NotEqual: return left != right;
    case QueryOperator::Match:
    case QueryOperator::NotMatch: {
        bool match = true;
        // For integer and flag fields the test is skipped with match left true, so Match is always
        // true and NotMatch always false there. The same holds for Fuzzy below.
        if (kind != KindInteger && kind != KindFlag) {
            if (node.pattern) {
                match = node.pattern->Match(left);
            } else {
                // A field on the right: its value is the pattern of this record.
                ExprStruct pattern;
                // A pattern that fails to compile counts as no match, so NotMatch is then true.
                match = pattern.Compile(right) && pattern.Match(left);
            }
        }
        return (node.op == QueryOperator::Match) == match;
    }
    case QueryOperator::Fuzzy:
    case QueryOperator::NotFuzzy: {
        bool similar = true;
        if (kind != KindInteger && kind != KindFlag) {
            if (node.fuzzy) {
                // Similar means a score strictly above 50.
                similar = node.fuzzy->Score(left) > 50;
            } else {
                FuzzyString fuzzy;
                fuzzy.SetPattern(right);
                similar = fuzzy.Score(left) > 50;
            }
        }
        return (node.op == QueryOperator::Fuzzy) == similar;
    }
    default: break;
    }
    int order = 0;
    if (kind == KindFlag) {
        // Flag fields ignore both values: Less and LessEqual are always true, Greater and
        // GreaterEqual always false.
        return node.op == QueryOperator::Less || node.op == QueryOperator::LessEqual;
    } else if (kind == KindInteger) {
        const std::int32_t a = ParseDecimal(left), b = ParseDecimal(right);
        // Gives -1, 0 or 1 and, unlike a - b, cannot overflow.
        order = (a > b) - (a < b);
    } else {
        order = left.compare(right); // byte order: QByteArray compares unsigned bytes
        order = (order > 0) - (order < 0);
    }
    switch (node.op) {
    case QueryOperator::Less: return order < 0;
    case QueryOperator::LessEqual: return order <= 0;
    case QueryOperator::Greater: return order > 0;
    case QueryOperator::GreaterEqual: return order >= 0;
    default: return false;
    }
}

QByteArray QuoteLiteral(QByteArrayView value)
{
    QByteArray out("\"");
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const auto b = static_cast<unsigned char>(c);
        // A blank is escaped only after a blank or a connector, and '*' only after '*': these are
        // the cases where Normalize would merge or drop bytes.
        const bool special = b < 0x20 || c == '"' || c == '\\' || IsConnectorByte(c)
            || (i > 0 && c == '*' && value[i - 1] == '*')
            || (i > 0 && c == ' ' && (value[i - 1] == ' ' || value[i - 1] == '&' || value[i - 1] == '|'));
        if (special)
            out.append('\\');
        out.append(c);
        // Break the words the normaliser would turn into connectors.
        const QByteArrayView rest = value.sliced(i);
        // "UND" is written "U\ND", which Normalize no longer sees as a connector and Unescape
        // turns back into "UND".
        if (rest.startsWith("UND") || rest.startsWith("ODER"))
            out.append('\\');
    }
    out.append('"');
    return out;
}

}

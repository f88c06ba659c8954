/*
 * Turns typed search text into a tree of Node chains. PrepareExpression normalises the text first.
 * Parse then wraps it in parentheses and splits it with Tokenizer into words and one-character
 * operators. It builds the tree with an explicit stack of open group nodes, filling leaves through
 * fillWord. Neither parsing nor Node's destructor recurses, so nesting depth does not grow the
 * call stack.
 */
#include "search/BoolTree.h"

#include "app/Cp1252.h"
#include "search/CharClasses.h"

#include <vector>

namespace folianto {

namespace {

// One replace pass leaves doubles behind, three blanks becoming two, so the pass repeats.
void replaceUntilGone(QByteArray& text, const char* from, const char* to)
{
    while (text.contains(from))
        text.replace(from, to);
}

enum class TokenKind { Word, And, Or, Follow, Open, Close, Invalid, End };

struct Token
{
    TokenKind kind;
    QByteArrayView text;
};

class Tokenizer
{
public:
    explicit Tokenizer(QByteArrayView text) : m_text(text) {}

    // Words are maximal runs of expression word characters, and any other byte is a token of its
    // own. A byte with no meaning, such as "-", is Invalid, and Parse fails on it.
    Token next()
    {
        if (m_pos >= m_text.size())
            return {TokenKind::End, {}};
        const auto c = static_cast<unsigned char>(m_text[m_pos]);
        if (IsExpressionWordChar(c)) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && IsExpressionWordChar(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
            return {TokenKind::Word, m_text.sliced(start, m_pos - start)};
        }
        ++m_pos;
        switch (c) {
        case '&': return {TokenKind::And, {}};
        case '|': return {TokenKind::Or, {}};
        case ' ': return {TokenKind::Follow, {}};
        case '(': return {TokenKind::Open, {}};
        case ')': return {TokenKind::Close, {}};
        default: return {TokenKind::Invalid, {}};
        }
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

void fillWord(Node& node, QByteArrayView word)
{
    // The capital flag is taken from the first byte before trailing "!", "," and ";" are chopped.
    node.Capital = IsCapitalInitial(static_cast<unsigned char>(word[0]));
    while (!word.isEmpty() && (word.back() == '!' || word.back() == ',' || word.back() == ';'))
        word.chop(1);
    node.Word = Cp1252Lower(word);
}

}

QByteArray PrepareExpression(QByteArrayView input)
{
    // Trimmed like a pasted line: control characters at the ends go too.
    QByteArray text = input.toByteArray();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    text = text.sliced(begin, end - begin);

    // Blanks are squeezed before those beside an operator go, so that any
    // number of blanks around "&" or "|" disappears.
    text.replace("ODER", "|");
    text.replace("UND", "&");
    replaceUntilGone(text, "  ", " ");
    text.replace(" &", "&");
    text.replace("& ", "&");
    text.replace(" |", "|");
    text.replace("| ", "|");
    replaceUntilGone(text, "**", "*");
    return text;
}

Node::~Node()
{
    // Chains and nestings can be as long as the expression; free them with a
    // work list instead of recursion, so that no input can exhaust the stack.
    std::vector<std::unique_ptr<Node>> pending;
    if (Next)
        pending.push_back(std::move(Next));
    if (Group)
        pending.push_back(std::move(Group));
    // Each popped node gives its children to the list before it is destroyed at the end of this
    // iteration, so its own destructor has nothing to recurse into.
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        if (node->Next)
            pending.push_back(std::move(node->Next));
        if (node->Group)
            pending.push_back(std::move(node->Group));
    }
}

BoolTree::BoolTree() : m_root(std::make_unique<Node>()) {}

// group   = "(" operand { operator operand } ")"
// operand = word | group
// The parse keeps the nodes whose groups are open on a stack rather than
// recursing, so deeply nested input cannot exhaust the stack.
bool BoolTree::Parse(QByteArrayView prepared)
{
    QByteArray text;
    text.reserve(prepared.size() + 2);
    // The outer parentheses make the whole input one group, so the root always gets a Group and
    // closing that group marks the end of the parse.
    text += '(';
    text += prepared;
    text += ')';

    m_root = std::make_unique<Node>();
    Tokenizer tokens(text);
    std::vector<Node*> openGroups;
    Node* current = m_root.get();
    // After "(" or an operator, a word or "(" must follow; after an operand, an operator or ")"
    // must follow.
    bool expectOperand = true;
    bool ok = false;

    for (;;) {
        const Token token = tokens.next();
        if (expectOperand) {
            if (token.kind == TokenKind::Word) {
                fillWord(*current, token.text);
                expectOperand = false;
            } else if (token.kind == TokenKind::Open) {
                current->Group = std::make_unique<Node>();
                // The group node is pushed and becomes current again at its ")", ready for the
                // operator after the group.
                openGroups.push_back(current);
                current = current->Group.get();
            } else {
                // Empty input ("()" after wrapping) and a trailing operator such as "a&" fail
                // here.
                break;
            }
        } else if (token.kind == TokenKind::And || token.kind == TokenKind::Or || token.kind == TokenKind::Follow) {
            current->Op = token.kind == TokenKind::And ? opAnd : token.kind == TokenKind::Or ? opOr : opFollow;
            current->Next = std::make_unique<Node>();
            current = current->Next.get();
            expectOperand = true;
        } else if (token.kind == TokenKind::Close && !openGroups.empty()) {
            current = openGroups.back();
            openGroups.pop_back();
            if (openGroups.empty()) {
                // A surplus ")" in the user's text closes the outer group early and leaves tokens
                // behind, so the parse fails.
                ok = tokens.next().kind == TokenKind::End;
                break;
            }
        } else {
            // An unclosed "(" reaches End with a group still open and fails here.
            break;
        }
    }
    if (!ok)
        m_root = std::make_unique<Node>();
    return ok;
}

}

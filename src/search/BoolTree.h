#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>

namespace folianto {

class SingleWordInfos; // the word ids a leaf matches, filled by the query evaluation

// Normalises what the user typed before it is parsed: trims, turns "ODER" and
// "UND" (capitals, anywhere) into "|" and "&", squeezes blanks, removes blanks
// around "&" and "|", and collapses "**".
QByteArray PrepareExpression(QByteArrayView text);

// The operator between a node and the next operand of its chain.
enum NodeOp : std::uint8_t {
    opAnd = 1,    // "&"
    opOr = 2,     // "|"
    opFollow = 3, // a blank: the next word follows directly
    opNone = 7,   // last node of its chain
};

// One operand of a parsed search expression: a word (leaf) or a parenthesised
// group, chained to the next operand of the same level.
struct Node
{
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    bool IsLeaf() const { return !Group; }

    QByteArray Word;      // lower case; empty for a group
    bool Capital = false; // typed with a capital initial
    // Owned; shared_ptr only so that this header needs no complete type.
    std::shared_ptr<SingleWordInfos> Infos;
    NodeOp Op = opNone;
    std::unique_ptr<Node> Next;
    std::unique_ptr<Node> Group;
};

// A parsed search expression. The root is always a group node whose group is
// the top-level chain. There is no precedence: operators of a chain group from
// the right, so "a & b | c" means a & (b | c).
class BoolTree
{
public:
    BoolTree();

    // Parses a prepared expression. False on a syntax error; the tree is then
    // an empty root.
    bool Parse(QByteArrayView prepared);

    Node& Root() { return *m_root; }
    const Node& Root() const { return *m_root; }

private:
    std::unique_ptr<Node> m_root;
};

}

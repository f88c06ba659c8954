#include "search/BoolTreeText.h"

#include "app/Cp1252.h"

#include <vector>

namespace folianto {

namespace {

QString opName(NodeOp op)
{
    switch (op) {
    case opAnd: return QStringLiteral("opAnd");
    case opOr: return QStringLiteral("opOr");
    case opFollow: return QStringLiteral("opFollow");
    case opNone: break;
    }
    return {};
}

}

QString DescribeTree(const BoolTree& tree)
{
    // Depth-first with a work list, as expressions may nest deeper than the
    // stack allows. An item is a node, or (operatorOf set) the operator line
    // that follows a node's own lines.
    struct Item
    {
        const Node* node;
        int depth;
        bool operatorOf;
    };
    QString text;
    std::vector<Item> pending{{&tree.Root(), 0, false}};
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        const QString indent(item.depth * 2, QLatin1Char(' '));
        const Node& node = *item.node;
        if (item.operatorOf) {
            text += indent + opName(node.Op) + QLatin1Char('\n');
            continue;
        }
        if (node.Group) {
            text += indent + QStringLiteral("group\n");
        } else {
            text += indent + QStringLiteral("word \"%1\"").arg(FromCp1252(node.Word));
            if (node.Capital)
                text += QStringLiteral(" capital");
            text += QLatin1Char('\n');
        }
        // Popped in reverse: the group's lines, then the operator, then the
        // rest of the chain.
        if (node.Next)
            pending.push_back({node.Next.get(), item.depth, false});
        if (node.Op != opNone)
            pending.push_back({&node, item.depth, true});
        if (node.Group)
            pending.push_back({node.Group.get(), item.depth + 1, false});
    }
    return text;
}

}

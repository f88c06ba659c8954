#pragma once

#include "search/BoolTree.h"

#include <QString>

namespace folianto {

// A parsed expression as indented text, one line per node, for folianto-cli and
// for checking parses by eye:
//   group                      a parenthesised group (the root is one)
//     word "haus" capital      a leaf: its lower-case word, "capital" if typed so
//     opAnd                    the operator to the next operand (opOr, opFollow)
//     word "hof"
// Two blanks of indentation per group level; every line ends with "\n".
QString DescribeTree(const BoolTree& tree);

}

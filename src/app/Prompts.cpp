/*
 * Keeps the minimum at 1 or more and the maximum at 65536 or less but never below the minimum,
 * with the position between them. For example, (0, 70000, 100000) gives 1, 65536, 65536.
 */
#include "app/Prompts.h"

#include <algorithm>

namespace folianto {

GaugeRange ClampGauge(qint64 minimum, qint64 position, qint64 maximum)
{
    GaugeRange range;
    range.minimum = std::max<qint64>(1, minimum);
    range.maximum = std::max(std::min<qint64>(65536, maximum), range.minimum);
    range.position = std::min(range.maximum, std::max(range.minimum, position));
    return range;
}

}

#pragma once

class QWidget;

namespace folianto {

class FarbFilters;
class Prompts;
class TQ4Registry;

// "Farbfilter": the stored colour filters in a list with their options and
// colour, with new, edit and delete. OK stores the changes; cancel keeps them
// in effect until the filters are read again. True when anything changed.
bool EditColourFilters(QWidget* owner, FarbFilters& filters, TQ4Registry& registry, Prompts& prompts);

}

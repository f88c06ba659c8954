#pragma once

namespace folianto {

// A named preference with its default, so that every reader of a value uses the
// same name and the same default.
struct BoolPref
{
    const char* name;
    bool def;
};

struct IntPref
{
    const char* name;
    int def;
};

struct StringPref
{
    const char* name;
    const char* def;
};

}

#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace folianto {

// Value kinds of a field.
enum FieldKind : std::uint8_t {
    KindText = 0,
    KindMultiStrings = 1, // ";a;b;" lists
    KindDate = 2,         // a date text, otherwise treated as text
    KindInteger = 3,
    KindFlag = 4,
};

// One field of a table: how it is named, shown, compared and chained to the
// field that breaks its ties.
struct FieldDef {
    QByteArray name;        // at most 16 characters, compared exactly
    QString caption;        // at most 32 characters
    std::uint8_t kind = KindText;
    std::uint8_t type = 0;  // comparison type 0..16
    std::int32_t nextKey = -1;
    QByteArray secondaryKeyName;
    bool duplicates = true;
    std::int32_t direction = 1;
};

constexpr int MaxFieldNameLength = 16;
constexpr int MaxFieldCaptionLength = 32;
constexpr int MaxFieldCount = 32;

}

#pragma once

#include <QByteArrayView>
#include <bitset>
#include <vector>

namespace folianto::mdbquery {

// A compiled wildcard pattern of the record query language: literal bytes,
// "?", "*", classes "[a-c]" / "[!a-c]", named classes "^#", and the repeat
// marks "%", "@" and "{m,n}". Matches whole texts.
class ExprStruct {
public:
    using ByteSet = std::bitset<256>;
    static constexpr int MaxPositions = 128;

    // The bytes that stand for themselves in query patterns.
    static const ByteSet& LiteralBytes();

    // False for a malformed pattern or one of more than MaxPositions positions.
    bool Compile(QByteArrayView pattern, const ByteSet& literals = LiteralBytes());
    bool Match(QByteArrayView text) const;
    int PositionCount() const { return static_cast<int>(m_positions.size()); }

private:
    struct Position {
        ByteSet set;
        int min = 1;
        int max = 1;
        bool anyRun = false;
    };
    bool MatchFrom(size_t k, QByteArrayView text, qsizetype i, std::vector<bool>* failed) const;

    std::vector<Position> m_positions;
};

// The bytes of a named class ("^#" digits, "^a" the a-like letters, ...).
ExprStruct::ByteSet NamedClass(unsigned char name);

}

#include "search/IndexSource.h"
#include "search/TokenScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace folianto;

namespace {

std::vector<unsigned char> packed(const std::vector<std::uint32_t>& tokens)
{
    std::vector<unsigned char> bytes;
    for (const std::uint32_t token : tokens) {
        bytes.push_back(static_cast<unsigned char>(token));
        bytes.push_back(static_cast<unsigned char>(token >> 8));
        bytes.push_back(static_cast<unsigned char>(token >> 16));
    }
    return bytes;
}

// The plain definition both scans must agree with.
int firstMatch(const std::vector<std::uint32_t>& tokens, std::uint32_t target, std::uint32_t mask)
{
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if ((tokens[i] & mask) == target)
            return static_cast<int>(i);
    }
    return static_cast<int>(tokens.size());
}

constexpr std::uint32_t AnyCase = IndexToken::ValueMask;
constexpr std::uint32_t WithCase = IndexToken::ValueMask | IndexToken::CapitalBit;
constexpr std::uint32_t Capital = IndexToken::CapitalBit;

}

// Hand-made streams where a byte-wise compare could go wrong: the target's
// bytes straddling two tokens, the capital flag in the top byte, the match in
// every lane of a group of sixteen and in the tail after the last group.
TEST(TokenScan, PackedTokensMatchOnlyWholeTokens)
{
    const std::uint32_t word = 0x0A0B0C; // bytes 0C 0B 0A
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> tokens;
        std::uint32_t target;
        std::uint32_t mask;
        int expected;
    };
    std::vector<Case> cases {
        { "empty", {}, word, AnyCase, 0 },
        { "first token", { word, 5, 6 }, word, AnyCase, 0 },
        // 0B0C00 followed by 00000A: the bytes 0C 0B 0A stand at offset 1.
        { "bytes across a token edge", { 0x0B0C00, 0x00000A, 7 }, word, AnyCase, 3 },
        { "capital taken as any case", { 1, word | Capital }, word, AnyCase, 1 },
        { "capital wanted, lower skipped", { word, 2, word | Capital }, word | Capital, WithCase, 2 },
        { "lower wanted, capital skipped", { word | Capital, word }, word, WithCase, 1 },
        { "marker with the same low bytes", { 0x7FFFFF, IndexToken::FirstMarker }, IndexToken::FirstMarker & 0xFFFF,
            AnyCase, 2 },
    };
    for (int lane : { 0, 1, 5, 15, 16, 17, 31, 32, 47, 50 }) {
        std::vector<std::uint32_t> tokens(51, 3);
        tokens[static_cast<std::size_t>(lane)] = word;
        cases.push_back({ "lane", tokens, word, AnyCase, lane });
    }
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = packed(c.tokens);
        const int count = static_cast<int>(c.tokens.size());
        EXPECT_EQ(FindPackedToken(bytes.data(), count, c.target, c.mask), c.expected) << c.name;
        EXPECT_EQ(FindToken(c.tokens.data(), 0, count, c.target, c.mask), c.expected) << c.name;
    }
}

// Random streams over a small alphabet (many near-misses in single bytes)
// against the plain definition, every start and length near a group's size.
TEST(TokenScan, PackedScanAgreesWithThePlainDefinition)
{
    std::mt19937 random(28);
    const std::uint32_t alphabet[] = { 0x010203, 0x010283, 0x810203, 0x030201, 0x020301, 0x7FFDFF, 0x000001 };
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint32_t> tokens(static_cast<std::size_t>(random() % 70));
        for (std::uint32_t& token : tokens)
            token = alphabet[random() % std::size(alphabet)];
        const std::uint32_t target = alphabet[random() % 5] & 0x7FFFFF;
        const std::uint32_t mask = random() % 2 ? AnyCase : WithCase;
        const std::vector<unsigned char> bytes = packed(tokens);
        const auto count = static_cast<int>(tokens.size());
        ASSERT_EQ(FindPackedToken(bytes.data(), count, target, mask), firstMatch(tokens, target, mask))
            << "round " << round;
    }
}

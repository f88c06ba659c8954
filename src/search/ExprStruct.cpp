#include "search/ExprStruct.h"

#include "search/PatternSyntax.h"

namespace folianto {

namespace {

bool isModifier(char c)
{
    return c == '%' || c == '@' || c == '{';
}

qsizetype indexOf(QByteArrayView text, char c, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == c)
            return i;
    }
    return -1;
}

// Takes the element's characters at `pos`: at least MinCount, then greedily
// up to MaxCount. False when the word cannot supply the minimum.
inline bool advance(const ExprElement& element, const unsigned char* word, qsizetype size, qsizetype& pos)
{
    int taken = 0;
    for (; taken < element.MinCount; ++taken, ++pos) {
        if (pos >= size || !element.Chars[word[pos]])
            return false;
    }
    for (; taken < element.MaxCount && pos < size && element.Chars[word[pos]]; ++taken)
        ++pos;
    return true;
}

}

std::optional<ExprStruct> ExprStruct::Compile(QByteArrayView pattern, const CharSet& letters)
{
    if (pattern.isEmpty() || isModifier(pattern[0]))
        return std::nullopt;
    ExprStruct result;
    result.m_letters = letters;
    std::vector<ExprElement>& elements = result.m_elements;
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(pattern[i]); };

    qsizetype i = 0;
    while (i < pattern.size()) {
        const unsigned char c = at(i);
        if (c == '%' || c == '@') {
            elements.back().MinCount = c == '%' ? 0 : 1;
            elements.back().MaxCount = c == '%' ? 1 : MaxRepeat;
            ++i;
            continue;
        }
        if (c == '{') {
            const qsizetype close = indexOf(pattern, '}', i + 1);
            if (close < 0)
                return std::nullopt;
            const std::optional<RepeatCount> count = ParseCount(pattern.sliced(i + 1, close - i - 1));
            if (!count)
                return std::nullopt;
            elements.back().MinCount = count->min;
            elements.back().MaxCount = count->max;
            i = close + 1;
            continue;
        }

        if (static_cast<int>(elements.size()) == MaxElements)
            return std::nullopt;
        ExprElement element;
        if (letters[c]) {
            element.Chars[c] = true;
            ++i;
        } else if (c == '?') {
            element.Chars = letters;
            ++i;
        } else if (c == '*') {
            element.AnySeq = true;
            ++i;
        } else if (c == '[') {
            const qsizetype close = indexOf(pattern, ']', i + 1);
            if (close < 0)
                return std::nullopt;
            const std::optional<CharSet> chars = ParseClass(pattern.sliced(i + 1, close - i - 1), letters);
            if (!chars)
                return std::nullopt;
            element.Chars = *chars;
            i = close + 1;
        } else if (c == '^') {
            if (i + 1 >= pattern.size())
                return std::nullopt;
            element.Chars = VariantSet(at(i + 1), letters);
            i += 2;
        } else {
            return std::nullopt;
        }
        elements.push_back(element);
    }
    result.finish();
    return result;
}

void ExprStruct::finish()
{
    const int count = Count();
    m_nextStar.assign(static_cast<size_t>(count) + 1, count);
    for (int e = count - 1; e >= 0; --e)
        m_nextStar[static_cast<size_t>(e)] = m_elements[static_cast<size_t>(e)].AnySeq ? e : m_nextStar[static_cast<size_t>(e) + 1];
}

// Between two stars the elements are deterministic: from a given start they
// end at one position or fail. So a star only has to try its start positions
// until the following segment first reaches the next star: that end position
// never decreases with a later start, and the rest of the pattern after a star
// matches from a position only if it matches from every earlier one. Only the
// last segment, which must end exactly at the word's end, is retried at every
// position. Each star is thus left behind for good once passed, and the work
// stays polynomial where plain backtracking is exponential (*a*a*a*a*b).
bool ExprStruct::Matches(QByteArrayView wordView) const
{
    const qsizetype size = wordView.size();
    if (size == 0 || m_elements.empty())
        return false;
    const auto* word = reinterpret_cast<const unsigned char*>(wordView.data());
    const int count = Count();

    int e = 0;
    qsizetype pos = 0;
    for (; e < count && !m_elements[static_cast<size_t>(e)].AnySeq; ++e) {
        if (!advance(m_elements[static_cast<size_t>(e)], word, size, pos))
            return false;
    }
    if (e == count)
        return pos == size;

    // e is a star; pos is where it begins.
    for (;;) {
        if (e + 1 == count)
            return true;
        const int first = e + 1;
        const int end = m_nextStar[static_cast<size_t>(first)];
        bool reachedNextStar = false;
        for (qsizetype start = pos; start <= size && !reachedNextStar; ++start) {
            qsizetype at = start;
            int k = first;
            while (k < end && advance(m_elements[static_cast<size_t>(k)], word, size, at))
                ++k;
            if (k < end)
                continue;
            if (end == count) {
                if (at == size)
                    return true;
                continue;
            }
            pos = at;
            e = end;
            reachedNextStar = true;
        }
        if (!reachedNextStar)
            return false;
    }
}

int PatternElementCount(QByteArrayView pattern)
{
    int count = 0;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '%' || c == '@') {
            ++i;
        } else if (c == '{') {
            const qsizetype close = indexOf(pattern, '}', i + 1);
            i = close < 0 ? pattern.size() : close + 1;
        } else if (c == '[') {
            const qsizetype close = indexOf(pattern, ']', i + 1);
            ++count;
            i = close < 0 ? pattern.size() : close + 1;
        } else if (c == '^') {
            ++count;
            i += 2;
        } else {
            ++count;
            ++i;
        }
    }
    return count;
}

}

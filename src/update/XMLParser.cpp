/*
 * Splits a copied byte text into tokens one at a time, with m_pos as the only reading state. The
 * kinds are single blanks, line ends, runs of visible bytes and bracketed tag texts. ParseTag
 * works separately on a tag text a caller got from NextToken, so the caller must rewind with
 * SetText or FirstToken before reading again. Only the lenient-values flag and the control-byte
 * handler change how either step behaves.
 */
#include "update/XMLParser.h"

namespace folianto {

namespace {

bool isWordByte(unsigned char byte)
{
    // The comparison is unsigned, so every byte from 0x80 up belongs to a word and multibyte UTF-8
    // stays in one run. A stray ">" is also a word byte.
    return byte >= '!' && byte != '<';
}

bool isTagSpace(char c)
{
    // Form feed and vertical tab do not count as white space inside a tag.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c)
{
    // The test is ASCII only, so a tag name holding "_", ":" or "." stops early and the rest fails
    // as an attribute.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAttributeNameChar(char c)
{
    return c == '-' || isNameChar(c);
}

}

void XMLParser::SetText(QByteArrayView text)
{
    // For example, "ab\0cd" keeps only "ab".
    const qsizetype zero = text.indexOf('\0');
    m_text = (zero < 0 ? text : text.first(zero)).toByteArray();
    // Resetting the position lets the next NextToken start at the beginning of the new text.
    m_pos = 0;
}

bool XMLParser::FirstToken(XMLToken& token)
{
    m_pos = 0;
    return NextToken(token);
}

bool XMLParser::NextToken(XMLToken& token)
{
    // The token is cleared first, so every false return leaves kind as XMLEnd.
    token = XMLToken {};
    const qsizetype size = m_text.size();
    while (m_pos < size) {
        const auto byte = static_cast<unsigned char>(m_text[m_pos]);
        // Each blank is its own token; two blanks give two XMLSpace tokens.
        if (byte == ' ' || byte == '\t') {
            token = { XMLSpace, m_text.mid(m_pos, 1) };
            ++m_pos;
            return true;
        }
        if (byte == '\n') {
            token = { XMLLineEnd, m_text.mid(m_pos, 1) };
            ++m_pos;
            return true;
        }
        if (byte == '\r') {
            // A CR followed by LF is taken as one line end of length 2; a CR at the end of the
            // text or before any other byte has length 1.
            const qsizetype length = m_pos + 1 < size && m_text[m_pos + 1] == '\n' ? 2 : 1;
            token = { XMLLineEnd, m_text.mid(m_pos, length) };
            m_pos += length;
            return true;
        }
        if (byte == '<') {
            // The first ">" closes the tag even inside quotes. For example, `<a t="x>y">` gives
            // the tag text `a t="x` and then the word `y">`.
            const qsizetype close = m_text.indexOf('>', m_pos + 1);
            if (close < 0) {
                // The rest cannot be read as anything sensible.
                m_pos = size;
                return false;
            }
            QByteArray text = m_text.mid(m_pos + 1, close - m_pos - 1);
            token.kind = text.startsWith('!') ? XMLDeclaration : XMLTag;
            token.text = std::move(text);
            m_pos = close + 1;
            return true;
        }
        if (isWordByte(byte)) {
            const qsizetype start = m_pos;
            while (m_pos < size && isWordByte(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
            token = { XMLWord, m_text.mid(start, m_pos - start) };
            return true;
        }
        // Only bytes below "!" other than blank, tab, CR and LF get this far. They are reported
        // and skipped without ending the search for a token.
        if (m_onControlChar)
            m_onControlChar(byte, m_pos);
        ++m_pos;
    }
    return false;
}

bool XMLParser::ParseTag(QByteArrayView text, XMLTagInfo& tag) const
{
    tag = XMLTagInfo {};
    const qsizetype size = text.size();
    qsizetype pos = 0;
    const auto skipSpace = [&] {
        while (pos < size && isTagSpace(text[pos]))
            ++pos;
    };

    skipSpace();
    bool closing = false;
    // A leading "/" may follow white space, so "< /p" is read as a closing tag.
    if (pos < size && text[pos] == '/') {
        closing = true;
        ++pos;
    }
    const qsizetype nameStart = pos;
    while (pos < size && isNameChar(text[pos]))
        ++pos;
    // A tag text with no name, such as "" or "/", is rejected.
    if (pos == nameStart)
        return false;
    tag.name = text.sliced(nameStart, pos - nameStart).toByteArray();
    tag.kind = closing ? XMLClosingTag : XMLOpeningTag;

    for (;;) {
        skipSpace();
        // The text ran out after the name or an attribute, so the tag is complete with the kind
        // set above.
        if (pos >= size)
            return true;
        if (text[pos] == '/')
            break;
        const qsizetype attributeStart = pos;
        while (pos < size && isAttributeNameChar(text[pos]))
            ++pos;
        if (pos == attributeStart)
            return false;
        QByteArray name = text.sliced(attributeStart, pos - attributeStart).toByteArray();
        skipSpace();
        // The "=" may have white space on either side, as in `a = "1"`.
        if (pos >= size || text[pos] != '=')
            return false;
        ++pos;
        skipSpace();
        if (pos >= size)
            return false;
        const char quote = text[pos];
        QByteArray value;
        if (quote == '"' || quote == '\'') {
            // For example, with `a="xy"` and pos at the opening quote, valueEnd is 2, the value is
            // "xy", and pos moves 4 bytes to just after the closing quote. No space is needed
            // before the next attribute.
            const qsizetype valueEnd = text.sliced(pos + 1).indexOf(quote);
            if (valueEnd < 0)
                return false;
            value = text.sliced(pos + 1, valueEnd).toByteArray();
            pos += valueEnd + 2;
        } else if (m_lenientValues) {
            const qsizetype valueStart = pos;
            // The lenient value runs to the next white space and may take in a "/". For example,
            // `br x=1/` yields x = "1/" and stays an opening tag.
            while (pos < size && !isTagSpace(text[pos]))
                ++pos;
            value = text.sliced(valueStart, pos - valueStart).toByteArray();
        } else {
            return false;
        }
        tag.params.emplace_back(std::move(name), std::move(value));
    }

    // A "/" ends the attributes: only an opening tag may become an
    // empty-element tag, and only white space may follow.
    if (closing)
        return false;
    ++pos;
    skipSpace();
    // For example, "br /" and "br/ " become empty-element tags, while "br / x" fails.
    if (pos < size)
        return false;
    tag.kind = XMLEmptyElementTag;
    return true;
}

QByteArray XMLParser::GetAttribute(const XMLTagInfo& tag, QByteArrayView name)
{
    for (const auto& [key, value] : tag.params) {
        // The comparison is exact byte equality, with no trimming of either side.
        if (key == name)
            return value;
    }
    return {};
}

}

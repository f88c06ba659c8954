#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <utility>
#include <vector>

namespace folianto {

// Kinds of XMLToken.
enum XMLTokenKind : unsigned {
    XMLEnd = 0,         // end of text; never handed out as a token
    XMLWord = 1,        // a run of bytes outside the control range, without "<"
    XMLSpace = 2,       // one blank or tab
    XMLLineEnd = 3,     // CR, CR LF or a lone LF
    XMLTag = 4,         // the text between "<" and the next ">"
    XMLDeclaration = 5, // a tag whose text starts with "!" (comments, doctype)
};

struct XMLToken
{
    unsigned kind = XMLEnd;
    QByteArray text;
};

// Kinds of XMLTagInfo.
enum XMLTagKind : unsigned char {
    XMLOpeningTag = 1,
    XMLClosingTag = 2,
    XMLEmptyElementTag = 3,
};

struct XMLTagInfo
{
    QByteArray name;
    unsigned char kind = XMLOpeningTag;
    // As written, in order; values verbatim (no entity decoding). The count is
    // bounded by the tag text: every pair takes at least four of its bytes.
    std::vector<std::pair<QByteArray, QByteArray>> params;
};

// The reader of the server's control file. It is deliberately not a strict XML
// parser: the control files were written by hand for years and must keep
// working, so it reads words, blanks, line ends and tags one at a time and
// leaves the meaning to its caller. Bytes are taken as they come; decoding is
// the caller's business too.
class XMLParser
{
public:
    // Gets each control byte (below blank, other than tab, LF, CR) met
    // between tokens, with its offset in the text. Such bytes are skipped.
    using ControlCharHandler = std::function<void(unsigned char byte, qsizetype offset)>;

    // Copies the text. A zero byte ends the text, as it always did.
    void SetText(QByteArrayView text);
    // Rewinds and reads the first token; false at the end of the text.
    bool FirstToken(XMLToken& token);
    // False at the end of the text (token.kind is then XMLEnd). An
    // unterminated tag ends the text.
    bool NextToken(XMLToken& token);

    // Turns the text of a tag token into name, kind and attributes; false
    // when it is not a well-formed tag (unquoted values among others, unless
    // lenient values are switched on).
    bool ParseTag(QByteArrayView tagText, XMLTagInfo& tag) const;
    // The value of the first attribute of exactly this name (case counts);
    // empty when there is none.
    static QByteArray GetAttribute(const XMLTagInfo& tag, QByteArrayView name);

    void SetControlCharHandler(ControlCharHandler handler) { m_onControlChar = std::move(handler); }
    // Lets an attribute value stand without quotes, up to the next white
    // space. Off by default; the control file needs quotes.
    void SetLenientValues(bool lenient) { m_lenientValues = lenient; }
    bool LenientValues() const { return m_lenientValues; }

private:
    QByteArray m_text;
    qsizetype m_pos = 0;
    bool m_lenientValues = false;
    ControlCharHandler m_onControlChar;
};

}

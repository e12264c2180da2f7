/*
 * XML is fed to an event parser, and a recording delegate writes the callbacks down as short
 * strings, so that a test can compare the whole sequence with an expected list. The parser calls
 * the delegate during parse(), and the delegate may stop it there by aborting or by throwing.
 * Malformed or refused input ends with an error event after whatever was delivered before it,
 * while an abort ends without one. The cases also cover encodings, error positions and refused
 * entity declarations.
 */
#include "platform/base/XmlParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pf {
namespace {

using Events = std::vector<std::string>;

// Writes events down as text: "<a x=1 y=2>", "</a>", "'text'" (chunks of one text run joined),
// "begin", "end", "error: ...". Can abort at the n-th event (counting from 0, chunks one by one).
class Recorder : public XmlParserDelegate {
public:
    Events events;
    // Counts each foundCharacters() call, including those whose text is merged into one entry of
    // events.
    size_t chunks = 0;
    // The event count starts at 0, so -1 never matches and the parse runs through.
    int abortAt = -1;
    // Runs after the event is stored and before the abort check. It may throw, which is how a
    // failing delegate is played.
    std::function<void()> onEvent;

    void didStartDocument(XmlParser& p) override { add(p, "begin"); }
    void didEndDocument(XmlParser& p) override { add(p, "end"); }
    void didStartElement(XmlParser& p, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& atts) override {
        std::string e = "<" + name;
        for (const auto& [k, v] : atts) e += " " + k + "=" + v;
        add(p, e + ">");
    }
    void didEndElement(XmlParser& p, const std::string& name) override {
        add(p, "</" + name + ">");
    }
    void foundCharacters(XmlParser& p, std::string_view chunk) override {
        ++chunks;
        // A last entry that starts with a quote is a text run still open. The chunk goes in before
        // its closing quote, so 'a' followed by b becomes 'ab'.
        if (!events.empty() && events.back().front() == '\'') {
            events.back().insert(events.back().size() - 1, chunk);
            // A merged chunk adds no entry but still counts as an event, so abortAt can point into
            // the middle of a text run.
            countAndMaybeAbort(p);
        } else {
            add(p, "'" + std::string(chunk) + "'");
        }
    }
    // Bypasses add(), so reporting an error neither moves the count nor calls onEvent, and cannot
    // set off another abort or exception.
    void parseErrorOccurred(XmlParser&, const std::string& message) override {
        events.push_back("error: " + message);
    }

private:
    void add(XmlParser& p, std::string e) {
        events.push_back(std::move(e));
        countAndMaybeAbort(p);
    }
    void countAndMaybeAbort(XmlParser& p) {
        if (onEvent) onEvent();
        // Compares before incrementing: with abortAt at 2, the third callback is the one that
        // aborts. That event is already recorded by then.
        if (count_++ == abortAt) p.abortParsing();
    }
    int count_ = 0;
};

// Returns the events of a failed parse too, with the error as the last entry. Pass ok to learn
// whether the parse succeeded.
Events parseAll(const std::string& xml, bool* ok = nullptr) {
    XmlParser parser(xml);
    Recorder recorder;
    parser.setDelegate(&recorder);
    bool result = parser.parse();
    if (ok) *ok = result;
    return recorder.events;
}

TEST(XmlParserTest, DeliversElementsAttributesAndTextInDocumentOrder) {
    struct Case {
        std::string xml;
        Events expected;
    };
    // An empty element gives a start and an end event. The XML declaration and the line break
    // after it give none, while whitespace inside the root is delivered as text.
    const Case cases[] = {
        {"<r/>", {"begin", "<r>", "</r>", "end"}},
        {"<?xml version=\"1.0\"?>\n<r><a>x</a><b/></r>",
         {"begin", "<r>", "<a>", "'x'", "</a>", "<b>", "</b>", "</r>", "end"}},
        // Attributes as written, not sorted; quotes and entities resolved.
        {"<quote z='1' a=\"2\" m='&lt;&amp;&quot;'/>",
         {"begin", "<quote z=1 a=2 m=<&\">", "</quote>", "end"}},
        // Qualified names as written; namespace declarations are plain attributes.
        {"<ns:r xmlns:ns=\"urn:x\"><ns:e ns:k=\"v\"/></ns:r>",
         {"begin", "<ns:r xmlns:ns=urn:x>", "<ns:e ns:k=v>", "</ns:e>", "</ns:r>", "end"}},
        // Character and entity references, CDATA; comments and processing instructions vanish.
        {"<r>a&amp;b&#x4E2D;&#25991;<![CDATA[<not a tag>]]><!-- c --><?pi x?>z</r>",
         {"begin", "<r>", "'a&b中文<not a tag>z'", "</r>", "end"}},
        {"<r>\n  <k>line1\nline2</k>\n</r>",
         {"begin", "<r>", "'\n  '", "<k>", "'line1\nline2'", "</k>", "'\n'", "</r>", "end"}},
        // A plain DOCTYPE is neither loaded nor refused.
        {"<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\"><r>x</r>",
         {"begin", "<r>", "'x'", "</r>", "end"}},
        {"<!DOCTYPE r [<!ELEMENT r (#PCDATA)>]><r>x</r>", {"begin", "<r>", "'x'", "</r>", "end"}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(parseAll(c.xml, &ok), c.expected) << c.xml;
        EXPECT_TRUE(ok) << c.xml;
    }
}

TEST(XmlParserTest, TextMayArriveInChunksThatJoinToTheWhole) {
    XmlParser parser(std::string("<r>one\ntwo &amp; three\nfour</r>"));
    Recorder recorder;
    parser.setDelegate(&recorder);
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(recorder.events, (Events{"begin", "<r>", "'one\ntwo & three\nfour'", "</r>", "end"}));
    // The recorder joins the pieces into one entry, so only the chunk count shows that the text
    // came in several calls.
    EXPECT_GT(recorder.chunks, 1u);
}

TEST(XmlParserTest, DecodesTheDeclaredEncodingToUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const std::string chinese = "\xD6\xD0\xCE\xC4";  // 中文 in GBK
    // Wraps raw bytes in a document that names their encoding. The markup is plain ASCII, which
    // the encodings used here share.
    auto declared = [&](const char* encoding, const std::string& body) {
        return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?><r>" + body +
               "</r>";
    };
    // The UTF-16 case gives its length of 20 bytes explicitly, since the zero bytes in it would
    // otherwise end the string early: 2 for the byte order mark, 6 for the start tag, 4 for the
    // text and 8 for the end tag.
    const Case cases[] = {
        {"GBK", declared("GBK", chinese), "中文"},
        {"gb2312", declared("gb2312", chinese), "中文"},
        {"CP936", declared("CP936", chinese), "中文"},
        {"GB18030", declared("GB18030", chinese + "ab"), "中文ab"},
        // GBK beyond GB2312, and the single-byte euro sign of code page 936.
        {"GBK extension", declared("GBK", "\x81\x40\x80"), "丂€"},
        {"Latin-1", declared("ISO-8859-1", "caf\xE9"), "café"},
        {"UTF-8 default", "<r>中文</r>", "中文"},
        {"UTF-16LE with BOM", std::string("\xFF\xFE<\0r\0>\0\x2D\x4E\x87\x65<\0/\0r\0>\0", 20),
         "中文"},
    };
    for (const Case& c : cases) {
        bool ok = false;
        Events events = parseAll(c.bytes, &ok);
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(events, (Events{"begin", "<r>", "'" + c.text + "'", "</r>", "end"})) << c.what;
    }
}

TEST(XmlParserTest, RefusesUnknownEncodingsAndInvalidBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;  // a part of the error message
    };
    const Case cases[] = {
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>", "Shift_JIS"},
        {"EBCDIC", "<?xml version=\"1.0\" encoding=\"IBM037\"?><r/>", "IBM037"},
        {"bad GBK trail byte", "<?xml version=\"1.0\" encoding=\"GBK\"?><r>\xD6\x20</r>", ""},
        {"GBK 0xFF", "<?xml version=\"1.0\" encoding=\"GBK\"?><r>\xFF</r>", ""},
        // Four-byte GB18030 characters cannot be read.
        {"GB18030 four bytes",
         "<?xml version=\"1.0\" encoding=\"GB18030\"?><r>\x81\x30\x81\x30</r>", ""},
        {"bad UTF-8", "<r>\xC0\xAF</r>", ""},
    };
    for (const Case& c : cases) {
        XmlParser parser(c.bytes);
        Recorder recorder;
        parser.setDelegate(&recorder);
        EXPECT_FALSE(parser.parse()) << c.what;
        // A refused document is an error, not an abort, and callers can tell the two apart by this
        // flag.
        EXPECT_FALSE(parser.aborted()) << c.what;
        EXPECT_NE(parser.errorMessage().find(c.message), std::string::npos)
            << parser.errorMessage();
        // Stops here on an empty list, because back() on the next line needs an entry.
        ASSERT_FALSE(recorder.events.empty());
        EXPECT_EQ(recorder.events.back(), "error: " + parser.errorMessage()) << c.what;
    }
}

TEST(XmlParserTest, AbortingStopsEventsAtOnce) {
    const std::string xml = "<r><a/><b k=\"v\">text</b></r>";
    // The text has no line break or reference and arrives as one chunk, so positions in this list
    // match the recorder's event numbers.
    const Events all = {"begin", "<r>", "<a>", "</a>", "<b k=v>", "'text'", "</b>", "</r>", "end"};
    // Every event in turn, including the start of an empty element (after which expat would
    // still report its end) and the end of the document.
    for (int at = 0; at < static_cast<int>(all.size()); ++at) {
        XmlParser parser(xml);
        Recorder recorder;
        recorder.abortAt = at;
        parser.setDelegate(&recorder);
        EXPECT_FALSE(parser.parse()) << at;
        EXPECT_TRUE(parser.aborted()) << at;
        // The aborting event is the last one, with no error entry after it. Aborting at 2 leaves
        // begin, <r> and <a>, without the </a> that belongs to the same tag.
        EXPECT_EQ(recorder.events, Events(all.begin(), all.begin() + at + 1)) << at;
    }
}

TEST(XmlParserTest, AbortingInsideATextRunStopsItsOtherChunks) {
    XmlParser parser(std::string("<r>one\ntwo\nthree</r>"));
    Recorder recorder;
    // Counted from 0, so the first chunk is event 2.
    recorder.abortAt = 2;  // begin, <r>, first chunk
    parser.setDelegate(&recorder);
    EXPECT_FALSE(parser.parse());
    EXPECT_TRUE(parser.aborted());
    EXPECT_EQ(recorder.chunks, 1u);
    // The one text entry holds only the first chunk, as the rest of the run was dropped.
    EXPECT_EQ(recorder.events.size(), 3u);
}

TEST(XmlParserTest, ParsesAgainAfterAnAbort) {
    XmlParser parser(std::string("<r>x</r>"));
    Recorder first;
    first.abortAt = 1;
    parser.setDelegate(&first);
    EXPECT_FALSE(parser.parse());

    Recorder second;
    // The same parser is used again with a new delegate. parse() must start from the beginning of
    // the document and clear the aborted state left by the first run.
    parser.setDelegate(&second);
    EXPECT_TRUE(parser.parse());
    EXPECT_FALSE(parser.aborted());
    EXPECT_EQ(parser.errorMessage(), "");
    EXPECT_EQ(second.events, (Events{"begin", "<r>", "'x'", "</r>", "end"}));
}

TEST(XmlParserTest, MalformedDocumentsDeliverWhatCameBeforeTheError) {
    struct Case {
        const char* what;
        std::string xml;
        Events before;  // the events before the error report
        size_t line;
        size_t column;
        size_t offset;
    };
    const Case cases[] = {
        {"cut inside the third element",
         "<list>\n  <item>1</item>\n  <item>2</item>\n  <item>3",
         {"begin", "<list>", "'\n  '", "<item>", "'1'", "</item>", "'\n  '", "<item>", "'2'",
          "</item>", "'\n  '", "<item>", "'3'"},
         4,
         10,
         50},
        {"mismatched tag", "<r>\n<a></b>\n</r>", {"begin", "<r>", "'\n'", "<a>"}, 2, 6, 9},
        {"bad attribute", "<r a=1/>", {"begin"}, 1, 6, 5},
        {"two roots", "<a/><b/>", {"begin", "<a>", "</a>"}, 1, 5, 4},
        {"undefined entity", "<r>&x;</r>", {"begin", "<r>"}, 1, 4, 3},
        {"empty", "", {"begin"}, 1, 1, 0},
        {"blank", "  \n ", {"begin"}, 2, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlParser parser(c.xml);
        Recorder recorder;
        parser.setDelegate(&recorder);
        EXPECT_FALSE(parser.parse());
        EXPECT_FALSE(parser.aborted());
        EXPECT_FALSE(parser.errorMessage().empty());
        // The message is taken from the parser itself, so the test fixes where the error comes and
        // what precedes it, but not its wording.
        Events expected = c.before;
        expected.push_back("error: " + parser.errorMessage());
        EXPECT_EQ(recorder.events, expected);
        EXPECT_EQ(parser.errorLine(), c.line);
        EXPECT_EQ(parser.errorColumn(), c.column);
        EXPECT_EQ(parser.errorOffset(), c.offset);
    }
}

TEST(XmlParserTest, RefusesDocumentsThatReachOutsideThemselves) {
    // Ten levels of entities, each ten of the one below: 10^10 characters if expanded.
    std::string bomb = "<!DOCTYPE r [<!ENTITY e0 \"aaaaaaaaaa\">";
    // Each pass defines an entity as ten references to the one below. e0 has 10 characters, e1
    // would have 100, and e9 10^10.
    for (int level = 1; level < 10; ++level) {
        bomb += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) bomb += "&e" + std::to_string(level - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><r>&e9;</r>";
    struct Case {
        const char* what;
        std::string xml;
        const char* message;
    };
    // The declaration itself is refused, whether or not the entity is used and even if it is as
    // harmless as the internal one. The last case declares nothing and fails at the reference
    // instead.
    const Case cases[] = {
        {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
         "entity declarations are not allowed"},
        {"external parameter entity",
         "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><r/>",
         "entity declarations are not allowed"},
        {"internal entity", "<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>",
         "entity declarations are not allowed"},
        {"expansion bomb", bomb, "entity declarations are not allowed"},
        // With an external DTD (not loaded) an unknown entity could be declared there.
        {"entity of an unread DTD", "<!DOCTYPE r SYSTEM \"file:///etc/r.dtd\"><r>a&x;b</r>",
         "undeclared entity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlParser parser(c.xml);
        Recorder recorder;
        parser.setDelegate(&recorder);
        EXPECT_FALSE(parser.parse());
        EXPECT_NE(parser.errorMessage().find(c.message), std::string::npos)
            << parser.errorMessage();
        EXPECT_GE(parser.errorLine(), 1u);
        // The error entry is checked as well. "root:" would show that the password file had been
        // read, "aaaa" that an entity had been expanded, and "end" that the parse had run on to
        // the end.
        for (const std::string& e : recorder.events) {
            EXPECT_EQ(e.find("root:"), std::string::npos) << e;
            EXPECT_EQ(e.find("aaaa"), std::string::npos) << e;
            EXPECT_NE(e, "end");
        }
    }
}

TEST(XmlParserTest, ADelegateExceptionBecomesAnError) {
    XmlParser parser(std::string("<r><a/><b/></r>"));
    Recorder recorder;
    recorder.onEvent = [&] {
        // Throws from inside the callback for <a>, after that event was recorded.
        if (recorder.events.back() == "<a>") throw std::runtime_error("boom");
    };
    parser.setDelegate(&recorder);
    // parse() has to return normally here: it catches the exception, puts its text into the error
    // message and reports it to the delegate. Neither </a> nor <b> is delivered after that.
    EXPECT_FALSE(parser.parse());
    EXPECT_FALSE(parser.aborted());
    EXPECT_NE(parser.errorMessage().find("boom"), std::string::npos);
    EXPECT_EQ(recorder.events, (Events{"begin", "<r>", "<a>", "error: " + parser.errorMessage()}));
}

TEST(XmlParserTest, ParsesWithoutADelegate) {
    EXPECT_TRUE(XmlParser(std::string("<r><a/></r>")).parse());
    // Built from bytes instead of a string, with a root element that is never closed.
    XmlParser bad(Bytes{'<', 'r', '>'});
    EXPECT_FALSE(bad.parse());
    // The error position is kept in the parser, so it can be read even when no delegate was there
    // to be told.
    EXPECT_EQ(bad.errorLine(), 1u);
}

}  // namespace
}  // namespace pf

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Value.h"

namespace pf {

class XmlParser;

// Receives a parser's events. Every operation is optional.
class XmlParserDelegate {
public:
    virtual ~XmlParserDelegate() = default;
    virtual void didStartElement(
        XmlParser&, const std::string& /*name*/,
        const std::vector<std::pair<std::string, std::string>>& /*attributes*/) {}
    virtual void didEndElement(XmlParser&, const std::string& /*name*/) {}
    // Text in chunks: a run of text may arrive as several of them (split at line ends and entity
    // references, for instance); join them for the whole.
    virtual void foundCharacters(XmlParser&, std::string_view /*chunk*/) {}
    virtual void didStartDocument(XmlParser&) {}
    // Only after a whole well-formed document.
    virtual void didEndDocument(XmlParser&) {}
    // Once, when the document turns out malformed or refused; not after abortParsing().
    virtual void parseErrorOccurred(XmlParser&, const std::string& /*message*/) {}
};

// An event-driven XML reader over one document held in memory, run synchronously by parse() on
// the calling thread. Events come in document order; those before an error are delivered.
//
// Element names are qualified names as written (no namespace processing); attributes come in
// document order; all text is UTF-8. The document's own declaration names its encoding (UTF-8
// when none): UTF-8, UTF-16, ISO-8859-1, US-ASCII, and the Chinese GBK (also as GB2312 and CP936)
// and GB18030 (its one- and two-byte characters). The document is never allowed to reach outside
// itself: any entity declaration (which also rules out entity-expansion bombs), any external
// entity and any reference to an undeclared entity refuses it. A DOCTYPE without entity
// declarations is accepted and not loaded.
//
// The delegate's exceptions do not pass through the parser: one stops it with an error.
class XmlParser {
public:
    explicit XmlParser(Bytes data);
    explicit XmlParser(std::string data);
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // Borrowed; it must outlive parse().
    void setDelegate(XmlParserDelegate* delegate) { delegate_ = delegate; }

    // True only when the whole document was well-formed and the delegate did not abort. May be
    // called again, to parse the document anew.
    bool parse();
    // From inside an event: parsing stops at once, no further event is delivered, parse() returns
    // false and aborted() is true.
    void abortParsing();
    bool aborted() const { return aborted_; }

    // Why the last parse() failed, and where: line and column (counting characters) from 1, byte
    // offset from 0. Empty and zero after a success.
    const std::string& errorMessage() const { return errorMessage_; }
    size_t errorLine() const { return errorLine_; }
    size_t errorColumn() const { return errorColumn_; }
    size_t errorOffset() const { return errorOffset_; }

private:
    // The state of a running parse(), over the third-party reader.
    struct Run;

    Bytes data_;
    XmlParserDelegate* delegate_ = nullptr;
    Run* run_ = nullptr;
    bool aborted_ = false;
    std::string errorMessage_;
    size_t errorLine_ = 0;
    size_t errorColumn_ = 0;
    size_t errorOffset_ = 0;
};

}  // namespace pf

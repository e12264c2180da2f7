// Parses arbitrary bytes as XML with a delegate that aborts after a number of events taken from
// the input's last byte; no event may follow the abort, and the result must agree with the events.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/XmlParser.h"

namespace {

// Counter tallies the parser's callbacks, and the entry point then holds those tallies against the
// parser's result, abort flag, error text and offset. Document, element and text events all pass
// through count, which stops the parse at the chosen event and fails on any later one. Errors are
// tallied apart and do not move the abort point.
class Counter : public pf::XmlParserDelegate {
public:
    int abortAt = 0;  // 0: never
    int events = 0;
    int depth = 0;
    int ends = 0;
    int errors = 0;
    bool afterAbort = false;

    void didStartDocument(pf::XmlParser& p) override { count(p); }
    void didEndDocument(pf::XmlParser& p) override {
        ++ends;
        count(p);
    }
    void didStartElement(pf::XmlParser& p, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>&) override {
        if (name.empty()) std::abort();
        ++depth;
        count(p);
    }
    void didEndElement(pf::XmlParser& p, const std::string&) override {
        // A closing tag without an open element would take depth to -1.
        if (--depth < 0) std::abort();
        count(p);
    }
    void foundCharacters(pf::XmlParser& p, std::string_view chunk) override {
        if (chunk.empty() || depth == 0) std::abort();
        count(p);
    }
    void parseErrorOccurred(pf::XmlParser&, const std::string& message) override {
        if (message.empty()) std::abort();
        ++errors;
    }

private:
    void count(pf::XmlParser& p) {
        if (afterAbort) std::abort();
        // The counter rises before the comparison, so the first event is 1 and an abortAt of 0 is
        // not met.
        if (++events == abortAt) {
            // Set before the call, so an event raised from inside abortParsing would be caught as
            // well.
            afterAbort = true;
            p.abortParsing();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Counter counter;
    // A last byte of 130 gives 2 and stops at the second event; empty input has no last byte to
    // read.
    counter.abortAt = size > 0 ? data[size - 1] % 64 : 0;
    pf::XmlParser parser(std::string(reinterpret_cast<const char*>(data), size));
    parser.setDelegate(&counter);
    bool ok = parser.parse();

    if (ok && (counter.afterAbort || counter.ends != 1 || counter.depth != 0 || counter.errors))
        std::abort();
    if (counter.afterAbort != parser.aborted()) std::abort();
    if (!ok && !parser.aborted() && (counter.errors != 1 || parser.errorMessage().empty()))
        std::abort();
    if (parser.errorOffset() > size) std::abort();
    return 0;
}

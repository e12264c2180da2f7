#include "platform/base/XmlParser.h"

#include <expat.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace pf {

namespace {

// Expat takes its input in int-sized chunks.
constexpr size_t kChunkSize = size_t{16} << 20;

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The iconv name for a declared double-byte Chinese encoding, or nullptr. GB2312 documents are
// read as GBK, its superset: files labelled GB2312 routinely hold GBK characters.
const char* chineseEncoding(std::string_view name) {
    for (const char* gbk : {"GBK", "GB2312", "CP936", "MS936", "windows-936", "EUC-CN"}) {
        if (sameName(name, gbk)) return "GBK";
    }
    if (sameName(name, "GB18030")) return "GB18030";
    return nullptr;
}

// A converter for expat's unknown-encoding interface: single bytes are mapped once, two-byte
// characters (lead byte 0x81-0xFE) are converted through iconv as expat meets them. GB18030's
// four-byte characters cannot be described to expat (their length shows only in the second byte)
// and arrive as invalid characters.
struct DoubleByteDecoder {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);

    ~DoubleByteDecoder() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }

    int decode(const char* bytes, size_t length) {
        char* in = const_cast<char*>(bytes);
        unsigned char out[8] = {};
        char* outp = reinterpret_cast<char*>(out);
        size_t inLeft = length;
        size_t outLeft = sizeof out;
        size_t n = iconv(cd, &in, &inLeft, &outp, &outLeft);
        if (n == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            return -1;
        }
        uint32_t cp = out[0] | (out[1] << 8) | (out[2] << 16) | (uint32_t{out[3]} << 24);
        return cp > 0x10FFFF ? -1 : static_cast<int>(cp);
    }

    static int convert(void* data, const char* s) {
        return static_cast<DoubleByteDecoder*>(data)->decode(s, 2);
    }

    static void release(void* data) { delete static_cast<DoubleByteDecoder*>(data); }
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

}  // namespace

struct XmlParser::Run {
    XmlParser& owner;
    XML_Parser expat = nullptr;
    // No event is delivered once set: after abortParsing() or a refusal. Expat itself may still
    // call back after being stopped (the end of an empty element, the rest of a text run).
    bool stopped = false;
    // A refusal of ours, with where it happened; expat then only reports "aborted".
    std::string refusal;
    bool positioned = false;
    size_t line = 0;
    size_t column = 0;
    size_t offset = 0;

    explicit Run(XmlParser& parser) : owner(parser) {}
    ~Run() {
        if (expat) XML_ParserFree(expat);
    }

    static Run& of(void* userData) { return *static_cast<Run*>(userData); }

    void notePosition() {
        line = XML_GetCurrentLineNumber(expat);
        column = XML_GetCurrentColumnNumber(expat) + 1;
        XML_Index index = XML_GetCurrentByteIndex(expat);
        offset = index < 0 ? 0 : static_cast<size_t>(index);
    }

    void refuse(const char* message, const char* detail = "", const char* tail = "") noexcept {
        if (stopped) return;
        try {
            refusal = std::string(message) + detail + tail;
        } catch (...) {
            refusal.clear();  // out of memory: parse() reports a plain refusal
        }
        notePosition();
        positioned = true;
        stopped = true;
        XML_StopParser(expat, XML_FALSE);
    }

    // Delivers one event to the delegate, unless parsing has stopped; an exception from the
    // delegate becomes a refusal, since it must not unwind through expat.
    template <typename F>
    void deliver(F&& event) {
        if (stopped || !owner.delegate_) return;
        try {
            event(*owner.delegate_);
        } catch (const std::exception& e) {
            refuse("the delegate failed: ", e.what());
        } catch (...) {
            refuse("the delegate failed");
        }
    }

    static void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** atts) {
        Run& run = of(userData);
        run.deliver([&](XmlParserDelegate& d) {
            Attributes attributes;
            for (const XML_Char** a = atts; a && a[0]; a += 2) attributes.emplace_back(a[0], a[1]);
            d.didStartElement(run.owner, name, attributes);
        });
    }

    static void XMLCALL endElement(void* userData, const XML_Char* name) {
        Run& run = of(userData);
        run.deliver([&](XmlParserDelegate& d) { d.didEndElement(run.owner, name); });
    }

    static void XMLCALL characters(void* userData, const XML_Char* s, int length) {
        Run& run = of(userData);
        run.deliver([&](XmlParserDelegate& d) {
            d.foundCharacters(run.owner, std::string_view(s, static_cast<size_t>(length)));
        });
    }

    static void XMLCALL entityDeclaration(void* userData, const XML_Char*, int, const XML_Char*,
                                          int, const XML_Char*, const XML_Char*, const XML_Char*,
                                          const XML_Char*) {
        of(userData).refuse("entity declarations are not allowed");
    }

    static void XMLCALL skippedEntity(void* userData, const XML_Char* name, int) {
        of(userData).refuse("reference to the undeclared entity \"", name, "\"");
    }

    static int XMLCALL externalEntity(XML_Parser parser, const XML_Char*, const XML_Char*,
                                      const XML_Char*, const XML_Char*) {
        // The handler's argument is the parser; its user data is this run.
        of(XML_GetUserData(parser)).refuse("external entities are not allowed");
        return XML_STATUS_ERROR;
    }

    static int XMLCALL unknownEncoding(void* data, const XML_Char* name, XML_Encoding* info) {
        Run& run = of(data);
        const char* source = chineseEncoding(name ? name : "");
        if (!source) {
            try {
                run.refusal = std::string("unsupported encoding \"") + (name ? name : "") + "\"";
            } catch (...) {
                run.refusal = "unsupported encoding";
            }
            return XML_STATUS_ERROR;
        }
        auto* decoder = new (std::nothrow) DoubleByteDecoder();
        if (!decoder) return XML_STATUS_ERROR;
        decoder->cd = iconv_open("UTF-32LE", source);
        if (decoder->cd == reinterpret_cast<iconv_t>(-1)) {
            delete decoder;
            run.refusal = "the encoding cannot be converted on this system";
            return XML_STATUS_ERROR;
        }
        for (int b = 0; b < 0x80; ++b) info->map[b] = b;
        for (int b = 0x80; b < 0x100; ++b) {
            if (b >= 0x81 && b <= 0xFE) {
                info->map[b] = -2;
            } else {
                char byte = static_cast<char>(b);
                info->map[b] = decoder->decode(&byte, 1);
            }
        }
        info->data = decoder;
        info->convert = &DoubleByteDecoder::convert;
        info->release = &DoubleByteDecoder::release;
        return XML_STATUS_OK;
    }
};

XmlParser::XmlParser(Bytes data) : data_(std::move(data)) {}

XmlParser::XmlParser(std::string data) : data_(data.begin(), data.end()) {}

XmlParser::~XmlParser() = default;

void XmlParser::abortParsing() {
    if (!run_ || run_->stopped) {
        if (run_) aborted_ = true;
        return;
    }
    aborted_ = true;
    run_->stopped = true;
    run_->notePosition();
    XML_StopParser(run_->expat, XML_FALSE);
}

bool XmlParser::parse() {
    if (run_) return false;  // called from inside its own event
    aborted_ = false;
    errorMessage_.clear();
    errorLine_ = errorColumn_ = errorOffset_ = 0;

    Run run(*this);
    run.expat = XML_ParserCreate(nullptr);
    if (!run.expat) {
        errorMessage_ = "out of memory";
        return false;
    }
    XML_Parser p = run.expat;
    XML_SetUserData(p, &run);
    XML_SetElementHandler(p, &Run::startElement, &Run::endElement);
    XML_SetCharacterDataHandler(p, &Run::characters);
    XML_SetEntityDeclHandler(p, &Run::entityDeclaration);
    XML_SetSkippedEntityHandler(p, &Run::skippedEntity);
    XML_SetExternalEntityRefHandler(p, &Run::externalEntity);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetUnknownEncodingHandler(p, &Run::unknownEncoding, &run);

    run_ = &run;
    struct Clear {
        Run*& run;
        ~Clear() { run = nullptr; }
    } clear{run_};

    run.deliver([&](XmlParserDelegate& d) { d.didStartDocument(*this); });

    bool ok = !run.stopped;
    const char* bytes = data_.empty() ? "" : reinterpret_cast<const char*>(data_.data());
    size_t left = data_.size();
    while (ok) {
        size_t n = std::min(left, kChunkSize);
        bool last = n == left;
        ok = XML_Parse(p, bytes, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
        bytes += n;
        left -= n;
        if (last) break;
    }
    if (ok && !run.stopped) {
        run.deliver([&](XmlParserDelegate& d) { d.didEndDocument(*this); });
        if (!aborted_ && run.refusal.empty()) return true;
    }

    if (aborted_) {
        errorMessage_ = "parsing aborted";
        errorLine_ = run.line;
        errorColumn_ = run.column;
        errorOffset_ = run.offset;
        return false;
    }
    if (run.positioned) {
        errorMessage_ = run.refusal.empty() ? "document refused" : run.refusal;
        errorLine_ = run.line;
        errorColumn_ = run.column;
        errorOffset_ = run.offset;
    } else {
        // Expat's own error, or a refusal made where no position was at hand (an encoding).
        const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(p));
        errorMessage_ = !run.refusal.empty() ? run.refusal : (text ? text : "malformed document");
        run.notePosition();
        errorLine_ = run.line;
        errorColumn_ = run.column;
        errorOffset_ = run.offset;
    }
    run.stopped = true;
    if (delegate_) {
        try {
            delegate_->parseErrorOccurred(*this, errorMessage_);
        } catch (...) {
            // Reported already; the delegate's trouble with the report changes nothing.
        }
    }
    return false;
}

}  // namespace pf

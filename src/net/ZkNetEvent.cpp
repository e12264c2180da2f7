/*
 * Turns requests into framed bytes and received bytes back into events. A factory fills the
 * message's tags, the caller may add reserved pairs or a quote subscription, and pack() then
 * writes those pairs into tag 69 and frames the message. Reading runs the other way: the header is
 * checked, the message unpacked, and a failure is kept in the event instead of being thrown. The
 * process-wide id counter is the only state that events share.
 */
#include "net/ZkNetEvent.h"

#include <algorithm>
#include <limits>

#include "platform/base/Text.h"

namespace {
std::atomic<int32_t> gNextEventId{ZkNetEvent::kFirstEventId};

// Room for a request or a short answer, so that packing one does not grow its buffer step by step
// from nothing; a larger message grows from there.
constexpr int32_t kFrameStartBytes = 256;

// The length field has 24 bits, so a body above 0xFFFFFF bytes gives an empty result rather than a
// header with a cut length.
ZkByteData frame(const ZkEsbMessage& message, pf::StringEncoding charset) {
    ZkByteData body = ZkByteData::initWithSize(kFrameStartBytes);
    message.pack_CharSet(body, charset);
    if (body.getDatalen() > 0xFFFFFF) return ZkByteData::initWithSize(0);
    ZkByteData out = ZkByteData::initWithSize(body.getDatalen() + 4);
    uint8_t head[4];
    ZkNetEvent::writeHead(head, static_cast<uint32_t>(body.getDatalen()));
    out.append_count(head, 4);
    out.append_count(body.data(), body.getDatalen());
    return out;
}
}  // namespace

int32_t ZkNetEvent::nextEventId() {
    for (;;) {
        int32_t id = gNextEventId.fetch_add(1);
        // Past INT32_MAX the atomic wraps to negative values, which are skipped. The exchange
        // succeeds only if no other thread has moved the counter since; otherwise the loop draws
        // again.
        if (id > 0) return id;
        // After two billion requests the counter starts over; 0 is the mark of a push.
        int32_t expected = id + 1;
        gNextEventId.compare_exchange_strong(expected, kFirstEventId);
    }
}

std::shared_ptr<ZkNetEvent> ZkNetEvent::initWithPacketObject(ZkIBizPacket* packet) {
    auto e = std::make_shared<ZkNetEvent>();
    e->timeOut_ = 0;
    e->setEventID(nextEventId());
    // A null packet still gives an event, holding nothing but its id.
    if (!packet) return e;
    e->setSubSystemNo(packet->getSubSystemNo());
    e->setFunctionId(packet->getFunctionId());
    if (auto body = packet->pack()) e->message_.setRawDataTag_value(kTagBody, std::move(body));
    // A packet that answers pairs but returns null still gets tag 70, packed from an empty map.
    if (packet->answersTradeNvDic()) {
        const auto* pairs = packet->getTradeNvDic();
        e->setTradeNVpairs(pairs ? *pairs : std::map<std::string, std::string>{});
    }
    return e;
}

std::shared_ptr<ZkNetEvent> ZkNetEvent::initWithData_FuncId_DataBuf(
    int32_t subSystemNo, int32_t functionId, std::shared_ptr<ZkByteData> body) {
    return initWithData_FuncId_DataBuf_CharSet(subSystemNo, functionId, std::move(body),
                                               pf::kEncodingUtf8);
}

std::shared_ptr<ZkNetEvent> ZkNetEvent::initWithData_FuncId_DataBuf_CharSet(
    int32_t subSystemNo, int32_t functionId, std::shared_ptr<ZkByteData> body,
    pf::StringEncoding charset) {
    auto e = std::make_shared<ZkNetEvent>();
    // The charset is stored first because pack() encodes the message and the reserved pairs with
    // it.
    e->charset_ = charset;
    e->setEventID(nextEventId());
    e->setSubSystemNo(subSystemNo);
    e->setFunctionId(functionId);
    if (body) {
        e->message_.setRawDataTag_value(kTagBody, std::move(body));
    } else {
        // This flag makes pack() leave out the subscription pair.
        e->authentication_ = true;
    }
    return e;
}

// The length goes out high byte first, led by the XOR of its three bytes: 300 is 0x00012C, so the
// header is 2D 00 01 2C.
void ZkNetEvent::writeHead(uint8_t head[4], uint32_t n) {
    head[1] = static_cast<uint8_t>((n >> 16) & 0xFF);
    head[2] = static_cast<uint8_t>((n >> 8) & 0xFF);
    head[3] = static_cast<uint8_t>(n & 0xFF);
    head[0] = head[1] ^ head[2] ^ head[3];
}

// Undoes writeHead: 2D 00 01 2C passes the XOR test and gives 300. An announced length of zero
// cannot be told from a bad header, as both return 0.
int32_t ZkNetEvent::checkHeadAvailable(const uint8_t* b, int32_t count) {
    if (!b || count < 4) return 0;
    if ((b[1] ^ b[2] ^ b[3]) != b[0]) return 0;
    return (static_cast<int32_t>(b[1]) << 16) | (static_cast<int32_t>(b[2]) << 8) | b[3];
}

int32_t ZkNetEvent::checkHeadAvailable(const ZkByteData& bytes) {
    return checkHeadAvailable(bytes.data(), bytes.getDatalen());
}

std::shared_ptr<ZkNetEvent> ZkNetEvent::initWithDataStream_WithHead(const ZkByteData& bytes,
                                                                    bool withHead) {
    return initWithDataStream_WithHead(bytes.view(), withHead);
}

std::shared_ptr<ZkNetEvent> ZkNetEvent::initWithDataStream_WithHead(std::string_view bytes,
                                                                    bool withHead) {
    auto e = std::make_shared<ZkNetEvent>();
    bool ok = true;
    if (withHead) {
        int32_t length =
            checkHeadAvailable(reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<int32_t>(std::min<size_t>(bytes.size(), 4)));
        if (length <= 0) {
            e->readError_ = ZkReadError{"frame header is not valid", 0};
            return e;
        }
        // The subtraction cannot wrap, because a positive length means at least 4 bytes were
        // there. With 10 bytes and an announced 7, 7 > 6 is an error; bytes beyond the announced
        // length are ignored.
        if (static_cast<size_t>(length) > bytes.size() - 4) {
            e->readError_ = ZkReadError{"frame shorter than its header says", 0};
            return e;
        }
        ok = e->message_.unpack_CharSet(bytes.substr(4, static_cast<size_t>(length)), e->charset_);
    } else {
        ok = e->message_.unpack_CharSet(bytes, e->charset_);
    }
    if (!ok && e->message_.readError()) {
        ZkReadError err = *e->message_.readError();
        // The message was read from after the header, so its offset is moved to count from the
        // start of the frame.
        if (withHead) err.offset += 4;
        e->readError_ = err;
    }
    const auto& received = e->message_.mobileReservedDict();
    // Copied into the event's own pairs because pack() rebuilds tag 69 from those alone.
    if (auto it = received.find("vtk"); it != received.end()) e->reserved_["vtk"] = it->second;
    return e;
}

void ZkNetEvent::setMessageBody_charSet(std::shared_ptr<ZkByteData> body,
                                        pf::StringEncoding charset) {
    charset_ = charset;
    message_.setRawDataTag_value(kTagBody, std::move(body));
}

// Packs at once with the current charset_, so a charset set later does not re-encode these pairs.
void ZkNetEvent::setTradeNVpairs(const std::map<std::string, std::string>& pairs) {
    message_.setRawDataTag_value(
        kTagTradePairs, std::make_shared<ZkByteData>(ZkEsbMessage::packPairs(pairs, charset_)));
}

void ZkNetEvent::setResveredData_forKey(const std::optional<std::string>& value,
                                        const std::string& key) {
    if (value) {
        reserved_[key] = *value;
    } else {
        reserved_.erase(key);
    }
}

std::string ZkNetEvent::getReservedData(const std::string& key) const {
    if (auto it = reserved_.find(key); it != reserved_.end()) return it->second;
    const auto& received = message_.mobileReservedDict();
    if (auto it = received.find(key); it != received.end()) return it->second;
    return {};
}

// Both lists are cleared first, so an event holds codes for one type at most; a type other than 0
// or 1 leaves it with none.
void ZkNetEvent::subscribeQuote_StockCodes(int32_t type, const std::vector<std::string>& codes) {
    realtimeCodes_.reset();
    capitalFlowCodes_.reset();
    if (type == 0) {
        realtimeCodes_ = codes;
        unsubscribeRealtime_ = false;
    } else if (type == 1) {
        capitalFlowCodes_ = codes;
        unsubscribeCapitalFlow_ = false;
    }
}

void ZkNetEvent::unsubscribeQuote(int32_t type) {
    if (type == 0) {
        unsubscribeRealtime_ = true;
        unsubscribeCapitalFlow_ = false;
    } else if (type == 1) {
        unsubscribeCapitalFlow_ = true;
        unsubscribeRealtime_ = false;
    }
}

// Falls back to the id that subscriptionPair() records, which stays 0 until an event with codes
// has been packed.
int32_t ZkNetEvent::getAutoPushFunctionId() const {
    int32_t f = getFunctionId();
    return f != 0 ? f : pushFunctionId_;
}

// Unsubscribing outranks any list. Codes A and B give "101-A,B#" for type 0 and "105-A,B" for type
// 1. No list at all gives nullopt, so pack() leaves key "1" alone, whereas an empty list gives an
// empty value for it.
std::optional<std::string> ZkNetEvent::subscriptionPair() {
    if (unsubscribeRealtime_) return "101";
    if (unsubscribeCapitalFlow_) return "105";
    if (!realtimeCodes_ && !capitalFlowCodes_) return std::nullopt;
    auto joined = [](const std::vector<std::string>& codes) {
        std::string s;
        for (size_t i = 0; i < codes.size(); ++i) s += (i ? "," : "") + codes[i];
        return s;
    };
    if (realtimeCodes_ && !realtimeCodes_->empty()) {
        pushFunctionId_ = 101;
        return "101-" + joined(*realtimeCodes_) + "#";
    }
    if (capitalFlowCodes_ && !capitalFlowCodes_->empty()) {
        pushFunctionId_ = 105;
        return "105-" + joined(*capitalFlowCodes_);
    }
    return std::string();
}

ZkByteData ZkNetEvent::pack() {
    if (!authentication_) {
        if (auto pair = subscriptionPair()) reserved_["1"] = *pair;
    }
    // Tag 69 is replaced on every call, so a body stored with setMobileReserved does not outlast
    // packing.
    message_.setRawDataTag_value(
        kTagReserved, std::make_shared<ZkByteData>(ZkEsbMessage::packPairs(reserved_, charset_)));
    return frame(message_, charset_);
}

ZkCMPPacket::ZkCMPPacket() {
    // Tag "5" is the function id's tag in ZkNetEvent; here it is set as text.
    message_.setStringTag_value("5", std::string("33"));
}

// Changes nothing in the message, so one object can be packed again for each sending.
ZkByteData ZkCMPPacket::pack() const {
    return frame(message_, pf::kEncodingUtf8);
}

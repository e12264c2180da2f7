#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkAnswerBounds.h"
#include "net/ZkByteData.h"
#include "net/ZkCommonBizPacket.h"
#include "net/ZkEsbMessage.h"
#include "platform/base/Object.h"

// The envelope of one request or answer: its message's tags given their meaning, the reserved
// pairs (tag 69), the push subscription, and the 4-byte frame around the packed message. Built
// and read on one thread at a time.
class ZkNetEvent : public pf::Object {
public:
    // Received frames announce at most this many bytes after the header.
    static constexpr int32_t kMaxFrameBody = ZkAnswerBounds::kMaxFrameBody;
    static constexpr int32_t kFirstEventId = 500;

    // Tags.
    static constexpr const char* kTagSubSystem = "4";
    static constexpr const char* kTagFunctionId = "5";
    static constexpr const char* kTagBranchNo = "6";
    static constexpr const char* kTagReturnCode = "7";
    static constexpr const char* kTagBody = "8";
    static constexpr const char* kTagEventId = "11";
    static constexpr const char* kTagSenderId = "12";
    static constexpr const char* kTagErrorNo = "19";
    static constexpr const char* kTagErrorInfo = "20";
    static constexpr const char* kTagCompress = "43";
    static constexpr const char* kTagSystemNo = "46";
    static constexpr const char* kTagReserved = "69";
    static constexpr const char* kTagTradePairs = "70";

    // init: an empty event (event id 0), used for push subscriptions and error events.
    // Given, not defaulted, so that making an event does not first zero its message's node
    // buffer.
    ZkNetEvent() {}
    static std::shared_ptr<ZkNetEvent> init() { return std::make_shared<ZkNetEvent>(); }
    // A request from a packet: the next event id, sub-system, function id, body and trade pairs.
    static std::shared_ptr<ZkNetEvent> initWithPacketObject(ZkIBizPacket* packet);
    // A request from its parts; without a body it is the connect authentication.
    static std::shared_ptr<ZkNetEvent> initWithData_FuncId_DataBuf(
        int32_t subSystemNo, int32_t functionId, std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkNetEvent> initWithData_FuncId_DataBuf_CharSet(
        int32_t subSystemNo, int32_t functionId, std::shared_ptr<ZkByteData> body,
        pf::StringEncoding charset);
    // A received frame (withHead) or message. Always gives an event; readError() tells whether
    // the bytes read whole.
    static std::shared_ptr<ZkNetEvent> initWithDataStream_WithHead(const ZkByteData& bytes,
                                                                   bool withHead);
    // The same from bytes the caller holds for the call.
    static std::shared_ptr<ZkNetEvent> initWithDataStream_WithHead(std::string_view bytes,
                                                                   bool withHead);
    // The body length a frame header announces; 0 for fewer than 4 bytes or a wrong check byte.
    static int32_t checkHeadAvailable(const ZkByteData& bytes);
    static int32_t checkHeadAvailable(const uint8_t* bytes, int32_t count);
    // The 4-byte header of a body of n bytes.
    static void writeHead(uint8_t head[4], uint32_t n);

    ZkEsbMessage& message() { return message_; }
    const ZkEsbMessage& message() const { return message_; }
    const std::optional<ZkReadError>& readError() const { return readError_; }

    int32_t getSubSystemNo() const { return message_.getIntegerTag(kTagSubSystem); }
    void setSubSystemNo(int32_t v) { message_.setIntegerTag_Value(kTagSubSystem, v); }
    int32_t getFunctionId() const { return message_.getIntegerTag(kTagFunctionId); }
    void setFunctionId(int32_t v) { message_.setIntegerTag_Value(kTagFunctionId, v); }
    int32_t getBranchNo() const { return message_.getIntegerTag(kTagBranchNo); }
    void setBranchNo(int32_t v) { message_.setIntegerTag_Value(kTagBranchNo, v); }
    int32_t getReturnCode() const { return message_.getIntegerTag(kTagReturnCode); }
    int32_t getRetunCode() const { return getReturnCode(); }
    void setRetunCode(int32_t v) { message_.setIntegerTag_Value(kTagReturnCode, v); }
    int32_t getEventID() const { return message_.getIntegerTag(kTagEventId); }
    void setEventID(int32_t v) { message_.setIntegerTag_Value(kTagEventId, v); }
    int32_t getSenderId() const { return message_.getIntegerTag(kTagSenderId); }
    void setSenderId(int32_t v) { message_.setIntegerTag_Value(kTagSenderId, v); }
    int32_t getErrorNO() const { return message_.getIntegerTag(kTagErrorNo); }
    void setErrorNO(int32_t v) { message_.setIntegerTag_Value(kTagErrorNo, v); }
    std::string getErrorInfo() const { return message_.getStringTag(kTagErrorInfo).value_or(""); }
    void setErrorInfo(const std::optional<std::string>& v) {
        message_.setStringTag_value(kTagErrorInfo, v);
    }
    int32_t getCompressId() const { return message_.getIntegerTag(kTagCompress); }
    void setCompressId(int32_t v) { message_.setIntegerTag_Value(kTagCompress, v); }
    int32_t getSystemNo() const { return message_.getIntegerTag(kTagSystemNo); }
    void setSystemNo(int32_t v) { message_.setIntegerTag_Value(kTagSystemNo, v); }
    // Tags 1 and 2 belong to the pair encoding; nothing in the client sets them.
    int32_t getRawDataLength() const { return message_.getIntegerTag("1"); }
    void setRawDataLength(int32_t v) { message_.setIntegerTag_Value("1", v); }
    int32_t getArrayLen() const { return message_.getIntegerTag("2"); }
    void setArrayLen(int32_t v) { message_.setIntegerTag_Value("2", v); }
    int32_t getSafeType() const { return 0; }
    void setSafeType(int32_t) {}

    // The body as the message holds it; a caller that keeps it past the event takes a copy.
    const std::shared_ptr<ZkByteData>& getMessageBody() const { return message_.body(); }
    void setMessageBody_charSet(std::shared_ptr<ZkByteData> body, pf::StringEncoding charset);
    std::shared_ptr<ZkByteData> getMobileReservedBody() const {
        return message_.getRawDataTag(kTagReserved);
    }
    void setMobileReserved(std::shared_ptr<ZkByteData> body) {
        message_.setRawDataTag_value(kTagReserved, std::move(body));
    }
    void setTradeNVpairs(const std::map<std::string, std::string>& pairs);

    int32_t getTimeOut() const { return timeOut_; }
    void setTimeOut(int32_t milliseconds) { timeOut_ = milliseconds; }
    pf::StringEncoding charset() const { return charset_; }
    bool isAuthentication() const { return authentication_; }

    // Reserved pairs. The Value setters ignore an absent value; setToken and
    // setResveredData_forKey remove the key then.
    void setToken(const std::optional<std::string>& token) { setResveredData_forKey(token, "vtk"); }
    std::string getToken() const { return getReservedData("vtk"); }
    void setMarkIdValue(const std::optional<std::string>& v) { setIfPresent("markid", v); }
    std::string getMarkIdValue() const { return getReservedData("markid"); }
    void setClientVersionValue(const std::optional<std::string>& v) {
        setIfPresent("clientVersion", v);
    }
    void setClientTypeValue(const std::optional<std::string>& v) { setIfPresent("clientType", v); }
    void setClientUnquieValue(const std::optional<std::string>& v) {
        setIfPresent("clientUnique", v);
    }
    void setResveredData_forKey(const std::optional<std::string>& value, const std::string& key);
    // The event's own pairs first, then those of a received message; "" when neither has it.
    std::string getReservedData(const std::string& key) const;
    const std::map<std::string, std::string>& reservedPairs() const { return reserved_; }

    // Push subscription.
    void subscribeQuote_StockCodes(int32_t type, const std::vector<std::string>& codes);
    void unsubscribeQuote() { unsubscribeRealtime_ = true; }
    void unsubscribeQuote(int32_t type);
    int32_t getAutoPushFunctionId() const;
    // Stored, never sent.
    void subscribeInfo_ServiceNOs(const std::vector<std::string>& serviceNos) {
        infoServiceNos_ = serviceNos;
    }
    void unsubscribeInfo() { unsubscribeInfo_ = true; }
    void addInfoSubscibeField(const std::string& field) { infoFields_.push_back(field); }

    // The frame: header and packed message. Empty when the message is too long to frame.
    ZkByteData pack();

    // The next event id of the process (500, 501, …; never 0).
    static int32_t nextEventId();

private:
    void setIfPresent(const std::string& key, const std::optional<std::string>& v) {
        if (v) reserved_[key] = *v;
    }
    std::optional<std::string> subscriptionPair();

    ZkEsbMessage message_;
    pf::StringEncoding charset_ = pf::kEncodingUtf8;
    int32_t timeOut_ = 0;
    std::map<std::string, std::string> reserved_;
    std::optional<std::vector<std::string>> realtimeCodes_;
    std::optional<std::vector<std::string>> capitalFlowCodes_;
    bool unsubscribeRealtime_ = false;
    bool unsubscribeCapitalFlow_ = false;
    int32_t pushFunctionId_ = 0;
    bool authentication_ = false;
    std::vector<std::string> infoServiceNos_;
    std::vector<std::string> infoFields_;
    bool unsubscribeInfo_ = false;
    std::optional<ZkReadError> readError_;
};

// The keep-alive message: one text pair, function id 33, framed like an event.
class ZkCMPPacket {
public:
    static constexpr int32_t kFunctionId = 33;
    ZkCMPPacket();
    ZkByteData pack() const;

private:
    ZkEsbMessage message_;
};

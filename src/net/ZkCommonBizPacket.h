#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "platform/base/StringEncoding.h"

// What the envelope needs of a packet.
class ZkIBizPacket {
public:
    virtual ~ZkIBizPacket() = default;
    virtual int32_t getSystemNo() const = 0;
    virtual int32_t getSubSystemNo() const = 0;
    virtual int32_t getFunctionId() const = 0;
    virtual std::shared_ptr<ZkByteData> getRawContent() const = 0;
    // The body bytes, or none.
    virtual std::shared_ptr<ZkByteData> pack() = 0;
    virtual bool unpack(const std::shared_ptr<ZkByteData>& bytes) = 0;
    virtual pf::StringEncoding getCharset() const = 0;
    // Whether the packet offers trade name/value pairs (tag 70), and the pairs (none: nullptr).
    virtual bool answersTradeNvDic() const { return false; }
    virtual const std::map<std::string, std::string>* getTradeNvDic() const { return nullptr; }
};

// The root of every packet: its server sub-system, function id and the received body.
class ZkCommonBizPacket : public pf::Object, public ZkIBizPacket {
public:
    // initWithSubSysNo_funId
    ZkCommonBizPacket(int32_t subSystemNo, int32_t functionId)
        : subSystemNo_(subSystemNo), functionId_(functionId) {}
    // initWithStream: holds a received body; sub-system and function id stay 0.
    explicit ZkCommonBizPacket(std::shared_ptr<ZkByteData> body) : rawContent_(std::move(body)) {}

    int32_t getSystemNo() const override { return systemNo_; }
    int32_t getSubSystemNo() const override { return subSystemNo_; }
    int32_t getFunctionId() const override { return functionId_; }
    std::shared_ptr<ZkByteData> getRawContent() const override { return rawContent_; }
    pf::StringEncoding getCharset() const override { return charset_; }
    virtual void setCharset(pf::StringEncoding charset) { charset_ = charset; }
    void setCompanyNO(int32_t companyNo) { companyNo_ = companyNo; }
    int32_t companyNO() const { return companyNo_; }

    // Nothing creates the pair map, so adding does nothing and every request carries an empty
    // tag 70.
    void addTradeNvData_withKey(const std::string&, const std::string&) {}
    bool answersTradeNvDic() const override { return true; }
    const std::map<std::string, std::string>* getTradeNvDic() const override { return nullptr; }

    std::shared_ptr<ZkByteData> pack() override { return nullptr; }
    bool unpack(const std::shared_ptr<ZkByteData>&) override { return false; }

    static bool isQuotePacket(int32_t subSystemNo) {
        return subSystemNo >= 107 && subSystemNo <= 109;
    }

protected:
    void setIds(int32_t subSystemNo, int32_t functionId) {
        subSystemNo_ = subSystemNo;
        functionId_ = functionId;
    }

private:
    int32_t systemNo_ = 0;
    int32_t companyNo_ = 0;
    int32_t subSystemNo_ = 0;
    int32_t functionId_ = 0;
    std::shared_ptr<ZkByteData> rawContent_;
    pf::StringEncoding charset_ = pf::kEncodingUtf8;
};

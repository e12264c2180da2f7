#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"

// A decoded field value: nothing (an id that is not decoded), a 32-bit integer, a 16-bit integer,
// a float, a text or a code record.
using ZkQuoteFieldValue =
    std::variant<std::monostate, int32_t, int16_t, float, std::string, std::shared_ptr<ZkCodeInfo>>;

// One value of a field answer, and the table of field widths and decodings by field id.
// Main thread.
class ZkQuoteFieldBean : public pf::Object {
public:
    // How a field id travels and what it decodes to.
    enum class Kind { kUndecoded, kText, kInt32, kFloat, kInt16, kCodeInfo };

    static constexpr int32_t kNameField = 1;
    static constexpr int32_t kPrefixed = -1;

    // The width in bytes of a field id's value; kPrefixed for a value that carries its length in
    // a leading byte (every id outside 1 to 116 among them).
    static int32_t getSizeByType(int32_t fieldId);
    static Kind getKindByType(int32_t fieldId);
    // The value that the bytes of a field id spell; nothing for an undecoded id, for bytes of the
    // wrong length, and for a text that is not valid UTF-8.
    static ZkQuoteFieldValue getNumberByType_ByteData_length(int32_t fieldId, const uint8_t* bytes,
                                                             int32_t length);
    // Appends the wire form of a value for a field id (the length byte first for a prefixed id; a
    // text longer than 255 bytes is cut). A value of the wrong kind is written as zeros, or as an
    // empty prefixed value.
    static void writeValue(ZkByteData& out, int32_t fieldId, const ZkQuoteFieldValue& value);

    ZkQuoteFieldBean() = default;
    // initWidthType_Data: the name (id 1) is kept as the bean's text, every other value as its
    // data.
    ZkQuoteFieldBean(int32_t fieldId, ZkQuoteFieldValue value);
    static std::shared_ptr<ZkQuoteFieldBean> initWidthType_Data(int32_t fieldId,
                                                                ZkQuoteFieldValue value) {
        return std::make_shared<ZkQuoteFieldBean>(fieldId, std::move(value));
    }

    const ZkQuoteFieldValue& getNumberData() const { return fieldData_; }
    const std::optional<std::string>& getStringData() const { return stringData_; }

    // The value as a number: integers as they are, a float cut toward zero (saturating), a text
    // by its leading number, nothing and code records 0.
    int32_t intValue() const;
    float floatValue() const;

private:
    ZkQuoteFieldValue fieldData_;
    std::optional<std::string> stringData_;
};

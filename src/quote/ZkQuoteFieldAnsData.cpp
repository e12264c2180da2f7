/*
 * Turns a field answer into a lookup by security code and field id, and encodes such answers. The
 * id list at the front is the only description of the layout: the constructor walks it again for
 * each security to learn how wide the next value is. The getters then search the finished map
 * through getBean, and a missing security or field ends as 0 or no text.
 */
#include "quote/ZkQuoteFieldAnsData.h"

#include "quote/ZkQuoteCodec.h"

ZkQuoteFieldAnsData::ZkQuoteFieldAnsData(std::shared_ptr<ZkByteData> stream)
    : ZkAnswerData(std::move(stream)) {
    // The base class has already dealt with the head; after an error there the record is left
    // empty.
    if (getError() != 0) return;
    ZkByteData& in = *getStream();
    const int16_t count = ZkQuoteCodec::getI16(in);
    for (int16_t i = 0; i < count && in.getUReadCount() > 0; ++i) {
        fieldIds_.push_back(ZkQuoteCodec::getU8(in));
    }
    // Without the full id list the value widths are unknown, so no security can be read. A count
    // of 10 with 7 bytes left stops here.
    if (static_cast<int32_t>(fieldIds_.size()) < count) {
        readError_ = ZkReadError{"field ids cut short", in.getReadCount()};
        return;
    }
    std::vector<uint8_t> bytes;
    while (in.getUReadCount() >= ZkCodeInfo::kLength) {
        // Kept for the error, which points at the start of the broken security and not at the
        // value that ran short.
        const int32_t start = in.getReadCount();
        ZkQuoteFieldRecord record;
        record.codeInfo = std::make_shared<ZkCodeInfo>();
        ZkCodeInfo::read(in, *record.codeInfo);
        for (int32_t id : fieldIds_) {
            int32_t width = ZkQuoteFieldBean::getSizeByType(id);
            // A prefixed field has no fixed width; its first byte gives the length, at most 255.
            if (width == ZkQuoteFieldBean::kPrefixed) {
                // Only the length byte must be there: an empty value may end the body.
                if (in.getUReadCount() < 1) {
                    readError_ = ZkReadError{"field value cut short", start};
                    return;
                }
                width = ZkQuoteCodec::getU8(in);
            }
            if (in.getUReadCount() < width) {
                readError_ = ZkReadError{"field value cut short", start};
                // The unfinished record is local and is dropped here, while the securities stored
                // earlier stay.
                return;
            }
            bytes.assign(static_cast<size_t>(width), 0);
            in.read_count(bytes.data(), width);
            record.beans[id] = ZkQuoteFieldBean::initWidthType_Data(
                id, ZkQuoteFieldBean::getNumberByType_ByteData_length(id, bytes.data(), width));
        }
        // A code that is not valid text names no security a page could ask for.
        if (record.codeInfo->hasCode()) {
            // The key is a copy of its own, because the record that owns the code is moved into
            // the map in the next statement.
            std::string key = record.codeInfo->getCode();
            arrFieldBeans_[std::move(key)] = std::move(record);
        }
    }
    // Leftover bytes too few for a code record are reported, but every security read so far is
    // kept.
    if (in.getUReadCount() > 0) {
        readError_ = ZkReadError{"trailing bytes shorter than a code record", in.getReadCount()};
    }
}

ZkByteData ZkQuoteFieldAnsData::toBytes(const ZkQuoteDatahead& head,
                                        const std::vector<int32_t>& fieldIds,
                                        const std::vector<Row>& rows) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    ZkQuoteCodec::putI16(out, static_cast<int16_t>(fieldIds.size()));
    for (int32_t id : fieldIds) ZkQuoteCodec::putU8(out, static_cast<uint8_t>(id));
    // A shared empty value lets the choice below bind by reference without copying a row's value.
    static const ZkQuoteFieldValue kNone;
    for (const auto& row : rows) {
        row.codeInfo.writeTo(out);
        for (size_t i = 0; i < fieldIds.size(); ++i) {
            // The id is narrowed to one byte just as in the id list above, so that a reader
            // derives the same width for the value.
            ZkQuoteFieldBean::writeValue(out, static_cast<uint8_t>(fieldIds[i]),
                                         i < row.values.size() ? row.values[i] : kNone);
        }
    }
    out.seek();
    return out;
}

// The pointer refers into this object's map, so it must not outlive the answer.
const ZkQuoteFieldRecord* ZkQuoteFieldAnsData::getRecord(const std::string& code) const {
    auto it = arrFieldBeans_.find(code);
    return it == arrFieldBeans_.end() ? nullptr : &it->second;
}

std::shared_ptr<ZkQuoteFieldBean> ZkQuoteFieldAnsData::getBean(const std::string& code,
                                                               int32_t fieldId) const {
    const ZkQuoteFieldRecord* record = getRecord(code);
    if (!record) return nullptr;
    auto it = record->beans.find(fieldId);
    return it == record->beans.end() ? nullptr : it->second;
}

int32_t ZkQuoteFieldAnsData::getIntValueByCode_type(const std::string& code,
                                                    int32_t fieldId) const {
    auto bean = getBean(code, fieldId);
    // A result of 0 can also be a real value; call getBean to tell the two apart.
    return bean ? bean->intValue() : 0;
}

float ZkQuoteFieldAnsData::getFloatValueByCode_type(const std::string& code,
                                                    int32_t fieldId) const {
    auto bean = getBean(code, fieldId);
    return bean ? bean->floatValue() : 0.0f;
}

int16_t ZkQuoteFieldAnsData::getShortValueByCode_type(const std::string& code,
                                                      int32_t fieldId) const {
    // Keeps the low 16 bits: 70000 comes back as 4464.
    return static_cast<int16_t>(getIntValueByCode_type(code, fieldId));
}

std::optional<std::string> ZkQuoteFieldAnsData::getStringValueByCode_type(const std::string& code,
                                                                          int32_t fieldId) const {
    auto bean = getBean(code, fieldId);
    return bean ? bean->getStringData() : std::nullopt;
}

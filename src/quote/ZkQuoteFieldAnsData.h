#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "quote/ZkAnswerData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkQuoteFieldBean.h"

// The values of one security in a field answer.
struct ZkQuoteFieldRecord {
    std::shared_ptr<ZkCodeInfo> codeInfo;
    // By field id; a later equal id replaces an earlier one.
    std::map<int32_t, std::shared_ptr<ZkQuoteFieldBean>> beans;
};

// The field answer: after the head, the field count (2) and one byte per field id, then per
// security a code record and one value per id, in the order of the ids. Main thread.
class ZkQuoteFieldAnsData : public ZkAnswerData {
public:
    ZkQuoteFieldAnsData() = default;
    // Reads the answer; a body that ends inside a security keeps the whole securities before it.
    explicit ZkQuoteFieldAnsData(std::shared_ptr<ZkByteData> stream);
    static std::shared_ptr<ZkQuoteFieldAnsData> initWithStream(std::shared_ptr<ZkByteData> stream) {
        return std::make_shared<ZkQuoteFieldAnsData>(std::move(stream));
    }

    // toBytes gives the body of an answer with these rows, its cursor at the start.
    // One security to encode: its code and one value per field id, in the order of the ids
    // (missing values are written empty).
    struct Row {
        ZkCodeInfo codeInfo;
        std::vector<ZkQuoteFieldValue> values;
    };
    static ZkByteData toBytes(const ZkQuoteDatahead& head, const std::vector<int32_t>& fieldIds,
                              const std::vector<Row>& rows);

    const std::vector<int32_t>& getFieldIds() const { return fieldIds_; }
    // arrFieldBeans: the securities by code text (a later record with the same code replaces an
    // earlier one; a record whose code is not valid text is read past and not kept).
    const std::map<std::string, ZkQuoteFieldRecord>& getFieldBeans() const {
        return arrFieldBeans_;
    }
    const ZkQuoteFieldRecord* getRecord(const std::string& code) const;
    std::shared_ptr<ZkQuoteFieldBean> getBean(const std::string& code, int32_t fieldId) const;
    // Why reading stopped before the end of the body, if it did.
    const std::optional<ZkReadError>& readError() const { return readError_; }

    // 0 when the security, the field or the value is missing.
    int32_t getIntValueByCode_type(const std::string& code, int32_t fieldId) const;
    float getFloatValueByCode_type(const std::string& code, int32_t fieldId) const;
    int16_t getShortValueByCode_type(const std::string& code, int32_t fieldId) const;
    // The bean's text (only the name has one); none when missing.
    std::optional<std::string> getStringValueByCode_type(const std::string& code,
                                                         int32_t fieldId) const;

    std::optional<std::string> getStockNameWidth(const std::string& code) const {
        return getStringValueByCode_type(code, 1);
    }
    int16_t getTimeWidth(const std::string& code) const {
        return static_cast<int16_t>(getIntValueByCode_type(code, 93));
    }
    int32_t getLastClosePriceWidth(const std::string& code) const {
        return getIntValueByCode_type(code, 2);
    }
    int32_t getFiveDayVolumnWidth(const std::string& code) const {
        return getIntValueByCode_type(code, 3);
    }
    int32_t getPublicationDate(const std::string& code) const {
        return getIntValueByCode_type(code, 6);
    }
    int32_t getOpenPriceWithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 46);
    }
    int32_t getMaxPriceWithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 47);
    }
    int32_t getMinPriceWithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 48);
    }
    int32_t getNewPriceWithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 49);
    }
    int32_t getAmountWidth(const std::string& code) const {
        return getIntValueByCode_type(code, 50);
    }
    int32_t getBuyPrice1WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 52);
    }
    int32_t getBuyCount1WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 53);
    }
    int32_t getBuyPrice2WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 54);
    }
    int32_t getBuyCount2WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 55);
    }
    int32_t getBuyPrice3WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 56);
    }
    int32_t getBuyCount3WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 57);
    }
    int32_t getBuyPrice4WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 58);
    }
    int32_t getBuyCount4WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 59);
    }
    int32_t getBuyPrice5WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 60);
    }
    int32_t getBuyCount5WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 61);
    }
    int32_t getSellPrice1WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 62);
    }
    int32_t getSellCount1WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 63);
    }
    int32_t getSellPrice2WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 64);
    }
    int32_t getSellCount2WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 65);
    }
    int32_t getSellPrice3WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 66);
    }
    int32_t getSellCount3WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 67);
    }
    int32_t getSellPrice4WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 68);
    }
    int32_t getSellCount4WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 69);
    }
    int32_t getSellPrice5WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 70);
    }
    int32_t getSellCount5WithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 71);
    }
    int32_t getHandWithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 72);
    }
    int32_t getPrevSettlementPrice(const std::string& code) const {
        return getIntValueByCode_type(code, 77);
    }
    int32_t getSettlementPrice(const std::string& code) const {
        return getIntValueByCode_type(code, 78);
    }
    int32_t getChiCangWithCode(const std::string& code) const {
        return getIntValueByCode_type(code, 98);
    }
    float getUpLimitWithCode(const std::string& code) const {
        return getFloatValueByCode_type(code, 4);
    }
    float getDownLimitWithCode(const std::string& code) const {
        return getFloatValueByCode_type(code, 5);
    }
    float getCurrentQuarter(const std::string& code) const {
        return getFloatValueByCode_type(code, 7);
    }
    float getCapitalizationTotal(const std::string& code) const {
        return getFloatValueByCode_type(code, 8);
    }
    float getCapitalizationPassAWidth(const std::string& code) const {
        return getFloatValueByCode_type(code, 14);
    }
    float getFinanceYield(const std::string& code) const {
        return getFloatValueByCode_type(code, 31);
    }
    float getPerIncomeWithCode(const std::string& code) const {
        return getFloatValueByCode_type(code, 40);
    }
    float getFinancePerAssets(const std::string& code) const {
        return getFloatValueByCode_type(code, 41);
    }
    float getMoneyWithCode(const std::string& code) const {
        return getFloatValueByCode_type(code, 51);
    }
    float getTodayDDX(const std::string& code) const { return getFloatValueByCode_type(code, 102); }
    float getThreeDayDDX(const std::string& code) const {
        return getFloatValueByCode_type(code, 103);
    }
    float getTenDayDDX(const std::string& code) const {
        return getFloatValueByCode_type(code, 104);
    }
    float getFundMainDDX(const std::string& code) const {
        return getFloatValueByCode_type(code, 105);
    }
    int16_t getRiseCountWithCode(const std::string& code) const {
        return getShortValueByCode_type(code, 94);
    }
    int16_t getFallCountWithCode(const std::string& code) const {
        return getShortValueByCode_type(code, 95);
    }
    int16_t getTotalStockWithCode(const std::string& code) const {
        return getShortValueByCode_type(code, 96);
    }

private:
    std::vector<int32_t> fieldIds_;
    std::map<std::string, ZkQuoteFieldRecord> arrFieldBeans_;
    std::optional<ZkReadError> readError_;
};

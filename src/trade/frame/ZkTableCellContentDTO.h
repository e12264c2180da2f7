#pragma once

#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace pf {
class View;
}

// One cell of a list of orders: six texts (left, middle and right on an upper and a lower line),
// the order behind the cell and free values of its row. A plain record, ready for order list
// cells. Main thread only.
class ZkTableCellContentDTO : public pf::Object {
public:
    static std::shared_ptr<ZkTableCellContentDTO> init() {
        return std::make_shared<ZkTableCellContentDTO>();
    }

    const std::string& leftUpStr() const { return leftUpStr_; }
    void setLeftUpStr(std::string s) { leftUpStr_ = std::move(s); }
    const std::string& leftDownStr() const { return leftDownStr_; }
    void setLeftDownStr(std::string s) { leftDownStr_ = std::move(s); }
    const std::string& middleUpStr() const { return middleUpStr_; }
    void setMiddleUpStr(std::string s) { middleUpStr_ = std::move(s); }
    const std::string& middelDownStr() const { return middelDownStr_; }
    void setMiddelDownStr(std::string s) { middelDownStr_ = std::move(s); }
    const std::string& rightUpStr() const { return rightUpStr_; }
    void setRightUpStr(std::string s) { rightUpStr_ = std::move(s); }
    const std::string& rightDownStr() const { return rightDownStr_; }
    void setRightDownStr(std::string s) { rightDownStr_ = std::move(s); }

    const std::string& entrustNo() const { return entrustNo_; }
    void setEntrustNo(std::string s) { entrustNo_ = std::move(s); }
    const std::string& contractCode() const { return contractCode_; }
    void setContractCode(std::string s) { contractCode_ = std::move(s); }
    const std::string& stockCode() const { return stockCode_; }
    void setStockCode(std::string s) { stockCode_ = std::move(s); }
    const std::string& exchangeType() const { return exchangeType_; }
    void setExchangeType(std::string s) { exchangeType_ = std::move(s); }

    pf::Value::Dictionary& params() { return params_; }
    const pf::Value::Dictionary& params() const { return params_; }
    void setParams(pf::Value::Dictionary params) { params_ = std::move(params); }

    // Shrinks a label's font a point at a time from the default size until the text fits the
    // label's width on one line, and gives the label the system font of that size. A text that
    // fits at the default size, or that fits at no size above 0, leaves the font alone, as does a
    // view that is no label.
    static void autoResizeLabelFontWith_text_defaultFontSize(const std::shared_ptr<pf::View>& label,
                                                             const std::string& text,
                                                             double defaultFontSize);

private:
    std::string leftUpStr_;
    std::string leftDownStr_;
    std::string middleUpStr_;
    std::string middelDownStr_;
    std::string rightUpStr_;
    std::string rightDownStr_;
    std::string entrustNo_;
    std::string contractCode_;
    std::string stockCode_;
    std::string exchangeType_;
    pf::Value::Dictionary params_;
};

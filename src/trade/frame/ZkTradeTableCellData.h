#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace pf {
class View;
}

// One grid cell's content in the trade grids: a text (0 data, 1 header), a button (2 pressable, 3
// not) or a view of its own (4). A plain record; the content follows the type, so an owner sets
// the type first: a title is kept only for the text and button types, a view only for type 4.
class ZkTradeTableCellData : public pf::Object {
public:
    static constexpr int32_t kTypeText = 0;
    static constexpr int32_t kTypeHeader = 1;
    static constexpr int32_t kTypeButton = 2;
    static constexpr int32_t kTypeDisabledButton = 3;
    static constexpr int32_t kTypeCustomView = 4;

    static std::shared_ptr<ZkTradeTableCellData> init() {
        return std::make_shared<ZkTradeTableCellData>();
    }
    static std::shared_ptr<ZkTradeTableCellData> withType_title(int32_t type, std::string title) {
        auto data = init();
        data->setType(type);
        data->setTitle(std::move(title));
        return data;
    }

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    // "" unless the type is a text or a button type.
    const std::string& title() const {
        static const std::string empty;
        return isTitled() ? title_ : empty;
    }
    // Ignored unless the type is a text or a button type.
    void setTitle(std::string title) {
        if (!isTitled()) return;
        title_ = std::move(title);
        customView_.reset();
    }
    // None unless the type is 4.
    std::shared_ptr<pf::View> customView() const {
        return type_ == kTypeCustomView ? customView_ : nullptr;
    }
    // Ignored unless the type is 4.
    void setCustomView(std::shared_ptr<pf::View> view) {
        if (type_ != kTypeCustomView) return;
        customView_ = std::move(view);
        title_.clear();
    }
    // The owner's own values ("realRow": the record's number in the answer); the grid never
    // reads them.
    const pf::Value::Dictionary& params() const { return params_; }
    void setParams(pf::Value::Dictionary params) { params_ = std::move(params); }

private:
    bool isTitled() const { return type_ >= kTypeText && type_ <= kTypeDisabledButton; }

    int32_t type_ = kTypeText;
    std::string title_;
    std::shared_ptr<pf::View> customView_;
    pf::Value::Dictionary params_;
};

// One item of a trade grid row: a plain text or a cell record.
using ZkTradeTableItem = std::variant<std::string, std::shared_ptr<ZkTradeTableCellData>>;
using ZkTradeTableRow = std::vector<ZkTradeTableItem>;
// Row 0 the header row, then the data rows.
using ZkTradeTableRows = std::vector<ZkTradeTableRow>;

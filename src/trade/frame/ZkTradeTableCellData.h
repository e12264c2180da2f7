#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Object.h"

namespace pf {
class View;
}

// One grid cell's content in the trade grids: a text, a button (pressable or not) or a view of
// its own. A plain record.
class ZkTradeTableCellData : public pf::Object {
public:
    static constexpr int32_t kTypeButton = 2;
    static constexpr int32_t kTypeDisabledButton = 3;
    static constexpr int32_t kTypeCustomView = 4;

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<pf::View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<pf::View> view) { customView_ = std::move(view); }

private:
    int32_t type_ = 0;
    std::string title_;
    std::shared_ptr<pf::View> customView_;
};

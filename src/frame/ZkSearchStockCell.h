#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZkSearchView;

// One row of the search panel: code and name, and for a code result either the add button
// ("keyboard_add", adds the security to my stocks) or the text "已添加". A hot-key row shows
// neither. The button and the label are made on first need and kept. Main thread only.
class ZkSearchStockCell : public pf::TableViewCell {
public:
    static constexpr const char* kTextAdded = "已添加";

    ZkSearchStockCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkSearchStockCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier);

    std::string className() const override { return "ZkSearchStockCell"; }

    const std::shared_ptr<pf::Object>& stockInfo() const { return stockInfo_; }
    void setStockInfo(const std::shared_ptr<pf::Object>& row);
    void changeMyStockStatus(const std::shared_ptr<pf::Object>& row);
    void changeToAddStatus();
    void changeToExistStatus();
    void addButtonPressed(pf::Control& sender);

    // The panel, asked to clear the search field after an add. Not retained.
    void setSearchView(std::weak_ptr<ZkSearchView> view) { searchView_ = std::move(view); }

    const std::shared_ptr<pf::Label>& codeLabel() const { return codeLabel_; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return nameLabel_; }
    // None until first needed.
    const std::shared_ptr<pf::Label>& stautsLabel() const { return stautsLabel_; }
    const std::shared_ptr<pf::Button>& addButton() const { return addButton_; }

private:
    std::shared_ptr<pf::Object> stockInfo_;
    std::shared_ptr<pf::Label> codeLabel_;
    std::shared_ptr<pf::Label> nameLabel_;
    std::shared_ptr<pf::Label> stautsLabel_;
    std::shared_ptr<pf::Button> addButton_;
    std::weak_ptr<ZkSearchView> searchView_;
};

/*
 * Shows one search result, either a security or a hot key, with an add button or an "already
 * added" label for securities. setStockInfo fills the texts and lets changeMyStockStatus choose
 * between the two, which are created on first need and then swapped in and out of the content
 * view. A press on the button adds the security, switches the cell to the label and has the search
 * view's delegate clear the search field.
 */
#include "frame/ZkSearchStockCell.h"

#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkHotKey.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkSearchView.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkSearchCodeInfo.h"

ZkSearchStockCell::ZkSearchStockCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    codeLabel_ = std::make_shared<pf::Label>(pf::Rect{10, 8, 65, 28});
    codeLabel_->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(codeLabel_);

    nameLabel_ = std::make_shared<pf::Label>(pf::Rect{75, 8, 125, 28});
    nameLabel_->setBackgroundColor(pf::Color::clear());
    nameLabel_->setTextAlignment(pf::TextAlignment::Right);
    nameLabel_->setAdjustsFontSizeToFitWidth(true);
    contentView()->addSubview(nameLabel_);
}

std::shared_ptr<ZkSearchStockCell> ZkSearchStockCell::initWithStyle_reuseIdentifier(
    pf::TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<ZkSearchStockCell>(style, std::move(reuseIdentifier));
}

void ZkSearchStockCell::setStockInfo(const std::shared_ptr<pf::Object>& row) {
    // Kept for addButtonPressed, which reads the row again at the time of the press.
    stockInfo_ = row;
    if (auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row)) {
        codeLabel_->setText(info->code());
        nameLabel_->setText(info->name());
    } else if (auto hotKey = std::dynamic_pointer_cast<ZkHotKey>(row)) {
        codeLabel_->setText(ZkProject::arraySafeString(hotKey->code));
        nameLabel_->setText(ZkProject::arraySafeString(hotKey->name));
    } else {
        // A reused cell still holds the previous row's texts, so an unknown or null row has to
        // blank them.
        codeLabel_->setText("");
        nameLabel_->setText("");
    }
    changeMyStockStatus(row);
}

void ZkSearchStockCell::changeMyStockStatus(const std::shared_ptr<pf::Object>& row) {
    auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row);
    if (!info) {
        // Hot keys run actions; they are not securities to add.
        if (addButton_) addButton_->setHidden(true);
        if (stautsLabel_) stautsLabel_->setHidden(true);
        return;
    }
    // Undoes the hiding a hot key row may have left on this cell; the calls below then take out
    // whichever of the two does not apply.
    if (addButton_) addButton_->setHidden(false);
    if (stautsLabel_) stautsLabel_->setHidden(false);
    auto code = ZkCodeInfo::initWithCode_AndType(info->code(), info->type());
    if (ZkSysConfig::isMyStockContainCode(*code)) {
        changeToExistStatus();
    } else {
        changeToAddStatus();
    }
}

// The cell keeps its own reference to the button and the label, so removing one from the content
// view does not destroy it and a later row can use it again.
void ZkSearchStockCell::changeToAddStatus() {
    if (!addButton_) {
        addButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
        addButton_->setFrame({245, 2, 60, 40});
        addButton_->setImage_forState(ZkConfigration::getImgFile("keyboard_add"),
                                      pf::ControlStateNormal);
        // shared_from_this needs a cell already owned by a shared_ptr, so the button cannot be set
        // up in the constructor.
        std::weak_ptr<const void> owner = shared_from_this();
        addButton_->addTarget_action_forControlEvents(
            owner,
            [weak = weak_from_this()](pf::Control& sender, const pf::TouchEvent*) {
                if (auto cell = std::dynamic_pointer_cast<ZkSearchStockCell>(weak.lock()))
                    cell->addButtonPressed(sender);
            },
            pf::ControlEventTouchUpInside);
    }
    addButton_->setHidden(false);
    contentView()->addSubview(addButton_);
    if (stautsLabel_) stautsLabel_->removeFromSuperview();
}

void ZkSearchStockCell::changeToExistStatus() {
    if (!stautsLabel_) {
        stautsLabel_ = std::make_shared<pf::Label>(pf::Rect{230, 8, 60, 28});
        stautsLabel_->setTextAlignment(pf::TextAlignment::Right);
        stautsLabel_->setBackgroundColor(pf::Color::clear());
        stautsLabel_->setText(kTextAdded);
    }
    stautsLabel_->setHidden(false);
    contentView()->addSubview(stautsLabel_);
    if (addButton_) addButton_->removeFromSuperview();
}

void ZkSearchStockCell::addButtonPressed(pf::Control& /*sender*/) {
    auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(stockInfo_);
    if (!info) return;
    // When the list does not take the security, the button stays and the search field keeps its
    // text.
    if (!ZkSysConfig::addMyStock(ZkCodeInfo::initWithCode_AndType(info->code(), info->type())))
        return;
    changeToExistStatus();
    // The search view is held weakly and may be gone, or have no delegate; the security is added
    // all the same.
    if (auto view = searchView_.lock()) {
        if (auto host = view->delegate()) host->cleanSearchField();
    }
}

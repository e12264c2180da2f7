/*
 * Shows a row of news tabs read from the configuration above one table, and points that table at
 * the record of the touched tab. The factory builds the subviews and the tabs, and viewDidDisplay
 * later selects the first tab. The menu reports a touch as an index into secondMenuItemArray_, so
 * menu entries and records must be added in step. The futures tab hides the table and leaves the
 * rest to the listener.
 */
#include "info/ZkInformationContainer.h"

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"

std::shared_ptr<ZkInformationContainer> ZkInformationContainer::initWithFrame(
    const pf::Rect& frame) {
    auto container = std::make_shared<ZkInformationContainer>(frame);
    // build calls shared_from_this, which works only once a shared_ptr owns the object, so it
    // cannot move into the constructor.
    container->build();
    return container;
}

void ZkInformationContainer::build() {
    const double H = frame().height();
    secondMenu_ = ZkInformationSecondMenu::init();
    secondMenu_->setMenuDelegate(std::static_pointer_cast<ZkInformationSecondMenuDelegate>(
        std::static_pointer_cast<ZkInformationContainer>(shared_from_this())));
    addSubview(secondMenu_);
    bkImage_ = pf::ImageView::withFrame({0, 50, 726, H - 10});
    bkImage_->setImage(ZkConfigration::getImgFile("home_zixun_bgd"));
    addSubview(bkImage_);
    tableView_ = ZkInformationTableView::initWithFrame({0, 55, 724, H - 20});
    addSubview(tableView_);
    initTabs();
}

void ZkInformationContainer::initTabs() {
    auto value = ZkConfigration::readConfigTextWithKey(kTabsKey);
    if (!value) return;
    int32_t index = 0;
    for (const auto& raw : pf::text::split(*value, ",")) {
        const std::string entry = pf::text::trim(raw);
        if (entry.empty()) continue;
        auto parts = pf::text::split(entry, "-");
        // Incomplete entries are skipped without using up an index: "A-1,B,C-3" gives A index 0
        // and C index 1, the same positions as in secondMenuItemArray_.
        if (parts.size() < 2) continue;
        const std::string name = pf::text::trim(parts[0]);
        const std::string number = pf::text::trim(parts[1]);
        if (name.empty() || number.empty()) continue;
        auto item = ZkInformationMenuItem::create();
        item->setServiceNO(number);
        item->setServiceName(name);
        secondMenuItemArray_.push_back(item);
        secondMenu_->addMenuItem_andIndex(name, index);
        informationMenuArray_.push_back(item);
        ++index;
    }
}

void ZkInformationContainer::viewDidDisplay() {
    secondMenu_->refresh();
    onSecondMenuItemPressed(0);
}

void ZkInformationContainer::onSecondMenuItemPressed(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= secondMenuItemArray_.size()) return;
    auto record = secondMenuItemArray_[static_cast<size_t>(index)];
    auto listener = futureMarketClickDelegate_.lock();
    if (record->serviceName() == kFuturesTab) {
        tableView_->setHidden(true);
        if (listener) listener->onClick(false);
        return;
    }
    // The table gets its record before sendRequest tells it to display.
    tableView_->setMenuItem(record);
    sendRequest();
    tableView_->setHidden(false);
    if (listener) listener->onClick(true);
}

void ZkInformationContainer::sendRequest() {
    tableView_->viewDidDisplay();
}

std::optional<std::vector<std::shared_ptr<ZkInformationMenuItem>>>
ZkInformationContainer::findMenuList(const std::string& site) const {
    // None means there are no records at all; records without a match give an empty list.
    if (informationMenuArray_.empty()) return std::nullopt;
    std::vector<std::shared_ptr<ZkInformationMenuItem>> out;
    for (const auto& item : informationMenuArray_)
        if (item->parentServiceSite() == site) out.push_back(item);
    return out;
}

bool ZkInformationContainer::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event || event->getErrorNO() != 0) return false;
    // The test against 0 keeps an event numbered 0 from matching the id's initial value.
    return getSecondMenuItemsEventId_ != 0 && event->getEventID() == getSecondMenuItemsEventId_;
}

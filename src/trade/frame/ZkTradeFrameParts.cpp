/*
 * Helpers without state of their own that turn a table of tab rows into menu records, build the
 * title bar, find a function entry by type and exchange the page in the detail area. The waiting
 * order request and the shown page belong to the caller and come in by reference:
 * createDetailComponent empties the first, replaceDetail rewrites the second. A page made by
 * createDetailComponent can go straight to replaceDetail, which takes a null page as an empty
 * detail area.
 */
#include "trade/frame/ZkTradeFrameParts.h"

#include <string>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkPage.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"

std::vector<std::shared_ptr<ZkMenuItemInfoEx>> ZkTradeFrameParts::tabRecords(
    std::span<const TabRow> rows) {
    std::vector<std::shared_ptr<ZkMenuItemInfoEx>> tabs;
    for (const auto& row : rows) {
        // A skipped row leaves no gap, so a position in the result is not a row number: of three
        // rows with the second not added, the third becomes tab 1.
        if (row.addedId && !ZkRequirementsConfig::checkFunctionAddedWithId(row.addedId)) continue;
        auto tab = row.builtInRecord ? ZkMenuItemInfoEx::systemMenuInfoWithID(row.menuID)
                                     : ZkMenuItemInfoEx::initWithMenuID(row.menuID);
        tab->setImagePath(row.image);
        tab->setType(row.type);
        switch (row.titleFrom) {
            case TabTitle::Fixed:
                tab->setTitle(row.title);
                break;
            case TabTitle::AddedName:
                // An added function without a name gets an empty title; row.title is not used as a
                // fallback here.
                tab->setTitle(ZkRequirementsConfig::functionAddedNameWithID(row.addedId)
                                  .value_or(std::string()));
                break;
            case TabTitle::EtfName: {
                // A missing and an empty configured name both fall back to row.title, so such a
                // row needs a title that is not nullptr.
                auto name = ZkConfigration::readConfigTextWithKey("menu_etf_name");
                tab->setTitle(name && !name->empty() ? *name : row.title);
                break;
            }
            // The title the record was made with stays, though its image path and type were
            // already replaced from the row above.
            case TabTitle::BuiltIn:
                break;
        }
        tabs.push_back(tab);
    }
    return tabs;
}

ZkTradeFrameParts::OrderSide ZkTradeFrameParts::orderSideOf(int32_t entrustType) {
    switch (entrustType) {
        case 0:
        case 2:
            return OrderSide::Buy;
        case 1:
        case 3:
            return OrderSide::Sell;
        default:
            return OrderSide::None;
    }
}

std::shared_ptr<ZkEntrustInfo> ZkTradeFrameParts::entrustInfoOf(const pf::Value& params) {
    // Parameters that are no dictionary end like a missing key: the caller gets null and cannot
    // tell the two apart.
    if (!params.isDictionary()) return nullptr;
    const auto& dict = params.asDictionary();
    auto it = dict.find("entrustinfo");
    return it == dict.end() ? nullptr : it->second.asObjectOf<ZkEntrustInfo>();
}

std::shared_ptr<pf::View> ZkTradeFrameParts::createTitleBar(std::shared_ptr<pf::Label>& label) {
    auto bar = std::make_shared<pf::View>(kTitleFrame);
    bar->setBackgroundColor(pf::Color::patternImage(ZkConfigration::getImgFile("list_top_bgd")));
    label = std::make_shared<pf::Label>(pf::Rect{0, 0, kTitleFrame.width(), kTitleFrame.height()});
    label->setTag(kTitleLabelTag);
    label->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    label->setFont(pf::Font::systemFontOfSize(18));
    label->setTextColor(ZkConfigration::uiColorFromString("#c8c8c8"));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setBackgroundColor(pf::Color::clear());
    bar->addSubview(label);
    return bar;
}

std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeFrameParts::entryOfType(const EntityList& list,
                                                                      int32_t type) {
    for (const auto& entity : list) {
        // Type 0 marks a group, which is never returned itself; only its direct sub-items are
        // compared. With a group holding types 5 and 7 followed by a top-level 7, a search for 7
        // returns the group's entry, because the list is walked in order.
        if (entity->type() == 0) {
            for (const auto& sub : entity->subItems())
                if (sub->type() == type) return sub;
        } else if (entity->type() == type) {
            return entity;
        }
    }
    return nullptr;
}

std::shared_ptr<pf::Object> ZkTradeFrameParts::createDetailComponent(
    ZkTradeMainFuncEntity& entity, std::shared_ptr<ZkEntrustInfo>& pending) {
    // The entity must hold the request before createComponent runs, since the page is made there.
    // The request is used up even when no page comes out.
    if (pending) {
        entity.setWaitingEntrustInfo(pending);
        pending.reset();
    }
    return entity.createComponent();
}

void ZkTradeFrameParts::replaceDetail(pf::View& container, std::shared_ptr<pf::Object>& shown,
                                      const std::shared_ptr<pf::Object>& next) {
    // Moving the pointer out empties `shown` before the old page hears anything, while `old` keeps
    // that page alive until both of its callbacks have run.
    if (auto old = std::move(shown)) {
        shown.reset();
        auto* oldComponent = dynamic_cast<ZkComponent*>(old.get());
        if (oldComponent) oldComponent->componentWillDisappear();
        if (auto view = ZkViewOfComponent(old)) view->removeFromSuperview();
        if (oldComponent) oldComponent->componentDidDisappear();
    }
    if (!next) return;
    // The new page is recorded before its callbacks, so code they reach already finds it as the
    // shown one. A page that is no ZkComponent is still placed, just without callbacks.
    shown = next;
    auto* newComponent = dynamic_cast<ZkComponent*>(next.get());
    if (newComponent) newComponent->componentWillDisplay();
    if (auto view = ZkViewOfComponent(next)) {
        view->setFrame(kDetailFrame);
        container.addSubview(view);
    }
    if (newComponent) newComponent->componentDidDisplay();
}

void ZkTradeFrameParts::showLogoutAlert(const std::shared_ptr<pf::AlertViewDelegate>& delegate) {
    // The confirm text goes into the cancel button's place because that button answers with index
    // 0, the index on which the frame logs out. Swapping the two texts would make "取消" log out.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        kLogoutTitle, kLogoutQuestion, delegate, kLogoutConfirm, {kLogoutCancel});
    alert->show();
}

/*
 * Makes function pages from a registered class name and selector, and shows a notice when no page
 * comes out. A new page is returned without a frame or settings from here: setPageFrame and
 * ZkTradeFuncPageSetting::applyTo are separate steps for the caller.
 */
#include "trade/frame/ZkTradeFuncPage.h"

#include "frame/ZkComponentFactory.h"
#include "frame/ZkPage.h"
#include "widgets/ZkNoticeWidget.h"

void ZkTradeFuncPageSetting::applyTo(ZkTradeFuncPage& page) const {
    // There is no default case, so a new Op has no effect until it gets its own case here.
    switch (op) {
        case Op::EntrustType:
            page.setEntrustType(value);
            break;
        case Op::LofType:
            page.setLofType(value);
            break;
        case Op::Type:
            page.setType(value);
            break;
        case Op::PageType:
            page.setPageType(value);
            break;
        case Op::EntityType:
            page.setEntityType(value);
            break;
        case Op::PurchseType:
            page.setPurchseType(value);
            break;
        // This operation carries its meaning alone and ignores `value`; no setting can switch the
        // flag back on.
        case Op::NotInMarket:
            page.setInMarket(false);
            break;
    }
}

std::shared_ptr<pf::Object> ZkTradeFuncPageMaker::createPage(const std::string& className,
                                                             const std::string& selector,
                                                             const pf::Value& param,
                                                             const std::string& functionTitle) {
    // An unregistered class or selector, an empty creator and a creator that returns null all
    // leave `page` null, so the single check below shows one notice for each failure.
    std::shared_ptr<pf::Object> page;
    if (const ZkComponentCreator* creator = ZkComponentClassTable::creatorOf(className, selector)) {
        if (*creator) page = (*creator)(param);
    }
    if (!page) showNotBuiltNotice(functionTitle);
    return page;
}

std::string ZkTradeFuncPageMaker::noticeTextFor(const std::string& functionTitle) {
    // Without a title the quotation marks would stand empty; with the title "基金" the text reads
    // “基金”该功能暂未开放，敬请期待.
    if (functionTitle.empty()) return kNoticeText;
    return "“" + functionTitle + "”" + kNoticeText;
}

void ZkTradeFuncPageMaker::showNotBuiltNotice(const std::string& functionTitle) {
    auto notice = ZkNoticeWidget::showNotice();
    notice->setTitle(kNoticeTitle);
    notice->setNoticeText(noticeTextFor(functionTitle));
}

void ZkTradeFuncPageMaker::setPageFrame(const std::shared_ptr<pf::Object>& page,
                                        const pf::Rect& frame) {
    if (auto view = ZkViewOfComponent(page)) view->setFrame(frame);
}

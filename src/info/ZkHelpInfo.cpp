/*
 * Builds a tabbed view on its first placement into a superview, then switches between its content
 * containers. The tab strip reports a choice through selectedItem_Title, which hides every
 * container and uncovers the chosen one. A container's position in itemViews_ equals its tab
 * index, and both the switching and shownItem rely on that.
 */
#include "info/ZkHelpInfo.h"

ZkHelpInfo::ZkHelpInfo(const pf::Rect& frame) : ZkViewPage(frame) {}

ZkHelpInfo::~ZkHelpInfo() {
    destroyElementViews();
}

void ZkHelpInfo::setDefaultSelectedItem(uint16_t index) {
    // Titles have to be set first: with three titles the indexes 0 to 2 pass, with none every
    // index is refused.
    if (index < tabTitleDic_.size()) defaultSelectedItem_ = index;
}

void ZkHelpInfo::willMoveToSuperview(pf::View* newSuperview) {
    ZkViewPage::willMoveToSuperview(newSuperview);
    // Built once: moving the view again (a pop-up shown anew) keeps its content.
    if (newSuperview && !built_) initElementViews();
}

void ZkHelpInfo::initElementViews() {
    built_ = true;
    const double width = bounds().width();
    const double height = bounds().height();
    tabCtl_ = std::make_shared<ZkTabWidget>();
    tabCtl_->setItemDatas(tabTitleDic_);
    tabCtl_->setTabBackGround(backGroundImg_);
    tabCtl_->setItemSplitterLine(itemSplitter_);
    tabCtl_->setItemBackGround(itemImg_);
    tabCtl_->reSetTabHeight(static_cast<uint16_t>(height));
    // shared_from_this needs a shared_ptr to own the view already, so this build can't be moved
    // into the constructor.
    tabCtl_->setDelegate(std::dynamic_pointer_cast<ZkTabWidgetDelegate>(shared_from_this()));
    auto strip = tabCtl_->view();
    const double stripWidth = strip->frame().width();
    // Keys must run from 0 without gaps: with keys 0 and 2 the loop ends after 1, which gets an
    // empty container, and view 2 is left out.
    for (int i = 0; i < static_cast<int>(tabViewDic_.size()); ++i) {
        auto container = pf::View::withFrame({stripWidth, 0, width - stripWidth, height});
        auto it = tabViewDic_.find(i);
        if (it != tabViewDic_.end() && it->second) {
            auto& content = it->second;
            const pf::Rect f = content->frame();
            // Centres the content at its own size: 400 wide in a container of 500 starts at x =
            // 50.
            content->setFrame(
                {(container->frame().width() - f.width()) / 2, kContentTop, f.width(), f.height()});
            container->addSubview(content);
        }
        container->setHidden(true);
        itemViews_.push_back(container);
        addSubview(container);
    }
    if (!itemViews_.empty()) {
        if (defaultSelectedItem_ < itemViews_.size())
            itemViews_[defaultSelectedItem_]->setHidden(false);
        tabCtl_->selectedItemForIndex(defaultSelectedItem_);
    }
    addSubview(strip);
}

void ZkHelpInfo::selectedItem_Title(int16_t index, const std::string& /*title*/) {
    for (const auto& container : itemViews_) container->setHidden(true);
    // A negative or too large index leaves everything hidden, and shownItem then returns none.
    if (index >= 0 && static_cast<size_t>(index) < itemViews_.size())
        itemViews_[static_cast<size_t>(index)]->setHidden(false);
}

std::optional<int> ZkHelpInfo::shownItem() const {
    for (size_t i = 0; i < itemViews_.size(); ++i)
        if (!itemViews_[i]->isHidden()) return static_cast<int>(i);
    return std::nullopt;
}

void ZkHelpInfo::destroyElementViews() {
    tabCtl_.reset();
    itemViews_.clear();
    tabTitleDic_.clear();
    tabViewDic_.clear();
}

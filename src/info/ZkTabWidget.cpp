/*
 * Builds a column of buttons from numbered titles, a line under each, and marks the chosen one
 * with the item image. loadView reads the images, titles and height as they stand, so the setters
 * have to run before it. A touch goes through the button's action to select, which moves the mark
 * and tells the delegate. The index kept in a button's tag ties it back to its title.
 */
#include "info/ZkTabWidget.h"

#include "config/ZkConfigration.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace {

// A missing image counts as 0 by 0, so loadView can still do its sums.
pf::Size sizeOf(const std::shared_ptr<pf::Image>& image) {
    return image ? image->size() : pf::Size{0, 0};
}

// Exactly the button class: a subclass of it is not a tab.
bool isTabButton(const pf::View& view) {
    return view.className() == "Button";
}

}  // namespace

void ZkTabWidget::setItemBackGround(const std::string& name) {
    itemBackGround_ = ZkConfigration::getImgFile(name);
}

void ZkTabWidget::setItemSplitterLine(const std::string& name) {
    itemSplitter_ = ZkConfigration::getImgFile(name);
}

void ZkTabWidget::setTabBackGround(const std::string& name) {
    tabBackGround_ = ZkConfigration::getImgFile(name);
}

void ZkTabWidget::loadView() {
    const pf::Size strip = sizeOf(tabBackGround_);
    const pf::Size item = sizeOf(itemBackGround_);
    const double lineHeight = sizeOf(itemSplitter_).height;
    auto view = pf::View::withFrame({0, 0, strip.width, strip.height});
    auto background = pf::ImageView::withImage(tabBackGround_);
    background->setFrame({0, 0, strip.width, static_cast<double>(tabHeight_)});
    view->addSubview(background);
    // The controller holds the view and so the buttons; a strong pointer in their actions would
    // close a ring and keep it alive.
    std::weak_ptr<ZkTabWidget> weak = std::static_pointer_cast<ZkTabWidget>(shared_from_this());
    const int count = static_cast<int>(tabItemsInfo_.size());
    for (int i = 0; i < count; ++i) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        // Titles are looked up by position, so the keys should run from 0 to count - 1; a position
        // without a title gets a blank tab.
        auto title = tabItemsInfo_.find(i);
        button->setTitle_forState(title == tabItemsInfo_.end() ? std::string() : title->second,
                                  pf::ControlStateNormal);
        button->titleLabel()->setFont(ZkConfigration::systemFontOfSize(kTitleFontSize));
        button->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
        button->setBackgroundImage_forState(itemBackGround_, pf::ControlStateHighlighted);
        button->setTag(i);
        const double top = i * (item.height + lineHeight);
        button->setFrame({0, top, item.width, item.height});
        button->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                if (auto me = weak.lock()) me->select(static_cast<pf::Button&>(sender));
            },
            pf::ControlEventTouchUpInside);
        auto splitter = pf::ImageView::withImage(itemSplitter_);
        splitter->setFrame({0, top + item.height, strip.width - 1, lineHeight});
        view->addSubview(splitter);
        view->addSubview(button);
    }
    setView(view);
}

void ZkTabWidget::selectedItemForIndex(uint16_t index) {
    for (const auto& sub : view()->subviews()) {
        // The class test comes first because splitters and background are subviews too, and the
        // cast below is valid for buttons only.
        if (isTabButton(*sub) && sub->tag() == index) {
            static_cast<pf::Button&>(*sub).setBackgroundImage_forState(itemBackGround_,
                                                                       pf::ControlStateNormal);
        }
    }
}

void ZkTabWidget::select(pf::Button& button) {
    // Clears the touched button as well, so its mark is set after the loop, not before.
    for (const auto& sub : view()->subviews()) {
        if (isTabButton(*sub)) {
            static_cast<pf::Button&>(*sub).setBackgroundImage_forState(nullptr,
                                                                       pf::ControlStateNormal);
        }
    }
    button.setBackgroundImage_forState(itemBackGround_, pf::ControlStateNormal);
    if (auto delegate = delegate_.lock()) {
        delegate->selectedItem_Title(static_cast<int16_t>(button.tag()),
                                     button.titleForState(pf::ControlStateNormal));
    }
}

// Counts the buttons in the view, not the titles, so titles set after loadView do not change it.
int ZkTabWidget::getItemCount() const {
    int count = 0;
    auto* self = const_cast<ZkTabWidget*>(this);
    for (const auto& sub : self->view()->subviews())
        if (isTabButton(*sub)) ++count;
    return count;
}

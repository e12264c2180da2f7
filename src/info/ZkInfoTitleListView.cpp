/*
 * Runs a panel with a header, two buttons and a table of article titles. The child views are made
 * once in build and laid out anew by setFrame. The owner hands over the records and then calls
 * reloadData, upon which the table asks this class for its rows and cells. Button presses go to a
 * weakly held delegate, while a tap on a row posts a message with the record's fields and needs no
 * delegate.
 */
#include "info/ZkInfoTitleListView.h"

#include "config/ZkConfigration.h"
#include "frame/ZkMessageCenter.h"

namespace {

constexpr uint32_t kMsgInfoDetail = 2017;

pf::Color colour(const char* text) {
    return ZkConfigration::uiColorFromString(text);
}

}  // namespace

// build needs shared_from_this, so it runs once the shared_ptr exists. A panel made by the
// constructor alone has no child views, and setTitle, setZoomIn and reloadData would dereference
// null.
std::shared_ptr<ZkInfoTitleListView> ZkInfoTitleListView::initWithFrame(const pf::Rect& frame) {
    auto list = std::make_shared<ZkInfoTitleListView>(frame);
    list->build();
    return list;
}

void ZkInfoTitleListView::build() {
    const double W = frame().width(), H = frame().height();
    setBackgroundColor(colour("#1e1e1e"));
    layer().borderWidth = 3;
    layer().borderColor = colour("#171717");

    textLabel_ = pf::Label::withFrame({0, 0, W, 30});
    textLabel_->setBackgroundColor(pf::Color::clear());
    textLabel_->setTextColor(pf::Color::white(1));
    textLabel_->layer().borderWidth = 1;
    textLabel_->layer().borderColor = colour("#171717");
    addSubview(textLabel_);

    // Added before the buttons so that it lies behind them. For a width of 300 it spans 226 to
    // 290, with the close button from 228 to 260 and the zoom button from 256 to 288 on top.
    btnBackView_ = pf::ImageView::withFrame({W - 74, 0, 64, 30});
    btnBackView_->setImage(ZkConfigration::getImgFile("btn_fenshi_zixun"));
    addSubview(btnBackView_);

    // The panel owns the buttons and they own their handlers; a strong pointer captured there
    // would form a cycle and keep the panel alive for good.
    std::weak_ptr<ZkInfoTitleListView> weak =
        std::static_pointer_cast<ZkInfoTitleListView>(shared_from_this());
    auto makeButton = [&](double x, const char* image, void (ZkInfoTitleListView::*action)()) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        button->setFrame({x, 0, 32, 30});
        button->setImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
        button->addTarget_action_forControlEvents(
            weak,
            [weak, action](pf::Control&, const pf::TouchEvent*) {
                if (auto me = weak.lock()) ((*me).*action)();
            },
            pf::ControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    zoomCtrlBtn_ = makeButton(W - 44, "mi_quanpin", &ZkInfoTitleListView::zoomBtnPressed);
    closeBtn_ = makeButton(W - 72, "mi_plus_selfselected", &ZkInfoTitleListView::closeBtnPressed);

    contentTable_ = pf::TableView::withFrame_style({0, 30, W, H - 30}, pf::TableViewStyle::Plain);
    contentTable_->setBackgroundColor(pf::Color::clear());
    contentTable_->setSeparatorColor(colour("#171717"));
    auto self = std::static_pointer_cast<ZkInfoTitleListView>(shared_from_this());
    contentTable_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    contentTable_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    addSubview(contentTable_);
    textLabel_->setText(kHeader);
}

void ZkInfoTitleListView::setFrame(const pf::Rect& rect) {
    pf::View::setFrame(rect);
    // Before build there are no child views; the label is the first one made, and its absence
    // means there is nothing to lay out.
    if (!textLabel_) return;
    const double W = rect.width(), H = rect.height();
    textLabel_->setFrame({0, 0, W, 30});
    btnBackView_->setFrame({W - 74, 0, 64, 30});
    zoomCtrlBtn_->setFrame({W - 44, -4, 32, 30});
    closeBtn_->setFrame({W - 72, -4, 32, 30});
    // Leaves 3 points free at the left, right and bottom, the width of the panel's border. A panel
    // of 300 by 200 gives the table 294 by 167, starting at 3, 30.
    contentTable_->setFrame({3, 30, W - 6, H - 33});
}

void ZkInfoTitleListView::setTitle(const std::string& text) {
    textLabel_->setText(text);
}

// Changes the flag and the icon without telling the delegate, so an owner can set the state
// without getting a resize call back.
void ZkInfoTitleListView::setZoomIn(bool flag) {
    zoomIn_ = flag;
    zoomCtrlBtn_->setImage_forState(ZkConfigration::getImgFile(flag ? "mi_quanpin" : "mi_return"),
                                    pf::ControlStateNormal);
}

void ZkInfoTitleListView::reloadData() {
    contentTable_->reloadData();
}

void ZkInfoTitleListView::zoomBtnPressed() {
    // The state flips before the delegate is told, so the delegate receives the new value. Flag
    // and icon change even when no one listens.
    setZoomIn(!zoomIn_);
    auto listener = delegate_.lock();
    if (listener && listener->respondsToResizeInfoListView()) {
        listener->resizeInfoListView_zoomInOrOut(*this, zoomIn_);
    }
}

// The panel does not remove itself; that is left to the delegate, and without one a press has no
// effect.
void ZkInfoTitleListView::closeBtnPressed() {
    auto listener = delegate_.lock();
    if (listener && listener->respondsToDismissInfoListView()) listener->dismissInfoListView(*this);
}

int ZkInfoTitleListView::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(objectArray_.size());
}

std::shared_ptr<pf::TableViewCell> ZkInfoTitleListView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // The selected background is set once for a new cell and stays with it through reuse. Texts,
    // font and colour are set on every call, since a reused cell still shows its earlier row.
    if (!cell) {
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Value1, kCellIdentifier);
        auto selected = pf::View::withFrame({});
        selected->setBackgroundColor(colour("#262626"));
        cell->setSelectedBackgroundView(selected);
    }
    // The table must get a cell in any case, so a row outside the list returns one that is not
    // filled in.
    if (path.row >= 0 && static_cast<size_t>(path.row) < objectArray_.size()) {
        const auto& record = objectArray_[static_cast<size_t>(path.row)];
        cell->textLabel()->setText(record->title());
        cell->textLabel()->setFont(ZkConfigration::systemFontOfSize(15));
        cell->textLabel()->setTextColor(colour("#898989"));
        if (auto detail = cell->detailTextLabel()) detail->setText(record->date());
    }
    return cell;
}

// The tap is handled before selection, and returning no path declines the selection itself, so the
// row does not stay marked.
std::optional<pf::IndexPath> ZkInfoTitleListView::tableView_willSelectRowAtIndexPath(
    pf::TableView&, const pf::IndexPath& path) {
    if (path.row >= 0) openArticle(static_cast<size_t>(path.row));
    return std::nullopt;
}

void ZkInfoTitleListView::openArticle(size_t index) {
    if (index >= objectArray_.size()) return;
    const auto& record = objectArray_[index];
    auto message = ZkMessage::create(kMsgInfoDetail);
    // A record without a serial number or an address still opens; the missing value goes empty.
    message->params()["serialNO"] = pf::Value(record->serialNO().value_or(""));
    message->params()["date"] = pf::Value(record->date());
    message->params()["contentTitle"] = pf::Value(record->title());
    message->params()["url"] = pf::Value(record->URL().value_or(""));
    // Key and value must match kStockKey and kStockValue of ZkInfoDetailPage letter for letter,
    // including the odd spelling of the key.
    message->params()["isStcok"] = pf::Value("isStock");
    // The quote page keeps a stock-news article's file path as its address; the article page
    // needs it to fetch the text.
    message->params()["vcFilePath"] =
        pf::Value(record->filePath().empty() ? record->URL().value_or("") : record->filePath());
    message->params()["group"] = pf::Value(record->group());
    ZkMessageCenter::postMessage(message);
}

/*
 * Turns typed text into a code query and its answer into table rows, then opens the row that is
 * picked. pendingEventId_ ties the request to the answer: it holds the id of the one query whose
 * answer still counts, or -1. The edition is read once in the constructor and settles the title,
 * the query's type bits and the keypad cycle. Make the panel through initWithFrame, which does the
 * wiring that needs a shared owner: table, switch button and message registration. Opening a row
 * empties the list, and the host is asked to close the panel.
 */
#include "frame/ZkSearchView.h"

#include <exception>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkHotKey.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkNavigationBar.h"
#include "frame/ZkSearchStockCell.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Text.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkSearchCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "widgets/ZkKeyboardTransView.h"

namespace {

// These two are the ends of a closed range. initWithFrame registers each number in it and
// handleMessage tests against both ends, so a number placed between them is treated as a change of
// my stocks.
constexpr uint32_t kMsgMyStockAdded = ZkSysConfig::kMsgMyStockAdded;
constexpr uint32_t kMsgMyStockMoved = 4003;
// The base values already hold some of the bits below: 0x40004 contains 0x4, so "2-11" changes
// nothing for stocks, and 0x10001 contains 0x1, so "1-13" changes nothing for futures.
constexpr int32_t kStockRequestType = 0x40004;
constexpr int32_t kFuturesRequestType = 0x10001;

// A function id and the bit it adds to the query's type when the configuration has that function.
struct AddedBit {
    const char* function;
    int32_t bit;
    bool onlyOwnDataSource;  // only when "market_datasource" reads 0
};
// The bits are joined with OR, so their order does not matter. A stock panel with "1-13" and
// "1-14" asks with 0x40004 | 0x1 | 0x2 = 0x40007.
constexpr AddedBit kAddedBits[] = {
    {"2-11", 0x4, false}, {"1-13", 0x1, false}, {"1-14", 0x2, false},
    {"1-15", 0x8, true},  {"1-16", 0x20, true}, {"1-17", 0x40, false},
};

// The keypad and the switch title at each position of an edition's cycle; the title names the
// keypad the next press brings.
struct KeypadStep {
    int keypad;
    const char* title;
};
constexpr KeypadStep kStockCycle[] = {{0, "系统"}, {1, "自定"}};
// The length must match the cycle count in switchKeyboradPressed, which is what keeps
// keyboardIndex_ inside the table.
constexpr KeypadStep kFuturesCycle[] = {{2, "股票"}, {3, "系统"}, {1, "期货"}};

bool isFuturesEdition() {
    try {
        return ZkRequirementsConfig::apptype() == ZkRequirementsConfig::kAppTypeFutures;
    } catch (const std::exception&) {
        // A configuration that does not load leaves the stock edition's panel.
        return false;
    }
}

bool functionAdded(const char* id) {
    try {
        return ZkRequirementsConfig::checkFunctionAddedWithId(id);
    } catch (const std::exception&) {
        // A configuration that does not load counts as a function that is absent, so its bit is
        // left out and the search still works with the base type.
        return false;
    }
}

// "market_datasource" read as an integer, as the platform reads it: a missing value or a text
// without leading digits is 0.
bool ownDataSource() {
    return ZkConfigration::readConfigIntegerWithKey("market_datasource").value_or(0) == 0;
}

}  // namespace

// Builds and places the subviews only. No shared_ptr owns the panel yet, so self() cannot be used
// here, and whatever needs it waits for initWithFrame.
ZkSearchView::ZkSearchView(const pf::Rect& frame) : pf::View(frame) {
    futures_ = isFuturesEdition();
    const double w = frame.width();
    const double h = frame.height();
    setBackgroundColor(ZkConfigration::uiColorOfCSS_forKey("appbackbg", "fc"));

    auto background = ZkConfigration::getImgFile("searchinputbg");
    imageView_ = pf::ImageView::withFrame({0, 0, w, kBarHeight});
    imageView_->setImage(background);
    addSubview(imageView_);
    navigationBar_ = ZkNavigationBar::initWithFrame({0, 0, w, kBarHeight});
    navigationBar_->setBackgroundImage(background);
    addSubview(navigationBar_);

    auto title = std::make_shared<pf::Label>(pf::Rect{0, 0, 120, 40});
    title->setText(futures_ ? "   期货搜索" : "   股票搜索");
    title->setTextAlignment(pf::TextAlignment::Center);
    title->setTextColor(pf::Color::white(1.0));
    title->setFont(pf::Font::systemFontOfSize(20));
    title->setBackgroundColor(pf::Color::clear());

    switchButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    switchButton_->setFrame({0, 0, 60, 25});
    switchButton_->titleLabel()->setFont(pf::Font::systemFontOfSize(16));
    switchButton_->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_a"),
                                               pf::ControlStateNormal);
    switchButton_->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_a_selected"),
                                               pf::ControlStateHighlighted);

    auto item = pf::NavigationItem::withTitle("");
    item->setTitleView(title);
    item->setRightBarButtonItem(pf::BarButtonItem::withCustomView(switchButton_));
    navigationBar_->pushNavigationItem_animated(item, false);

    // The table takes what the bar and the keypad leave: a height of 704 gives 704 - 44 - 216 =
    // 444, starting at 44.
    tableView_ = pf::TableView::withFrame_style({0, kBarHeight, w, h - kBarHeight - kKeypadHeight},
                                                pf::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(pf::Color::white(1.0));
    addSubview(tableView_);

    // The keypad keeps a width of 320 whatever the panel's width is; layoutSubviews does the same.
    transView_ = ZkKeyboardTransView::initWithFrame({0, h - kKeypadHeight, 320, kKeypadHeight});
    addSubview(transView_);

    requestType_ = futures_ ? kFuturesRequestType : kStockRequestType;
    // Settled once here, so a later change of the configuration does not reach the queries of a
    // panel already made.
    for (const auto& added : kAddedBits) {
        if (added.onlyOwnDataSource && !ownDataSource()) continue;
        if (functionAdded(added.function)) requestType_ |= added.bit;
    }
    // The edition's first keypad; the cycle starts at position 0 either way.
    transView_->setKeyboardType(futures_ ? 1 : 0);
    switchButton_->setTitle_forState(futures_ ? "股票" : "系统", pf::ControlStateNormal);
}

std::shared_ptr<ZkSearchView> ZkSearchView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkSearchView>(frame);
    // The bar places its item's views when it lays out; made in the constructor, it could not
    // ask its superview for that yet.
    view->navigationBar_->setNeedsLayout();
    view->navigationBar_->layoutIfNeeded();
    // Both table roles are played by the panel itself, which is why they are set only now that a
    // shared_ptr exists.
    view->tableView_->setDataSource(view);
    view->tableView_->setDelegate(view);
    std::weak_ptr<const void> owner = view;
    // The panel owns the button and the button keeps this action, so a strong capture would make a
    // cycle and the panel would never be freed. The weak one is locked at each press.
    view->switchButton_->addTarget_action_forControlEvents(
        owner,
        [weak = std::weak_ptr(view)](pf::Control& sender, const pf::TouchEvent*) {
            if (auto v = weak.lock()) v->switchKeyboradPressed(sender);
        },
        pf::ControlEventTouchUpInside);
    view->receiver_ = std::weak_ptr<ZkMessageHandleDelegate>(view);
    for (uint32_t number = kMsgMyStockAdded; number <= kMsgMyStockMoved; ++number) {
        ZkMessageCenter::registerListener_withEvent(view->receiver_, number);
    }
    return view;
}

// Nothing to withdraw: the managers and the message centre hold the panel weakly and skip it once
// it is gone, and reaching for their process-wide slots here would fault when the panel goes
// during the process's exit.
ZkSearchView::~ZkSearchView() = default;

// shared_from_this throws when no shared_ptr owns the object, so this must not be reached from the
// constructor or the destructor.
std::shared_ptr<ZkSearchView> ZkSearchView::self() {
    return std::dynamic_pointer_cast<ZkSearchView>(shared_from_this());
}

// Repeats the constructor's arithmetic for the current bounds, so a change of the layout has to be
// made in both places. The base class runs last, when the new frames are set.
void ZkSearchView::layoutSubviews() {
    const double w = bounds().width();
    const double h = bounds().height();
    imageView_->setFrame({0, 0, w, kBarHeight});
    navigationBar_->setFrame({0, 0, w, kBarHeight});
    tableView_->setFrame({0, kBarHeight, w, h - kBarHeight - kKeypadHeight});
    transView_->setFrame({0, h - kKeypadHeight, 320, kKeypadHeight});
    pf::View::layoutSubviews();
}

// The keypad host needs the delegate under its ZkKeyboardDelegate base, and the conversion goes
// through a locked pointer. A delegate that is already gone therefore hands the keypad an empty
// pointer, which replaces the one set before.
void ZkSearchView::setDelegate(std::weak_ptr<ZkSearchViewDelegate> delegate) {
    delegate_ = delegate;
    std::weak_ptr<ZkKeyboardDelegate> keys;
    if (auto d = delegate.lock()) keys = std::shared_ptr<ZkKeyboardDelegate>(d);
    transView_->setDelegate(keys);
}

// The reload follows at once, because the table's row count and its cells are read from
// resultArray_ and must agree with it.
void ZkSearchView::setResultArray(ZkSearchResults rows) {
    resultArray_ = std::move(rows);
    tableView_->reloadData();
}

// ---- Searching ---------------------------------------------------------------------------------

void ZkSearchView::searchForString(const std::string& text) {
    // A first row asked for belongs to the text it was asked with.
    if (text != searchStr_) openFirstWhenAnswered_ = false;
    searchStr_ = text;
    auto event = ZkCodeSearchService::codeQueryEvent(text, requestType_);
    // The id is stored before the request goes out, so an answer is compared with the new query
    // and not with the one it replaces.
    pendingEventId_ = event->getEventID();
    if (ZkNetworkController::sendRequest_Delegate(event, self())) return;
    // No answer will come: the list is what is known without one.
    pendingEventId_ = -1;
    showResults(nullptr);
}

// Dropping the id makes an answer still under way count as stale, so it cannot fill the emptied
// list again. searchStr_ stays as it was.
void ZkSearchView::cleanSearchResults() {
    pendingEventId_ = -1;
    openFirstWhenAnswered_ = false;
    setResultArray({});
}

void ZkSearchView::showResults(const ZkNetEvent* answer) {
    std::string error;
    setResultArray(ZkCodeSearchService::resultsOfAnswer(
        answer, futures_ ? std::string() : searchStr_, false, &error));
    // Written for each answer, so a clean one wipes the error left by the one before.
    lastAnswerError_ = error.empty() ? std::nullopt : std::optional<std::string>(error);
    if (!openFirstWhenAnswered_) return;
    // The wish is used up before it is acted on, so one press of the return key opens at most one
    // row.
    openFirstWhenAnswered_ = false;
    switchToFirstResult();
}

// Two kinds of answer arrive here. Site-name answers are told by their sender id and shown in a
// box; the others are taken as code queries and matched by event id. Each path returns true, also
// for an answer that is dropped.
bool ZkSearchView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    const int32_t sender = event->getSenderId();
    if (sender == kSenderQuoteSite || sender == kSenderTradeSite) {
        const char* title = sender == kSenderQuoteSite ? "行情服务器名称" : "交易服务器名称";
        // Either code being non-zero means failure, and the event's error text is shown under the
        // same title as the name would be.
        if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
            ZkConfigration::MessageBox_title(event->getErrorInfo(), title);
            return true;
        }
        std::string name;
        if (auto body = event->getMessageBody()) {
            name = ZkOrvoSiteInfoePacket::initWithStream(body)->getSiteName();
        }
        // The name comes as bytes from the server; text that is not valid UTF-8 is shown as an
        // empty name.
        if (!pf::text::isValidUtf8(name)) name.clear();
        ZkConfigration::MessageBox_title(name, title);
        return true;
    }
    // A later text's query replaced this one; its answer would show stale rows.
    if (event->getEventID() != pendingEventId_) return true;
    // Cleared first for the same reason as in searchForString: showResults may open the first row,
    // which is put off while an id is set.
    pendingEventId_ = -1;
    showResults(event.get());
    return true;
}

// ---- Opening rows ------------------------------------------------------------------------------

void ZkSearchView::_swicthToObject(const std::shared_ptr<pf::Object>& row) {
    if (auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row)) {
        // The security goes into the browse history before the message asks for it to be shown.
        ZkSysConfig::addLastBrowseStock(
            ZkCodeInfo::initWithCode_AndType(info->code(), info->type()));
        auto basic =
            ZkStockBasicInfo::initWithName_code_andType(info->name(), info->code(), info->type());
        pf::Value::Dictionary params;
        params["basicInfo"] = pf::Value(std::shared_ptr<pf::Object>(basic));
        // Passed as the text "false", not as a boolean, so a receiver has to read it as text.
        params["autoSelect"] = std::string("false");
        ZkMessageCenter::postMessage_withSender_invoker_parameters(kMsgShowSecurity,
                                                                   weak_from_this(), {}, params);
        if (auto host = delegate()) host->showRightPageAnimated(true);
    } else if (auto hotKey = std::dynamic_pointer_cast<ZkHotKey>(row)) {
        // Only the fixed action table runs; a target it lacks does nothing.
        ZkSysConfig::runHotKeyTarget(hotKey->target);
    }
    // Runs for both kinds of row, and also for a null row or one of another class, which open
    // nothing.
    cleanSearchResults();
}

void ZkSearchView::tableView_didSelectRowAtIndexPath(pf::TableView& /*tableView*/,
                                                     const pf::IndexPath& indexPath) {
    // The index is checked against the current list, since the rows may have been replaced or
    // emptied after the table drew them.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(resultArray_.size())) return;
    // Closing the panel empties the list, so the row is taken first.
    auto row = resultArray_[static_cast<size_t>(indexPath.row)];
    // Holds the panel until the row is opened, because the host may let go of it while dismissing.
    auto keep = self();
    if (auto host = delegate()) {
        host->dismissSearchView();
        host->cleanSearchField();
    }
    _swicthToObject(row);
}

void ZkSearchView::switchToFirstResult() {
    // The rows shown belong to an earlier text while the typed one's answer is awaited: the
    // first row of that answer is opened when it comes.
    if (pendingEventId_ >= 0) {
        openFirstWhenAnswered_ = true;
        return;
    }
    // With no rows the user gets the warning and the panel stays open, so the text can be
    // corrected.
    if (resultArray_.empty()) {
        ZkConfigration::MessageBox_title(kTextNoResult, "提示");
        return;
    }
    // Copied, not referenced: _swicthToObject empties resultArray_, which would leave a reference
    // dangling.
    auto row = resultArray_.front();
    auto keep = self();
    _swicthToObject(row);
    if (auto host = delegate()) {
        host->dismissSearchView();
        host->cleanSearchField();
    }
}

// An empty list brings no warning here, because the call that would show it is not made.
void ZkSearchView::switchIfOnlyOne() {
    if (resultArray_.size() == 1) switchToFirstResult();
}

void ZkSearchView::searchExitPressed() {
    if (auto host = delegate()) host->dismissSearchView();
}

// ---- Site commands -----------------------------------------------------------------------------

void ZkSearchView::toolForSearchServerSite(const std::string& command) {
    int32_t sender = 0;
    if (command == kCommandQuoteSite) {
        // Each command needs its own connection, TCP for the quote server and SSL for the trade
        // server. It is checked before anything is sent, so the user learns which one is down.
        if (!ZkNetworkController::isNetWorkAvailable()) {
            ZkConfigration::MessageBox(kTextNoTCP);
            return;
        }
        sender = kSenderQuoteSite;
    } else if (command == kCommandTradeSite) {
        if (!ZkNetworkController::isSSLNetWorkAvailableLocal()) {
            ZkConfigration::MessageBox(kTextNoSSL);
            return;
        }
        sender = kSenderTradeSite;
    } else {
        ZkConfigration::MessageBox(kTextBadCommand);
        return;
    }
    auto packet = ZkOrvoSiteInfoePacket::init();
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(sender);
    // The connection type is derived from the sender id: 1001 gives 1 for quotes and 1002 gives 2
    // for trade. Changing either id changes the connection used.
    ZkNetworkController::sendRequest_Delegate_connType(event, self(), sender - 1000);
}

// ---- Keypads -----------------------------------------------------------------------------------

void ZkSearchView::switchKeyboradPressed(pf::Control& /*sender*/) {
    const int cycle = futures_ ? 3 : 2;
    // The remainder wraps the index: stocks go 0, 1, 0 and futures 0, 1, 2, 0. The futures panel
    // opens on keypad 1, so its presses bring keypads 3, 1 and 2 in turn.
    keyboardIndex_ = (keyboardIndex_ + 1) % cycle;
    applyKeyboardIndex();
}

void ZkSearchView::applyKeyboardIndex() {
    const KeypadStep& step = futures_ ? kFuturesCycle[keyboardIndex_] : kStockCycle[keyboardIndex_];
    switchButton_->setTitle_forState(step.title, pf::ControlStateNormal);
    transView_->setKeyboardType(step.keypad);
    // The host is told as well, since it owns the search field and must choose between the
    // device's keyboard and the keypads.
    if (auto host = delegate()) host->switchKeyboardToType(step.keypad);
}

// Works from the keypad shown, not from keyboardIndex_: 2 goes to 0, and the futures keypad 3 goes
// to (3 + 1) % 3 = 1. The switch title and the host are left alone.
void ZkSearchView::swithToNextCustomizeKeyboard() {
    transView_->setKeyboardType((transView_->keyboardType() + 1) % 3);
}

// ---- Messages and table ------------------------------------------------------------------------

bool ZkSearchView::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return false;
    // The panel's own messages are passed over. The cast picks the pf::Object base, so that both
    // sides of the comparison are pointers of one type.
    if (message->sender.lock().get() == static_cast<pf::Object*>(this)) return false;
    if (message->number < kMsgMyStockAdded || message->number > kMsgMyStockMoved) return false;
    // The add buttons and the "已添加" texts follow my stocks.
    tableView_->reloadData();
    return true;
}

int ZkSearchView::tableView_numberOfRowsInSection(pf::TableView& /*tableView*/, int /*section*/) {
    return static_cast<int>(resultArray_.size());
}

std::shared_ptr<pf::TableViewCell> ZkSearchView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& indexPath) {
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // class; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<ZkSearchStockCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = ZkSearchStockCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                kCellIdentifier);
    }
    // Set on each pass, for reused cells too, so that a cell can reach the panel after an add.
    cell->setSearchView(self());
    // An index outside the list leaves the cell's contents untouched instead of reading past the
    // end.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(resultArray_.size())) {
        const auto& row = resultArray_[static_cast<size_t>(indexPath.row)];
        cell->setStockInfo(row);  // which also shows whether it is among my stocks
    }
    return cell;
}

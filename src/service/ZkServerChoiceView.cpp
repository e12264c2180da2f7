/*
 * Shows the configured sites as table rows, lets the user pick one by tap or by speed test, and
 * writes the choice to the configuration. Entering a window turns the carrier lists into rows,
 * which report taps and test results back to the list they belong to. A test start raises the test
 * number and launches one detached thread per row; the thread connects, sends the request through
 * its row and waits on its own run loop for the answer or a deadline. The first answer with the
 * running number selects its row and is written at once, while a tapped row waits for the confirm
 * button.
 */
#include "service/ZkServerChoiceView.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkNavigationBar.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/ui/NavigationBar.h"

namespace {

constexpr double kTitleBarHeight = 60;
constexpr double kTitleBarWidth = 320;
constexpr double kConfirmFontSize = 16;
constexpr double kStartFontSize = 14;

// Raised before a test thread is created and lowered as that thread's last step. It is atomic
// because the threads lower it while other threads read it.
std::atomic<int>& runningThreads() {
    static std::atomic<int> count{0};
    return count;
}

// Of those, the deadlines of the ones waiting on the clock for their answer.
struct ClockWaits {
    // Guards the set below, which test threads change while speedTestAtWorkForTesting() reads it.
    std::mutex lock;
    // A multiset, because threads started together can compute the same deadline, and each of them
    // needs an entry of its own to take out again.
    std::multiset<double> until;
};
ClockWaits& clockWaits() {
    static ClockWaits waits;
    return waits;
}

// A missing key reads as empty text, so callers treat an unset and an empty setting alike.
std::string textSetting(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

}  // namespace

// ---- Building ----------------------------------------------------------------------------------

ZkServerChoiceView::ZkServerChoiceView(const pf::Rect& frame) : pf::View(frame) {
    // Only builds the subviews. Targets, data source and delegate need a weak pointer to the view,
    // which does not exist until a shared_ptr owns it, so initWithFrame() connects them
    // afterwards.
    const double width = frame.width();
    const double height = frame.height();
    setBackgroundColor(ZkConfigration::uiColorFromString("#ececec"));

    navigationBar_ = ZkNavigationBar::initWithFrame({0, 0, kTitleBarWidth, kTitleBarHeight});
    navigationBar_->pushNavigationItem_animated(pf::NavigationItem::withTitle(kTitle), false);
    addSubview(navigationBar_);

    // The 130 taken off the height are the 60 of the title bar and 70 at the bottom for the
    // confirm button. In a view 460 high the table covers y 60 to 390 and the button y 410 to 440.
    tableView_ = pf::TableView::withFrame_style({0, kTitleBarHeight, width, height - 130},
                                                pf::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(pf::Color::clear());
    addSubview(tableView_);

    confirmBtn_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    confirmBtn_->setFrame({10, height - 50, 300, 30});
    confirmBtn_->setTitle_forState(kTextConfirm, pf::ControlStateNormal);
    confirmBtn_->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
    confirmBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_btn_bg2"),
                                             pf::ControlStateNormal);
    confirmBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_btn_bg2_high"),
                                             pf::ControlStateHighlighted);
    confirmBtn_->titleLabel()->setFont(ZkConfigration::systemFontOfSize(kConfirmFontSize));
    addSubview(confirmBtn_);

    // The start button belongs to the row of section 1; it takes the state of the last load.
    speedBtn_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    speedBtn_->setFrame({240, 8, 50, 30});
    speedBtn_->setTitle_forState(kTextStart, pf::ControlStateNormal);
    speedBtn_->setTitleColor_forState(
        ZkConfigration::uiColorFromString(ZkTextColour::kOnQueryButton), pf::ControlStateNormal);
    speedBtn_->setTitleColor_forState(
        ZkConfigration::uiColorFromString(ZkTextColour::kOnQueryButton),
        pf::ControlStateHighlighted);
    speedBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile("query_btn"),
                                           pf::ControlStateNormal);
    speedBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile("query_btn_high"),
                                           pf::ControlStateHighlighted);
    speedBtn_->titleLabel()->setFont(ZkConfigration::systemFontOfSize(kStartFontSize));
    speedBtn_->setEnabled(false);

    switchCtl_ = pf::Switch::withFrame({200, 8, pf::Switch::kSize.width, pf::Switch::kSize.height});
    // Only a stored "1" turns the switch on; a missing key or other text leaves it off.
    switchCtl_->setOn(textSetting(kKeySiteShow) == "1");

    // Comes last, because the cells take the start button and the switch as subviews and both must
    // exist by then.
    makeSectionCells();
}

// The way to get a working view: a bare constructor call leaves the table without data and the
// controls without actions. The handlers capture the view weakly, since the view owns the controls
// and a strong capture would form a cycle that keeps it alive for good.
std::shared_ptr<ZkServerChoiceView> ZkServerChoiceView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkServerChoiceView>(frame);
    view->tableView_->setDataSource(view);
    view->tableView_->setDelegate(view);
    std::weak_ptr<const void> owner = view;
    view->confirmBtn_->addTarget_action_forControlEvents(
        owner,
        [weak = std::weak_ptr(view)](pf::Control& sender, const pf::TouchEvent*) {
            if (auto v = weak.lock()) v->setDone(sender);
        },
        pf::ControlEventTouchUpInside);
    view->speedBtn_->addTarget_action_forControlEvents(
        owner,
        [weak = std::weak_ptr(view)](pf::Control& sender, const pf::TouchEvent*) {
            if (auto v = weak.lock()) v->onStartButtonClick(sender);
        },
        pf::ControlEventTouchUpInside);
    view->switchCtl_->addTarget_action_forControlEvents(
        owner,
        [weak = std::weak_ptr(view)](pf::Control& sender, const pf::TouchEvent*) {
            // The handler is registered on switchCtl_ alone, so the sender is a pf::Switch and the
            // cast holds.
            if (auto v = weak.lock()) v->switchCtlAction(static_cast<pf::Switch&>(sender));
        },
        pf::ControlEventValueChanged);
    return view;
}

// The timer repeats, so it is stopped here instead of ticking on for a view that is gone. It is
// null when no test was started.
ZkServerChoiceView::~ZkServerChoiceView() {
    if (refreshTimer_) refreshTimer_->invalidate();
}

// These cells are made once and handed out again on each reload, so the button and the switch
// inside them keep their state.
void ZkServerChoiceView::makeSectionCells() {
    speedCell_ = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "speedtest");
    speedCell_->textLabel()->setText(kTextSpeedTest);
    speedCell_->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    speedCell_->contentView()->addSubview(speedBtn_);

    switchCell_ = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "showatstart");
    switchCell_->textLabel()->setText(kTextShowAtStart);
    switchCell_->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    switchCell_->contentView()->addSubview(switchCtl_);

    emptyCell_ = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "nosite");
    emptyCell_->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
}

// Works only while a shared_ptr owns the view, hence not from the constructor or the destructor.
std::shared_ptr<ZkServerChoiceView> ZkServerChoiceView::self() {
    return std::static_pointer_cast<ZkServerChoiceView>(shared_from_this());
}

void ZkServerChoiceView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (tableView_) tableView_->setFrame({0, 0, frame.width(), frame.height()});
}

// Loads on each entry into a window, not just the first, so lists changed in the meantime are
// picked up. A null window means the view is leaving, and the rows stay as they are.
void ZkServerChoiceView::willMoveToWindow(pf::Window* newWindow) {
    if (newWindow) loadServersFromConfig();
}

// ---- Loading -----------------------------------------------------------------------------------

bool ZkServerChoiceView::checkIPAddress(std::string_view entry) {
    return ZkSysConfig::checkIPAddress(entry);
}

std::optional<std::vector<std::string>> ZkServerChoiceView::ipListWithString(
    std::string_view text) {
    return ZkSysConfig::ipListWithString(text);
}

void ZkServerChoiceView::addCellArray_sourceArray(
    const std::vector<std::string>& entries,
    std::vector<std::shared_ptr<ZkServerChoiceCell>>& rows) {
    for (const auto& entry : entries) {
        auto cell = ZkServerChoiceCell::init();
        cell->setChoiceIpAddress(entry);
        cell->setCelldelegate(self());
        rows.push_back(std::move(cell));
    }
}

// Replaces all rows. A carrier without a valid entry adds neither name nor row, so the name list
// is empty exactly when the row list is; other methods test either one to mean "no site". With two
// valid entries for the first carrier, none for the second and one for the third, the result is
// two names and three rows. Threads of a running test keep their old rows, whose late answers
// isShownRow() then turns away.
void ZkServerChoiceView::loadServersFromConfig() {
    serverNameList_.clear();
    serverListAll_.clear();
    currentcell_.reset();
    bestServerChoiceCell_.reset();
    for (const Carrier& carrier : kCarriers) {
        auto list = ipListWithString(textSetting(carrier.listKey));
        if (!list) continue;
        serverNameList_.emplace_back(carrier.name);
        addCellArray_sourceArray(*list, serverListAll_);
    }
    // Needs the filled lists and sets the current row that was reset above, so it stands between
    // the loop and the table reload.
    displayCurrentServers();
    speedBtn_->setEnabled(!serverNameList_.empty());
    switchCtl_->setOn(textSetting(kKeySiteShow) == "1");
    tableView_->reloadData();
}

void ZkServerChoiceList::displayCurrentServers() {
    if (serverNameList_.empty()) return;
    // The stored code counts only if its carrier has rows loaded. A stored "1" with no entries for
    // the second carrier falls back to the first carrier that has some.
    auto name =
        ZkServerChoiceView::serversNameWithTag(textSetting(ZkServerChoiceView::kKeySiteType));
    currentName_ = compareServerName(name) ? *name : serverNameList_.front();

    // The first row becomes current before the stored site is looked up, so each early return
    // below leaves a usable fallback. A loaded name comes with at least one row, so front() has an
    // element here.
    auto first = serverListAll_.front();
    first->setCellStatus(false);
    currentcell_ = first;

    std::string last = textSetting(ZkServerChoiceView::kKeyLastServer);
    if (!ZkServerChoiceView::checkIPAddress(last)) return;
    auto match = std::find_if(serverListAll_.begin(), serverListAll_.end(),
                              [&](const auto& cell) { return cell->ipAddr() == last; });
    if (match == serverListAll_.end()) return;
    // Clearing the first row before marking the match keeps the mark even when the match is the
    // first row itself.
    first->clearStatus();
    (*match)->setCellStatus(true);
    currentcell_ = *match;
}

// No name counts as not found, so an unknown stored code takes the same fallback as a carrier
// without rows.
bool ZkServerChoiceList::compareServerName(const std::optional<std::string>& name) const {
    if (!name) return false;
    return std::find(serverNameList_.begin(), serverNameList_.end(), *name) !=
           serverNameList_.end();
}

// The result goes into "site_type". The "-1" maps back to no name in serversNameWithTag(), so the
// next load then starts with the first carrier loaded.
std::string ZkServerChoiceView::operationWithServersName(const std::string& name) {
    for (const Carrier& carrier : kCarriers)
        if (name == carrier.name) return carrier.code;
    return "-1";
}

std::optional<std::string> ZkServerChoiceView::serversNameWithTag(const std::string& code) {
    for (const Carrier& carrier : kCarriers)
        if (code == carrier.code) return std::string(carrier.name);
    return std::nullopt;
}

// ---- Choosing ----------------------------------------------------------------------------------

bool ZkServerChoiceList::isShownRow(const ZkServerChoiceCell& cell) const {
    // Compares objects, not address texts: a row of an earlier load does not count even if a new
    // row has the same site.
    return std::any_of(serverListAll_.begin(), serverListAll_.end(),
                       [&](const auto& row) { return row.get() == &cell; });
}

// Changes the choice in memory only; setDone() writes it. A tap on the row that is already
// current, or on one no longer listed, changes nothing here.
void ZkServerChoiceList::onClickCell(ZkServerChoiceCell& cell) {
    if (currentcell_.lock().get() == &cell || !isShownRow(cell)) return;
    // The other rows lose their mark only when the tapped row reports itself clicked. The current
    // row moves to it in either case, which is why setDone() asks isClicked() again.
    if (cell.isClicked()) clearOtherCellStatus(cell);
    currentcell_ = std::static_pointer_cast<ZkServerChoiceCell>(cell.shared_from_this());
}

void ZkServerChoiceList::clearOtherCellStatus(ZkServerChoiceCell& cell) {
    for (const auto& row : serverListAll_)
        if (row.get() != &cell) row->clearStatus();
}

// With testId_ at 2, an answer for test 1 is dropped, the first answer for test 2 fills
// bestServerChoiceCell_, and the next one for test 2 finds it filled and is dropped. A testId_ of
// 0 means that no test was started yet.
void ZkServerChoiceList::respondNetWorkSpeed(ZkServerChoiceCell& cell) {
    // Only the first answer of the running test chooses; a row of an earlier load or test never.
    if (!bestServerChoiceCell_.expired() || testId_ == 0 || cell.shownTestId() != testId_ ||
        !isShownRow(cell)) {
        return;
    }
    auto row = std::static_pointer_cast<ZkServerChoiceCell>(cell.shared_from_this());
    bestServerChoiceCell_ = row;
    currentcell_ = row;
    row->setCellStatus(true);
    clearOtherCellStatus(*row);
    writeChoice(*row);
}

void ZkServerChoiceList::writeChoice(const ZkServerChoiceCell& cell) {
    ZkConfigration::writeConfigWithKey_WithValue(ZkServerChoiceView::kKeySiteCurrent,
                                                 pf::Value(cell.ipAddr()));
    // The code of the current carrier, whichever carrier the row belongs to.
    ZkConfigration::writeConfigWithKey_WithValue(
        ZkServerChoiceView::kKeySiteType,
        pf::Value(ZkServerChoiceView::operationWithServersName(currentName_.value_or(""))));
}

// ---- The speed test ----------------------------------------------------------------------------

void ZkServerChoiceView::onStartButtonClick(pf::Control& /*sender*/) {
    // While the button is off the previous test's threads may still run: no second test.
    if (serverListAll_.empty() || !speedBtn_->isEnabled()) return;
    // Made at the first start and kept for later ones; its ticks do nothing while the button is
    // enabled.
    if (!refreshTimer_) {
        std::weak_ptr<ZkServerChoiceView> weak = self();
        refreshTimer_ = pf::Timer::scheduled(kCheckInterval, true, [weak](pf::Timer&) {
            if (auto view = weak.lock()) view->setSpeedBtnStatus();
        });
    }
    // The best row is forgotten and the number raised before any thread starts. The threads carry
    // the new number, and answers with an older one no longer match in respondNetWorkSpeed().
    bestServerChoiceCell_.reset();
    ++testId_;
    CreateThreadWithDate(serverListAll_);
    speedBtn_->setEnabled(false);
    speedstart_ = pf::Clock::current().now();
}

void ZkServerChoiceView::CreateThreadWithDate(
    const std::vector<std::shared_ptr<ZkServerChoiceCell>>& rows) {
    for (const auto& row : rows) startSpeedTestThread(row, testId_);
}

// The count goes up before the thread exists, so no started thread is ever missing from it. The
// address is read here on the caller's thread and passed as a copy, and the copied shared_ptr
// keeps the row alive if the list is reloaded. The thread is detached: nothing joins it, and the
// count is what tells that it still runs.
void ZkServerChoiceView::startSpeedTestThread(const std::shared_ptr<ZkServerChoiceCell>& row,
                                              uint64_t testId) {
    ++runningThreads();
    std::thread(threadDuringConnection, row, row->ipAddr(), testId).detach();
}

// Runs off the main thread and must not touch the view. The inner scope ends the manager and the
// address before the row is handed to the main loop; moving the row pointer into that task leaves
// this thread without a reference, so it cannot be the one to destroy the row.
void ZkServerChoiceView::threadDuringConnection(std::shared_ptr<ZkServerChoiceCell> cell,
                                                std::string entry, uint64_t testId) {
    {
        auto address = ZkNetworkAddr::initWithString(entry);
        auto manager = ZkNetworkManager::initWithNoRetainListener();
        manager->setTimeOut(kRequestTimeOutMs);
        // A site that drops the connection is a failed site, not one to dial again.
        manager->setManualRetryConnect(true);
        bool connected = manager->establishConnect_host_port(
            ZkNetworkConnection::kTypeSocket, address->addr(), address->socketPort());
        if (connected) {
            cell->sengRequest(*manager, testId);
            // The connection receives on this thread's loop; once the answer is in, nothing is
            // left to wait for.
            const double deadline = pf::Clock::current().now() + kThreadSeconds;
            {
                std::lock_guard guard(clockWaits().lock);
                clockWaits().until.insert(deadline);
            }
            // The wait ends when the row has a result for this test or the clock reaches the
            // deadline: a wait begun at 100 ends at 108 at the latest by that clock.
            pf::RunLoop::current().runUntil(
                [&] {
                    return cell->hasResultOfTest(testId) || pf::Clock::current().now() >= deadline;
                },
                kThreadSeconds);
            {
                std::lock_guard guard(clockWaits().lock);
                // Erasing through find() removes one entry. Erasing by value would also remove
                // equal deadlines of other threads that still wait.
                clockWaits().until.erase(clockWaits().until.find(deadline));
            }
        } else {
            // No answer can come without a connection, so the row hears of the failure at once
            // instead of after the full wait.
            cell->connectionFailed(testId);
        }
        // Reached on both paths, and the manager may hold no connection after a failed attempt.
        if (auto connection = manager->connection()) connection->closeConnection();
    }
    // Views are released on the main thread only.
    pf::RunLoop::main().post([cell = std::move(cell)]() mutable { cell.reset(); });
    // Stays the last step, so a count of zero means that no test thread still works with a row or
    // a connection.
    --runningThreads();
}

int ZkServerChoiceView::runningSpeedTestThreads() {
    return runningThreads();
}

// A counted thread without an entry in the set is connecting, sending or finishing: three threads
// and two deadlines mean one is at work. With equal numbers the earliest deadline decides, which
// is the first entry because the set is ordered.
bool ZkServerChoiceView::speedTestAtWorkForTesting() {
    std::lock_guard guard(clockWaits().lock);
    const auto& waits = clockWaits().until;
    // A wait past its deadline has a thread about to wake.
    return runningThreads() > static_cast<int>(waits.size()) ||
           (!waits.empty() && *waits.begin() <= pf::Clock::current().now());
}

// The button returns on a tick, not at the exact second. If the test and the timer start at 100,
// the tick at 105 finds 5 seconds gone and does nothing, and the one at 110 finds 10 and enables
// it.
void ZkServerChoiceView::setSpeedBtnStatus() {
    if (serverNameList_.empty() || speedBtn_->isEnabled()) return;
    if (pf::Clock::current().now() - speedstart_ >= kRestartAfter) speedBtn_->setEnabled(true);
}

// ---- Confirming --------------------------------------------------------------------------------

void ZkServerChoiceView::setDone(pf::Control& /*sender*/) {
    auto keep = self();  // the host removes the view while it is told
    // With no site loaded there is nothing to write, so the host gets the other callback and the
    // configuration stays untouched.
    if (serverNameList_.empty()) {
        if (auto delegate = delegate_.lock()) delegate->serverNoChoiceDone(*this);
        return;
    }
    // Both checks are needed: the weak pointer is empty once its row is gone, and a tapped row can
    // be current without being marked.
    auto current = currentcell_.lock();
    if (!current || !current->isClicked()) {
        ZkConfigration::MessageBox(kTextChooseOne);
        return;
    }
    // Written before the host is told, so a host that reads the setting in its callback finds the
    // new site.
    writeChoice(*current);
    if (auto delegate = delegate_.lock()) delegate->serverChoiceDone(*this);
}

// Stored as the text "1" or "0", the form that the constructor and the loader compare with.
void ZkServerChoiceView::switchCtlAction(pf::Switch& sender) {
    ZkConfigration::writeConfigWithKey_WithValue(kKeySiteShow,
                                                 pf::Value(sender.isOn() ? "1" : "0"));
}

// ---- Table -------------------------------------------------------------------------------------

int ZkServerChoiceView::numberOfSectionsInTableView(pf::TableView& /*tableView*/) {
    return 3;
}

int ZkServerChoiceView::tableView_numberOfRowsInSection(pf::TableView& /*tableView*/, int section) {
    // An empty list still has one row. Its index 0 is not below the size 0, so the cell lookup
    // falls through to emptyCell_.
    if (section == 0) return serverListAll_.empty() ? 1 : static_cast<int>(serverListAll_.size());
    return 1;
}

std::shared_ptr<pf::TableViewCell> ZkServerChoiceView::tableView_cellForRowAtIndexPath(
    pf::TableView& /*tableView*/, const pf::IndexPath& indexPath) {
    if (indexPath.section == 1) return speedCell_;
    if (indexPath.section == 2) return switchCell_;
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(serverListAll_.size()))
        return serverListAll_[static_cast<size_t>(indexPath.row)];
    return emptyCell_;
}

// Refuses the table's own selection for all rows; a choice comes through onClickCell() instead.
std::optional<pf::IndexPath> ZkServerChoiceView::tableView_willSelectRowAtIndexPath(
    pf::TableView& /*tableView*/, const pf::IndexPath& /*path*/) {
    return std::nullopt;
}

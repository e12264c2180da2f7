/*
 * Runs the start-up as a chain of stages: connect and authenticate, fetch the server parameters,
 * check the version, load the initial data on a worker, then registration or the main screen.
 * Steps that wait for an answer do so on worker threads, which sleep on the shared Sync until
 * onNetResponse's handlers set a flag; the parameter step uses a timer instead. Workers hold the
 * page weakly and hand results back through onMain. stage_ and run_ guard the chain: an answer,
 * timer or posted result from a stage or run that is over is dropped. A site that fails leads to
 * the next in the list, and a failed data load leads to the choice panel.
 */
#include "frame/ZkSplashPage.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkServerParams.h"
#include "config/ZkSysConfig.h"
#include "config/ZkV2ConfigConverter.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkStatusView.h"
#include "net/ZkManagementPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkOrvoUserPackets.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkStockInfoDataImpl.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkSplashPage::kClassName, ZkSplashPage::kCreator,
                                           &ZkSplashPage::createSplashPage);

// This key and kKeyLastServer are taken from ZkServerChoiceView, so that the page and the choice
// panel name the same settings.
constexpr const char* kKeySiteCurrent = ZkServerChoiceView::kKeySiteCurrent;
constexpr const char* kKeyOutTime = "splash_out_time";
constexpr const char* kKeyLastServer = ZkServerChoiceView::kKeyLastServer;
constexpr const char* kKeyVersion = "version";
constexpr const char* kKeyReqVersion = "clientReqVersion";
constexpr const char* kKeySysVersion = "clientSysVersion";
constexpr const char* kKeyForceVersion = "c_update_force_ver";
constexpr const char* kKeySuggestVersion = "c_update_sug_ver";
constexpr const char* kKeyUpdateText = "c_update_str";
constexpr const char* kKeyAppId = "apple_id";
constexpr const char* kKeyV2Cert = "systemp-v2cert";
constexpr const char* kKeyTelephone = ZkSysConfig::kKeyUserTelephone;
constexpr const char* kKeyCertificate = ZkSysConfig::kKeyRegCertificate;
constexpr const char* kKeyLocalRequire = "localRequireParam";
constexpr const char* kKeyLocalSystem = "localSystemParam";
constexpr const char* kUnknown = ZkSysConfig::kUnknown;

constexpr int32_t kClientTypePad = 5;
constexpr int32_t kActionQueryState = 3;
constexpr uint16_t kInitMarkets[] = {0x1000, 0x2000, 0x4000, 0x9000};
const pf::Rect kPanelFrame(352, 144, 320, 460);

// A setting as text: texts as they are, numbers in their shortest form; none when missing.
std::optional<std::string> settingText(std::string_view key) {
    auto value = ZkConfigration::readConfigWithKey(key);
    if (!value) return std::nullopt;
    if (value->isText()) return value->asText();
    if (value->isInteger()) return std::to_string(value->asInteger());
    // "%g" keeps six significant digits and drops trailing zeros, so 12.50 reads as "12.5".
    if (value->isDouble()) return pf::text::format("%g", value->asDouble());
    if (value->isBool()) return value->asBool() ? "true" : "false";
    // A value of another kind, such as a dictionary, reads as missing.
    return std::nullopt;
}

// Unlike value_or, this also replaces a setting that is present but empty.
std::string settingOr(std::string_view key, const std::string& fallback) {
    auto text = settingText(key);
    return text && !text->empty() ? *text : fallback;
}

// A site of six ":" fields, all of them non-empty.
bool isCompleteSite(const std::string& text) {
    auto fields = pf::text::split(text, ":");
    if (fields.size() != ZkNetworkAddr::kFieldCount) return false;
    return std::none_of(fields.begin(), fields.end(), [](const auto& f) { return f.empty(); });
}

// Only the address and the socket port count. Two sites that differ in their other fields share an
// endpoint, and connectSite leaves a live connection to it open.
bool sameEndpoint(const ZkNetworkAddr& a, const ZkNetworkAddr& b) {
    return a.addr() == b.addr() && a.socketPort() == b.socketPort();
}

// Points the controller at the site and opens its TCP connection. A connection that is up to
// another site is closed first, so that a yes means the site asked for.
bool connectSite(const std::string& site) {
    auto address = ZkNetworkAddr::initWithString(site);
    // A site that cannot be read is refused before the controller is touched, so the current
    // connection and address stay.
    if (!address) return false;
    auto controller = ZkNetworkController::getInstance();
    auto current = ZkNetworkController::address();
    // A live connection with no known address is closed too, since nothing shows which site it
    // leads to.
    if (controller->TCPConnected() && !(current && sameEndpoint(*current, *address))) {
        ZkNetworkController::terminateTCP();
    }
    ZkNetworkController::setAddress(address);
    // Back to step 0 for the new attempt; _processInitData raises it to 1 once the market data is
    // in.
    ZkNetworkController::setNetworkStep(0);
    return ZkNetworkController::connectTCP();
}

// A server parameter the client does not store (ZkServerParams): said once a run for each key,
// however often the start-up asks again.
void refuseServerParam(const std::string& key, const std::string& why) {
    // The set lives as long as the process, so a restarted sequence or a second page does not
    // repeat the message. insert reports false in second when the key was already there.
    static std::set<std::string> told;
    if (!told.insert(key).second) return;
    std::fprintf(stderr, "server parameter %s refused: %s\n",
                 ZkServerParams::printable(key).c_str(), why.c_str());
}

// onNetResponse picks the handler by this sender id, so each kind of request needs an id of its
// own.
std::shared_ptr<ZkNetEvent> eventOf(ZkIBizPacket& packet, int32_t senderId) {
    auto event = ZkNetEvent::initWithPacketObject(&packet);
    event->setSenderId(senderId);
    return event;
}

}  // namespace

// Stands between the alert and the page and holds the page weakly, so a button pressed after the
// page is gone does nothing.
class ZkSplashPage::AlertRelay : public pf::AlertViewDelegate {
public:
    explicit AlertRelay(std::weak_ptr<ZkSplashPage> page) : page_(std::move(page)) {}
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override {
        if (auto page = page_.lock()) page->alertView_clickedButtonAtIndex(alert, buttonIndex);
    }

private:
    std::weak_ptr<ZkSplashPage> page_;
};

// ---- Creation ----------------------------------------------------------------------------------

ZkSplashPage::ZkSplashPage(const pf::Rect& frame) : ZkViewPage(frame) {
    setNavigationStatus(1);
    setMenuStatus(2);
    setPageCacheType(1);
    v2ConfigConverter_ = ZkV2ConfigConverter::init();
    imageView_ = std::make_shared<pf::ImageView>(
        pf::Rect(0, -pf::Screen::kStatusBarHeight, pf::Screen::kWidth, pf::Screen::kHeight));
    imageView_->setImage(ZkConfigration::getImgFile("Default-Landscape"));
    addSubview(imageView_);
    statusView_ = ZkStatusView::initWithFrame(pf::Rect(192, 574, 640, 60));
    statusView_->setTotalStatus(5);
    statusView_->setFocusIndex(0);
    statusView_->setStatusDesc(kTextInit);
    addSubview(statusView_);
}

ZkSplashPage::~ZkSplashPage() {
    if (paramsTimer_) paramsTimer_->invalidate();
    // Set before the broadcast, so that a woken worker sees it and stops waiting. Taking the lock
    // closes the gap between a worker's check of the flag and its sleep, in which a wake-up would
    // be missed.
    sync_->cancelled = true;
    sync_->condition.lock();
    sync_->condition.broadcast();
    sync_->condition.unlock();
    for (auto& worker : threads_) {
        if (!worker.thread.joinable()) continue;
        // A thread cannot join itself, so it is detached when the page is destroyed on it. The
        // others are joined, because destroying a std::thread that is still joinable ends the
        // process.
        if (worker.thread.get_id() == std::this_thread::get_id()) {
            worker.thread.detach();
        } else {
            worker.thread.join();
        }
    }
}

// Only a dictionary whose "splashtype" is the text "setting" changes the type; another parameter
// leaves the page as constructed.
std::shared_ptr<ZkSplashPage> ZkSplashPage::createSplashPage(const pf::Value& param) {
    auto page = std::make_shared<ZkSplashPage>();
    if (param.isDictionary()) {
        const auto& params = param.asDictionary();
        auto it = params.find("splashtype");
        if (it != params.end() && it->second.isText() && it->second.asText() == "setting")
            page->setType(1);
    }
    return page;
}

// Gives null instead of throwing when no shared_ptr owns the page, which is also the case while it
// is being destroyed.
std::shared_ptr<ZkSplashPage> ZkSplashPage::self() {
    return std::static_pointer_cast<ZkSplashPage>(weak_from_this().lock());
}

void ZkSplashPage::componentDidDisplay() {
    std::weak_ptr<ZkSplashPage> weak = self();
    // Posted rather than called, so the display call returns before connecting begins. Each
    // display starts the whole sequence again.
    pf::RunLoop::main().post([weak] {
        if (auto page = weak.lock()) page->_connectToServer();
    });
}

void ZkSplashPage::setStatusDesc(const std::string& text) {
    statusView_->setStatusDesc(text);
}

void ZkSplashPage::setStatusIndex(int32_t index) {
    statusView_->setStatusIndex(index);
}

void ZkSplashPage::setStatusHidden(bool hidden) {
    statusView_->setHidden(hidden);
}

// ---- Rules -------------------------------------------------------------------------------------

float ZkSplashPage::dataTimeOutFrom(const std::optional<std::string>& text) {
    // A missing text or one without a number gives 0, and whatever is below 2 seconds falls back
    // to the default: "1.5" gives kDefaultTimeOut, "2" gives 2.
    float seconds = text ? pf::text::floatValue(*text) : 0;
    return seconds < 2 ? kDefaultTimeOut : seconds;
}

bool ZkSplashPage::isNewerVersion(std::string_view version, std::string_view client) {
    if (version.empty()) return false;
    auto ours = pf::text::split(client, ".");
    auto theirs = pf::text::split(version, ".");
    if (ours.size() < 4 || theirs.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        long long a = pf::text::longLongValue(theirs[i]);
        long long b = pf::text::longLongValue(ours[i]);
        if (a != b) return a > b;
    }
    return false;
}

bool ZkSplashPage::registrationDue() {
    return ZkSysConfig::isRegDue();
}

// ---- Threads and waits -------------------------------------------------------------------------

bool& ZkSplashPage::flagOf(Sync& sync, Flag flag) {
    // Returns a reference into the Sync, so signal writes the very flag that waitFor watches. Both
    // use it with the lock held.
    switch (flag) {
        case Flag::Authentication:
            return sync.authentication;
        case Flag::Device:
            return sync.deviceAnswered;
        case Flag::Registration:
            return sync.regAnswered;
        case Flag::Init:
            break;
    }
    return sync.initAnswered;
}

// The workers here give up the lock only inside waitFor or at their end, so this call blocks while
// one is busy. The flag is set and the broadcast made under the lock, so a sleeping worker cannot
// miss them.
void ZkSplashPage::signal(Flag flag) {
    sync_->condition.lock();
    flagOf(*sync_, flag) = true;
    sync_->condition.broadcast();
    sync_->condition.unlock();
}

// The caller must hold the lock, which is free only while the wait sleeps. The result is the flag
// itself, so an answer that came in just as time ran out still counts.
bool ZkSplashPage::waitFor(Sync& sync, Flag flag, float timeOut) {
    // The end is fixed once, so a wake-up for another flag does not lengthen the wait. Started at
    // 100 with a limit of 10 and woken at 104 by another answer, it still ends at 110.
    const double deadline = pf::now() + timeOut;
    bool& done = flagOf(sync, flag);
    // The parked entry and the lowered count let workerAtWorkForTesting tell a sleeping worker
    // from a busy one.
    sync.parked.push_back({&done, deadline});
    --sync.atWork;
    while (!done && !sync.cancelled) {
        // Both conditions are needed: a wait that ends early without reaching the deadline goes
        // round again.
        if (!sync.condition.waitUntil(deadline) && pf::now() >= deadline) break;
    }
    ++sync.atWork;
    // Takes out this wait's own entry, found by its flag and deadline, so that others waiting at
    // the same time keep theirs.
    std::erase_if(sync.parked,
                  [&](const Sync::Parked& p) { return p.done == &done && p.deadline == deadline; });
    return done;
}

bool ZkSplashPage::workerAtWorkForTesting() const {
    Sync& sync = *sync_;
    // A worker holding the lock is at work.
    if (!sync.condition.try_lock()) return true;
    // A parked worker counts as busy as soon as its flag is set, the page is going or its deadline
    // has passed, because it is then about to run again.
    bool busy = sync.atWork > 0;
    for (const auto& p : sync.parked)
        busy = busy || *p.done || sync.cancelled || pf::now() >= p.deadline;
    sync.condition.unlock();
    return busy;
}

// Runs fn on the main loop only if the page still exists and is still in the run the worker was
// started for. A result posted in run 3 is dropped once _connectToServer has moved the page on to
// run 4.
void ZkSplashPage::onMain(const std::weak_ptr<ZkSplashPage>& weak, uint64_t run,
                          std::function<void(ZkSplashPage&)> fn) {
    pf::RunLoop::main().post([weak, run, fn = std::move(fn)] {
        auto page = weak.lock();
        if (!page || page->run_ != run) return;
        fn(*page);
    });
}

bool ZkSplashPage::sendFromWorker(const std::weak_ptr<ZkSplashPage>& weak,
                                  const std::shared_ptr<ZkNetEvent>& event) {
    auto page = weak.lock();
    if (!page) return false;
    bool sent = ZkNetworkController::sendRequest_Delegate(event, page);
    // Hands the worker's reference to the main loop to be released there. Were it the last one and
    // dropped here, the page's destructor would run on the worker, which still holds the lock that
    // the destructor takes.
    pf::RunLoop::main().post([page = std::move(page)] {});
    return sent;
}

void ZkSplashPage::startThread(std::function<void()> fn) {
    // Workers that are done are joined as new ones start, so they do not pile up.
    for (auto& worker : threads_) {
        // Only workers marked done are joined, so the call does not stall on one that is still
        // waiting for an answer.
        if (*worker.done && worker.thread.joinable()) worker.thread.join();
    }
    std::erase_if(threads_, [](const Worker& worker) { return !worker.thread.joinable(); });
    // Shared with the thread, because the Worker entry may move when threads_ grows or is tidied,
    // and the thread must not point into it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Counted before the thread exists, so there is no moment at which a started worker looks
    // idle. The thread keeps its own reference to the Sync, which can therefore outlive the page.
    ++sync_->atWork;
    threads_.push_back(Worker{std::thread([fn = std::move(fn), done, sync = sync_] {
                                  fn();
                                  --sync->atWork;
                                  *done = true;
                              }),
                              done});
}

// ---- Step 1: connection and authentication -----------------------------------------------------

void ZkSplashPage::_connectToServer() {
    // A new number cuts off whatever earlier runs still have posted or timed, since onMain and
    // _serverParamsTimedOut compare against it.
    ++run_;
    stage_ = Stage::Connecting;
    // Started again (shown again, a new site): what an earlier run showed goes.
    removePanels();
    if (paramsTimer_) paramsTimer_->invalidate();
    paramsTimer_.reset();
    initCompleted_ = false;
    setStatusHidden(false);
    setStatusDesc(kTextConnect);

    // Read anew for each run, so a value stored from the server's parameters takes effect at the
    // next one.
    dataTimeOut_ = dataTimeOutFrom(settingText(kKeyOutTime));
    std::string site = settingText(kKeySiteCurrent).value_or("");
    // The configured site gets the first try. If it is incomplete or takes no connection, the
    // search goes straight to the carriers' lists.
    if (isCompleteSite(site) && connectSite(site)) {
        _clientAuthentication(site, false);
        return;
    }
    _doChangeConnectSite();
}

void ZkSplashPage::_clientAuthentication(const std::string& site, bool fromList) {
    // Kept because the site can still fail later: _serverParamsTimedOut hands these two to
    // _siteFailed.
    currentSite_ = site;
    currentFromList_ = fromList;
    std::weak_ptr<ZkSplashPage> weak = self();
    auto sync = sync_;
    const uint64_t run = run_;
    const float timeOut = dataTimeOut_;
    // Waits on a worker so that the main loop stays free. The values are captured as copies,
    // because the page may be gone or in another run by the time they are used.
    startThread([weak, sync, run, timeOut, site, fromList] {
        // Taken before the request is sent: signal needs the same lock, so the answer cannot set
        // its flag until the worker sleeps in waitFor, and the reset below cannot wipe it out.
        sync->condition.lock();
        // Each attempt starts unauthenticated: an earlier site's answer says nothing of this one.
        sync->authentication = false;
        bool authenticated = false;
        if (auto page = weak.lock()) {
            ZkNetworkController::sendConnectAuthentication_type(page, 1);
            // Gives up the page before the wait begins, so a sleeping worker does not keep it
            // alive, and any last release happens on the main loop.
            pf::RunLoop::main().post([page = std::move(page)] {});
            authenticated = waitFor(*sync, Flag::Authentication, timeOut);
        }
        sync->condition.unlock();
        onMain(weak, run, [site, fromList, authenticated](ZkSplashPage& page) {
            page.authentication_ = authenticated;
            if (authenticated) {
                // Only a site that has authenticated is stored here, so serverNoChoiceDone has one
                // to go back to that worked before.
                ZkConfigration::writeConfigWithKey_WithValue(kKeyLastServer, pf::Value(site));
                page._doConnectSite();
            } else {
                page._siteFailed(site, fromList);
            }
        });
    });
}

void ZkSplashPage::_responseConnectAuthentication(const std::shared_ptr<ZkNetEvent>& event) {
    std::string markId = event->getMarkIdValue();
    // The identifier is taken over only while the stored one reads kUnknown, so one that is
    // already set is not overwritten by later answers.
    if (!markId.empty() && settingText(ZkNetworkController::kKeyMarkId).value_or("") == kUnknown)
        ZkConfigration::writeConfigWithKey_WithValue(ZkNetworkController::kKeyMarkId,
                                                     pf::Value(markId));
    signal(Flag::Authentication);
}

void ZkSplashPage::_doChangeConnectSite() {
    stage_ = Stage::Connecting;
    // Built on first need and then only shrunk by _siteFailed. Building it again would bring back
    // refused sites, and the round of attempts might not end.
    if (!listBuilt_) {
        listBuilt_ = true;
        ipListArray_.clear();
        for (const auto& carrier : ZkServerChoiceView::kCarriers) {
            auto text = settingText(carrier.listKey);
            if (text) ZkSysConfig::addIpListWithString_toArray(*text, ipListArray_);
        }
    }
    auto site = _findSuccessAuthenticaitonSite();
    if (!site) {
        _noSiteAnswers();
        return;
    }
    _clientAuthentication(*site, true);
}

// Gives the first site in list order that takes a connection. Sites that do not connect stay in
// the list and are tried again on the next round.
std::optional<std::string> ZkSplashPage::_findSuccessAuthenticaitonSite() {
    for (const auto& site : ipListArray_) {
        if (connectSite(site)) return site;
    }
    return std::nullopt;
}

void ZkSplashPage::_siteFailed(const std::string& site, bool fromList) {
    // Only list sites are struck out, so each refusal makes the list one shorter and the attempts
    // come to an end. With A, B and C, a refusal by A leaves B and C, and a refusal by the last
    // one stops the start. The configured site simply leads on to the list.
    if (fromList) {
        auto it = std::find(ipListArray_.begin(), ipListArray_.end(), site);
        if (it != ipListArray_.end()) ipListArray_.erase(it);
        if (ipListArray_.empty()) {
            // Every site took the connection and refused the client: the start ends here.
            ZkNetworkController::terminateTCP();
            stage_ = Stage::Stopped;
            ZkConfigration::MessageBox(kTextAuthFailed);
            return;
        }
    }
    _doChangeConnectSite();
}

// Reached when no site in the list took a connection. Unlike a refusal by the last site, this
// leads to the choice panel, where another can be picked.
void ZkSplashPage::_noSiteAnswers() {
    stage_ = Stage::Stopped;
    ZkConfigration::MessageBox(kTextNoSite);
    _serverChoice();
}

// ---- Step 2: server parameters -----------------------------------------------------------------

void ZkSplashPage::_doConnectSite() {
    // The older client's settings are taken over once, before the server parameters; the
    // converter bounds its own wait and saves the new settings before it drops the old.
    v2ConfigConverter_->convert();
    _requireServerParams();
}

void ZkSplashPage::_requireServerParams() {
    stage_ = Stage::Parameters;
    setStatusDesc(kTextParams);
    auto packet = ZkOrvoParamUpdatePacket::init();
    // A version never stored is sent as 0.
    packet->setClientVersion(pf::text::intValue(settingText(kKeyVersion).value_or("0")));
    packet->setClientType(kClientTypePad);
    packet->setGroup(0);
    packet->setClientAppVersion(ZkConfigration::kClientVersion);
    packet->setClientReqVersion(settingOr(kKeyReqVersion, "0"));
    packet->setClientSysVersion(settingOr(kKeySysVersion, "0"));
    const int appType = ZkRequirementsConfig::sharedManager()->getAppType();
    // Types 1 and 2 name their market; for another type the field is left unset.
    if (appType == 1) packet->setMarketType("s");
    if (appType == 2) packet->setMarketType("f");

    // Without an answer in time the site counts as failed and the next one is tried.
    std::weak_ptr<ZkSplashPage> weak = self();
    const uint64_t run = run_;
    if (paramsTimer_) paramsTimer_->invalidate();
    // Started before the request goes out, so an answer finds it in place to be cancelled. The run
    // number lets a timer of an earlier run be recognised.
    paramsTimer_ = pf::Timer::scheduled(dataTimeOut_, false, [weak, run](pf::Timer&) {
        if (auto page = weak.lock()) page->_serverParamsTimedOut(run);
    });
    // A request that could not be sent takes the time-out's path at once instead of waiting for
    // it.
    if (!sendRequest_Delegate(eventOf(*packet, kSenderServerParams))) _serverParamsTimedOut(run);
}

void ZkSplashPage::_serverParamsTimedOut(uint64_t run) {
    // Passed over when a new run has begun or the answer has already moved the stage on; otherwise
    // a good site would be failed.
    if (run != run_ || stage_ != Stage::Parameters) return;
    if (paramsTimer_) paramsTimer_->invalidate();
    paramsTimer_.reset();
    _siteFailed(currentSite_, currentFromList_);
}

void ZkSplashPage::_updateServerParams(const std::shared_ptr<ZkNetEvent>& event) {
    // A late answer after the sequence moved on changes nothing.
    if (stage_ != Stage::Parameters) return;
    // Stopped before the rows are read, so the site is not failed once its answer is here.
    if (paramsTimer_) paramsTimer_->invalidate();
    paramsTimer_.reset();

    auto packet = ZkOrvoParamUpdatePacket::initWithStream(event->getMessageBody());
    pf::Value::Array requireItems;
    pf::Value::Array systemItems;
    packet->beforeFirst();
    while (packet->nextRow()) {
        const std::string key = packet->getKey();
        const std::string value = packet->getValue();
        if (key.empty()) continue;
        // The three version keys are recognised first, so they are stored as settings whatever
        // group the server puts them in.
        const bool version = key == "version" || key == "version_req" || key == "version_sys";
        const auto group = packet->getGroup();
        if (!version && group == 4) {
            pf::Value::Dictionary item{{"id", pf::Value(key)},
                                       {"name", pf::Value(packet->getShowName())},
                                       {"enable", pf::Value(packet->getEnable())}};
            // Group 4 rows are applied at once and also collected for saving; they do not go
            // through the check for settings below. Group 3 rows are handled alike, with a type
            // added.
            ZkFunctionConfig::sharedManager()->enableFunctionItem(item);
            systemItems.push_back(pf::Value(item));
            continue;
        }
        if (!version && group == 3) {
            pf::Value::Dictionary item{{"id", pf::Value(key)},
                                       {"name", pf::Value(packet->getShowName())},
                                       {"enable", pf::Value(packet->getEnable())},
                                       {"type", pf::Value(packet->getType())}};
            ZkRequirementsConfig::sharedManager()->enableRequireItem(item);
            requireItems.push_back(pf::Value(item));
            continue;
        }
        // Only the broker's keys, each with a value of its form, and the versions under the
        // client's own names for them.
        if (auto problem = ZkServerParams::problemWith(key, value)) {
            refuseServerParam(key, *problem);
            continue;
        }
        // Maps the server's names to the client's: "version_req" is stored as "clientReqVersion",
        // which _requireServerParams sends with the next request.
        const std::string stored = key == "version"       ? kKeyVersion
                                   : key == "version_req" ? kKeyReqVersion
                                   : key == "version_sys" ? kKeySysVersion
                                                          : key;
        ZkConfigration::writeConfigWithKey_WithValue(stored, pf::Value(value));
    }
    // Both lists are stored even when empty, and one save after the loop covers these and the
    // settings written row by row.
    ZkConfigration::updateLocalConfig_forKey(requireItems, kKeyLocalRequire);
    ZkConfigration::updateLocalConfig_forKey(systemItems, kKeyLocalSystem);
    ZkConfigration::sharedManager()->saveFileDic();
    _updateProgram();
}

// ---- Step 3: version check ---------------------------------------------------------------------

void ZkSplashPage::_updateProgram() {
    stage_ = Stage::VersionCheck;
    setStatusDesc(kTextVersion);
    const std::string suggested = settingText(kKeySuggestVersion).value_or("");
    const std::string forced = settingText(kKeyForceVersion).value_or("");
    const std::string text = settingOr(kKeyUpdateText, kTextUpdateDefault);
    // Made once and kept by the page, so it is still there when a button is pressed.
    if (!alertRelay_) alertRelay_ = std::make_shared<AlertRelay>(self());

    std::shared_ptr<pf::AlertView> alert;
    // The forced version is tested first, so when both are newer only the forced alert appears.
    if (isNewerVersion(forced, ZkConfigration::kClientVersion)) {
        // The only button here is the cancel button, at index 0, and it carries the update text.
        // In the suggested alert, index 0 means continue and index 1 means update, so the tag is
        // needed to read a press.
        alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            kTextUpdateTitle, text, alertRelay_, kTextUpdate, {});
        alert->setTag(kTagForcedUpdate);
    } else if (isNewerVersion(suggested, ZkConfigration::kClientVersion)) {
        alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            kTextUpdateTitle, text, alertRelay_, kTextContinue, {kTextUpdate});
        alert->setTag(kTagSuggestedUpdate);
    }
    if (!alert) {
        _startWorker();
        return;
    }
    // Set before the alert is shown, because a press is taken only in this stage.
    stage_ = Stage::UpdateAlert;
    setStatusHidden(true);
    alert->show();
}

void ZkSplashPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    // Ignores a press that comes after the sequence has left the alert, which could otherwise
    // start a second worker.
    if (stage_ != Stage::UpdateAlert) return;
    if (alert.tag() == kTagSuggestedUpdate && buttonIndex == 0) {
        setStatusHidden(false);
        _startWorker();
    } else if ((alert.tag() == kTagSuggestedUpdate && buttonIndex == 1) ||
               (alert.tag() == kTagForcedUpdate && buttonIndex == 0)) {
        // The stage stays at the alert and no worker is started, so the sequence halts here until
        // _connectToServer runs again.
        _openPageWithAppStore();
    }
}

void ZkSplashPage::_openPageWithAppStore() {
    const std::string appId = settingText(kKeyAppId).value_or("");
    if (appId.empty()) {
        ZkConfigration::MessageBox(kTextNoAppId);
        return;
    }
    pf::Application::shared().openURL("appstore://app/id" + appId);
}

// ---- Step 4: the worker ------------------------------------------------------------------------

void ZkSplashPage::_startWorker() {
    stage_ = Stage::Worker;
    std::weak_ptr<ZkSplashPage> weak = self();
    auto sync = sync_;
    const uint64_t run = run_;
    const float timeOut = dataTimeOut_;
    // The worker gets a weak pointer and copies, not the page itself, so it does not prolong the
    // page's life.
    startThread([weak, sync, run, timeOut] { threadDuringConnection(weak, sync, run, timeOut); });
}

// Holds the lock from its first step to its last and gives it up only while waitFor sleeps, so
// answers are taken in between the steps. A step without an answer costs at most timeOut and the
// next one follows: with 10 seconds, the three waits take 30 at worst. Only the market
// initialisation decides the outcome.
void ZkSplashPage::threadDuringConnection(std::weak_ptr<ZkSplashPage> weak,
                                          std::shared_ptr<Sync> sync, uint64_t run, float timeOut) {
    // An index of -1 changes the text only. The update goes through onMain, so an earlier run's
    // worker cannot overwrite a newer run's status.
    auto status = [&weak, run](std::string text, int32_t index = -1) {
        onMain(weak, run, [text = std::move(text), index](ZkSplashPage& page) {
            if (index >= 0) page.setStatusIndex(index);
            page.setStatusDesc(text);
        });
    };
    sync->condition.lock();
    // Cleared under the lock before any request goes out, so an answer to an earlier run's request
    // is not taken for one of these.
    sync->deviceAnswered = false;
    sync->regAnswered = false;
    sync->initAnswered = false;

    // a. My stocks and the last browsed.
    status(kTextMyStocks);
    ZkSysConfig::myStocks();
    ZkSysConfig::loadLastBrowseStocks();

    // b. The device identifier.
    bool saveWithoutAsking = false;
    if (pf::text::boolValue(settingText(kKeyV2Cert).value_or(""))) {
        // Switched off before the identifier is saved, so this way round the server is taken only
        // once.
        ZkConfigration::writeConfigWithKey_WithValue(kKeyV2Cert, pf::Value(std::string("NO")));
        saveWithoutAsking = true;
    }
    const std::string stored = IdentifierAddition::deviceIdentifier();
    // An identifier already stored is used again; a new one is made only when there is none.
    const std::string deviceId = stored.empty() ? pf::text::uuidString() : stored;
    // Left here for _responseDeviceUUID, which saves this value once the server accepts it.
    sync->deviceId = deviceId;
    onMain(weak, run, [deviceId](ZkSplashPage& page) { page.setNewDeviceId(deviceId); });
    // Three cases: the switch was on, so the identifier is saved at once; a new identifier is sent
    // for activation and saved on acceptance; a stored one needs neither.
    if (saveWithoutAsking) {
        pf::UserDefaults::standard().setObject(ZkNetworkController::kDefaultsDeviceId,
                                               pf::Value(deviceId));
    } else if (stored.empty()) {
        auto packet = ZkCustomerPadActivationPacket::init();
        packet->setImei(deviceId);
        packet->setClientVersion("ipd");
        packet->setVersion(settingText(ZkNetworkController::kKeyClientVersion).value_or(""));
        auto event = eventOf(*packet, kSenderDeviceUUID);
        // Waits only when the request went out, since an unsent one would use up the whole
        // time-out for nothing.
        if (sendFromWorker(weak, event)) waitFor(*sync, Flag::Device, timeOut);
    }

    // c. The registration state, for an 11-character number only.
    const std::string telephone = settingText(kKeyTelephone).value_or("");
    if (pf::text::utf16Length(telephone) == 11 && !sync->cancelled) {
        const std::string clientVersion =
            settingText(ZkNetworkController::kKeyClientVersion).value_or("");
        std::shared_ptr<ZkNetEvent> event;
        // The mode picks the packet and the sender id, and so the handler, but both handlers set
        // the same flag and one wait serves both.
        if (ZkSysConfig::isAccessServiceRegMode()) {
            auto packet = ZkOrvoRegOrActivePacket::init();
            packet->setActionIn(kActionQueryState);
            packet->setMobileTel(telephone);
            packet->setImei(deviceId);
            packet->setClientVersion("Ipd");
            packet->setVersion(clientVersion);
            packet->setCertificate(settingText(kKeyCertificate).value_or(""));
            event = eventOf(*packet, kSenderActiveCertificate);
        } else {
            auto packet = ZkCustomerPadValidationPacket::init();
            packet->setActionIn(kActionQueryState);
            packet->setMobileTel(telephone);
            packet->setImei(deviceId);
            packet->setClientVersion("Ipd");
            packet->setVersion(clientVersion);
            event = eventOf(*packet, kSenderActiveValidation);
        }
        // The result of the wait is not looked at: a silent server does not hold up the start, and
        // a refusal has been dealt with by the handler.
        if (sendFromWorker(weak, event)) waitFor(*sync, Flag::Registration, timeOut);
    }

    // d. The market initialisation.
    if (!sync->cancelled) {
        status(kTextInitData, 3);
        auto packet = ZkQuoteSimpleInitPacket::init();
        packet->setCharset(1);
        packet->setReqType(ZkQuoteSimpleInitPacket::kReqType);
        for (uint16_t type : kInitMarkets) packet->addMarketType(type);
        auto event = eventOf(*packet, kSenderInitData);
        if (sendFromWorker(weak, event)) waitFor(*sync, Flag::Init, timeOut);
    }
    // Read while the lock is still held, and from the flag itself, so it is also false when the
    // step was skipped or its request not sent.
    const bool initCompleted = sync->initAnswered;
    // Released before the result is posted, so the main loop does not find the lock held by a
    // worker that has finished.
    sync->condition.unlock();

    // e. On to the registration check, or to the site choice.
    onMain(weak, run, [initCompleted](ZkSplashPage& page) { page._workerDone(initCompleted); });
}

void ZkSplashPage::_responseDeviceUUID(const std::shared_ptr<ZkNetEvent>& event) {
    auto packet = ZkCustomerPadActivationPacket::initWithStream(event->getMessageBody());
    // Locked just long enough to copy the value. It must be free again before signal, which takes
    // the same lock.
    sync_->condition.lock();
    const std::string deviceId = sync_->deviceId;
    sync_->condition.unlock();
    // Only an activation the server accepted is kept; a refused or unanswered one is asked again
    // at the next start.
    if (packet->getErrorNo() == 0 && !deviceId.empty())
        pf::UserDefaults::standard().setObject(ZkNetworkController::kDefaultsDeviceId,
                                               pf::Value(deviceId));
    signal(Flag::Device);
}

void ZkSplashPage::_responseActiveValidation(const std::shared_ptr<ZkNetEvent>& event) {
    auto packet = ZkCustomerPadValidationPacket::initWithStream(event->getMessageBody());
    if (packet->getErrorNo() != 0)
        ZkConfigration::writeConfigWithKey_WithValue(kKeyTelephone,
                                                     pf::Value(std::string(kUnknown)));
    // Sent for a refusal too: the flag means that an answer came, not that it was a good one.
    signal(Flag::Registration);
}

void ZkSplashPage::_responseActiveCertificate(const std::shared_ptr<ZkNetEvent>& event) {
    auto packet = ZkOrvoRegOrActivePacket::initWithStream(event->getMessageBody());
    if (packet->getErrorNo() != 0) {
        // A refusal drops both the number and the certificate; _responseActiveValidation drops the
        // number alone, as its request carries no certificate.
        ZkConfigration::writeConfigWithKey_WithValue(kKeyTelephone,
                                                     pf::Value(std::string(kUnknown)));
        ZkConfigration::writeConfigWithKey_WithValue(kKeyCertificate,
                                                     pf::Value(std::string(kUnknown)));
    }
    signal(Flag::Registration);
}

void ZkSplashPage::_processInitData(const std::shared_ptr<ZkNetEvent>& event) {
    auto packet = ZkQuoteSimpleInitPacket::initWithStream(event->getMessageBody());
    auto info = ZkStockInfoDataImpl::sharedManager();
    // The memory data is readied before the markets from the answer are put into it, and the
    // worker is released only after both, so _workerDone finds the data in place.
    info->readAndInitMemData();
    info->resolveMarkets(*packet);
    signal(Flag::Init);
    // From now on the controller posts the connection-status messages.
    ZkNetworkController::setNetworkStep(1);
}

void ZkSplashPage::_workerDone(bool initCompleted) {
    // The worker's view is final. It replaces the value onNetResponse may have set, for instance
    // when the answer came after the worker had stopped waiting.
    initCompleted_ = initCompleted;
    if (initCompleted) {
        _showRegristerPage();
    } else {
        _serverChoice();
    }
}

void ZkSplashPage::_serverChoice() {
    stage_ = Stage::ServerChoice;
    // Clears an earlier panel first, so the choice and the registration panel are not on screen
    // together.
    removePanels();
    serverChoice_ = ZkServerChoiceView::initWithFrame(kPanelFrame);
    serverChoice_->setDelegate(std::static_pointer_cast<ZkServerChoiceDelegate>(self()));
    addSubview(serverChoice_);
}

// Does nothing for a panel that is not there, so it can be called at any stage. It drops the
// page's own reference, after which the panel may be gone.
void ZkSplashPage::removePanels() {
    if (serverChoice_) serverChoice_->removeFromSuperview();
    serverChoice_.reset();
    if (regView_) regView_->removeFromSuperview();
    regView_.reset();
}

void ZkSplashPage::serverChoiceDone(ZkServerChoiceView& /*view*/) {
    // The view that made this call may be destroyed here, so its reference is not used afterwards.
    removePanels();
    _connectToServer();
}

void ZkSplashPage::serverNoChoiceDone(ZkServerChoiceView& /*view*/) {
    removePanels();
    auto last = settingText(kKeyLastServer);
    // Puts the last authenticated site back as the current one, so the new run tries it first.
    // Without one the current setting stays.
    if (last && !last->empty())
        ZkConfigration::writeConfigWithKey_WithValue(kKeySiteCurrent, pf::Value(*last));
    _connectToServer();
}

// ---- Step 5: registration or the main screen ---------------------------------------------------

void ZkSplashPage::_showRegristerPage() {
    // Decided at this point, after the worker, because a refused registration has by then changed
    // the stored number.
    showReg_ = registrationDue();
    if (showReg_) {
        showUserInfoRegristerPage();
    } else {
        _entryHomePage();
    }
}

void ZkSplashPage::showUserInfoRegristerPage() {
    stage_ = Stage::Registration;
    removePanels();
    regView_ = ZkRegristerSupportWidgets::create();
    regView_->setFrame(kPanelFrame);
    regView_->setBackdelegate(std::static_pointer_cast<ZkRegristerSupportDelegate>(self()));
    addSubview(regView_);
}

void ZkSplashPage::regSupportLogin(ZkRegristerSupportWidgets& /*panel*/) {
    removePanels();
    _entryHomePage();
}

// Both ways out of the panel lead to the main screen, so leaving it without a login does not block
// the start.
void ZkSplashPage::regSupportUnLogin(ZkRegristerSupportWidgets& /*panel*/) {
    removePanels();
    _entryHomePage();
}

void ZkSplashPage::_entryHomePage() {
    // The root controller replaces (and may release) this page while the message is handled.
    auto keep = self();
    // Set before the message is sent, so that parameter answers or alert presses arriving during
    // its handling find the start-up over.
    stage_ = Stage::MainScreen;
    ZkMessageCenter::sendMessage(ZkMessage::create(kMsgEnterMainScreen));
    // The page stays registered after the main screen covers it; its screen-sized picture
    // (12 MB at scale 2) is not shown again.
    if (imageView_) imageView_->setImage(nullptr);
}

// ---- Answers -----------------------------------------------------------------------------------

bool ZkSplashPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // A failed answer (a time-out included) lets the waiting step run into its own time-out.
    if (!event || event->getErrorNO() != 0) return true;
    // Authentication answers are known by their function id, not by a sender id of this page, so
    // they are picked out before the switch.
    if (event->getFunctionId() == ZkNetworkController::kAuthenticationFunctionId) {
        _responseConnectAuthentication(event);
        return true;
    }
    switch (event->getSenderId()) {
        case kSenderDeviceUUID:
            _responseDeviceUUID(event);
            break;
        case kSenderActiveValidation:
            _responseActiveValidation(event);
            break;
        case kSenderActiveCertificate:
            _responseActiveCertificate(event);
            break;
        case kSenderInitData:
            // Set apart from the worker's flag, which _processInitData raises only after the data
            // has been taken in.
            initCompleted_ = true;
            _processInitData(event);
            break;
        case kSenderServerParams:
            _updateServerParams(event);
            break;
        // An answer with an unknown sender id is dropped, and the return value is true here as on
        // the other paths.
        default:
            break;
    }
    return true;
}

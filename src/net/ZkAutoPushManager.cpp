/*
 * Shares the quote server's push subscriptions among pages and brings pushed records to them on
 * the main thread. Registration counts the followers of each security per push type and sends the
 * type's full list again when a security joins or leaves. A push is read in onNetResponse, split
 * by page in dealAutoPushData_pushType and filed in deliveries_ under rising numbers, which
 * deliverThrough works off in order. lock_ guards the registrations and deliveriesLock_ the queue
 * of deliveries; where both are needed, lock_ comes first. Requests are sent and pages called with
 * neither held.
 */
#include "net/ZkAutoPushManager.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <thread>
#include <utility>

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkQuoteAutoPush.h"
#include "quote/ZkRealtimeData.h"

namespace {

pf::SharedInstance<ZkAutoPushManager>& instance() {
    // Never destroyed: views that the process-wide root controller holds unregister from pushes
    // as they go at exit, after a function-local slot made later would already be gone.
    static auto* slot = new pf::SharedInstance<ZkAutoPushManager>;
    return *slot;
}

std::string typeText(int32_t pushType) {
    return std::to_string(pushType);
}

// Undoes typeText; text that does not start with a number gives 0, which matches no message here.
int32_t typeValue(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Suspends the queue for the length of a scope, so that nothing starts while deliveries are
// cancelled and the maps change.
class SuspendedQueue {
public:
    explicit SuspendedQueue(pf::OperationQueue& queue) : queue_(queue) {
        queue_.setSuspended(true);
    }
    // Resumes whatever the state was before, so these scopes must not nest: the inner one's end
    // would start the queue under the outer one.
    ~SuspendedQueue() { queue_.setSuspended(false); }
    SuspendedQueue(const SuspendedQueue&) = delete;
    SuspendedQueue& operator=(const SuspendedQueue&) = delete;

private:
    pf::OperationQueue& queue_;
};

}  // namespace

// ---- ZkAutoPushModel

ZkAutoPushModel::ZkAutoPushModel(const std::shared_ptr<ZkAutoPushDelegate>& delegate) {
    setDelegate(delegate);
}

void ZkAutoPushModel::setDelegate(const std::shared_ptr<ZkAutoPushDelegate>& delegate) {
    delegate_ = delegate;
    // The address is kept for comparison. It still identifies a page that is being destroyed, when
    // a weak pointer to it no longer locks.
    key_ = delegate.get();
}

void ZkAutoPushModel::updateCodeSet_forPushType(ZkCodeInfoSet codes, const std::string& pushType) {
    dataMap_[pushType] = std::move(codes);
}

// True when no set is left, which tells the caller that the model can go.
bool ZkAutoPushModel::removeCodeSet_forPushType(const std::string& pushType) {
    dataMap_.erase(pushType);
    return dataMap_.empty();
}

// ---- ZkOperation

ZkOperation::ZkOperation(const std::shared_ptr<ZkAutoPushDelegate>& target, Selector selector,
                         ZkAutoPushRecords param)
    : target_(target), key_(target.get()), selector_(selector), param_(std::move(param)) {}

void ZkOperation::main() {
    auto self = std::static_pointer_cast<ZkOperation>(shared_from_this());
    if (!selector_ || target_.expired()) return;
    // The capture keeps the operation alive until the main loop reaches it, even if the queue has
    // let go of it.
    pf::RunLoop::main().post([self] { self->perform(); });
}

void ZkOperation::perform() {
    PF_ASSERT_MAIN_THREAD();
    // Cancellation is tested here as well because it can come after the post. The exchange lets
    // one call through, so the records are not delivered twice.
    if (isCancelled() || performed_.exchange(true)) return;
    // The locked pointer holds the page for the length of the call, even if the call makes its
    // owner drop it.
    auto target = target_.lock();
    if (!target || !selector_) return;
    ((*target).*selector_)(param_);
}

// ---- ZkAutoPushManager

std::shared_ptr<ZkAutoPushManager> ZkAutoPushManager::shareInstance() {
    return instance().get();
}

void ZkAutoPushManager::resetForTesting() {
    instance().reset();
}

ZkAutoPushManager::ZkAutoPushManager() = default;

ZkAutoPushManager::~ZkAutoPushManager() {
    // Null page and no type match every delivery.
    cancelDeliveries(nullptr, std::nullopt);
    operationQueue_.cancelAllOperations();
}

void ZkAutoPushManager::setSenderForTesting(Sender sender) {
    std::lock_guard guard(lock_);
    sender_ = std::move(sender);
}

bool ZkAutoPushManager::send(const std::shared_ptr<ZkNetEvent>& event) {
    Sender sender;
    {
        std::lock_guard guard(lock_);
        // Copied out so that lock_ is free while the sender runs; a sender may then call back into
        // the manager.
        sender = sender_;
    }
    return sender ? sender(event) : ZkNetworkController::sendRequest(event);
}

std::string ZkAutoPushManager::subscriptionCode(const ZkCodeInfo& code) {
    std::string_view prefix = ZkCodeInfo::getPushPrefixWithType(code.getCodeType());
    // A type of security without a push prefix gives an empty text; subscriptionList leaves it
    // out, though its followers are still counted.
    if (prefix.empty()) return {};
    return std::string(prefix) + code.getCode();
}

// ---- reference counts (callers hold lock_)

bool ZkAutoPushManager::addCodeRefs(const ZkCodeInfoSet& codes, const std::string& pushType) {
    // Answers whether the list sent to the server has to change. With {A, B} counted once, adding
    // {B, C} makes B 2 and C 1 and answers true; adding {B} again makes B 3 and answers false.
    auto it = pushCodesMap_.find(pushType);
    if (it == pushCodesMap_.end() || it->second.empty()) {
        CountMap counts;
        for (const auto& code : codes) counts[code] = 1;
        pushCodesMap_[pushType] = std::move(counts);
        return true;
    }
    bool changed = false;
    for (const auto& code : codes) {
        auto [entry, added] = it->second.try_emplace(code, 1);
        if (added) {
            changed = true;
        } else {
            ++entry->second;
        }
    }
    return changed;
}

bool ZkAutoPushManager::deleteCodeRefs(const ZkCodeInfoSet& codes, const std::string& pushType) {
    auto it = pushCodesMap_.find(pushType);
    if (it == pushCodesMap_.end() || it->second.empty()) return false;
    bool changed = false;
    for (const auto& code : codes) {
        auto entry = it->second.find(code);
        if (entry == it->second.end()) continue;
        // The last follower goes, so the entry is erased rather than left at 0; entries therefore
        // stay at 1 or more.
        if (entry->second < 2) {
            // Holds the security past the erase, which destroys the map's own pointer to it. The
            // erase has to come first: forgetIfUnfollowed searches this map too and would still
            // find it.
            const auto gone = entry->first;
            it->second.erase(entry);
            forgetIfUnfollowed(*gone);
            changed = true;
        } else {
            --entry->second;
        }
    }
    return changed;
}

void ZkAutoPushManager::forgetIfUnfollowed(const ZkCodeInfo& code) {
    // The count maps compare securities by value, so a fresh key finds the entries of both push
    // types. The trading day stays while either type still follows the security.
    const auto key = ZkCodeInfo::initWithCode_AndType(code.getCode(), code.getCodeType());
    for (const auto& [type, counts] : pushCodesMap_)
        if (counts.count(key) != 0) return;
    tradingDays_.forget(code);
}

bool ZkAutoPushManager::addCodeRefSet_withPushType(const ZkCodeInfoSet& codes,
                                                   const std::string& pushType) {
    std::lock_guard guard(lock_);
    return addCodeRefs(codes, pushType);
}

bool ZkAutoPushManager::deleteCodeRefSet_withPushType(const ZkCodeInfoSet& codes,
                                                      const std::string& pushType) {
    std::lock_guard guard(lock_);
    return deleteCodeRefs(codes, pushType);
}

// Needs lock_ held. The types whose lists changed go into `changed`, and the caller must subscribe
// them again once the lock is released.
void ZkAutoPushManager::pruneReleased(std::vector<std::string>& changed) {
    for (auto& [type, models] : pushModelsMap_) {
        for (auto it = models.begin(); it != models.end();) {
            const auto& model = *it;
            if (!model->isReleased()) {
                ++it;
                continue;
            }
            // A page that went away without unregistering no longer holds its securities.
            for (const auto& [setType, codes] : model->dataMap()) {
                if (deleteCodeRefs(codes, setType)) changed.push_back(setType);
            }
            // Cancels by address for both push types, before a new page can be created at the same
            // address and registered.
            cancelDeliveries(model->delegateKey(), std::nullopt);
            // Comes last because `codes` above refers into the model that this destroys.
            it = models.erase(it);
        }
    }
    // A type can be noted once for each released page; one request per type is enough.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
}

// ---- registration

void ZkAutoPushManager::registerWithDelegate_pushType(
    const std::shared_ptr<ZkAutoPushDelegate>& page, int32_t pushType) {
    // The page has to be a ZkAutoPushDataSource as well, since it is asked for its securities
    // here, before lock_ is taken. Registering again replaces the page's set for this type.
    PF_ASSERT_MAIN_THREAD();
    if (!page) return;
    auto* source = dynamic_cast<ZkAutoPushDataSource*>(page.get());
    if (!source) return;
    ZkCodeInfoSet codes;
    for (auto& code : source->getAutoPushDataWithPushType(pushType)) {
        if (code) codes.insert(std::move(code));
    }
    // With nothing to follow, no model is made, and an earlier registration stays until the page
    // unregisters.
    if (codes.empty()) return;

    const std::string type = typeText(pushType);
    std::vector<std::string> changed;
    {
        std::lock_guard guard(lock_);
        // Has to run before the search by address: a new page may sit where a released one was and
        // would otherwise be taken for it.
        pruneReleased(changed);
        auto& models = pushModelsMap_[type];
        if (models.capacity() == 0) models.reserve(10);
        std::shared_ptr<ZkAutoPushModel> model;
        ZkCodeInfoSet old;
        for (const auto& m : models) {
            if (m->delegateKey() == page.get()) {
                model = m;
                break;
            }
        }
        if (model) {
            if (auto it = model->dataMap().find(type); it != model->dataMap().end()) {
                // A copy, because updateCodeSet_forPushType overwrites the set before its counts
                // are taken back.
                old = it->second;
            }
        } else {
            model = ZkAutoPushModel::initWithDelegate(page);
            model->setAutoPushManager(
                std::static_pointer_cast<ZkAutoPushManager>(shared_from_this()));
            models.push_back(model);
        }
        model->updateCodeSet_forPushType(codes, type);
        // In first, then out: a security in both sets never drops to zero on the way.
        const bool added = addCodeRefs(codes, type);
        // From {A, B} to {B, C}, B goes from 1 to 2 and back to 1, C enters and A leaves. The
        // other order would erase B for a moment and lose its trading day.
        const bool removed = deleteCodeRefs(old, type);
        if (added || removed) changed.push_back(type);
    }
    // Sorted again because this type may already be in the list from the pruning.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // subscribeWithPushType takes lock_ itself, so this waits for the block above to end.
    for (const auto& t : changed) subscribeWithPushType(t);
}

void ZkAutoPushManager::unregisterWithDelegate_pushType(const ZkAutoPushDelegate* page,
                                                        int32_t pushType) {
    // Takes a plain pointer so that a page can call it from its own destructor; the address is
    // compared and not followed.
    PF_ASSERT_MAIN_THREAD();
    if (!page) return;
    const std::string type = typeText(pushType);
    bool changed = false;
    {
        std::lock_guard guard(lock_);
        auto models = pushModelsMap_.find(type);
        if (models == pushModelsMap_.end()) return;
        auto it = std::find_if(models->second.begin(), models->second.end(),
                               [page](const auto& m) { return m->delegateKey() == page; });
        if (it == models->second.end()) return;
        // Declared after the guard, so the queue resumes while lock_ is still held, with the maps
        // already settled.
        SuspendedQueue suspended(operationQueue_);
        // Deliveries already queued, or already handed to the main thread, are not made.
        cancelDeliveries(page, pushType);
        const auto& model = *it;
        if (auto set = model->dataMap().find(type); set != model->dataMap().end()) {
            changed = deleteCodeRefs(set->second, type);
        }
        // `model` refers into the vector, so the erase is its last use.
        if (model->removeCodeSet_forPushType(type)) models->second.erase(it);
    }
    if (changed) subscribeWithPushType(type);
}

void ZkAutoPushManager::forceToSendRequest() {
    PF_ASSERT_MAIN_THREAD();
    std::vector<std::string> types;
    {
        std::lock_guard guard(lock_);
        // A type stays in the map after its last security has left, and for it the resend turns
        // into a cancellation.
        for (const auto& [type, counts] : pushCodesMap_) types.push_back(type);
    }
    for (const auto& type : types) subscribeWithPushType(type);
}

void ZkAutoPushManager::removeAllPush() {
    PF_ASSERT_MAIN_THREAD();
    std::vector<std::string> types;
    {
        std::lock_guard guard(lock_);
        cancelDeliveries(nullptr, std::nullopt);
        operationQueue_.cancelAllOperations();
        // The names are collected before the maps are cleared, as the cancellations are sent only
        // after lock_ is released. Pages have to register again to get pushes.
        for (const auto& [type, counts] : pushCodesMap_) types.push_back(type);
        pushCodesMap_.clear();
        pushModelsMap_.clear();
        tradingDays_.clear();
    }
    for (const auto& type : types) cancelAutoPushWithPushType(typeValue(type));
}

// ---- subscriptions

std::vector<std::string> ZkAutoPushManager::subscriptionList(const std::string& pushType) const {
    // Needs lock_ held by the caller. An unknown type gives an empty list.
    std::vector<std::string> list;
    list.reserve(10);
    auto it = pushCodesMap_.find(pushType);
    if (it == pushCodesMap_.end()) return list;
    for (const auto& [code, count] : it->second) {
        if (std::string text = subscriptionCode(*code); !text.empty()) list.push_back(text);
    }
    // The server takes the list as a set; a fixed order keeps the frames reproducible.
    std::sort(list.begin(), list.end());
    return list;
}

void ZkAutoPushManager::subscribeWithPushType(const std::string& pushType) {
    const int32_t type = typeValue(pushType);
    std::vector<std::string> list;
    {
        std::lock_guard guard(lock_);
        list = subscriptionList(pushType);
    }
    // Also the case when securities are followed but none has a push prefix.
    if (list.empty()) {
        cancelAutoPushWithPushType(type);
        return;
    }
    if (type != kPushTypeRealtime && type != kPushTypeCapitalFlow) return;
    auto event = ZkNetEvent::init();
    event->setSenderId(type);
    // Sends the complete list rather than the difference. The first argument tells the kinds
    // apart: 0 for realtime, 1 for capital flow, as in the cancellation.
    event->subscribeQuote_StockCodes(type == kPushTypeRealtime ? 0 : 1, list);
    send(event);
}

void ZkAutoPushManager::cancelAutoPushWithPushType(int32_t pushType) {
    // Only the two push types have a cancellation; an empty event would mean nothing to the
    // server.
    if (pushType != kPushTypeRealtime && pushType != kPushTypeCapitalFlow) return;
    auto event = ZkNetEvent::init();
    if (pushType == kPushTypeRealtime) {
        event->unsubscribeQuote();
    } else {
        event->unsubscribeQuote(1);
    }
    send(event);
}

// ---- pushes

bool ZkAutoPushManager::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // False leaves the event to others: it carries an error, is no push of the two kinds, held no
    // usable record, or no page is registered for its type.
    if (!event) return false;
    if (event->getErrorNO() != 0 || event->getRetunCode() != 0) return false;
    const int32_t functionId = event->getFunctionId();
    if (functionId != kFunctionRealtime && functionId != kFunctionCapitalFlow) return false;

    // Read a copy: other push listeners may read the same body.
    std::shared_ptr<ZkByteData> body;
    if (auto received = event->getMessageBody()) {
        body = std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(*received));
    }
    ZkAutoPushRecords records;
    std::optional<ZkReadError> error;
    int32_t pushType = 0;
    // Without a body the records stay empty, so nothing is delivered and the error is merely kept.
    if (!body) {
        error =
            ZkReadError{"push of function " + std::to_string(functionId) + " without a body", 0};
    } else if (functionId == kFunctionCapitalFlow) {
        pushType = kPushTypeCapitalFlow;
        auto data = ZkCapitalFlowData::initWithStream(body);
        if (data->getError() != 0) {
            error = ZkReadError{"capital-flow push head cut short", 0};
        } else {
            error = data->readError();
        }
        // Records are taken over even when the read ended in an error: what was read up to there
        // still reaches the pages.
        for (const auto& r : data->getDatalist()) records.push_back(r);
    } else {
        pushType = kPushTypeRealtime;
        auto data = ZkQuoteAutoPush::initWithStream(body);
        error = data->readError();
        for (const auto& r : data->getAutoPushData()) records.push_back(r);
    }
    {
        std::lock_guard guard(lock_);
        // A push that reads whole sets this back to none.
        lastPushError_ = error;
    }
    return dealAutoPushData_pushType(records, pushType);
}

bool ZkAutoPushManager::dealAutoPushData_pushType(const ZkAutoPushRecords& records,
                                                  int32_t pushType) {
    if (records.empty()) return false;

    std::unordered_map<std::shared_ptr<ZkCodeInfo>, std::shared_ptr<pf::Object>, ZkCodeInfoPtrHash,
                       ZkCodeInfoPtrEqual>
        bySecurity;
    // Keeps repeats that bySecurity drops. A push of A, B and a newer A gives pages B and the
    // newer A, while the trading days see the three records in turn.
    std::vector<std::pair<std::shared_ptr<ZkCodeInfo>, std::shared_ptr<pf::Object>>> inOrder;
    for (const auto& record : records) {
        std::shared_ptr<ZkCodeInfo> code;
        if (pushType == kPushTypeRealtime) {
            if (auto r = std::dynamic_pointer_cast<ZkRealtimeData>(record)) code = r->getCodeInfo();
        } else if (pushType == kPushTypeCapitalFlow) {
            if (auto r = std::dynamic_pointer_cast<ZkCapitalFlowStruct>(record)) {
                code = r->getStockCode();
            }
        }
        // The later record of a security wins.
        if (code) {
            bySecurity[code] = record;
            inOrder.emplace_back(code, record);
        }
    }

    const std::string type = typeText(pushType);
    std::vector<std::string> changed;
    bool filed = false;
    bool anyPage = false;
    {
        std::lock_guard guard(lock_);
        pruneReleased(changed);
        // Every record of a followed security, in the order of the push, tells its day.
        ZkCodeInfoSet turned;
        if (auto counts = pushCodesMap_.find(type); counts != pushCodesMap_.end()) {
            for (const auto& [code, record] : inOrder) {
                // The count test comes first so that unfollowed securities are not put under
                // watch; forgetIfUnfollowed could not clear them later.
                if (counts->second.count(code) != 0 && tradingDays_.take(*record))
                    turned.insert(code);
            }
        }
        // Every page that follows a security of a new day, by either push type, asks for the new
        // day's figures before it takes the day's records.
        if (!turned.empty()) {
            // A page following by both push types has a model under each; this set keeps it from
            // being told twice of the same push's new day.
            std::set<const ZkAutoPushDelegate*> told;
            for (const auto& [modelsType, typeModels] : pushModelsMap_) {
                for (const auto& model : typeModels) {
                    auto set = model->dataMap().find(modelsType);
                    auto page = model->delegate();
                    if (set == model->dataMap().end() || !page || told.count(page.get())) continue;
                    ZkAutoPushRecords newDay;
                    for (const auto& code : turned) {
                        // at() finds its entry because `turned` is drawn from the same records as
                        // bySecurity.
                        if (set->second.count(code) != 0) newDay.push_back(bySecurity.at(code));
                    }
                    if (newDay.empty()) continue;
                    told.insert(page.get());
                    // Filed ahead of this push's records and so numbered lower, which puts it
                    // first on the main thread. It carries the model's type, so unregistering that
                    // type cancels it.
                    queueDelivery(page, &ZkAutoPushDelegate::onTradingDayBegan, std::move(newDay),
                                  typeValue(modelsType));
                    filed = true;
                }
            }
        }
        auto models = pushModelsMap_.find(type);
        // The return value reports whether pages are registered for the type, even when none
        // follows a security in this push; `filed` decides on the hand-over.
        anyPage = models != pushModelsMap_.end() && !models->second.empty();
        if (anyPage) {
            for (const auto& model : models->second) {
                auto set = model->dataMap().find(type);
                if (set == model->dataMap().end()) continue;
                // Whichever is smaller is walked, the push's securities or the page's, so that
                // a page following a thousand securities costs a push what a page of ten does.
                ZkAutoPushRecords list;
                if (bySecurity.size() <= set->second.size()) {
                    for (const auto& [code, record] : bySecurity) {
                        if (set->second.count(code) != 0) list.push_back(record);
                    }
                } else {
                    for (const auto& code : set->second) {
                        if (auto hit = bySecurity.find(code); hit != bySecurity.end())
                            list.push_back(hit->second);
                    }
                }
                auto page = model->delegate();
                // The page may have gone since the pruning above; its model is then removed by the
                // next one.
                if (list.empty() || !page) continue;
                queueDelivery(page, &ZkAutoPushDelegate::onAutoPushDataArrived, std::move(list),
                              pushType);
                filed = true;
            }
        }
    }
    // A delivery cancelled between here and the hand-over's turn on the main loop is not made.
    if (filed) handOver();
    for (const auto& t : changed) subscribeWithPushType(t);
    return anyPage;
}

void ZkAutoPushManager::onPushReadBegan() {
    // Brackets a read that may hold several pushes, so that they share one hand-over. The depth
    // lets calls nest on the thread that owns the read.
    std::lock_guard guard(deliveriesLock_);
    // Another thread's read under way: this thread's pushes stand alone.
    if (readDepth_ > 0 && readThread_ != std::this_thread::get_id()) return;
    readThread_ = std::this_thread::get_id();
    ++readDepth_;
}

void ZkAutoPushManager::onPushReadEnded() {
    uint64_t through = 0;
    {
        std::lock_guard guard(deliveriesLock_);
        // A thread that was turned away at the beginning must not lower the owner's depth.
        if (readDepth_ == 0 || readThread_ != std::this_thread::get_id()) return;
        // Acts at the outermost end and only if something was filed; the exchange clears the flag
        // for the next read. Three pushes filed as 5 to 9 give a single hand-over through 9.
        if (--readDepth_ > 0 || !std::exchange(readFiled_, false)) return;
        through = nextSequence_ - 1;
    }
    queueHandOver(through);
}

void ZkAutoPushManager::queueDelivery(const std::shared_ptr<ZkAutoPushDelegate>& page,
                                      ZkOperation::Selector selector, ZkAutoPushRecords records,
                                      int32_t pushType) {
    auto op = ZkOperation::initWithTarget_selector_object(page, selector, std::move(records));
    op->setType(pushType);
    // Usually entered with lock_ already held, which fixes the order of the two locks. The number
    // is drawn and filed under one lock, so deliveries_ stays in the order of filing.
    std::lock_guard deliveries(deliveriesLock_);
    deliveries_.emplace(nextSequence_++, std::move(op));
}

void ZkAutoPushManager::handOver() {
    uint64_t through = 0;
    {
        std::lock_guard guard(deliveriesLock_);
        if (readDepth_ > 0 && readThread_ == std::this_thread::get_id()) {
            // Noted for onPushReadEnded, which hands over for the whole read.
            readFiled_ = true;
            return;
        }
        through = nextSequence_ - 1;
    }
    queueHandOver(through);
}

void ZkAutoPushManager::queueHandOver(uint64_t through) {
    ++handOvers_;
    // Weak, so that a hand-over still waiting does not keep the manager alive; once it is gone,
    // the hand-over does nothing.
    std::weak_ptr<pf::Object> weakSelf = weak_from_this();
    operationQueue_.addOperation([weakSelf, through] {
        pf::RunLoop::main().post([weakSelf, through] {
            if (auto self = std::static_pointer_cast<ZkAutoPushManager>(weakSelf.lock())) {
                self->deliverThrough(through);
            }
        });
    });
}

void ZkAutoPushManager::cancelDeliveries(const ZkAutoPushDelegate* page,
                                         std::optional<int32_t> pushType) {
    std::lock_guard guard(deliveriesLock_);
    for (auto it = deliveries_.begin(); it != deliveries_.end();) {
        const auto& op = it->second;
        // A null page or an absent type matches everything, so the same loop serves one
        // registration, a released page or the whole queue.
        if ((!page || op->targetKey() == page) && (!pushType || op->type() == *pushType)) {
            op->cancel();
            it = deliveries_.erase(it);
        } else {
            ++it;
        }
    }
}

void ZkAutoPushManager::deliverThrough(uint64_t sequence) {
    // Workers hand over in any order; the main thread makes the deliveries in the order of the
    // pushes, pulling earlier ones forward.
    for (;;) {
        std::shared_ptr<ZkOperation> op;
        {
            std::lock_guard guard(deliveriesLock_);
            // If the hand-over through 9 runs before the one through 5, it delivers everything up
            // to 9; the later one finds an empty queue or a first number above 5 and returns.
            if (deliveries_.empty() || deliveries_.begin()->first > sequence) return;
            op = std::move(deliveries_.begin()->second);
            deliveries_.erase(deliveries_.begin());
        }
        // Called without the lock and one at a time, because the page may register or unregister
        // in the call; deliveries cancelled there are gone from the map before the next turn.
        op->perform();
    }
}

// ---- inspection

std::map<std::string, ZkAutoPushManager::CountMap> ZkAutoPushManager::pushCodesMap() const {
    // Returns a copy, so the caller can read it while registrations go on.
    std::lock_guard guard(lock_);
    return pushCodesMap_;
}

size_t ZkAutoPushManager::modelCount(const std::string& pushType) const {
    std::lock_guard guard(lock_);
    auto it = pushModelsMap_.find(pushType);
    return it == pushModelsMap_.end() ? 0 : it->second.size();
}

size_t ZkAutoPushManager::pendingDeliveries() const {
    // Counts deliveries filed but not yet taken by deliverThrough; the one being performed is
    // already out.
    std::lock_guard guard(deliveriesLock_);
    return deliveries_.size();
}

std::optional<ZkReadError> ZkAutoPushManager::lastPushError() const {
    std::lock_guard guard(lock_);
    return lastPushError_;
}

size_t ZkAutoPushManager::watchedDays() const {
    std::lock_guard guard(lock_);
    return tradingDays_.size();
}

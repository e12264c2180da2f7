#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "net/ZkReadError.h"
#include "net/ZkTradingDay.h"
#include "platform/base/Object.h"
#include "platform/base/OperationQueue.h"
#include "quote/ZkCodeInfo.h"

class ZkNetEvent;
class ZkAutoPushManager;

// Pushed records handed to a page: ZkRealtimeData for push type 101, ZkCapitalFlowStruct for 102.
using ZkAutoPushRecords = std::vector<std::shared_ptr<pf::Object>>;
// A set of securities, compared by code text and code type.
using ZkCodeInfoSet =
    std::unordered_set<std::shared_ptr<ZkCodeInfo>, ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual>;

// What a page that shows pushed quotes wants: its securities for a push type, now.
class ZkAutoPushDataSource {
public:
    virtual ~ZkAutoPushDataSource() = default;
    virtual std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(
        int32_t pushType) = 0;
};

// Receives the pushed records of its own securities, always on the main thread. A page that
// registers also implements ZkAutoPushDataSource.
class ZkAutoPushDelegate {
public:
    virtual ~ZkAutoPushDelegate() = default;
    virtual void onAutoPushDataArrived(const ZkAutoPushRecords& records) = 0;
    // A push began a new trading day for some of the page's securities (net/ZkTradingDay.h),
    // followed by either push type: `records` are the pushed records that began it, real-time or
    // capital-flow. The records of that push arrive after it. A page that shows figures against
    // the previous close asks again (zktradingday::askAgainIfShown).
    virtual void onTradingDayBegan(const ZkAutoPushRecords& records) { (void)records; }
};

// One registered page and its securities per push type (keyed by the type's decimal text).
// The page is not retained. Guarded by its manager's lock.
class ZkAutoPushModel : public pf::Object {
public:
    explicit ZkAutoPushModel(const std::shared_ptr<ZkAutoPushDelegate>& delegate);
    static std::shared_ptr<ZkAutoPushModel> initWithDelegate(
        const std::shared_ptr<ZkAutoPushDelegate>& delegate) {
        return std::make_shared<ZkAutoPushModel>(delegate);
    }

    // Replaces the page's set for the type.
    void updateCodeSet_forPushType(ZkCodeInfoSet codes, const std::string& pushType);
    // Drops the type; true when no set is left.
    bool removeCodeSet_forPushType(const std::string& pushType);
    const std::map<std::string, ZkCodeInfoSet>& dataMap() const { return dataMap_; }

    // None once the page is released.
    std::shared_ptr<ZkAutoPushDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZkAutoPushDelegate>& delegate);
    // The page's address: it still names the page while the page's destructor runs.
    const ZkAutoPushDelegate* delegateKey() const { return key_; }
    bool isReleased() const { return delegate_.expired(); }

    std::shared_ptr<ZkAutoPushManager> autoPushManager() const { return manager_.lock(); }
    void setAutoPushManager(const std::shared_ptr<ZkAutoPushManager>& manager) {
        manager_ = manager;
    }

private:
    std::weak_ptr<ZkAutoPushDelegate> delegate_;
    const ZkAutoPushDelegate* key_ = nullptr;
    std::map<std::string, ZkCodeInfoSet> dataMap_;
    std::weak_ptr<ZkAutoPushManager> manager_;
};

// One delivery of records to a page. The manager makes the deliveries of a read's pushes
// together, in one turn of the main loop; on its own, run by a queue on a worker thread, it hands
// the call over to the main thread. The call is made there unless the delivery was cancelled
// meanwhile or the page is gone. The page is not retained.
class ZkOperation : public pf::Operation {
public:
    using Selector = void (ZkAutoPushDelegate::*)(const ZkAutoPushRecords&);

    ZkOperation(const std::shared_ptr<ZkAutoPushDelegate>& target, Selector selector,
                ZkAutoPushRecords param);
    static std::shared_ptr<ZkOperation> initWithTarget_selector_object(
        const std::shared_ptr<ZkAutoPushDelegate>& target, Selector selector,
        ZkAutoPushRecords param) {
        return std::make_shared<ZkOperation>(target, selector, std::move(param));
    }

    // Worker thread: posts the call to the main thread and returns at once.
    void main() override;
    // Main thread: calls the page once, unless cancelled or released.
    void perform();

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    std::shared_ptr<ZkAutoPushDelegate> target() const { return target_.lock(); }
    const ZkAutoPushDelegate* targetKey() const { return key_; }
    Selector selector() const { return selector_; }
    const ZkAutoPushRecords& param() const { return param_; }

private:
    std::weak_ptr<ZkAutoPushDelegate> target_;
    const ZkAutoPushDelegate* key_ = nullptr;
    Selector selector_ = nullptr;
    ZkAutoPushRecords param_;
    int32_t type_ = 0;
    std::atomic<bool> performed_ = false;
};

// The quote push manager: one subscription per push type on the quote server for the union of
// the registered pages' securities (reference counted), and each page handed the pushed records
// of its own securities on the main thread through an operation queue of 5. The pushes of one
// read of the connection cost one operation and one turn of the main loop, whatever their number
// and the number of pages: every page's deliveries for them, in the order the pushes came. It
// watches the trading days of the securities followed, and tells a page whose security a push
// turns to a new day ahead of that push's records (net/ZkTradingDay.h).
//
// Threads: registration, unregistration, re-sending and removal on the main thread; pushes arrive
// on the thread that drives the TCP connection. The maps have one lock, never held while a
// subscription is sent or a page is called.
class ZkAutoPushManager : public pf::Object, public ZkNetworkListener {
public:
    static constexpr int32_t kPushTypeRealtime = 101;
    static constexpr int32_t kPushTypeCapitalFlow = 102;
    static constexpr int32_t kFunctionRealtime = 101;
    static constexpr int32_t kFunctionCapitalFlow = 105;
    static constexpr int kMaxConcurrentOperations = 5;

    using CountMap =
        std::unordered_map<std::shared_ptr<ZkCodeInfo>, int, ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual>;
    // Where subscriptions go: the network controller's sendRequest unless a test sets another.
    using Sender = std::function<bool(const std::shared_ptr<ZkNetEvent>&)>;

    static std::shared_ptr<ZkAutoPushManager> shareInstance();
    // Drops the instance (its queued deliveries cancelled); the next shareInstance makes a new one.
    static void resetForTesting();

    // Made through shareInstance: deliveries find their manager through its shared pointer.
    ZkAutoPushManager();
    ~ZkAutoPushManager() override;

    void registerWithDelegate_pushType(const std::shared_ptr<ZkAutoPushDelegate>& page,
                                       int32_t pushType);
    void registerWithDelegate(const std::shared_ptr<ZkAutoPushDelegate>& page) {
        registerWithDelegate_pushType(page, kPushTypeRealtime);
    }
    // By address, so that a page may unregister from its destructor.
    void unregisterWithDelegate_pushType(const ZkAutoPushDelegate* page, int32_t pushType);
    void unregisterWithDelegate_pushType(const std::shared_ptr<ZkAutoPushDelegate>& page,
                                         int32_t pushType) {
        unregisterWithDelegate_pushType(page.get(), pushType);
    }
    void unregisterWithDelegate(const ZkAutoPushDelegate* page) {
        unregisterWithDelegate_pushType(page, kPushTypeRealtime);
    }
    void unregisterWithDelegate(const std::shared_ptr<ZkAutoPushDelegate>& page) {
        unregisterWithDelegate(page.get());
    }
    void forceToSendRequest();
    void removeAllPush();

    // The push listener entry (frames with event id 0 from the TCP manager).
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // The deliveries of the pushes between the two go to the main loop together, at the end.
    void onPushReadBegan() override;
    void onPushReadEnded() override;
    bool dealAutoPushData_pushType(const ZkAutoPushRecords& records, int32_t pushType);

    void subscribeWithPushType(const std::string& pushType);
    void cancelAutoPushWithPushType(int32_t pushType);
    bool addCodeRefSet_withPushType(const ZkCodeInfoSet& codes, const std::string& pushType);
    bool deleteCodeRefSet_withPushType(const ZkCodeInfoSet& codes, const std::string& pushType);

    // The subscription text of a security: market prefix and code ("SH600000"); empty for a
    // market without a prefix.
    static std::string subscriptionCode(const ZkCodeInfo& code);

    // Snapshots, for inspection.
    std::map<std::string, CountMap> pushCodesMap() const;
    size_t modelCount(const std::string& pushType) const;
    // Deliveries queued and not yet made on the main thread.
    size_t pendingDeliveries() const;
    // Why the last pushed body did not read whole (its whole records are still delivered).
    std::optional<ZkReadError> lastPushError() const;
    // The securities whose trading day is watched.
    size_t watchedDays() const;

    void setSenderForTesting(Sender sender);
    // Waits until the queue has handed every delivery over to the main thread (which has not
    // necessarily made them yet).
    void waitUntilHandedOverForTesting() { operationQueue_.waitUntilAllOperationsAreFinished(); }
    // Operations the queue has taken since the manager was made: one for each read of pushes, or
    // for each push told on its own.
    uint64_t handOversForTesting() const { return handOvers_; }

private:
    bool addCodeRefs(const ZkCodeInfoSet& codes, const std::string& pushType);
    bool deleteCodeRefs(const ZkCodeInfoSet& codes, const std::string& pushType);
    std::vector<std::string> subscriptionList(const std::string& pushType) const;
    // Drops the models of released pages and counts their securities out; the types whose
    // subscribed set changed are added to changed.
    void pruneReleased(std::vector<std::string>& changed);
    void cancelDeliveries(const ZkAutoPushDelegate* page, std::optional<int32_t> pushType);
    // Files a call of the page for the push type, in the order of the pushes (callers hold
    // lock_). It is made once handed over.
    void queueDelivery(const std::shared_ptr<ZkAutoPushDelegate>& page,
                       ZkOperation::Selector selector, ZkAutoPushRecords records, int32_t pushType);
    // The deliveries filed up to now go to the main loop in one operation, or, inside a read of
    // pushes on its thread, with the read's at its end.
    void handOver();
    void queueHandOver(uint64_t through);
    // The security left every push type's counts: its day is watched no more (callers hold
    // lock_).
    void forgetIfUnfollowed(const ZkCodeInfo& code);
    void deliverThrough(uint64_t sequence);
    bool send(const std::shared_ptr<ZkNetEvent>& event);

    mutable std::mutex lock_;  // the two maps, the watch and the error
    std::map<std::string, CountMap> pushCodesMap_;
    std::map<std::string, std::vector<std::shared_ptr<ZkAutoPushModel>>> pushModelsMap_;
    zktradingday::Watch tradingDays_;
    std::optional<ZkReadError> lastPushError_;
    Sender sender_;

    // Deliveries filed and not yet made, in the order of the pushes.
    mutable std::mutex deliveriesLock_;
    uint64_t nextSequence_ = 1;
    std::map<uint64_t, std::shared_ptr<ZkOperation>> deliveries_;
    // The read of pushes under way: its thread, how deeply it is nested, and whether a push of it
    // filed deliveries that wait for its end.
    std::thread::id readThread_;
    int readDepth_ = 0;
    bool readFiled_ = false;
    std::atomic<uint64_t> handOvers_ = 0;

    pf::OperationQueue operationQueue_{kMaxConcurrentOperations};
};

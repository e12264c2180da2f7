#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/Object.h"

class ZkChoiceItem;

// The last choice of each quote list page's picker, one chosen row per choice group, kept for
// the life of the process so that a page opened anew comes back with it. Each list is read and
// replaced whole; nullopt while its page has made no choice.
class ZkStockTableConfig : public pf::Object {
public:
    using Items = std::optional<std::vector<std::shared_ptr<ZkChoiceItem>>>;

    Items rankItems() const { return get(rankItems_); }
    void setRankItems(Items items) { set(rankItems_, std::move(items)); }
    Items blockItems() const { return get(blockItems_); }
    void setBlockItems(Items items) { set(blockItems_, std::move(items)); }
    Items futureItems() const { return get(futureItems_); }
    void setFutureItems(Items items) { set(futureItems_, std::move(items)); }
    Items hkItems() const { return get(hkItems_); }
    void setHkItems(Items items) { set(hkItems_, std::move(items)); }
    Items delistingBlockItemArray() const { return get(delistingBlockItemArray_); }
    void setDelistingBlockItemArray(Items items) {
        set(delistingBlockItemArray_, std::move(items));
    }
    Items ddeItemArray() const { return get(ddeItemArray_); }
    void setDdeItemArray(Items items) { set(ddeItemArray_, std::move(items)); }

private:
    // The holder belongs to the settings store, which worker threads reach too.
    Items get(const Items& field) const {
        std::lock_guard guard(lock_);
        return field;
    }
    void set(Items& field, Items items) {
        std::lock_guard guard(lock_);
        field = std::move(items);
    }

    mutable std::mutex lock_;
    Items rankItems_;
    Items blockItems_;
    Items futureItems_;
    Items hkItems_;
    Items delistingBlockItemArray_;
    Items ddeItemArray_;
};

/*
 * Stands in for a page on both sides of the push service: as data source it hands out the codes a
 * test put into wanted, and as delegate it stores what it is sent. Arrivals and new days go to
 * separate lists, while calls keeps their common order. Tests then compare the stored records as
 * joined code strings.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkAutoPushManager.h"
#include "platform/base/RunLoop.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkRealtimeData.h"

namespace zknettest {

// A page that shows pushed quotes: it wants the codes it is given and records what arrives.
class AutoPushPage : public pf::Object, public ZkAutoPushDelegate, public ZkAutoPushDataSource {
public:
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(
        int32_t pushType) override {
        // A push type with no entry gets an empty list, which operator[] also adds to the map.
        return wanted[pushType];
    }
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override {
        // Once set, the flag stays set, so one call from another thread is enough to show at the
        // end of a test.
        if (!pf::RunLoop::isMainThread()) offMainThread = true;
        arrivals.push_back(records);
        calls.push_back("records");
        // Runs last, so the callback already finds this arrival recorded.
        if (onArrival) onArrival();
    }
    void onTradingDayBegan(const ZkAutoPushRecords& records) override {
        if (!pf::RunLoop::isMainThread()) offMainThread = true;
        newDays.push_back(records);
        calls.push_back("new day");
    }
    // The codes of each arrival, sorted, as "600000,600001".
    std::vector<std::string> arrivedCodes() const { return codesOf(arrivals); }
    // The same of each new day told.
    std::vector<std::string> newDayCodes() const { return codesOf(newDays); }
    // Gives one string per call, sorting the codes so that the order of records does not matter.
    // Duplicates stay, and records of other types are skipped; a call with none of the two known
    // types gives an empty string.
    static std::vector<std::string> codesOf(const std::vector<ZkAutoPushRecords>& calls) {
        std::vector<std::string> out;
        for (const auto& records : calls) {
            std::vector<std::string> codes;
            for (const auto& r : records) {
                if (auto rt = std::dynamic_pointer_cast<ZkRealtimeData>(r)) {
                    codes.push_back(rt->getCodeInfo()->getCode());
                } else if (auto cf = std::dynamic_pointer_cast<ZkCapitalFlowStruct>(r)) {
                    codes.push_back(cf->getStockCode()->getCode());
                }
            }
            std::sort(codes.begin(), codes.end());
            std::string joined;
            for (const auto& c : codes) joined += (joined.empty() ? "" : ",") + c;
            out.push_back(joined);
        }
        return out;
    }

    std::map<int32_t, std::vector<std::shared_ptr<ZkCodeInfo>>> wanted;
    std::vector<ZkAutoPushRecords> arrivals;
    std::vector<ZkAutoPushRecords> newDays;
    // "records" and "new day", in the order the page was called.
    std::vector<std::string> calls;
    bool offMainThread = false;
    std::function<void()> onArrival;
};

}  // namespace zknettest

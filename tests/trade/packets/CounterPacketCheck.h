#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/PacketWire.h"
#include "net/ZkTradePacket.h"

namespace zktest {

// The columns and values a request puts on the wire, every one a text column.
inline std::vector<std::pair<std::string, std::string>> textWire(ZkTablePacket& request) {
    std::vector<std::pair<std::string, std::string>> columns;
    for (const auto& c : wire(request)) {
        EXPECT_EQ(c.type, zkcol::T) << c.name;
        columns.emplace_back(c.name, c.value);
    }
    return columns;
}

// Which of the shared runs of request columns a class has.
enum Runs : unsigned {
    kNoRun = 0,
    kLogin = 1,           // the 18 common login columns
    kLoginButParams = 2,  // the same without UserParam1..3
    kSafety = 4,          // the device safety columns
};

template <class P>
using CounterSetter = void (P::*)(const ZkText&);
template <class P>
using CounterGetter = ZkText (P::*)();

template <class P, unsigned runs>
std::vector<std::pair<CounterSetter<P>, const char*>> runSetters() {
    std::vector<std::pair<CounterSetter<P>, const char*>> s;
    if constexpr ((runs & kLogin) != 0) {
        s.insert(s.end(), {{&P::setUserParam1, "UserParam1"},
                           {&P::setUserParam2, "UserParam2"},
                           {&P::setUserParam3, "UserParam3"}});
    }
    if constexpr ((runs & (kLogin | kLoginButParams)) != 0) {
        s.insert(s.end(), {{&P::setSessionNo, "SessionNo"},
                           {&P::setUserCode, "UserCode"},
                           {&P::setBranchNo, "branch_no"},
                           {&P::setClientId, "client_id"},
                           {&P::setClientVer, "client_ver"},
                           {&P::setEntrustSafety, "entrust_safety"},
                           {&P::setFundAccount, "fund_account"},
                           {&P::setImeiCode, "imei_code"},
                           {&P::setInternalIp, "internal_ip"},
                           {&P::setMacAddr, "mac_addr"},
                           {&P::setMobileUuid, "mobile_uuid"},
                           {&P::setOpEntrustWay, "op_entrust_way"},
                           {&P::setOpStation, "op_station"},
                           {&P::setPassword, "password"},
                           {&P::setVersion, "version"}});
    }
    if constexpr ((runs & kSafety) != 0) {
        s.insert(s.end(), {{&P::setCpuid, "cpuid"},
                           {&P::setDiskSerialId, "disk_serial_id"},
                           {&P::setSafetyInfo, "safety_info"}});
    }
    return s;
}

// Every getter reads its column of an answer as text, and yields nothing when the answer lacks
// the column.
template <class P>
void checkGetters(const std::vector<std::pair<CounterGetter<P>, const char*>>& getters) {
    // An answer that carries every column read by a getter.
    std::vector<Col> row;
    for (size_t i = 0; i < getters.size(); ++i) {
        const char* column = getters[i].second;
        if (std::none_of(row.begin(), row.end(), [&](const Col& c) { return c.name == column; }))
            row.push_back({column, zkcol::T, "a" + std::to_string(i)});
    }
    auto full = P::initWithStream(answer(row));
    for (const auto& [getter, column] : getters) {
        auto value = std::find_if(row.begin(), row.end(), [&](const Col& c) {
                         return c.name == column;
                     })->value;
        EXPECT_EQ(((*full).*getter)(), std::optional<std::string>(value)) << column;
    }
    // An answer that carries none of them (a successful one with only its error number).
    auto bare = P::initWithStream(answer({{"error_no", zkcol::T, "0"}}));
    EXPECT_EQ(bare->getErrorNO(), 0);
    for (const auto& [getter, column] : getters) {
        if (std::string(column) == "error_no") continue;
        EXPECT_EQ(((*bare).*getter)(), std::nullopt) << column;
    }
}

// One class of the plain counter pattern against its column table: sub-system and function id;
// a new request with one data row and no column; every setter writing its own column, in the
// order called, with a later call replacing in place; every getter reading its column of an
// answer, and yielding nothing when the answer lacks it.
template <class P, unsigned runs>
void checkClass(const char* label, int32_t subSystem, int32_t functionId,
                std::vector<std::pair<CounterSetter<P>, const char*>> setters,
                const std::vector<std::pair<CounterGetter<P>, const char*>>& getters) {
    SCOPED_TRACE(label);
    auto request = P::init();
    EXPECT_EQ(request->getSubSystemNo(), subSystem);
    EXPECT_EQ(request->getFunctionId(), functionId);
    EXPECT_EQ(request->getRowCount(), 2);
    EXPECT_EQ(request->getCurrentRow(), 1);
    EXPECT_EQ(request->getColumnCount(), 0);

    auto all = runSetters<P, runs>();
    all.insert(all.end(), setters.begin(), setters.end());
    std::vector<std::pair<std::string, std::string>> expected;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string value = "v" + std::to_string(i);
        ((*request).*all[i].first)(value);
        auto same = std::find_if(expected.begin(), expected.end(),
                                 [&](const auto& e) { return e.first == all[i].second; });
        if (same == expected.end())
            expected.emplace_back(all[i].second, value);
        else
            same->second = value;
    }
    EXPECT_EQ(textWire(*request), expected);
    // Setting the first column again changes its value, not its place.
    if (!all.empty()) {
        ((*request).*all.front().first)("again");
        expected.front().second = "again";
        EXPECT_EQ(textWire(*request), expected);
    }

    checkGetters<P>(getters);
}

}  // namespace zktest

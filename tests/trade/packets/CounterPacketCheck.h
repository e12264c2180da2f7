#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/PacketWire.h"
#include "net/ZkNetEvent.h"
#include "net/ZkTradePacket.h"
#include "trade/session/TradeSessionFixture.h"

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

template <class P>
using CounterSetters = std::vector<std::pair<CounterSetter<P>, const char*>>;
template <class P>
using CounterGetters = std::vector<std::pair<CounterGetter<P>, const char*>>;

// Runs of columns one after another, in the order given.
template <class P>
CounterSetters<P> setterRuns(std::initializer_list<CounterSetters<P>> runs) {
    CounterSetters<P> out;
    for (const auto& run : runs) out.insert(out.end(), run.begin(), run.end());
    return out;
}
template <class P>
CounterGetters<P> getterRuns(std::initializer_list<CounterGetters<P>> runs) {
    CounterGetters<P> out;
    for (const auto& run : runs) out.insert(out.end(), run.begin(), run.end());
    return out;
}

// Column runs that several classes share, in the order the classes take them.

// A list paged by position: how many, the market, where to go on, the security.
template <class P>
CounterSetters<P> pagedCodeSetters() {
    return {{&P::setRequestNum, "request_num"},
            {&P::setExchangeType, "exchange_type"},
            {&P::setPositionStr, "position_str"},
            {&P::setStockCode, "stock_code"}};
}
// The rows of such a list lead with the same three.
template <class P>
CounterGetters<P> pagedCodeGetters() {
    return {{&P::getExchangeType, "exchange_type"},
            {&P::getPositionStr, "position_str"},
            {&P::getStockCode, "stock_code"}};
}
// An order-like answer: the entrust number it was given, and its error number.
template <class P>
CounterGetters<P> entrustNoGetters() {
    return {{&P::getEntrustNo, "entrust_no"}, {&P::getErrorNo, "error_no"}};
}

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

// ---- Stamped requests and answers read back, as tables of cases ----

// Text columns as a request carries them, in order.
inline std::vector<Col> textColumns(
    std::initializer_list<std::pair<const char*, const char*>> columns) {
    std::vector<Col> out;
    for (const auto& [name, value] : columns) out.push_back({name, zkcol::T, value});
    return out;
}

inline std::vector<Col> operator+(std::vector<Col> a, const std::vector<Col>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One request of a table: how a page builds it, and what must travel.
struct RequestCase {
    const char* label;
    std::function<std::shared_ptr<ZkTablePacket>()> build;
    int32_t subSystem;
    int32_t functionId;
    std::vector<Col> expected;
};

// One answer of a table: its body, the getters read, and what they must give (nothing for a
// column the answer lacks).
struct AnswerCase {
    const char* label;
    std::shared_ptr<ZkByteData> body;
    std::function<std::vector<ZkText>(std::shared_ptr<ZkByteData>)> read;
    std::vector<ZkText> expected;
};

// An answer as its envelope brings it: the body (none for an answer without one) and the
// envelope's own error number, return code and text.
inline ZkNetEvent answerEnvelope(std::shared_ptr<ZkByteData> body, int32_t errorNo,
                                 int32_t returnCode, std::optional<std::string> info) {
    ZkNetEvent e;
    if (body) e.setMessageBody_charSet(std::move(body), pf::kEncodingUtf8);
    e.setErrorNO(errorNo);
    e.setRetunCode(returnCode);
    e.setErrorInfo(std::move(info));
    return e;
}

// A getter's text inside a joined expectation; nothing shows as "(none)", apart from "".
inline std::string shown(const ZkText& text) {
    return text ? *text : "(none)";
}

// A text-only answer body: column names, then rows.
inline std::shared_ptr<ZkByteData> textAnswer(const std::vector<std::string>& names,
                                              const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::pair<std::string, uint8_t>> columns;
    for (const auto& n : names) columns.emplace_back(n, zkcol::T);
    return answer(columns, rows);
}

// A logged-in account of each counter, as the login pages leave it, and the columns its stamp
// writes into every request.
class CounterPacketTest : public TradeSessionFixture {
protected:
    static constexpr const char* kStock = ZkTradeConfigration::kTradeTypeNameStock;
    static constexpr const char* kMargin = ZkTradeConfigration::kTradeTypeNameMargin;
    static constexpr const char* kFutures = ZkTradeConfigration::kTradeTypeNameFutures;

    void SetUp() override {
        TradeSessionFixture::SetUp();
        setting("entrust_way_secu", "5");
        setting("entrust_way_margin", "6");
        setting("entrust_way_futs", "4");
    }

    // Makes an account of that trade type current, with the session values its login returned.
    std::shared_ptr<ZkUserTradeInfoModels> current(const char* typeName) {
        auto model = logIn(typeName, account(typeName));
        model->setTelphone("13800000000");
        model->setBranchNo("8");
        model->setClientID("c-" + account(typeName));
        model->setUserCode("u-code");
        model->setSessionNo("s-no");
        model->setUserParam1("p1");
        model->setUserParam2("p2");
        model->setUserParam3("p3");
        session()->changedAccount(std::string(typeName) + "-" + account(typeName));
        session()->setCurrentUserModel();
        return model;
    }

    // A request built and stamped as the pages do: init, then the current account's stamp.
    template <class Packet>
    std::shared_ptr<Packet> stamped(const char* typeName = kStock) {
        auto packet = Packet::init();
        current(typeName)->setLoginInfoToPacket(*packet);
        return packet;
    }

    // The stamp of the current account of that trade type, into a packet already begun.
    void stamp(ZkTablePacket& packet, const char* typeName = kStock) {
        current(typeName)->setLoginInfoToPacket(packet);
    }

    static std::string account(const char* typeName) {
        std::string t = typeName;
        return t == kMargin ? "2001" : t == kFutures ? "3001" : "1001";
    }
    static const char* way(const char* typeName) {
        std::string t = typeName;
        return t == kMargin ? "6" : t == kFutures ? "4" : "5";
    }

    // What the stamp writes, in its order (the futures counter's entrust way first).
    static std::vector<Col> stampColumns(const char* typeName = kStock) {
        const std::string acc = account(typeName);
        std::vector<Col> out;
        if (std::string(typeName) == kFutures) out.push_back({"entrust_way", zkcol::T, "4"});
        const std::vector<Col> common = {{"op_entrust_way", zkcol::T, way(typeName)},
                                         {"op_station", zkcol::T, "13800000000"},
                                         {"fund_account", zkcol::T, acc},
                                         {"password", zkcol::T, "pw-" + acc},
                                         {"branch_no", zkcol::T, "8"},
                                         {"client_id", zkcol::T, "c-" + acc},
                                         {"internal_ip", zkcol::T, "000000000000"},
                                         {"client_ver", zkcol::T, ZkConfigration::kClientVersion},
                                         {"version", zkcol::T, ""},
                                         {"imei_code", zkcol::T, ""},
                                         {"mobile_uuid", zkcol::T, ""},
                                         {"UserCode", zkcol::T, "u-code"},
                                         {"SessionNo", zkcol::T, "s-no"},
                                         {"UserParam1", zkcol::T, "p1"},
                                         {"UserParam2", zkcol::T, "p2"},
                                         {"UserParam3", zkcol::T, "p3"}};
        out.insert(out.end(), common.begin(), common.end());
        return out;
    }

    // The stamp's columns with some replaced in place by the page's own setters.
    static std::vector<Col> stampWith(
        std::initializer_list<std::pair<const char*, const char*>> set,
        const char* typeName = kStock) {
        auto out = stampColumns(typeName);
        for (const auto& [name, value] : set) {
            for (auto& c : out) {
                if (c.name == name) c.value = value;
            }
        }
        return out;
    }

    static void checkRequests(const std::vector<RequestCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            auto packet = c.build();
            ASSERT_TRUE(packet);
            EXPECT_EQ(packet->getSubSystemNo(), c.subSystem);
            EXPECT_EQ(packet->getFunctionId(), c.functionId);
            EXPECT_EQ(wire(*packet), c.expected);
        }
    }
    static void checkAnswers(const std::vector<AnswerCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            EXPECT_EQ(c.read(c.body), c.expected);
        }
    }
};

}  // namespace zktest

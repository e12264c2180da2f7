#include "frame/ZkCodeSearchService.h"

#include <climits>
#include <map>
#include <set>
#include <utility>

#include "config/ZkHotKey.h"
#include "config/ZkSysConfig.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkOrvoQueryPackets.h"
#include "net/ZkTradePacket.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/base/Value.h"
#include "quote/ZkSearchCodeInfo.h"

namespace {

// A code longer than this is no security's code.
constexpr size_t kMaxCodeBytes = 32;

void addError(std::string* error, const std::string& text) {
    if (!error) return;
    if (!error->empty()) *error += "; ";
    *error += text;
}

// The server's words in an error text: none when it says nothing readable, or only that the
// server ran out of time (which the client words itself, as for its own time-out).
std::string serverWords(const std::string& info) {
    if (!pf::text::isValidUtf8(info)) return {};
    std::string words = pf::text::trim(info);
    if (words == ZkNetworkController::kTextTimeOut) return {};
    return words;
}

// Reads the rows of a code query answer (either query class) that can be securities, in row
// order, and hands each with its reader to `take`; what does not read is named in *error: an
// envelope error, a refusal in the body, a body that does not read, a code longer than 32 bytes
// or not UTF-8, a code type outside 16 bits. Rows with an empty code are skipped silently, as the
// server means them. Returns how the answer failed, when it did; then no row was taken.
template <class Query, class Take>
std::optional<ZkCodeSearchService::Failure> readCodeRows(const ZkNetEvent& event,
                                                         std::string* error, Take&& take) {
    using Failure = ZkCodeSearchService::Failure;
    if (event.getReturnCode() != 0 || event.getErrorNO() != 0) {
        std::string info = event.getErrorInfo();
        addError(error, "code query failed (error " + std::to_string(event.getErrorNO()) +
                            (info.empty() ? ")" : ": " + info + ")"));
        // The network manager's own failures (no answer in time, no network) carry its texts,
        // not the server's.
        if (ZkNetworkManager::isNoAnswer(event)) return Failure{};
        return Failure{serverWords(info)};
    }
    auto body = event.getMessageBody();
    if (!body) {
        addError(error, "code query answer without a body");
        return Failure{};
    }
    auto answer = Query::initWithStream(body);
    const auto& readError = answer->table().readError();
    if (readError) {
        // The rows that read whole are still used.
        addError(error, "code query answer cut at byte " + std::to_string(readError->offset) +
                            ": " + readError->reason);
    }
    answer->locateRow(0);
    if (answer->nextRow()) {
        // A refusal comes as the first row's error columns, whatever else the row holds.
        if (ZkTradePacket::errorNumberOfCell(answer->getValue("error_no")) != 0) {
            const std::string info = answer->getStringValue("error_info");
            addError(error, "code query refused: " + info);
            return Failure{serverWords(info)};
        }
    }
    answer->locateRow(0);
    size_t taken = 0;
    while (answer->nextRow()) {
        const int32_t row = answer->getCurrentRow();
        std::string code = answer->getStockCode();
        if (code.empty()) continue;
        if (code.size() > kMaxCodeBytes || !pf::text::isValidUtf8(code)) {
            addError(error, "row " + std::to_string(row) + " skipped: unusable stock_code");
            continue;
        }
        const int32_t type = answer->getStockType();
        if (type < 0 || type > 0xFFFF) {
            addError(error, "row " + std::to_string(row) + " skipped: stock_type " +
                                std::to_string(type) + " outside 16 bits");
            continue;
        }
        auto info = std::make_shared<ZkSearchCodeInfo>();
        info->setCode(std::move(code));
        std::string name = answer->getStockName();
        if (pf::text::isValidUtf8(name)) info->setName(std::move(name));
        info->setType(type);
        take(*answer, std::move(info));
        ++taken;
    }
    // A body spoilt before its first whole row says nothing of what the server found.
    if (readError && taken == 0) return Failure{};
    return std::nullopt;
}

}  // namespace

// Nothing to withdraw: the managers hold the service weakly and skip it once it is gone, and
// reaching for the controller's slot here would fault when the service goes during the exit.
ZkCodeSearchService::~ZkCodeSearchService() = default;

void ZkCodeSearchService::searchWithText(const std::string& text) {
    searchText_ = ZkProject::trim(text);
    pendingEventId_ = -1;
    lastAnswerError_.reset();
    if (searchText_.empty()) {
        ZkNetworkController::removeNetworkListener(this);
        // The delegate hears of the empty list from the main loop, as it would of an answer.
        pf::RunLoop::main().post([weak = delegate_] {
            if (auto delegate = weak.lock()) delegate->searchResultWithArray({});
        });
        return;
    }
    auto event = codeQueryEvent(searchText_, searchMarketType_);
    pendingEventId_ = event->getEventID();
    auto self = std::static_pointer_cast<ZkCodeSearchService>(shared_from_this());
    if (ZkNetworkController::sendRequest_Delegate(event, self)) return;
    // Nothing went out (no connection): no answer will come, so the delegate hears of the list
    // known without one (the hot keys, when asked for) rather than waiting.
    pendingEventId_ = -1;
    std::string error;
    ZkSearchResults results =
        resultsOfAnswer(nullptr, haveHotKeyResult_ ? searchText_ : std::string(), true, &error);
    lastAnswerError_ = error;
    pf::RunLoop::main().post([weak = delegate_, results = std::move(results)] {
        if (auto delegate = weak.lock()) delegate->searchResultWithArray(results);
    });
}

std::shared_ptr<ZkNetEvent> ZkCodeSearchService::codeQueryEvent(const std::string& text,
                                                                int32_t marketType) {
    auto query = ZkOrvoCodeQuery::init();
    query->setCount(kCount);
    query->setType(marketType);
    // The typed text goes only as the column's value.
    query->setCode(text);
    return ZkNetEvent::initWithPacketObject(query.get());
}

bool ZkCodeSearchService::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // An answer to a query that a later search replaced describes text no longer asked for.
    if (pendingEventId_ >= 0 && event->getEventID() != pendingEventId_) return true;
    pendingEventId_ = -1;
    std::string error;
    ZkSearchResults results =
        resultsOfAnswer(event.get(), haveHotKeyResult_ ? searchText_ : std::string(), true, &error);
    lastAnswerError_ = error.empty() ? std::nullopt : std::optional<std::string>(error);
    if (auto delegate = delegate_.lock()) delegate->searchResultWithArray(results);
    return true;
}

ZkSearchResults ZkCodeSearchService::resultsOfAnswer(const ZkNetEvent* event,
                                                     const std::string& hotKeyText, bool withPinyin,
                                                     std::string* error) {
    ZkSearchResults codeRows;
    if (event) {
        codeRows = codeResultsOfAnswer(*event, withPinyin, error);
    } else {
        addError(error, "code query not sent: no connection");
    }
    return mergeResults(hotKeysFor(hotKeyText), codeRows);
}

ZkSearchResults ZkCodeSearchService::mergeResults(const ZkSearchResults& hotKeys,
                                                  const ZkSearchResults& codeRows) {
    auto keyOf = [](const std::string& code, int32_t type) {
        return std::to_string(type) + "-" + code;
    };
    std::map<std::string, std::shared_ptr<pf::Object>> byKey;
    for (const auto& row : codeRows) {
        if (auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row))
            byKey.emplace(keyOf(info->code(), info->type()), row);
    }
    ZkSearchResults merged;
    std::set<std::string> shown;
    for (const auto& row : hotKeys) {
        auto hotKey = std::dynamic_pointer_cast<ZkHotKey>(row);
        // Chosen, such a row would open nothing.
        if (!hotKey || !hotKey->target || !ZkHotKeyActions::actionOfTarget(*hotKey->target))
            continue;
        auto security = ZkHotKeyActions::securityOfTarget(hotKey->target);
        if (!security) {
            merged.push_back(row);
            continue;
        }
        const std::string key = keyOf(security->first, security->second);
        if (!shown.insert(key).second) continue;
        auto found = byKey.find(key);
        merged.push_back(found != byKey.end() ? found->second : row);
    }
    for (const auto& row : codeRows) {
        auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row);
        if (!info || !shown.insert(keyOf(info->code(), info->type())).second) continue;
        merged.push_back(row);
    }
    return merged;
}

ZkSearchResults ZkCodeSearchService::hotKeysFor(const std::string& text) {
    ZkSearchResults rows;
    if (text.empty()) return rows;
    auto found = ZkSysConfig::queryHotkeyWithCondition_limit(text, kHotKeyLimit);
    if (!found) return rows;
    for (const auto& hotKey : *found) {
        if (rows.size() >= static_cast<size_t>(kHotKeyLimit)) break;
        if (hotKey) rows.push_back(hotKey);
    }
    return rows;
}

std::vector<std::shared_ptr<pf::Object>> ZkCodeSearchService::codeResultsOfAnswer(
    const ZkNetEvent& event, bool withPinyin, std::string* error, std::optional<Failure>* failure) {
    std::vector<std::shared_ptr<pf::Object>> results;
    auto failed = readCodeRows<ZkOrvoCodeQuery>(
        event, error, [&](ZkOrvoCodeQuery& answer, std::shared_ptr<ZkSearchCodeInfo> info) {
            if (withPinyin) {
                std::string pinyin = answer.getStockPy();
                if (pf::text::isValidUtf8(pinyin)) info->setPinyin(std::move(pinyin));
            }
            results.push_back(std::move(info));
        });
    if (failure) *failure = std::move(failed);
    return results;
}

std::vector<std::shared_ptr<ZkSearchCodeInfo>> ZkCodeSearchService::tradeCodeResultsOfAnswer(
    const ZkNetEvent& event, std::string* error, std::optional<Failure>* failure) {
    std::vector<std::shared_ptr<ZkSearchCodeInfo>> results;
    auto failed = readCodeRows<ZkOrvoStockExQuery>(
        event, error, [&](ZkOrvoStockExQuery& answer, std::shared_ptr<ZkSearchCodeInfo> info) {
            std::string exchange = answer.getExchangeType();
            if (pf::text::isValidUtf8(exchange)) info->setExchangeType(std::move(exchange));
            results.push_back(std::move(info));
        });
    if (failure) *failure = std::move(failed);
    return results;
}

std::shared_ptr<ZkNetEvent> ZkCodeSearchService::tradeCodeQueryEvent(const std::string& text,
                                                                     int32_t searchType) {
    auto query = ZkOrvoStockExQuery::init();
    query->setType(searchType);
    query->setCount(kCount);
    // The typed text goes only as the column's value.
    query->setCode(text);
    return ZkNetEvent::initWithPacketObject(query.get());
}

std::string ZkCodeSearchService::jsonStringWithArray(const ZkSearchResults& results) {
    pf::Value::Array array;
    for (const auto& row : results) {
        auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row);
        if (!info) continue;  // hot keys have no code type or pinyin
        pf::Value::Dictionary item;
        item["stock_code"] = info->code();
        item["stock_name"] = info->name();
        item["stock_type"] = std::to_string(info->type());
        item["stock_py"] = info->pinyin();
        array.emplace_back(std::move(item));
    }
    return pf::json::write(pf::Value(std::move(array)));
}

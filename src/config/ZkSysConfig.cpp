/*
 * Holds user data and shared objects in one singleton, whose static methods fetch it and then work
 * on its members. An absent optional member means "not loaded yet". A stock list is read on first
 * use from a configuration text into a vector, which keeps the order, and a map from "type-code"
 * keys, which answers membership, so a change to one needs the matching change to the other.
 * Adding or deleting one of my stocks checks the map, changes both, saves, then sends a message.
 * Trade accounts are not members: a key list and one entry per account live in the run-time
 * configuration layer. Hot-key queries open their database on demand.
 */
#include "config/ZkSysConfig.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkHotKey.h"
#include "frame/ZkMessageCenter.h"
#include "markets/ZkBlockModel.h"
#include "net/ZkNetEvent.h"
#include "net/ZkOrvoUserPackets.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"
#include "quote/ZkCodeInfo.h"
#include "trade/frame/ZkAccountInfo.h"
#include "widgets/ZkKeyboardFactory.h"
#include "widgets/ZkKeyboardView.h"

namespace {

// The slot is a function-local static, so it is built on first use and does not depend on the
// initialization order of other translation units.
pf::SharedInstance<ZkSysConfig>& instanceSlot() {
    static pf::SharedInstance<ZkSysConfig> slot;
    return slot;
}

constexpr const char* kMyStocksKey = "my_stocks";
constexpr const char* kLastBrowseKey = "last_browse";
constexpr const char* kLastBrowseCountKey = "last_browse_count";
constexpr const char* kKeyboardFuturesKey = "keyboard_futures";
constexpr const char* kCounterTypeKey = "counter_type_support";
// These two name run-time entries: the list of saved fund accounts, which gives accountList its
// order, and the fund account now chosen. Both hold only keys; the account objects lie under
// kAccountKeyPrefix.
constexpr const char* kAccountListKey = "sys-account-list";
constexpr const char* kCurrentUserKey = "sys-current-user";
// Accounts share the run-time layer with every setting; their own prefix keeps a fund account
// from ever shadowing a setting of the same name.
constexpr const char* kAccountKeyPrefix = "sys-account-of-";

// A whole decimal integer, optionally signed and surrounded by blanks; none for anything else.
std::optional<int64_t> decimalValue(std::string_view text) {
    std::string trimmed = pf::text::trim(text);
    std::string_view digits = trimmed;
    // std::from_chars accepts a minus sign but not a plus sign, so a leading plus is cut off
    // first. A lone "+" then leaves nothing and gives none.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both tests are needed: the error code catches text without digits and values beyond 64 bits,
    // the end pointer catches a tail. "12a" parses as 12 but stops before the "a", so it gives
    // none.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// An integer setting given as a number or as decimal text.
std::optional<int64_t> integerSetting(std::string_view key) {
    // None covers three cases alike: the key is unset, the value is of another kind, or its text
    // is no whole number. Callers choose their own default.
    auto value = ZkConfigration::readConfigWithKey(key);
    if (!value) return std::nullopt;
    if (value->isInteger()) return value->asInteger();
    if (value->isText()) return decimalValue(value->asText());
    return std::nullopt;
}

// An unset key and an empty text look the same to the caller; code that must tell them apart reads
// the configuration directly.
std::string textSetting(std::string_view key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

// The futures keypad's pages when the settings hold none of their own.
const std::map<std::string, std::vector<std::string>>& defaultFuturesKeys() {
    // Built once and then only read. Its pages "0" to "3" guarantee that readKeysFromConfig leaves
    // at least four pages, the number futuresKeysOfIndex checks for.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"0", {"A", "B", "M", "Y", "C", "L", "P", "V", "J"}},
        {"1", {"SR", "TA", "CF", "WS", "WT", "ER", "RO", "ME"}},
        {"2", {"CU", "AL", "ZN", "RU", "FU", "AU", "RB", "WR", "PB"}},
        {"3", {"IF"}},
    };
    return table;
}

// menuId becomes the key in the map that quoteImages returns; imageName is what is asked of
// ZkConfigration::getImgFile.
struct QuoteImageEntry {
    const char* menuId;
    const char* imageName;
};
constexpr QuoteImageEntry kQuoteImages[] = {
    {"1-7", "mi_selfselected"}, {"1-8", "mi_dapan"},      {"1-9", "mi_paiming"},
    {"1-10", "mi_bankuai"},     {"1-27", "mi_delisting"}, {"1-13", "mi_futures"},
    {"1-14", "mi_ganggu"},      {"1-15", "mi_waipan"},    {"1-16", "mi_waihui"},
    {"1-17", "mi_fund"},        {"1-23", "mi_dde"},
};

// A security from a code type text and a code text; none, and why, when either is malformed.
std::shared_ptr<ZkCodeInfo> codeOfParts(const std::string& typeText, const std::string& codeText,
                                        std::string& why) {
    // The checks run from cheap to specific, and the first that fails sets why. On success why is
    // left as it was, so callers must test the returned pointer and not the text.
    if (typeText.empty()) {
        why = "empty code type";
        return nullptr;
    }
    if (codeText.empty()) {
        why = "empty code";
        return nullptr;
    }
    auto type = decimalValue(typeText);
    if (!type) {
        why = "the code type is not a decimal number";
        return nullptr;
    }
    // Both the signed and the unsigned form of a 16-bit type are accepted.
    if (*type < -32768 || *type > 65535) {
        why = "the code type does not fit 16 bits";
        return nullptr;
    }
    // The limit counts bytes and not characters, so a code with multi-byte characters reaches it
    // sooner.
    if (codeText.size() > static_cast<size_t>(ZkCodeInfo::kCodeWidth)) {
        why = "the code is longer than 6 bytes";
        return nullptr;
    }
    if (!pf::text::isValidUtf8(codeText)) {
        why = "the code is not UTF-8 text";
        return nullptr;
    }
    // The range check above makes this cast exact. For example 32769 and -32767 are the same 16
    // bits and both get here, while 65536 has been refused.
    return ZkCodeInfo::initWithCode_AndType(codeText, static_cast<int32_t>(*type));
}

// Removes every equal entry, not just the first, since a stored list may hold repeats. Null
// entries are left in place.
void removeEqual(ZkSysConfig::CodeList& list, const ZkCodeInfo& code) {
    std::erase_if(list, [&](const auto& entry) { return entry && entry->isEqual(code); });
}

// The null test lets searches run over a list without filtering it first.
bool sameCode(const std::shared_ptr<ZkCodeInfo>& a, const ZkCodeInfo& b) {
    return a && a->isEqual(b);
}

// --- The saved accounts' run-time entries ----------------------------------------------------

std::string accountStorageKey(const std::string& key) {
    return kAccountKeyPrefix + key;
}

const pf::Value* runtimeValue(const pf::Value::Dictionary& layer, std::string_view key) {
    // The layer is searched by the encoded form of the key, so looking up the plain key here would
    // miss entries. The returned pointer points into layer and is valid only while that dictionary
    // lives unchanged.
    auto found = layer.find(ZkConfigration::encodeKey(key));
    return found == layer.end() ? nullptr : &found->second;
}

std::shared_ptr<ZkAccountInfo> storedAccount(const pf::Value::Dictionary& layer,
                                             const std::string& key) {
    const pf::Value* value = runtimeValue(layer, accountStorageKey(key));
    return value ? value->asObjectOf<ZkAccountInfo>() : nullptr;
}

// The key list as texts; entries of any other kind are dropped.
std::optional<std::vector<std::string>> storedAccountKeys(const pf::Value::Dictionary& layer) {
    const pf::Value* value = runtimeValue(layer, kAccountListKey);
    // None means there is no list at all, which saveAccount treats differently from a list that is
    // present but empty.
    if (!value || !value->isArray()) return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& entry : value->asArray())
        if (entry.isText()) keys.push_back(entry.asText());
    return keys;
}

// Replaces the whole list; callers read the old keys, change them and hand back the complete
// result.
void writeAccountKeys(const std::vector<std::string>& keys) {
    pf::Value::Array list;
    for (const auto& key : keys) list.emplace_back(key);
    ZkConfigration::writeRtMemoryWithKey_WithValue(kAccountListKey, pf::Value(std::move(list)));
}

}  // namespace

// --- Life ----------------------------------------------------------------------------------------

std::shared_ptr<ZkSysConfig> ZkSysConfig::sharedManager() {
    return instanceSlot().get();
}

// Drops the slot's reference and with it the cached state, such as the customer type and the quote
// images. A caller still holding the shared pointer keeps the old object alive, apart from the one
// the next sharedManager call gives.
void ZkSysConfig::freeInstance() {
    instanceSlot().reset();
}

// Constructor and destructor are defined here and not in the header because database_ is a
// unique_ptr to a type that is only forward-declared there; destroying it needs the complete type.
ZkSysConfig::ZkSysConfig() = default;

ZkSysConfig::~ZkSysConfig() {
    if (database_) database_->closeDatabase();
}

// --- Entry keys and stored texts -----------------------------------------------------------------

std::string ZkSysConfig::keyOfCodeInfo(const ZkCodeInfo& code) {
    // This form is both the index key and the stored text, so changing it would orphan saved
    // lists. Type 1 with code "600000" gives "1-600000".
    return std::to_string(code.getCodeType()) + "-" + code.getCode();
}

std::string ZkSysConfig::stringOfCodeList(const CodeList& list) {
    std::string text;
    // Null entries are left out. The comma after the last entry yields one empty piece on reading,
    // which readCodeListFromString skips.
    for (const auto& code : list)
        if (code) text += keyOfCodeInfo(*code) + ",";
    return text;
}

// The reverse of stringOfCodeList. It appends and never clears, so callers that want a fresh list
// empty both containers first. A bad piece costs only itself; reading goes on with the next one.
std::vector<std::string> ZkSysConfig::readCodeListFromString(std::string_view text, CodeList& list,
                                                             CodeIndex& index) {
    std::vector<std::string> errors;
    for (const auto& rawPiece : pf::text::split(text, ",")) {
        std::string piece = ZkProject::trim(rawPiece);
        if (piece.empty()) continue;
        auto fail = [&](const char* why) {
            errors.push_back("stored security \"" + piece + "\" skipped: " + why);
        };
        auto parts = pf::text::split(piece, "-");
        // A code type with its top bit set is written with a minus sign, which is also the
        // separator: the leading empty part then belongs to the type.
        if (parts.size() >= 3 && parts[0].empty() && !parts[1].empty()) {
            // For "-32767-600000" the split gives "", "32767", "600000"; the sign is joined back
            // to make "-32767" and the empty part is dropped, leaving type and code at positions 0
            // and 1. With only two parts, as in "-600000", nothing is joined and the piece fails
            // with an empty code type.
            parts[1] = "-" + parts[1];
            parts.erase(parts.begin());
        }
        if (parts.size() < 2) {
            fail("no \"-\" between code type and code");
            continue;
        }
        std::string typeText = ZkProject::trim(parts[0]);
        std::string codeText = ZkProject::trim(parts[1]);
        std::string why;
        auto code = codeOfParts(typeText, codeText, why);
        if (!code) {
            fail(why.c_str());
            continue;
        }
        list.push_back(code);
        // A repeated entry is listed twice but indexed once, with the later object replacing the
        // earlier one under the key.
        index[typeText + "-" + codeText] = code;
    }
    return errors;
}

// --- My stocks -----------------------------------------------------------------------------------

void ZkSysConfig::loadMyStocks() {
    // The optional, not the list's size, tells whether loading was done. It is filled before the
    // text is read, so a user with no stored stocks has an empty list and the setting is not read
    // again on each call.
    if (myStocks_) return;
    myStocks_.emplace();
    myStocksDic_.clear();
    if (auto text = ZkConfigration::readConfigTextWithKey(kMyStocksKey))
        readCodeListFromString(*text, *myStocks_, myStocksDic_);
}

ZkSysConfig::CodeList ZkSysConfig::myStocks() {
    auto store = sharedManager();
    store->loadMyStocks();
    // Returns a copy of the vector, so callers can change its order or length freely, but the
    // ZkCodeInfo objects in it are shared with the store.
    return *store->myStocks_;
}

bool ZkSysConfig::isMyStockContainCode(const ZkCodeInfo& code) {
    auto store = sharedManager();
    store->loadMyStocks();
    // Asks the index only, so the cost does not grow with the list; this is why each change to
    // myStocks_ must be mirrored in myStocksDic_.
    return store->myStocksDic_.contains(keyOfCodeInfo(code));
}

bool ZkSysConfig::isMyStockContainCode_type(const std::string& code, int32_t type) {
    return isMyStockContainCode(ZkCodeInfo(code, type));
}

void ZkSysConfig::_addMyStock(const std::shared_ptr<ZkCodeInfo>& code) {
    if (!code) return;
    loadMyStocks();
    // Does not look for an existing entry: calling it directly with a held code would list it
    // twice. addMyStock makes that check.
    myStocks_->push_back(code);
    myStocksDic_[keyOfCodeInfo(*code)] = code;
}

bool ZkSysConfig::addMyStock(const std::shared_ptr<ZkCodeInfo>& code) {
    if (!code || isMyStockContainCode(*code)) return false;
    auto store = sharedManager();
    store->_addMyStock(code);
    // Saving comes before the message, so a receiver that reads the list or the stored text finds
    // the new stock already there.
    saveMyStock();
    ZkMessageCenter::notifyMessage_withSender_parameters(kMsgMyStockAdded, store,
                                                         {{"codeInfo", pf::Value(code)}});
    return true;
}

bool ZkSysConfig::addMyStockWithCode_type(const std::string& code, int32_t type) {
    return addMyStock(ZkCodeInfo::initWithCode_AndType(code, type));
}

// Does the whole removal, including the save and the message; delMyStock only adds the check and
// the result. A code missing from the index ends it early, with nothing saved or sent.
void ZkSysConfig::_delMyStock(const std::shared_ptr<ZkCodeInfo>& code) {
    if (!code) return;
    loadMyStocks();
    auto found = myStocksDic_.find(keyOfCodeInfo(*code));
    if (found == myStocksDic_.end()) return;
    // The pointer is copied before the erase, because erasing invalidates found and the entry is
    // still needed to clear the list.
    auto stored = found->second;
    myStocksDic_.erase(found);
    if (stored) removeEqual(*myStocks_, *stored);
    saveMyStock();
    // The message carries the object the caller passed, which is equal to the stored one but need
    // not be the same object.
    ZkMessageCenter::notifyMessage_withSender_parameters(kMsgMyStockDeleted, weak_from_this(),
                                                         {{"codeInfo", pf::Value(code)}});
}

bool ZkSysConfig::delMyStock(const std::shared_ptr<ZkCodeInfo>& code) {
    if (!code || !isMyStockContainCode(*code)) return false;
    sharedManager()->_delMyStock(code);
    return true;
}

bool ZkSysConfig::delMyStockWithCode_type(const std::string& code, int32_t type) {
    return delMyStock(ZkCodeInfo::initWithCode_AndType(code, type));
}

void ZkSysConfig::setMyStock(const CodeList& list) {
    // Clears list and index together. The emplace that follows marks the list as loaded, even when
    // it is empty; without it the next access would read the old stored text back in.
    resetMyStock();
    auto store = sharedManager();
    store->myStocks_.emplace();
    for (const auto& code : list) {
        if (!code) continue;
        store->myStocks_->push_back(code);
        store->myStocksDic_[keyOfCodeInfo(*code)] = code;
    }
}

void ZkSysConfig::saveMyStock() {
    auto store = sharedManager();
    // After resetMyStock the list is absent. Loading it first means the stored text is written
    // back instead of an absent optional being dereferenced.
    store->loadMyStocks();
    ZkConfigration::writeConfigWithKey_WithValue(kMyStocksKey,
                                                 pf::Value(stringOfCodeList(*store->myStocks_)));
    ZkConfigration::sharedManager()->saveFileDic();
}

void ZkSysConfig::resetMyStock() {
    auto store = sharedManager();
    store->myStocks_.reset();
    store->myStocksDic_.clear();
}

void ZkSysConfig::_exchangeMyStock_withMyStock(const ZkCodeInfo& a, const ZkCodeInfo& b) {
    loadMyStocks();
    auto& list = *myStocks_;
    auto first = std::find_if(list.begin(), list.end(), [&](auto& e) { return sameCode(e, a); });
    auto second = std::find_if(list.begin(), list.end(), [&](auto& e) { return sameCode(e, b); });
    // Only the order in the list changes. The index maps keys to objects, not to positions, so it
    // needs no update. When either code is not found, nothing moves.
    if (first != list.end() && second != list.end()) std::iter_swap(first, second);
}

std::vector<std::string> ZkSysConfig::onDownloadMyStockResponse(
    const std::shared_ptr<ZkNetEvent>& event) {
    // The two early checks, for an error or missing body and for an unreadable table, return
    // before setMyStock, so a failed download leaves the present list alone. Once the table reads,
    // the list is replaced by the rows that pass.
    std::vector<std::string> errors;
    if (!event) return errors;
    auto body = event->getMessageBody();
    if (event->getErrorNO() != 0 || !body) {
        errors.push_back("my-stock download ignored: the answer carries an error or no body");
        return errors;
    }
    auto answer = ZkOptionalStockDown::initWithStream(body);
    if (answer->table().readError()) {
        errors.push_back("my-stock download ignored: the answer's table cannot be read");
        return errors;
    }
    CodeList list;
    answer->beforeFirst();
    while (answer->nextRow()) {
        std::string typeText = ZkProject::trim(answer->getExchangeType());
        std::string codeText = ZkProject::trim(answer->getCode());
        std::string why;
        // Rows go through the same codeOfParts checks as stored entries, so both sources accept
        // the same types and codes.
        if (auto code = codeOfParts(typeText, codeText, why))
            list.push_back(std::move(code));
        else
            errors.push_back("downloaded security \"" + typeText + "-" + codeText +
                             "\" skipped: " + why);
    }
    // The replacement is complete before the message goes out, so receivers see the new list.
    // Nothing is saved here; the stored text stays as it was until saveMyStock runs.
    setMyStock(list);
    ZkMessageCenter::sendMessage_withSender_invoker_parameters(kMsgMyStockDownloaded,
                                                               sharedManager(), {}, {});
    return errors;
}

bool ZkSysConfig::exchangeMyStock_withMyStock(const ZkCodeInfo& a, const ZkCodeInfo& b) {
    // Both must be held before anything is touched, so true is returned only for codes found in
    // the index.
    if (!isMyStockContainCode(a) || !isMyStockContainCode(b)) return false;
    sharedManager()->_exchangeMyStock_withMyStock(a, b);
    return true;
}

// --- Recently browsed ----------------------------------------------------------------------------

void ZkSysConfig::loadLastBrowseStocks() {
    auto store = sharedManager();
    if (store->lastBrowseStocks_) return;
    // The limit is read only while loading. A missing, malformed, zero or negative setting leaves
    // the current limit, 20 on a fresh instance; a value above the 32-bit range is cut to
    // INT32_MAX.
    if (auto count = integerSetting(kLastBrowseCountKey); count && *count > 0)
        store->lastBrowseCount_ = static_cast<int32_t>(std::min<int64_t>(*count, INT32_MAX));
    store->lastBrowseStocks_.emplace();
    store->lastBrowseStocksDic_.clear();
    if (auto text = ZkConfigration::readConfigTextWithKey(kLastBrowseKey))
        readCodeListFromString(*text, *store->lastBrowseStocks_, store->lastBrowseStocksDic_);
}

ZkSysConfig::CodeList ZkSysConfig::getlastBrowseStocks() {
    loadLastBrowseStocks();
    // Loading fills the singleton's list while this reads its own instance's; value_or covers an
    // instance that is not the singleton and has no list.
    return lastBrowseStocks_.value_or(CodeList{});
}

ZkSysConfig::CodeList ZkSysConfig::lastBrowseStocks() {
    return sharedManager()->getlastBrowseStocks();
}

void ZkSysConfig::addLastBrowseStock(const std::shared_ptr<ZkCodeInfo>& code) {
    auto store = sharedManager();
    // Without a loaded list the call does nothing. Starting a new list here would mark it as
    // loaded and hide the stored history from then on.
    if (!code || !store->lastBrowseStocks_) return;
    auto& list = *store->lastBrowseStocks_;
    auto& index = store->lastBrowseStocksDic_;
    std::string key = keyOfCodeInfo(*code);
    // The old entry is removed before the new one goes in front; the other order would remove the
    // new one too, since both are equal.
    if (auto found = index.find(key); found != index.end() && found->second)
        removeEqual(list, *found->second);
    list.insert(list.begin(), code);
    index[key] = code;
    // With a limit of 20 and 20 other entries listed, the insert makes 21 and the last one,
    // browsed longest ago, is dropped. Moving a listed code to the front does not lengthen the
    // list, so nothing is dropped then.
    if (list.size() > static_cast<size_t>(std::max(store->lastBrowseCount_, 0))) {
        auto last = list.back();
        list.pop_back();
        // A stored list may repeat an entry; its key stays while a copy is still listed.
        if (last && std::none_of(list.begin(), list.end(),
                                 [&](const auto& e) { return sameCode(e, *last); }))
            index.erase(keyOfCodeInfo(*last));
    }
}

void ZkSysConfig::saveLastBrowseStocks() {
    auto store = sharedManager();
    // An absent list is not written, so the stored history is not replaced by an empty text.
    // Unlike saveMyStock, this does not call saveFileDic.
    if (!store->lastBrowseStocks_) return;
    ZkConfigration::writeConfigWithKey_WithValue(
        kLastBrowseKey, pf::Value(stringOfCodeList(*store->lastBrowseStocks_)));
}

void ZkSysConfig::resetLastBrowseStocks() {
    auto store = sharedManager();
    store->lastBrowseStocks_.reset();
    store->lastBrowseStocksDic_.clear();
}

bool ZkSysConfig::isLastBrowseStockContainCode(const ZkCodeInfo& code) {
    auto store = sharedManager();
    // Does not load: before loadLastBrowseStocks has run the index is empty and the answer is
    // false.
    return store->lastBrowseStocksDic_.contains(keyOfCodeInfo(code));
}

// --- Sectors -------------------------------------------------------------------------------------

ZkSysConfig::BlockList ZkSysConfig::stockBlocks() {
    // The vector is copied but its ZkBlockModel objects are shared, so a change to a model shows
    // in the live tree as well.
    return sharedManager()->stockBlocks_;
}

std::optional<std::string> ZkSysConfig::getBlockNameWithLevel(int32_t level) {
    auto store = sharedManager();
    switch (level) {
        case 0:
            return std::string();
        case 1:
            return store->firstBlock_;
        case 2:
            return store->secondBlock_;
        default:
            return std::nullopt;
    }
}

void ZkSysConfig::setBlockName_withLevel(const std::optional<std::string>& name, int32_t level) {
    auto store = sharedManager();
    // Only levels 1 and 2 have a member to set; other levels are ignored. Passing none clears the
    // chosen name.
    if (level == 1) store->firstBlock_ = name;
    if (level == 2) store->secondBlock_ = name;
}

// --- Keypads -------------------------------------------------------------------------------------

std::shared_ptr<ZkKeyboardView> ZkSysConfig::keyboardOfType(int32_t type) {
    // The range check keeps unknown types away from the factory and out of the cache.
    if (type < ZkKeyboardFactory::kStockV2 || type > ZkKeyboardFactory::kStock) return nullptr;
    auto store = sharedManager();
    if (!store->keyboardDic_) store->keyboardDic_.emplace();
    std::string key = std::to_string(type);
    auto& keypads = *store->keyboardDic_;
    if (auto found = keypads.find(key); found != keypads.end()) return found->second;
    auto keypad = ZkKeyboardFactory::keyboardOfType(type);
    // A keypad that could not be made is not remembered, so the next request tries again.
    if (keypad) keypads.emplace(key, keypad);
    return keypad;
}

void ZkSysConfig::loadKeyboards() {
    // Called for its side effect: each call leaves its keypad in the cache, and the returned
    // pointers are not needed.
    for (int32_t type : {0, 1, 2}) keyboardOfType(type);
}

void ZkSysConfig::readKeysFromConfig() {
    // Starts from an empty map, so a repeated call rebuilds the pages instead of adding to them.
    futuresMarketKeys_.emplace();
    auto& pages = *futuresMarketKeys_;
    for (const auto& rawEntry : pf::text::split(textSetting(kKeyboardFuturesKey), ",")) {
        std::string entry = ZkProject::trim(rawEntry);
        // An entry is one page character, one separator character and the keys joined by "-".
        // "1-SR-TA" gives page "1" with "SR" and "TA". Up to two characters leave no room for a
        // key, so such an entry is skipped.
        if (pf::text::utf16Length(entry) <= 2) continue;
        std::vector<std::string> keys;
        for (const auto& rawKey : pf::text::split(pf::text::substringFromIndex(entry, 2), "-")) {
            std::string key = ZkProject::trim(rawKey);
            if (!key.empty()) keys.push_back(std::move(key));
        }
        // A later entry for the same page replaces the earlier one.
        pages[pf::text::utf16Substring(entry, 0, 1)] = std::move(keys);
    }
    // try_emplace fills only the missing pages, so a page from the settings wins over its default,
    // even when its key list came out empty.
    for (const auto& [page, keys] : defaultFuturesKeys()) pages.try_emplace(page, keys);
}

std::vector<std::string> ZkSysConfig::futuresKeysOfIndex(int32_t index) {
    auto store = sharedManager();
    if (!store->futuresMarketKeys_ || store->futuresMarketKeys_->size() < 4)
        store->readKeysFromConfig();
    // Index 7 reads page "0". A negative index is turned into text such as "-1", which matches no
    // page, as page names are one character long, and gives an empty list.
    std::string page = index <= 3 ? std::to_string(index) : "0";
    auto found = store->futuresMarketKeys_->find(page);
    return found == store->futuresMarketKeys_->end() ? std::vector<std::string>{} : found->second;
}

// --- Sites, counters, registration ---------------------------------------------------------------

int32_t ZkSysConfig::counterType() {
    int64_t value = integerSetting(kCounterTypeKey).value_or(0);
    // 12 is returned as it is and 13 becomes 0, the same as an unset or unreadable setting.
    // Negative values pass through and are raised to INT32_MIN if they lie below it.
    if (value >= 13) return 0;
    return static_cast<int32_t>(std::max<int64_t>(value, INT32_MIN));
}

std::optional<std::string> ZkSysConfig::siteEntryError(std::string_view entry) {
    auto fields = pf::text::split(entry, ":");
    if (fields.size() != 6)
        return "site \"" + std::string(entry) + "\" left out: " + std::to_string(fields.size()) +
               " \":\"-separated fields, 6 needed";
    std::string host = ZkProject::trim(fields[0]);
    // A host of digits 1 to 9 and dots only is taken for a dotted address; anything else (a
    // letter, a 0) is a host name, which the connection resolves.
    bool dotted = !host.empty() && host.find_first_not_of("123456789.") == std::string::npos;
    if (!dotted) return std::nullopt;
    auto parts = pf::text::split(host, ".");
    // Consecutive dots produce empty parts, which count here; an address with four parts of which
    // one is empty gets past this test and fails in decimalValue below.
    if (parts.size() != 4)
        return "site \"" + std::string(entry) + "\" left out: the address \"" + host +
               "\" has not 4 parts";
    for (const auto& part : parts) {
        // A digit run too long for 64 bits gives none and is refused like any other bad part.
        auto value = decimalValue(part);
        if (!value || *value < 0 || *value >= 256)
            return "site \"" + std::string(entry) + "\" left out: the address part \"" + part +
                   "\" is not a number below 256";
    }
    return std::nullopt;
}

bool ZkSysConfig::checkIPAddress(std::string_view entry) {
    return !siteEntryError(entry);
}

std::vector<std::string> ZkSysConfig::addIpListWithString_toArray(std::string_view text,
                                                                  std::vector<std::string>& list) {
    // Entries are appended, so list may already hold sites from another text. The check runs on
    // the trimmed entry, which is also what is stored.
    std::vector<std::string> errors;
    for (const auto& rawEntry : pf::text::split(text, ",")) {
        std::string entry = ZkProject::trim(rawEntry);
        if (entry.empty()) continue;
        if (auto error = siteEntryError(entry))
            errors.push_back(std::move(*error));
        else
            list.push_back(std::move(entry));
    }
    return errors;
}

std::optional<std::vector<std::string>> ZkSysConfig::ipListWithString(std::string_view text) {
    std::vector<std::string> list;
    // The error texts are dropped; a caller that needs the reasons uses
    // addIpListWithString_toArray.
    addIpListWithString_toArray(text, list);
    if (list.empty()) return std::nullopt;
    return list;
}

bool ZkSysConfig::isRegActive() {
    return isRegActiveIn(integerSetting(kKeyRegMode), textSetting(kKeyUserTelephone),
                         textSetting(kKeyRegCertificate));
}

bool ZkSysConfig::isRegActiveIn(std::optional<int64_t> regMode, std::string_view telephone,
                                std::string_view certificate) {
    // Comparing an empty optional with 1 gives false, so an unset mode falls through to the
    // telephone rule. Each mode looks at its own proof only: in mode 1 a valid telephone does not
    // help without a certificate.
    if (regMode == 1) return !certificate.empty() && certificate != kUnknown;
    return telephone != kUnknown && pf::text::utf16Length(telephone) == 11;
}

bool ZkSysConfig::isRegActiveWith(bool accessServiceMode, std::string_view telephone,
                                  std::string_view certificate) {
    // The management service is passed as none rather than as a number, since every mode other
    // than 1 follows the same rule.
    return isRegActiveIn(accessServiceMode ? std::optional<int64_t>(1) : std::nullopt, telephone,
                         certificate);
}

bool ZkSysConfig::isRegOffered() {
    for (const char* key : {"reg_support_show", "regsupport_show"}) {
        auto value = ZkConfigration::readConfigTextWithKey(key);
        // The first key with a non-empty text decides and ends the loop. If "reg_support_show" is
        // "true" and "regsupport_show" is "false", the answer is true.
        if (value && !value->empty()) return *value != "false";
    }
    return true;
}

bool ZkSysConfig::isRegDue() {
    return isRegOffered() && !isRegActive();
}

bool ZkSysConfig::isAccessServiceRegMode() {
    return integerSetting(kKeyRegMode) == 1;
}

int32_t ZkSysConfig::customerType() {
    auto store = sharedManager();
    // The result is kept for the life of the singleton, so a later change of the setting shows
    // only after freeInstance.
    if (!store->customerType_)
        store->customerType_ = textSetting("custumer_type_flag") == "founder" ? 2 : 1;
    return *store->customerType_;
}

std::map<std::string, std::shared_ptr<pf::Image>> ZkSysConfig::quoteImages() {
    auto store = sharedManager();
    // The images are looked up once. One that is missing at that time stays missing until the
    // singleton is released.
    if (!store->quoteImagesDic_) {
        store->quoteImagesDic_.emplace();
        for (const auto& entry : kQuoteImages)
            if (auto image = ZkConfigration::getImgFile(entry.imageName))
                (*store->quoteImagesDic_)[entry.menuId] = image;
    }
    return *store->quoteImagesDic_;
}

void ZkSysConfig::resetConfigs() {
    resetMyStock();
}

// --- Saved trade accounts ------------------------------------------------------------------------

std::string ZkSysConfig::keyOfAccount(const ZkAccountInfo& account) {
    // An account with no fund account gives an empty key; saveAccount and setCurrentAccount refuse
    // such accounts.
    return account.fundAccount().value_or("");
}

void ZkSysConfig::saveAccount(const std::shared_ptr<ZkAccountInfo>& account) {
    if (!account) return;
    std::string key = keyOfAccount(*account);
    // An account without a fund account has no identity to keep it under.
    if (key.empty()) return;
    auto layer = ZkConfigration::sharedManager()->rtConfDic();
    // Taken before the write, because afterwards the account would count as stored whether it was
    // new or not.
    bool storedBefore = storedAccount(layer, key) != nullptr;
    ZkConfigration::writeRtMemoryWithKey_WithValue(accountStorageKey(key), pf::Value(account));
    auto keys = storedAccountKeys(layer);
    // With no list yet, one is started with this key. With a list, the key is added only for a new
    // account, so saving an account again updates its object and keeps its place.
    if (!keys)
        keys = std::vector<std::string>{key};
    else if (!storedBefore)
        keys->push_back(key);
    writeAccountKeys(*keys);
}

void ZkSysConfig::removeAccount(const std::shared_ptr<ZkAccountInfo>& account) {
    if (!account) return;
    std::string key = keyOfAccount(*account);
    auto layer = ZkConfigration::sharedManager()->rtConfDic();
    // The key list is rewritten only when the account is really stored. The erase at the end runs
    // in either case.
    if (storedAccount(layer, key)) {
        auto keys = storedAccountKeys(layer).value_or(std::vector<std::string>{});
        if (auto found = std::find(keys.begin(), keys.end(), key); found != keys.end())
            keys.erase(found);
        writeAccountKeys(keys);
    }
    ZkConfigration::removeRtMemoryWithKey(accountStorageKey(key));
}

void ZkSysConfig::removeAllAccount() {
    auto layer = ZkConfigration::sharedManager()->rtConfDic();
    // The key list is the only way to find the account entries, so they are removed before it is
    // emptied. It is written back as an empty list, not removed, and the next saveAccount appends
    // to it.
    for (const auto& key : storedAccountKeys(layer).value_or(std::vector<std::string>{}))
        ZkConfigration::removeRtMemoryWithKey(accountStorageKey(key));
    writeAccountKeys({});
}

std::vector<std::shared_ptr<ZkAccountInfo>> ZkSysConfig::accountList() {
    auto layer = ZkConfigration::sharedManager()->rtConfDic();
    std::vector<std::shared_ptr<ZkAccountInfo>> accounts;
    // A key whose account entry is gone is passed over, so the result can be shorter than the key
    // list.
    for (const auto& key : storedAccountKeys(layer).value_or(std::vector<std::string>{}))
        if (auto account = storedAccount(layer, key)) accounts.push_back(std::move(account));
    return accounts;
}

std::shared_ptr<ZkAccountInfo> ZkSysConfig::currentAccount() {
    auto layer = ZkConfigration::sharedManager()->rtConfDic();
    const pf::Value* key = runtimeValue(layer, kCurrentUserKey);
    if (!key || !key->isText()) return nullptr;
    // The chosen key alone is not enough: the account itself must still be stored. After
    // removeAccount on the current user this gives none, although the key remains.
    return storedAccount(layer, key->asText());
}

void ZkSysConfig::setCurrentAccount(const std::shared_ptr<ZkAccountInfo>& account) {
    // Checked here as well, because saveAccount quietly ignores an account without a key and the
    // current user would then be set to an empty text.
    if (!account || keyOfAccount(*account).empty()) return;
    // Saving comes first, so the current-user key is written only once its account has an entry to
    // point to.
    saveAccount(account);
    ZkConfigration::writeRtMemoryWithKey_WithValue(kCurrentUserKey,
                                                   pf::Value(keyOfAccount(*account)));
}

// --- Hot keys ------------------------------------------------------------------------------------

bool ZkSysConfig::openDatabase() {
    auto store = sharedManager();
    // The database object is made once, with the path known at that moment. closeDatabase keeps
    // the object, so a later call here opens the same one again.
    if (!store->database_)
        store->database_ = std::make_unique<ZkHotKeyDatabase>(store->databasePath_);
    return store->database_->openDatabase();
}

bool ZkSysConfig::closeDatabase() {
    auto store = sharedManager();
    // With no database object yet there is nothing to close and the result is false.
    return store->database_ && store->database_->closeDatabase();
}

std::optional<std::vector<std::shared_ptr<ZkHotKey>>> ZkSysConfig::queryHotkeyWithCondition_limit(
    std::string_view condition, int32_t limit) {
    // Callers need not open the database themselves; this also ensures that database_ exists
    // before it is dereferenced. A failed opening gives none, which is distinct from an empty
    // result.
    if (!openDatabase()) return std::nullopt;
    return sharedManager()->database_->queryHotkeyWithCondition_limit(condition, limit);
}

void ZkSysConfig::setDatabasePathForTesting(std::optional<std::string> path) {
    auto store = sharedManager();
    if (store->database_) store->database_->closeDatabase();
    // The object took its path when it was made, so it must be discarded for the new path to
    // count. The next openDatabase makes another with it.
    store->database_.reset();
    store->databasePath_ = std::move(path);
}

bool ZkSysConfig::runHotKeyTarget(const std::optional<std::string>& target) {
    return ZkHotKeyActions::runTarget(target);
}

// This and the methods after it pass their own name as the target text and drop the result. The
// text must match a target known to ZkHotKeyActions, so renaming a method does not call for
// changing its text.
void ZkSysConfig::home() {
    ZkHotKeyActions::runTarget("home");
}
void ZkSysConfig::help() {
    ZkHotKeyActions::runTarget("help");
}
void ZkSysConfig::SHIndexQuote() {
    ZkHotKeyActions::runTarget("SHIndexQuote");
}
void ZkSysConfig::SZIndexQuote() {
    ZkHotKeyActions::runTarget("SZIndexQuote");
}
void ZkSysConfig::HSAStocks() {
    ZkHotKeyActions::runTarget("HSAStocks");
}
void ZkSysConfig::SHAStocks() {
    ZkHotKeyActions::runTarget("SHAStocks");
}
void ZkSysConfig::SHBStocks() {
    ZkHotKeyActions::runTarget("SHBStocks");
}
void ZkSysConfig::SZAStocks() {
    ZkHotKeyActions::runTarget("SZAStocks");
}
void ZkSysConfig::SZBStocks() {
    ZkHotKeyActions::runTarget("SZBStocks");
}
void ZkSysConfig::SHZQStocks() {
    ZkHotKeyActions::runTarget("SHZQStocks");
}
void ZkSysConfig::SZZQStocks() {
    ZkHotKeyActions::runTarget("SZZQStocks");
}
void ZkSysConfig::QYBStocks() {
    ZkHotKeyActions::runTarget("QYBStocks");
}
void ZkSysConfig::ZZIndexList() {
    ZkHotKeyActions::runTarget("ZZIndexList");
}
void ZkSysConfig::SZIndexList() {
    ZkHotKeyActions::runTarget("SZIndexList");
}
void ZkSysConfig::test() {
    ZkHotKeyActions::runTarget("test");
}
void ZkSysConfig::otherTet() {
    ZkHotKeyActions::runTarget("otherTet");
}

#include "config/ZkV2ConfigConverter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "quote/ZkSearchCodeInfo.h"

namespace {

// A setting "reads as true" as the store's flags do: "YES", "true", a non-zero number.
bool readsTrue(const std::optional<pf::Value>& value) {
    if (!value) return false;
    if (value->isText()) return pf::text::boolValue(value->asText());
    if (value->isNumber() || value->isBool()) return value->asBool();
    return false;
}

const char* kindName(const pf::Value& value) {
    switch (value.type()) {
        case pf::Value::Type::Null:
            return "null";
        case pf::Value::Type::Bool:
            return "a flag";
        case pf::Value::Type::Integer:
        case pf::Value::Type::Double:
            return "a number";
        case pf::Value::Type::Text:
            return "a text";
        case pf::Value::Type::Bytes:
            return "data";
        case pf::Value::Type::Date:
            return "a date";
        case pf::Value::Type::Array:
            return "a list";
        case pf::Value::Type::Dictionary:
            return "a dictionary";
        case pf::Value::Type::Object:
            return "an object";
    }
    return "unknown";
}

}  // namespace

std::shared_ptr<ZkV2ConfigConverter> ZkV2ConfigConverter::init() {
    auto converter = std::make_shared<ZkV2ConfigConverter>();
    converter->_codeSearchService = ZkCodeSearchService::init();
    converter->_codeSearchService->setSearchMarketType(0);
    converter->_codeSearchService->setHaveHotKeyResult(false);
    converter->_codeSearchService->setDelegate(converter);
    return converter;
}

bool ZkV2ConfigConverter::_isV2ConfigDic(const pf::Value::Dictionary& dic) {
    return dic.count(kKeyHostLastChoice) > 0 || dic.count(kKeyCurHost) > 0;
}

void ZkV2ConfigConverter::fail(std::string text) {
    errors_.push_back("settings migration: " + std::move(text));
    // The start-up has no place to show it; the user's old data is never silently given up.
    std::fprintf(stderr, "%s\n", errors_.back().c_str());
}

void ZkV2ConfigConverter::write(const char* key, const pf::Value& value) {
    ZkConfigration::writeConfigWithKey_WithValue(key, value);
    written_.insert(ZkConfigration::encodeKey(key));
}

void ZkV2ConfigConverter::fill(const char* key, const pf::Value& value) {
    const std::string normalised = ZkConfigration::encodeKey(key);
    if (ZkConfigration::sharedManager()->fileConfDic().count(normalised)) {
        // Set since an earlier run (a number registered, traffic counted, the flag used): the
        // newer value stays.
        written_.insert(normalised);
        return;
    }
    write(key, value);
}

std::string ZkV2ConfigConverter::asidePath() const {
    const std::string settingsPath = ZkConfigration::sharedManager()->settingsFilePath();
    return pf::files::join(pf::files::deletingLastPathComponent(settingsPath), kAsideFileName);
}

void ZkV2ConfigConverter::removeOldKeysFromFileLayer(bool uncarriedToo) {
    auto store = ZkConfigration::sharedManager();
    auto layer = store->fileConfDic();
    for (const auto& [key, value] : _v2Dic) {
        if (written_.count(key) || (!uncarriedToo && uncarried_.count(key))) continue;
        auto it = layer.find(key);
        if (it != layer.end() && it->second == value) layer.erase(it);
    }
    store->setFileConfDic(std::move(layer));
}

bool ZkV2ConfigConverter::setOldSettingsAside() {
    const std::string path = asidePath();
    // A settings file of that very name cannot hold both.
    if (path == ZkConfigration::sharedManager()->settingsFilePath()) return false;
    std::string error;
    if (!pf::plist::writeDictionary(path, _v2Dic, &error)) {
        fail("the old settings could not be set aside in \"" + path + "\" (" + error +
             "); they stay in the settings file");
        return false;
    }
    return true;
}

void ZkV2ConfigConverter::convert() {
    PF_ASSERT_MAIN_THREAD();
    _v2Dic.clear();
    _myStock.clear();
    written_.clear();
    uncarried_.clear();
    errors_.clear();
    fromFileLayer_ = false;
    oldFilePath_.clear();
    lookUpPending_ = false;
    lookUpFailed_ = false;

    if (readsTrue(ZkConfigration::readConfigWithKey(kKeyReadV2Config))) {
        outcome_ = Outcome::AlreadyDone;
        return;
    }
    auto store = ZkConfigration::sharedManager();
    auto fileLayer = store->fileConfDic();
    if (_isV2ConfigDic(fileLayer)) {
        for (const char* key : kOldKeys) {
            if (auto it = fileLayer.find(key); it != fileLayer.end()) _v2Dic.insert(*it);
        }
        fromFileLayer_ = true;
    } else {
        const std::string settingsPath = store->settingsFilePath();
        const std::string folder = pf::files::deletingLastPathComponent(settingsPath);
        for (const auto& name : pf::files::list(folder)) {
            if (name.find(".plist") == std::string::npos) continue;
            // A copy the settings reader kept aside was said when it was made.
            if (name.find(pf::plist::kDamagedSuffix) != std::string::npos) continue;
            const std::string path = pf::files::join(folder, name);
            if (path == settingsPath || pf::files::isDirectory(path)) continue;
            std::string error;
            auto dic = pf::plist::readDictionary(path, &error);
            if (!dic) {
                // It may be the old settings in a form we cannot read: left as it is.
                fail("\"" + name + "\" is not a readable settings file and is left as it is (" +
                     error + ")");
                continue;
            }
            if (_isV2ConfigDic(*dic)) {
                _v2Dic = std::move(*dic);
                oldFilePath_ = path;
                break;
            }
        }
    }

    _workingProcess = 0;
    if (!_v2Dic.empty()) _convertConfigs();
    // Answers already queued go first; then the look-ups get a bounded time to come in.
    pf::RunLoop::current().runOnce();
    const bool answered =
        pf::RunLoop::current().runUntil([this] { return _workingProcess == 0; }, kLookUpTimeOut);
    finish(answered);
}

void ZkV2ConfigConverter::finish(bool answered) {
    auto store = ZkConfigration::sharedManager();
    if (!answered) {
        fail(pf::text::format(
            "the stock look-ups were not all answered within %g s (%zu codes left); the old "
            "settings are kept and the migration runs again at the next start",
            kLookUpTimeOut, _myStock.size() + (lookUpPending_ ? 1 : 0)));
        _myStock.clear();
        lookUpPending_ = false;
        _workingProcess = 0;
    }
    const bool complete = answered && !lookUpFailed_;
    if (complete) write(kKeyReadV2Config, "YES");
    const bool foundOld = fromFileLayer_ || !oldFilePath_.empty();
    const bool removeOld = complete && foundOld && uncarried_.empty();
    if (fromFileLayer_ && complete) {
        // The old keys go in the same save that brings the new values, so the file on the disk
        // holds either the old settings or the migrated ones. Old values that could not be
        // carried stay.
        removeOldKeysFromFileLayer(false);
    } else if (fromFileLayer_ && setOldSettingsAside()) {
        // Cut short: the old settings wait in their own file, already on the disk, so that the
        // next run takes neither the values the client keeps here from now on for old ones nor
        // them away with the old ones.
        removeOldKeysFromFileLayer(true);
    }
    const bool saved = store->saveFileDic();
    if (!saved) fail("the settings file could not be saved; the old settings are kept");
    if (!foundOld) {
        outcome_ = Outcome::NothingFound;
        return;
    }
    if (removeOld && saved && !oldFilePath_.empty() && !pf::files::remove(oldFilePath_)) {
        fail("the old settings file \"" + oldFilePath_ + "\" could not be removed");
    }
    // A copy set aside by a run whose save then failed is not needed any more.
    if (fromFileLayer_ && complete && saved && pf::files::exists(asidePath()) &&
        !pf::files::remove(asidePath())) {
        fail("the old settings file \"" + asidePath() + "\" could not be removed");
    }
    outcome_ = (removeOld && saved) ? Outcome::Migrated : Outcome::Kept;
}

std::optional<std::string> ZkV2ConfigConverter::textOf(const char* key) {
    auto it = _v2Dic.find(key);
    if (it == _v2Dic.end()) return std::nullopt;
    const pf::Value& value = it->second;
    if (value.isText()) return value.asText();
    // Old files wrote a number as a number now and then.
    if (value.isInteger()) return std::to_string(value.asInteger());
    fail(std::string("the old setting \"") + key + "\" is " + kindName(value) +
         ", not a text; it is kept and not carried");
    uncarried_.insert(key);
    return std::nullopt;
}

std::optional<int64_t> ZkV2ConfigConverter::countOf(const char* key) {
    auto it = _v2Dic.find(key);
    if (it == _v2Dic.end()) return 0;
    const pf::Value& value = it->second;
    if (value.isInteger()) return value.asInteger();
    if (value.isDouble()) return static_cast<int64_t>(value.asDouble());
    if (value.isText()) return pf::text::longLongValue(value.asText());
    fail(std::string("the old setting \"") + key + "\" is " + kindName(value) +
         ", not a count; it is kept and counts 0");
    uncarried_.insert(key);
    return std::nullopt;
}

void ZkV2ConfigConverter::_convertConfigs() {
    if (auto mobile = textOf(kKeyMobileNo)) {
        fill(kKeyV2Cert, "YES");
        fill(kKeyUserTelephone, *mobile);
    }
    if (auto cert = textOf(kKeyCert)) {
        fill(kKeyV2Cert, "YES");
        fill(kKeyRegCertificate, *cert);
    }
    if (auto codes = textOf(kKeyStockCode)) {
        ZkSysConfig::myStocks();
        for (auto& piece : pf::text::split(*codes, ",")) {
            std::string code = pf::text::trim(piece);
            if (!code.empty()) _myStock.push_back(std::move(code));
        }
        // A value without codes starts no chain: nothing would ever end its wait.
        if (!_myStock.empty()) {
            ++_workingProcess;
            _convertMyStock();
        }
    }
    int64_t total = countOf(kKeyRecvCount).value_or(0) + countOf(kKeySentCount).value_or(0);
    total = std::clamp<int64_t>(total, INT_MIN, INT_MAX);
    fill(kKeyTrafficHistory, pf::text::format("%d", static_cast<int>(total)));
}

void ZkV2ConfigConverter::_convertMyStock() {
    if (_myStock.empty()) return;
    std::string code = _myStock.front();
    _myStock.erase(_myStock.begin());
    currentCode_ = code;
    lookUpPending_ = true;
    if (lookUp_) {
        lookUp_(code);
    } else if (_codeSearchService) {
        _codeSearchService->searchWithText(code);
    }
}

void ZkV2ConfigConverter::searchResultWithArray(const ZkSearchResults& results) {
    // An answer nobody waits for (one after the wait gave up) changes nothing.
    if (!lookUpPending_) return;
    lookUpPending_ = false;
    // A query that failed (time-out, refusal, unreadable answer) says nothing about the code:
    // it is not taken as "not found", and the old settings stay for the next start.
    const std::optional<std::string> failure = (results.empty() && !lookUp_ && _codeSearchService)
                                                   ? _codeSearchService->lastAnswerError()
                                                   : std::nullopt;
    if (failure) {
        lookUpFailed_ = true;
        fail("the look-up of \"" + currentCode_ + "\" failed (" + *failure +
             "); the old settings are kept and the migration runs again at the next start");
    }
    if (results.size() == 1) {
        if (auto found = std::dynamic_pointer_cast<ZkSearchCodeInfo>(results.front()))
            ZkSysConfig::addMyStockWithCode_type(found->code(), found->type());
    }
    if (!_myStock.empty()) {
        _convertMyStock();
    } else {
        --_workingProcess;
    }
}

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/ZkSysConfig.h"
#include "frame/ZkCodeSearchService.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

// Carries the settings of the client's previous generation into the store, once per installation:
// the registration (mobile number, certificate), my stocks (each old code looked up with the code
// search) and the traffic total. The splash page runs it on the main thread after the client has
// authenticated and before it asks for the server parameters.
//
// The old settings are either the settings file itself (its file layer holds one of the marker
// keys) or another property list in the data folder. Taken from the settings file, they are the
// keys the older client wrote (kOldKeys) and nothing else: the same file holds what this client
// keeps there (a site chosen before the first authentication, the last server and the mark id
// written moments before the migration, the settings given at start), and no key says which
// client wrote it, so this client's keys are never taken for old ones nor removed with them.
// Nothing old is removed before the migrated values are on the disk: the carried values, the marker
// and the removal of the old keys go to the settings file in one save, and a separate old file is
// deleted only after that save, only when every value was carried and every look-up answered. The
// wait for the look-ups is bounded on the clock; a migration cut short by it keeps the old settings
// and runs again at the next start; so does one whose code query failed. Old settings found in the
// settings file are then set aside in a file of their own (kAsideFileName), so that the settings
// file holds only the client's own values from then on and a later run reads the old ones from that
// file.
//
// A carried value only fills a key the settings do not hold: a later run never replaces what the
// user registered or the client counted since the first. Main thread.
class ZkV2ConfigConverter : public pf::Object, public ZkCodeSearchServiceDelegate {
public:
    static constexpr const char* kKeyReadV2Config = "systemp-readv2config";
    static constexpr const char* kKeyV2Cert = "systemp-v2cert";
    static constexpr const char* kKeyHostLastChoice = "sys-hostset-lastchoice";
    static constexpr const char* kKeyCurHost = "sys-curhost";
    static constexpr const char* kKeyMobileNo = "var-mobile-no";
    static constexpr const char* kKeyCert = "var-cert";
    static constexpr const char* kKeyStockCode = "bus-stockcode";
    static constexpr const char* kKeyRecvCount = "sys-recvcounth";
    static constexpr const char* kKeySentCount = "sys-sentcounth";
    // What the older client wrote that this one reads: its markers and the values carried.
    static constexpr const char* kOldKeys[] = {kKeyHostLastChoice, kKeyCurHost,   kKeyMobileNo,
                                               kKeyCert,           kKeyStockCode, kKeyRecvCount,
                                               kKeySentCount};
    static constexpr const char* kKeyUserTelephone = ZkSysConfig::kKeyUserTelephone;
    static constexpr const char* kKeyRegCertificate = ZkSysConfig::kKeyRegCertificate;
    static constexpr const char* kKeyTrafficHistory = "traffic_history";
    // Where old settings found in the settings file wait for a later run, in the data folder.
    static constexpr const char* kAsideFileName = "v2-settings.plist";
    // Seconds the migration waits for all stock look-ups, on the clock.
    static constexpr double kLookUpTimeOut = 20;

    // How the last convert ended.
    enum class Outcome {
        NotRun,        // convert has not run
        AlreadyDone,   // the marker was set: nothing done
        NothingFound,  // no old settings: only the marker written
        Migrated,      // carried, saved, the old settings removed
        Kept,          // carried and saved, but the old settings kept (see errors())
    };

    static std::shared_ptr<ZkV2ConfigConverter> init();

    // Runs the migration; returns when every look-up is answered or the wait timed out.
    void convert();
    static bool _isV2ConfigDic(const pf::Value::Dictionary& dic);
    void _convertConfigs();
    void _convertMyStock();
    void searchResultWithArray(const ZkSearchResults& results) override;

    Outcome outcome() const { return outcome_; }
    // What went wrong, one clear text per fault (unreadable files, values of the wrong kind, the
    // save, the wait), in order.
    const std::vector<std::string>& errors() const { return errors_; }
    const std::shared_ptr<ZkCodeSearchService>& codeSearchService() const {
        return _codeSearchService;
    }
    // The look-up of one old code; by default the code search. A test puts its own in.
    void setLookUpForTesting(std::function<void(const std::string& code)> lookUp) {
        lookUp_ = std::move(lookUp);
    }
    int32_t workingProcess() const { return _workingProcess; }

    ZkV2ConfigConverter() = default;

private:
    void fail(std::string text);
    void write(const char* key, const pf::Value& value);
    // Writes a carried value only when the settings file's layer holds no value for the key.
    void fill(const char* key, const pf::Value& value);
    // Takes the old keys out of the file layer: those carried to no key of ours and, unless
    // `uncarriedToo`, those whose values could not be carried.
    void removeOldKeysFromFileLayer(bool uncarriedToo);
    // Writes the old settings found in the settings file to a file of their own; false when that
    // failed (they then stay in the settings file).
    bool setOldSettingsAside();
    std::string asidePath() const;
    // An old value as text (an integer is taken in decimal); none when absent or of another kind.
    std::optional<std::string> textOf(const char* key);
    // A count of the old traffic: an integer, a real or a text with a leading number.
    std::optional<int64_t> countOf(const char* key);
    void finish(bool answered);

    std::shared_ptr<ZkCodeSearchService> _codeSearchService;
    pf::Value::Dictionary _v2Dic;
    std::vector<std::string> _myStock;
    int32_t _workingProcess = 0;
    std::function<void(const std::string&)> lookUp_;
    // Where the old settings came from: the file layer, or this file of the data folder.
    bool fromFileLayer_ = false;
    std::string oldFilePath_;
    // Keys the migration carries to (normalised), whether written or kept as they were; the old
    // keys among them are not removed.
    std::set<std::string> written_;
    // Old keys whose values were of a kind that cannot be carried; they are never removed.
    std::set<std::string> uncarried_;
    // A look-up has been started and its answer not yet taken.
    bool lookUpPending_ = false;
    std::string currentCode_;
    // A look-up's query failed: the migration is not complete.
    bool lookUpFailed_ = false;
    std::vector<std::string> errors_;
    Outcome outcome_ = Outcome::NotRun;
};

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZkAccountInfo;
class ZkBlockModel;
class ZkCodeInfo;
class ZkHotKey;
class ZkHotKeyDatabase;
class ZkKeyboardView;
class ZkNetEvent;
namespace pf {
class Image;
}

// The process-wide store of the user's own data and of a few objects many pages share: my
// stocks, the recently browsed securities, the sector tree and chosen sectors, the shared keypads,
// site checks, the registration state, the quote-menu images, the saved trade accounts (run-time
// layer only) and the hot-key search.
//
// Lists live in memory and persist as short texts under configuration keys. Stored texts are
// outside input: a malformed entry is skipped, never taken as valid.
//
// Main thread, except the start-up worker's first loads before the main screen exists. The class
// operations forward to the singleton.
class ZkSysConfig : public pf::Object {
public:
    using CodeList = std::vector<std::shared_ptr<ZkCodeInfo>>;
    using CodeIndex = std::unordered_map<std::string, std::shared_ptr<ZkCodeInfo>>;
    using BlockList = std::vector<std::shared_ptr<ZkBlockModel>>;

    static constexpr int32_t kDefaultLastBrowseCount = 20;

    // The registration settings, and the mark of a value not known.
    static constexpr const char* kKeyRegMode = "reg_mode";
    static constexpr const char* kKeyUserTelephone = "user_telephone";
    static constexpr const char* kKeyRegCertificate = "reg_certificate";
    static constexpr const char* kUnknown = "unknown";
    // The client version setting the requests carry.
    static constexpr const char* kKeyClientVersion = "sys_clientver";

    // Message numbers.
    static constexpr uint32_t kMsgMyStockAdded = 4001;
    static constexpr uint32_t kMsgMyStockDeleted = 4002;
    static constexpr uint32_t kMsgMyStockDownloaded = 1001;
    static constexpr uint32_t kMsgShowLastBrowse = 2019;

    static std::shared_ptr<ZkSysConfig> sharedManager();
    // Releases the singleton; the next use makes a fresh one. Also the tests' reset.
    static void freeInstance();
    static void resetForTesting() { freeInstance(); }

    ZkSysConfig();
    ~ZkSysConfig() override;

    // --- Entry keys and stored texts ------------------------------------------------------------

    // "<type>-<code>": the 16-bit code type as a signed decimal, "-", the code.
    static std::string keyOfCodeInfo(const ZkCodeInfo& code);
    // Each entry as "<type>-<code>," (the last one too); "" for an empty list.
    static std::string stringOfCodeList(const CodeList& list);
    // Appends the entries of a stored list text to list, and indexes each under its two trimmed
    // parts as written. Empty pieces are skipped quietly; malformed ones are skipped and each
    // gives an error text (the piece and what is wrong with it), in text order.
    static std::vector<std::string> readCodeListFromString(std::string_view text, CodeList& list,
                                                           CodeIndex& index);

    // --- My stocks ------------------------------------------------------------------------------

    // The list, loaded from "my_stocks" on first use.
    static CodeList myStocks();
    static bool isMyStockContainCode(const ZkCodeInfo& code);
    static bool isMyStockContainCode_type(const std::string& code, int32_t type);
    // False when held; else appends, saves, notifies 4001 with "codeInfo" and gives true.
    static bool addMyStock(const std::shared_ptr<ZkCodeInfo>& code);
    static bool addMyStockWithCode_type(const std::string& code, int32_t type);
    // False when not held; else removes, saves, notifies 4002 with "codeInfo" and gives true.
    static bool delMyStock(const std::shared_ptr<ZkCodeInfo>& code);
    static bool delMyStockWithCode_type(const std::string& code, int32_t type);
    // Replaces the list and rebuilds the index; nothing is saved, nothing sent.
    static void setMyStock(const CodeList& list);
    // Writes "my_stocks" and saves the settings file.
    static void saveMyStock();
    // Forgets the list (absent again); the stored text stays.
    static void resetMyStock();
    // A downloaded list (access-service answer 227, one row per security: "vc_code" and the code
    // type in "vc_exchange_type") replaces my stocks, unsaved, and message 1001 is sent. An answer
    // with an error or an unreadable table changes nothing; malformed rows are skipped. Gives an
    // error text for each fault.
    static std::vector<std::string> onDownloadMyStockResponse(
        const std::shared_ptr<ZkNetEvent>& event);
    // False unless both are held; swaps their places; nothing is saved.
    static bool exchangeMyStock_withMyStock(const ZkCodeInfo& a, const ZkCodeInfo& b);

    // Instance forms: append / remove without checks or messages (the removal saves).
    void _addMyStock(const std::shared_ptr<ZkCodeInfo>& code);
    void _delMyStock(const std::shared_ptr<ZkCodeInfo>& code);
    void _exchangeMyStock_withMyStock(const ZkCodeInfo& a, const ZkCodeInfo& b);
    void loadMyStocks();

    // --- Recently browsed -----------------------------------------------------------------------

    static void loadLastBrowseStocks();
    // Loads when needed.
    static CodeList lastBrowseStocks();
    CodeList getlastBrowseStocks();
    // Puts the code first, once; drops the oldest when over the limit. Ignored before loading.
    static void addLastBrowseStock(const std::shared_ptr<ZkCodeInfo>& code);
    // Writes "last_browse" into the file layer; nothing while the list is absent.
    static void saveLastBrowseStocks();
    static void resetLastBrowseStocks();
    static bool isLastBrowseStockContainCode(const ZkCodeInfo& code);
    int32_t lastBrowseCount() const { return lastBrowseCount_; }

    // --- Sectors --------------------------------------------------------------------------------

    // The live tree, which the sector picker appends to.
    BlockList& _stockBlocks() { return stockBlocks_; }
    // A copy of the tree.
    static BlockList stockBlocks();
    // Level 0 "", 1 and 2 the chosen names (none until chosen), other levels none.
    static std::optional<std::string> getBlockNameWithLevel(int32_t level);
    static void setBlockName_withLevel(const std::optional<std::string>& name, int32_t level);

    // --- Keypads --------------------------------------------------------------------------------

    // The shared keypad of a type (0 to 3), made on first request; none for other types.
    static std::shared_ptr<ZkKeyboardView> keyboardOfType(int32_t type);
    // Makes keypads 0, 1 and 2.
    static void loadKeyboards();
    // The futures keypad's product keys of a page ("0" for an index above 3).
    static std::vector<std::string> futuresKeysOfIndex(int32_t index);
    void readKeysFromConfig();

    // --- Sites, counters, registration ----------------------------------------------------------

    // "counter_type_support": 13 and above give 0.
    static int32_t counterType();
    // Trims each comma-separated entry and appends those that pass checkIPAddress. Gives an error
    // text for each entry left out.
    static std::vector<std::string> addIpListWithString_toArray(std::string_view text,
                                                                std::vector<std::string>& list);
    // The same into a new list; none when no entry passes.
    static std::optional<std::vector<std::string>> ipListWithString(std::string_view text);
    // Six ":" fields; a host of only "123456789." must be a dotted address of 4 parts below 256.
    static bool checkIPAddress(std::string_view entry);
    // Why an entry fails that test; none when it passes.
    static std::optional<std::string> siteEntryError(std::string_view entry);
    // Whether the device is registered, the one rule for the splash, the registration panel, the
    // trade pages' gate and the user action records: in the access-service mode ("reg_mode" 1) a
    // "reg_certificate" that is neither empty nor "unknown"; in the management-service mode (any
    // other value, or none, the mode the panel then registers in) a "user_telephone" of exactly
    // 11 characters that is not "unknown".
    static bool isRegActive();
    // The same rule for a mode (none when unset or not a whole number) and its proofs.
    static bool isRegActiveIn(std::optional<int64_t> regMode, std::string_view telephone,
                              std::string_view certificate);
    // The same rule for a registration the panel has just made through the access service or
    // through the management service.
    static bool isRegActiveWith(bool accessServiceMode, std::string_view telephone,
                                std::string_view certificate);
    // Whether the registration is offered: "reg_support_show" (or its older spelling
    // "regsupport_show", when the first is unset or empty) is anything but "false"; offered when
    // neither is set.
    static bool isRegOffered();
    // Whether the user is to register before going on: offered and not registered.
    static bool isRegDue();
    // "reg_mode" 1: registration through the access service (with a certificate).
    static bool isAccessServiceRegMode();
    // 2 for "custumer_type_flag" "founder", else 1; read once.
    static int32_t customerType();
    // The quote-menu images by menu id; ids whose image is missing are left out.
    static std::map<std::string, std::shared_ptr<pf::Image>> quoteImages();
    // Forgets my stocks.
    static void resetConfigs();

    // --- Saved trade accounts (run-time layer only) ---------------------------------------------

    static std::string keyOfAccount(const ZkAccountInfo& account);
    static void saveAccount(const std::shared_ptr<ZkAccountInfo>& account);
    static void removeAccount(const std::shared_ptr<ZkAccountInfo>& account);
    static void removeAllAccount();
    static std::vector<std::shared_ptr<ZkAccountInfo>> accountList();
    static std::shared_ptr<ZkAccountInfo> currentAccount();
    static void setCurrentAccount(const std::shared_ptr<ZkAccountInfo>& account);

    // --- Hot keys -------------------------------------------------------------------------------

    static bool openDatabase();
    static bool closeDatabase();
    static std::optional<std::vector<std::shared_ptr<ZkHotKey>>> queryHotkeyWithCondition_limit(
        std::string_view condition, int32_t limit);
    // Runs the fixed action of a chosen row's target; false when it names no action.
    static bool runHotKeyTarget(const std::optional<std::string>& target);
    // The actions.
    static void home();
    static void help();
    static void SHIndexQuote();
    static void SZIndexQuote();
    static void HSAStocks();
    static void SHAStocks();
    static void SHBStocks();
    static void SZAStocks();
    static void SZBStocks();
    static void SHZQStocks();
    static void SZZQStocks();
    static void QYBStocks();
    static void ZZIndexList();
    static void SZIndexList();
    static void test();
    static void otherTet();
    // Tests point the store at their own database file (closing any open one).
    static void setDatabasePathForTesting(std::optional<std::string> path);

private:
    std::optional<CodeList> myStocks_;
    CodeIndex myStocksDic_;
    std::optional<CodeList> lastBrowseStocks_;
    CodeIndex lastBrowseStocksDic_;
    int32_t lastBrowseCount_ = kDefaultLastBrowseCount;
    BlockList stockBlocks_;
    std::optional<std::string> firstBlock_;
    std::optional<std::string> secondBlock_;
    std::optional<std::map<std::string, std::vector<std::string>>> futuresMarketKeys_;
    std::optional<std::map<std::string, std::shared_ptr<ZkKeyboardView>>> keyboardDic_;
    std::optional<std::map<std::string, std::shared_ptr<pf::Image>>> quoteImagesDic_;
    std::optional<int32_t> customerType_;
    std::optional<std::string> databasePath_;
    std::unique_ptr<ZkHotKeyDatabase> database_;
};

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"

namespace pf {
class AlertView;
class Button;
class Image;
}  // namespace pf

class ZkCssProc;
class ZkStockTableConfig;

// The process-wide settings store: four layers asked in a fixed order (run-time, file, product,
// information list), plus a temporary layer merged into the file layer on the way to the
// background. Keys are normalised ("_" reads and writes as "-"). The same class carries the
// resource, style and alert helpers the pages use.
//
// Thread-safe: the start-up steps use it from worker threads while the main thread reads. Every
// read and write of a layer runs under the store's lock, and callers get copies.
class ZkConfigration : public pf::Object {
public:
    using Dictionary = pf::Value::Dictionary;

    static constexpr const char* kClientVersion = "5.3.4.16";
    static constexpr const char* kDefaultConfigFileName = "data.plist";
    static constexpr const char* kDefaultProductKey = "KRVN";
    static constexpr const char* kProductSettingsFileName = "PV-info.plist.encode";
    static constexpr const char* kInfoListFileName = "Info.plist";
    static constexpr const char* kSaveLogFileName = "log_info.plist";

    static std::shared_ptr<ZkConfigration> sharedManager();
    // A fresh, unloaded store on the next sharedManager().
    static void resetForTesting();

    // --- The layered settings -------------------------------------------------------------------

    // The first layer that holds the key answers, even with an empty value; nullopt when none
    // does. "sys-clientver" is always the built-in client version.
    static std::optional<pf::Value> readConfigWithKey(std::string_view key);
    // Convenience: the value as text when it is a text, otherwise nullopt.
    static std::optional<std::string> readConfigTextWithKey(std::string_view key);
    // The value as an integer: numbers and flags as they are, a text by its leading number (0
    // without one), any other value 0; nullopt when no layer holds the key.
    static std::optional<int64_t> readConfigIntegerWithKey(std::string_view key);
    static int64_t integerOfValue(const pf::Value& value);
    // Writers replace the value in their layer; a null value (a missing one) changes nothing, and
    // neither does a key that the layer may not hold (holderOf).
    static void writeConfigWithKey_WithValue(std::string_view key, const pf::Value& value);
    static void writeRtMemoryWithKey_WithValue(std::string_view key, const pf::Value& value);
    static void writeTempMemoryWithKey_WithValue(std::string_view key, const pf::Value& value);
    // Takes the key out of the run-time layer, so that the layers below answer for it again.
    static void removeRtMemoryWithKey(std::string_view key);
    static std::string encodeKey(std::string_view key);
    // Who holds a key. Most keys are anyone's (the user, the client, the broker's server through
    // the start-up parameters, which ZkServerParams bounds) and are looked up through every layer.
    // Two kinds belong to one holder alone:
    // - Bundle: how the bundle's files are read and named, and what its own pages share with the
    //   client ("sys-config", "sys-productkey", "sysfile-encode", "notify-center-pushkey",
    //   "hybrid-data-key"): answered by the product settings and the information list only;
    // - RunningClient: what lives as long as the process, the session token, the session and
    //   login state, the connection marks, the accounts logged in, the caches of answers:
    //   answered by the run-time layer only.
    // Neither is written to the settings file, and one found there (stored by an older client or
    // by a server) is dropped at load, said once on stderr: no stored value can stop a start or
    // stand in for a session.
    enum class Holder { Anyone, Bundle, RunningClient };
    static Holder holderOf(std::string_view key);
    // The text of a server item's entry; empty when it is missing or not a text.
    static std::string itemText(const Dictionary& item, const char* key);
    // "id&type" of a server item; a missing type is the empty text.
    static std::string configKeyForDic(const Dictionary& item);
    // Merges server items into the list under key, a later item replacing one of the same
    // identity. The caller saves.
    static void updateLocalConfig_forKey(const pf::Value::Array& items, const std::string& key);

    // Fills every layer from the bundle and the data folder, then loads the style sheet. A damaged
    // settings file is kept aside and the file layer starts empty; keys the settings file may not
    // hold are dropped from it, each said on stderr.
    void loadConfigData();
    // Writes the file layer to the settings file, atomically, and the outcome to the save log.
    // True when the settings file was written.
    bool saveFileDic();
    // Merges the temporary layer into the file layer, drops the style sheet, then saves.
    bool storeConfigData();

    // Whole layers, as copies; setters replace a layer.
    Dictionary sysConfDic() const;
    void setSysConfDic(Dictionary layer);
    Dictionary pvConfDic() const;
    void setPvConfDic(Dictionary layer);
    Dictionary fileConfDic() const;
    void setFileConfDic(Dictionary layer);
    Dictionary rtConfDic() const;
    void setRtConfDic(Dictionary layer);
    Dictionary tempConfDic() const;
    void setTempConfDic(Dictionary layer);

    std::string SysConfigFileName() const;
    std::string sysProductKey() const;
    // Full path of the settings file in the data folder.
    std::string settingsFilePath() const;
    // Where the last save log went (the data folder); empty when it could not be written.
    std::string saveLogPath() const;
    std::shared_ptr<ZkCssProc> cssProc() const;
    std::shared_ptr<ZkStockTableConfig> stockTableConfig() const { return stockTableConfig_; }

    // --- Resources: the product folder of the data folder before the bundle --------------------

    static std::shared_ptr<pf::Image> getImgFile(const std::string& name);
    static std::shared_ptr<pf::Image> getImgFile_WithStyleType(const std::string& name,
                                                               const std::string& styleType);
    // "" for an empty name, nullopt when found nowhere.
    static std::optional<std::string> getFilePath_WithStyleType(const std::string& name,
                                                                const std::string& styleType);
    static std::optional<std::string> getFilePath_WithStyleType_withImgFlag(
        const std::string& name, const std::string& styleType, bool imageFlag);
    static std::optional<std::string> getFilePath(const std::string& name);
    static std::optional<std::string> checkFilePath_withImgFlag(const std::string& path,
                                                                bool imageFlag);
    // A path whose last component has no extension gets "@2x" on a high-density screen, and
    // ".png".
    static std::string imageFullPathWithPath(const std::string& path);

    static pf::Font systemFontOfSize(double size);
    static pf::Font systemFontOfSize_WithStyleType(double size, const std::string& styleType);

    static void loadCSSFile();
    static void loadCSSFileStyleType(const std::string& styleType);
    // The style sheet of the store, created from path when there is none yet.
    std::shared_ptr<ZkCssProc> creatCSSWithFile(const std::optional<std::string>& path);
    static std::optional<std::string> valueOfCSS_forKey(const std::string& blocks,
                                                        const std::string& key);
    // "#000000" when the style sheet lacks the block or key.
    static pf::Color uiColorOfCSS_forKey(const std::string& blocks, const std::string& key);
    static pf::Color uiColorFromString(const std::string& text);
    // Rounded corners and a thin dark border.
    static void addRectToButton(pf::Button& button);

    // --- Alerts and texts -----------------------------------------------------------------------

    // From any thread: the alert is built and shown on the main thread, in call order, titled
    // "提示" with the one button "确认".
    static void MessageBox(const std::string& message);
    static void MessageBox_title(const std::string& message,
                                 const std::optional<std::string>& title);
    // MessageBox, but nothing when the alert on screen already says the same: two parts that
    // both report one failure show it once.
    static void MessageBoxUnlessShown(const std::string& message);
    // Re-lays an alert's labels before it is drawn: the title in the 18-point system font, the
    // others moved to startX, narrowed by it and left-aligned.
    static void formatMessageContent(pf::AlertView* alert);
    static void formatMessageContent_startX(pf::AlertView* alert, double startX);
    static std::string formatEntrustString_withEntrustNo(const std::optional<std::string>& text,
                                                         const std::string& entrustNo);

    ZkConfigration();
    ~ZkConfigration() override;

private:
    enum class Layer { Runtime, File, Temp };
    static void write(Layer layer, std::string_view key, const pf::Value& value);
    static void showAlert(const std::string& message, const std::optional<std::string>& title,
                          bool unlessShown);
    bool saveWithFailureText(const char* failureText);
    static void dropWhatTheFileMayNotHold(Dictionary& file, const std::string& path);
    void writeSaveLog(bool saved, const char* failureText);

    mutable std::mutex lock_;
    Dictionary sysConfDic_;
    Dictionary pvConfDic_;
    Dictionary fileConfDic_;
    Dictionary rtConfDic_;
    Dictionary tempConfDic_;
    std::string SysConfigFileName_ = kDefaultConfigFileName;
    std::string sysProductKey_ = kDefaultProductKey;
    std::string saveLogPath_;
    std::shared_ptr<ZkCssProc> cssProc_;
    std::shared_ptr<ZkStockTableConfig> stockTableConfig_;
};

/*
 * Keeps the client's settings in layered dictionaries and answers lookups by searching them in a
 * fixed order, beside helpers that find styled files, images, fonts and colours and that show
 * alerts. loadConfigData must run first: it fills the layers from the bundle's information list,
 * the product file and the user's settings file, then builds the style sheet through the file
 * lookup, which needs the product key just stored. Reads and writes pass holderOf, which decides
 * by key which layers may hold it. The static methods work on the one shared instance, whose
 * layers are guarded by lock_. Changes stay in memory until saveFileDic or storeConfigData writes
 * the file layer to disk.
 */
#include "config/ZkConfigration.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "config/ZkCssProc.h"
#include "config/ZkServerParams.h"
#include "config/ZkStockTableConfig.h"
#include "config/ZkStyle.h"
#include "config/ZkURLUtil.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// The slot is a function-local static, built on the first call, so the shared instance can be
// reached even from code that runs during static initialisation.
pf::SharedInstance<ZkConfigration>& instance() {
    static pf::SharedInstance<ZkConfigration> slot;
    return slot;
}

// The pointer aims into the layer itself, so it holds only while the layer is unchanged; for a
// shared layer the caller keeps lock_ until it has copied the value.
const pf::Value* findIn(const ZkConfigration::Dictionary& layer, const std::string& key) {
    auto it = layer.find(key);
    return it == layer.end() ? nullptr : &it->second;
}

// A text value that is present and not empty.
std::string nonEmptyText(const ZkConfigration::Dictionary& layer, const std::string& key) {
    const pf::Value* value = findIn(layer, key);
    return value && value->isText() ? value->asText() : std::string();
}

}  // namespace

ZkConfigration::ZkConfigration() : stockTableConfig_(std::make_shared<ZkStockTableConfig>()) {}

ZkConfigration::~ZkConfigration() = default;

std::shared_ptr<ZkConfigration> ZkConfigration::sharedManager() {
    return instance().get();
}

// Whoever still holds a pointer from sharedManager() keeps the old store, so tests fetch it again
// after this.
void ZkConfigration::resetForTesting() {
    instance().reset();
}

// --- Layers ------------------------------------------------------------------------------------

std::string ZkConfigration::encodeKey(std::string_view key) {
    std::string encoded(key);
    // Underscores and dashes name the same setting: "sys_product_key" becomes "sys-product-key".
    // Lookups use the dashed form only, so the layers have to hold their keys in it. Encoding
    // twice changes nothing, which lets callers pass keys already encoded.
    std::replace(encoded.begin(), encoded.end(), '_', '-');
    return encoded;
}

ZkConfigration::Holder ZkConfigration::holderOf(std::string_view key) {
    // Entries of both sets are compared with the encoded key, so they must be spelt with dashes;
    // one with an underscore would never match. The comparison is case-sensitive.
    static const std::set<std::string> bundle = {"sys-config", "sys-productkey", "sysfile-encode",
                                                 "notify-center-pushkey", "hybrid-data-key"};
    static const std::set<std::string> runningClient = {
        // The trade session.
        "Trade-Token-Key", "sys-zk-accountLogining",
        // The information-area login.
        "user-no", "fund-account", "branch-no", "mac-addr", "isUserLogin",
        // The connection marks of the status view.
        "sys-tcp-connectTried", "sys-ssl-connectTried",
        // The accounts logged in.
        "sys-account-list", "sys-current-user",
        // Caches of answers and of pictures.
        "topMarket", "subMarket", "data-futures-market", "stocktable-image-dic",
        "notify-center-infos", "notify-center-device", "codeAndStatueDicInMemory"};
    // Keys made per account cannot be listed, so they are matched by their beginning:
    // "sys_account_of_1" is encoded to "sys-account-of-1" and belongs to the running client.
    static constexpr std::string_view kAccountPrefix = "sys-account-of-";
    const std::string normalised = encodeKey(key);
    // The bundle's set is asked first, so a key listed there could not be loosened by also
    // matching a later rule.
    if (bundle.count(normalised)) return Holder::Bundle;
    if (runningClient.count(normalised) || normalised.starts_with(kAccountPrefix))
        return Holder::RunningClient;
    return Holder::Anyone;
}

std::optional<pf::Value> ZkConfigration::readConfigWithKey(std::string_view key) {
    std::string normalised = encodeKey(key);
    // The version is answered from the constant before a layer is searched, so a stored
    // "sys-clientver" has no effect.
    if (normalised == "sys-clientver") return pf::Value(kClientVersion);
    auto store = sharedManager();
    std::lock_guard guard(store->lock_);
    std::vector<const Dictionary*> layers;
    switch (holderOf(normalised)) {
        case Holder::Anyone:
            // The order is the precedence: runtime memory, the user's file, the product file, the
            // information list. A key set to 1 in the file and 2 at runtime reads as 2. The temp
            // layer is not searched, so values written there stay unseen until storeConfigData
            // copies them into the file layer.
            layers = {&store->rtConfDic_, &store->fileConfDic_, &store->pvConfDic_,
                      &store->sysConfDic_};
            break;
        case Holder::Bundle:
            // Runtime and file are left out, so a value that reached them through a whole-layer
            // setter still cannot override the bundle.
            layers = {&store->pvConfDic_, &store->sysConfDic_};
            break;
        case Holder::RunningClient:
            layers = {&store->rtConfDic_};
            break;
    }
    for (const Dictionary* layer : layers) {
        // The first layer that has the key ends the search whatever the kind of its value. The
        // value is copied while lock_ is still held.
        if (const pf::Value* value = findIn(*layer, normalised)) return *value;
    }
    return std::nullopt;
}

std::optional<std::string> ZkConfigration::readConfigTextWithKey(std::string_view key) {
    auto value = readConfigWithKey(key);
    // A value of another kind gives none, even if a lower layer holds a text under the same key,
    // because the search has already stopped at the first hit.
    if (!value || !value->isText()) return std::nullopt;
    return value->asText();
}

// Numbers and booleans convert directly and texts are parsed; null, arrays and dictionaries give
// 0.
int64_t ZkConfigration::integerOfValue(const pf::Value& value) {
    if (value.isNumber() || value.isBool()) return value.asInteger();
    if (value.isText()) return pf::text::longLongValue(value.asText());
    return 0;
}

std::optional<int64_t> ZkConfigration::readConfigIntegerWithKey(std::string_view key) {
    auto value = readConfigWithKey(key);
    // None means only that the key is absent. A key that holds an array reads as 0, so callers
    // cannot tell it from a stored zero.
    if (!value) return std::nullopt;
    return integerOfValue(*value);
}

void ZkConfigration::write(Layer layer, std::string_view key, const pf::Value& value) {
    // Null is ignored, not stored, so writing null does not clear a setting; removeRtMemoryWithKey
    // is the way to take a runtime value away.
    if (value.isNull()) return;
    const Holder holder = holderOf(key);
    // The bundle's keys are no layer's to change; the running client's stay in memory.
    if (holder == Holder::Bundle || (holder == Holder::RunningClient && layer != Layer::Runtime))
        return;
    auto store = sharedManager();
    std::lock_guard guard(store->lock_);
    Dictionary& target = layer == Layer::Runtime ? store->rtConfDic_
                         : layer == Layer::File  ? store->fileConfDic_
                                                 : store->tempConfDic_;
    // The key is stored encoded, as the lookup expects it. A refused write returns without a sign,
    // so a caller that must know reads the value back.
    target[encodeKey(key)] = value;
}

void ZkConfigration::writeConfigWithKey_WithValue(std::string_view key, const pf::Value& value) {
    write(Layer::File, key, value);
}

void ZkConfigration::writeRtMemoryWithKey_WithValue(std::string_view key, const pf::Value& value) {
    write(Layer::Runtime, key, value);
}

void ZkConfigration::removeRtMemoryWithKey(std::string_view key) {
    auto store = sharedManager();
    std::lock_guard guard(store->lock_);
    // Only the runtime value goes; for a key open to anyone, the value of the next layer down
    // shows through again.
    store->rtConfDic_.erase(encodeKey(key));
}

void ZkConfigration::writeTempMemoryWithKey_WithValue(std::string_view key,
                                                      const pf::Value& value) {
    // Temp values wait for storeConfigData, which lets a group of edits take effect together.
    write(Layer::Temp, key, value);
}

std::string ZkConfigration::itemText(const Dictionary& item, const char* key) {
    const pf::Value* value = findIn(item, key);
    return value && value->isText() ? value->asText() : std::string();
}

std::string ZkConfigration::configKeyForDic(const Dictionary& item) {
    auto text = [&](const char* key) {
        const pf::Value* value = findIn(item, key);
        if (!value) return std::string();
        return value->isText() ? value->asText() : value->dump();
    };
    // Joins the two fields into one identity: id "7" and type "a" give "7&a". A missing field
    // counts as empty, so items with neither share the identity "&" and collapse into one when
    // lists are merged. Values that are not text take part through their dump.
    return text("id") + "&" + text("type");
}

void ZkConfigration::updateLocalConfig_forKey(const pf::Value::Array& items,
                                              const std::string& key) {
    // An empty list leaves the stored one as it is, so this cannot be used to clear it.
    if (items.empty()) return;
    auto store = sharedManager();
    std::lock_guard guard(store->lock_);
    // The stored list as the lookup finds it, in any layer.
    pf::Value::Array combined;
    // The search stops at the first layer that has the key, as in readConfigWithKey. If the value
    // there is not an array, the merge starts from an empty list and does not go on to lower
    // layers.
    for (const Dictionary* layer :
         {&store->rtConfDic_, &store->fileConfDic_, &store->pvConfDic_, &store->sysConfDic_}) {
        if (const pf::Value* value = findIn(*layer, encodeKey(key))) {
            if (value->isArray()) combined = value->asArray();
            break;
        }
    }
    // New items go behind the stored ones, which is what makes them the later ones that win below.
    // Stored A, B with incoming B', C gives A, B', C.
    combined.insert(combined.end(), items.begin(), items.end());
    // A later item replaces an earlier one of the same identity, in the earlier one's place.
    std::vector<std::string> order;
    Dictionary byIdentity;
    for (const pf::Value& item : combined) {
        // Anything that is not a dictionary has no identity and is left out of the merged list,
        // stored items included.
        if (!item.isDictionary()) continue;
        std::string identity = configKeyForDic(item.asDictionary());
        // The test has to come before the assignment, which inserts the identity; afterwards each
        // item would look known and the order would stay empty.
        if (!byIdentity.contains(identity)) order.push_back(identity);
        byIdentity[identity] = item;
    }
    pf::Value::Array merged;
    for (const std::string& identity : order) merged.push_back(byIdentity[identity]);
    store->fileConfDic_[key] = pf::Value(std::move(merged));
}

// The layer getters return copies made under the lock, so callers can walk them while other
// threads write; changing a copy does not change the store.
ZkConfigration::Dictionary ZkConfigration::sysConfDic() const {
    std::lock_guard guard(lock_);
    return sysConfDic_;
}
// The layer setters replace a whole layer without the key checks and encoding that write applies,
// so the caller must hand over dashed keys.
void ZkConfigration::setSysConfDic(Dictionary layer) {
    std::lock_guard guard(lock_);
    sysConfDic_ = std::move(layer);
}
ZkConfigration::Dictionary ZkConfigration::pvConfDic() const {
    std::lock_guard guard(lock_);
    return pvConfDic_;
}
void ZkConfigration::setPvConfDic(Dictionary layer) {
    std::lock_guard guard(lock_);
    pvConfDic_ = std::move(layer);
}
ZkConfigration::Dictionary ZkConfigration::fileConfDic() const {
    std::lock_guard guard(lock_);
    return fileConfDic_;
}
void ZkConfigration::setFileConfDic(Dictionary layer) {
    std::lock_guard guard(lock_);
    fileConfDic_ = std::move(layer);
}
ZkConfigration::Dictionary ZkConfigration::rtConfDic() const {
    std::lock_guard guard(lock_);
    return rtConfDic_;
}
void ZkConfigration::setRtConfDic(Dictionary layer) {
    std::lock_guard guard(lock_);
    rtConfDic_ = std::move(layer);
}
ZkConfigration::Dictionary ZkConfigration::tempConfDic() const {
    std::lock_guard guard(lock_);
    return tempConfDic_;
}
void ZkConfigration::setTempConfDic(Dictionary layer) {
    std::lock_guard guard(lock_);
    tempConfDic_ = std::move(layer);
}

std::string ZkConfigration::SysConfigFileName() const {
    std::lock_guard guard(lock_);
    return SysConfigFileName_;
}

std::string ZkConfigration::sysProductKey() const {
    std::lock_guard guard(lock_);
    return sysProductKey_;
}

std::string ZkConfigration::settingsFilePath() const {
    // SysConfigFileName() takes lock_ itself, so the save methods call this before they lock.
    return ZkURLUtil::dataFilePathWithFileName_WithDirType(SysConfigFileName(),
                                                           ZkURLUtil::kDocumentDirectory);
}

std::string ZkConfigration::saveLogPath() const {
    std::lock_guard guard(lock_);
    return saveLogPath_;
}

std::shared_ptr<ZkCssProc> ZkConfigration::cssProc() const {
    std::lock_guard guard(lock_);
    return cssProc_;
}

// --- Loading and saving ------------------------------------------------------------------------

void ZkConfigration::loadConfigData() {
    // Loading has two locked steps with the file reading between them. A reader on another thread
    // in that gap sees the information list alone, with the other layers empty. A missing or
    // unreadable list counts as empty, and the defaults below then apply.
    Dictionary info = pf::plist::readDictionary(ZkURLUtil::appPathWithFileName(kInfoListFileName))
                          .value_or(Dictionary());
    {
        std::lock_guard guard(lock_);
        // Only the information list may say whether the product file is encoded.
        sysConfDic_ = info;
        pvConfDic_.clear();
        fileConfDic_.clear();
        rtConfDic_.clear();
        tempConfDic_.clear();
    }

    Dictionary product;
    // The product file is optional: if it is absent, cannot be decoded or does not parse to a
    // dictionary, the product layer is simply empty.
    if (pf::files::exists(ZkURLUtil::appPathWithFileName(kProductSettingsFileName))) {
        if (auto text = ZkURLUtil::encryptStringFromFileZkUrl(kProductSettingsFileName)) {
            pf::ParseResult parsed = pf::plist::parseStrings(*text);
            if (parsed.ok() && parsed.value.isDictionary()) product = parsed.value.asDictionary();
        }
    }

    // The settings file's name comes from the information list only, while the product key may
    // also come from the product file. The list wins over the product file, and the default comes
    // last; an empty text counts as not set.
    std::string configName = nonEmptyText(info, "sys-config");
    if (configName.empty()) configName = kDefaultConfigFileName;
    std::string productKey = nonEmptyText(info, "sys-productkey");
    if (productKey.empty()) productKey = nonEmptyText(product, "sys-productkey");
    if (productKey.empty()) productKey = kDefaultProductKey;

    // The path is built from the local name, because settingsFilePath() would still use the name
    // of the previous load.
    std::string settingsPath =
        ZkURLUtil::dataFilePathWithFileName_WithDirType(configName, ZkURLUtil::kDocumentDirectory);
    // A settings file that is not a property-list dictionary gives an empty file layer; it is kept
    // aside, so that the next save does not replace the user's only copy.
    Dictionary file = pf::plist::readSettings(settingsPath, "settings");
    // Runs while the dictionary is still local, so forbidden keys never reach the file layer and
    // no lock is needed.
    dropWhatTheFileMayNotHold(file, settingsPath);

    {
        std::lock_guard guard(lock_);
        pvConfDic_ = std::move(product);
        SysConfigFileName_ = std::move(configName);
        sysProductKey_ = std::move(productKey);
        fileConfDic_ = std::move(file);
        // creatCSSWithFile keeps a style sheet that already exists, so without this reset a second
        // load would go on using the old one.
        cssProc_.reset();
    }
    // Has to come after the block above: the file lookup reads the new product key, and both steps
    // take lock_ themselves.
    loadCSSFile();
}

void ZkConfigration::dropWhatTheFileMayNotHold(Dictionary& file, const std::string& path) {
    // The loop has no increment in its head, because erase already returns the entry after the one
    // removed; only the branch that keeps an entry steps forward.
    for (auto it = file.begin(); it != file.end();) {
        const Holder holder = holderOf(it->first);
        if (holder == Holder::Anyone) {
            ++it;
            continue;
        }
        // Said once: the next save writes the file without it.
        std::fprintf(stderr, "zk-client: the setting \"%s\" in %s is dropped: %s\n",
                     ZkServerParams::printable(it->first).c_str(), path.c_str(),
                     holder == Holder::Bundle ? "only the bundle sets it, whose value holds"
                                              : "only the running client holds it, in memory");
        it = file.erase(it);
    }
}

bool ZkConfigration::saveFileDic() {
    return saveWithFailureText("执行saveFileDic时失败");
}

bool ZkConfigration::storeConfigData() {
    {
        std::lock_guard guard(lock_);
        // A waiting temp value replaces the file's value of the same key. This happens before the
        // save, which writes the file layer alone.
        for (const auto& [key, value] : tempConfDic_) fileConfDic_[key] = value;
        cssProc_.reset();
    }
    ZkCssProc::unintialize();
    return saveWithFailureText("执行storeConfigData时失败");
}

bool ZkConfigration::saveWithFailureText(const char* failureText) {
    std::string path = settingsFilePath();
    // fileConfDic() hands over a copy, so the slow disk write runs without holding lock_ and
    // readers are not kept waiting.
    bool saved = pf::plist::writeDictionary(path, fileConfDic());
    // The log is written for success and failure alike. Its own failure does not change the
    // result, which speaks of the settings file only.
    writeSaveLog(saved, failureText);
    return saved;
}

void ZkConfigration::writeSaveLog(bool saved, const char* failureText) {
    std::string path = settingsFilePath();
    Dictionary record;
    if (saved) {
        record["信息"] = "文件保存成功";
        record["文件保存路径"] = path;
    } else {
        record["信息"] = "文件保存失败";
        record["出错时机"] = failureText;
        record["路径"] = path;
    }
    // Beside the settings: the bundle is the shipped resources, never written by the client.
    std::string logPath = ZkURLUtil::dataFilePathWithFileName_WithDirType(
        kSaveLogFileName, ZkURLUtil::kDocumentDirectory);
    // An empty saveLogPath() therefore means that the last log could not be written. The lock is
    // taken only afterwards, to store the path.
    if (!pf::plist::writeDictionary(logPath, record)) logPath.clear();
    std::lock_guard guard(lock_);
    saveLogPath_ = std::move(logPath);
}

// --- Resources ---------------------------------------------------------------------------------

namespace {

double screenScale() {
    return pf::imageScale();
}

}  // namespace

std::string ZkConfigration::imageFullPathWithPath(const std::string& path) {
    // A name that already has a dot is taken as complete, so applying this twice is harmless. Only
    // the last component counts: "v1.2/icon" still gets its ending, "v1.2/icon.png" does not.
    if (pf::files::lastPathComponent(path).find('.') != std::string::npos) return path;
    std::string full = path;
    if (screenScale() > 1.1) full += "@2x";
    return full + ".png";
}

std::optional<std::string> ZkConfigration::checkFilePath_withImgFlag(const std::string& path,
                                                                     bool imageFlag) {
    if (imageFlag) {
        // An image has to load, not merely exist, so a damaged file counts as missing and the
        // search goes on to the next place. The path comes back as given, without the added
        // ending.
        if (pf::Image::imageWithContentsOfFile(imageFullPathWithPath(path))) return path;
        return std::nullopt;
    }
    if (pf::files::exists(path)) return path;
    return std::nullopt;
}

std::optional<std::string> ZkConfigration::getFilePath_WithStyleType_withImgFlag(
    const std::string& name, const std::string& styleType, bool imageFlag) {
    // An empty name gives an empty text, not none, so a caller that only tests for a value sees
    // success here.
    if (name.empty()) return std::string();
    std::string relative = styleType.empty() ? name : pf::files::join(styleType, name);
    // The data directory is tried before the bundle, so a file placed there replaces the shipped
    // one. With product key "p", style "dark" and name "a.css" the order is p/dark/a.css under the
    // data directory, then dark/a.css in the bundle.
    std::string dataCandidate = pf::files::join(
        pf::files::join(pf::files::dataDir(), sharedManager()->sysProductKey()), relative);
    if (checkFilePath_withImgFlag(dataCandidate, imageFlag)) {
        return imageFlag ? imageFullPathWithPath(dataCandidate) : dataCandidate;
    }
    std::string bundleCandidate = ZkURLUtil::appPathWithFilePath(relative);
    // An image found in the bundle is returned without scale mark or ending, unlike one from the
    // data directory; users of the path pass it through imageFullPathWithPath, as
    // getImgFile_WithStyleType does.
    if (checkFilePath_withImgFlag(bundleCandidate, imageFlag)) return bundleCandidate;
    return std::nullopt;
}

std::optional<std::string> ZkConfigration::getFilePath_WithStyleType(const std::string& name,
                                                                     const std::string& styleType) {
    return getFilePath_WithStyleType_withImgFlag(name, styleType, false);
}

std::optional<std::string> ZkConfigration::getFilePath(const std::string& name) {
    return getFilePath_WithStyleType(name, "");
}

std::shared_ptr<pf::Image> ZkConfigration::getImgFile(const std::string& name) {
    return getImgFile_WithStyleType(name, "");
}

std::shared_ptr<pf::Image> ZkConfigration::getImgFile_WithStyleType(const std::string& name,
                                                                    const std::string& styleType) {
    if (name.empty()) return nullptr;
    std::shared_ptr<pf::Image> image;
    if (auto path = getFilePath_WithStyleType_withImgFlag(name, styleType, true)) {
        // Completing the path again suits both forms the lookup returns, since a path that already
        // has its ending stays unchanged.
        image = pf::Image::imageWithContentsOfFile(imageFullPathWithPath(*path));
    }
    // The last resort is a lookup by bare file name, with style and directories dropped. The
    // result can still be null, so callers must check it.
    if (!image) image = pf::Image::imageNamed(pf::files::lastPathComponent(name));
    return image;
}

pf::Font ZkConfigration::systemFontOfSize(double size) {
    return systemFontOfSize_WithStyleType(size, "");
}

pf::Font ZkConfigration::systemFontOfSize_WithStyleType(double size,
                                                        const std::string& /*styleType*/) {
    // The style type has no influence on the font; the parameter is accepted only to match the
    // other styled lookups.
    return ZkStyle::systemFontOfSize(size);
}

void ZkConfigration::loadCSSFile() {
    loadCSSFileStyleType("");
}

void ZkConfigration::loadCSSFileStyleType(const std::string& styleType) {
    // The file lookup finishes before creatCSSWithFile takes lock_, which matters because the
    // lookup reads the product key under the same lock.
    sharedManager()->creatCSSWithFile(getFilePath_WithStyleType("styles.css", styleType));
}

std::shared_ptr<ZkCssProc> ZkConfigration::creatCSSWithFile(
    const std::optional<std::string>& path) {
    std::lock_guard guard(lock_);
    // Only the first call after a reset builds the style sheet; later calls return that one
    // whatever path they bring. Another style type therefore takes effect only once loadConfigData
    // or storeConfigData has cleared cssProc_.
    if (!cssProc_) cssProc_ = ZkCssProc::initWithFileName(path.value_or(std::string()));
    return cssProc_;
}

std::optional<std::string> ZkConfigration::valueOfCSS_forKey(const std::string& blocks,
                                                             const std::string& key) {
    // The shared pointer is copied under the lock and keeps the style sheet alive through the
    // lookup, even if another thread resets cssProc_ meanwhile.
    auto css = sharedManager()->cssProc();
    if (!css) return std::nullopt;
    return css->valueOfCSS_forKey(blocks, key);
}

pf::Color ZkConfigration::uiColorOfCSS_forKey(const std::string& blocks, const std::string& key) {
    // Black stands in both when no style sheet is loaded and when it lacks the key.
    return uiColorFromString(valueOfCSS_forKey(blocks, key).value_or("#000000"));
}

pf::Color ZkConfigration::uiColorFromString(const std::string& text) {
    return ZkStyle::uiColorFromString(text);
}

void ZkConfigration::addRectToButton(pf::Button& button) {
    auto& layer = button.layer();
    // Clipping makes the button's content follow the rounded corners.
    layer.masksToBounds = true;
    layer.cornerRadius = 10;
    layer.borderWidth = 1;
    layer.borderColor = uiColorFromString("#373737");
    button.setNeedsDisplay();
}

// --- Alerts and texts --------------------------------------------------------------------------

void ZkConfigration::MessageBox(const std::string& message) {
    MessageBox_title(message, "提示");
}

void ZkConfigration::MessageBoxUnlessShown(const std::string& message) {
    showAlert(message, "提示", true);
}

void ZkConfigration::MessageBox_title(const std::string& message,
                                      const std::optional<std::string>& title) {
    showAlert(message, title, false);
}

void ZkConfigration::showAlert(const std::string& message, const std::optional<std::string>& title,
                               bool unlessShown) {
    // The alert is built on the main loop, so any thread may call this, and the call returns
    // before anything is shown. The texts are captured by value because the caller's strings may
    // be gone by then.
    pf::RunLoop::main().post([message, title, unlessShown] {
        if (unlessShown) {
            // The check runs inside the posted task, not at the call. Of two equal messages posted
            // in a row, the second finds the first already on screen and is dropped; a different
            // text or title is still shown.
            auto shown = pf::AlertView::visibleAlert();
            if (shown && shown->isVisible() && shown->message() == message &&
                shown->title() == title.value_or(std::string())) {
                return;
            }
        }
        auto alert =
            pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                title.value_or(std::string()), message, {}, "确认", {});
        alert->show();
    });
}

void ZkConfigration::formatMessageContent(pf::AlertView* alert) {
    formatMessageContent_startX(alert, 50);
}

void ZkConfigration::formatMessageContent_startX(pf::AlertView* alert, double startX) {
    if (!alert) return;
    bool first = true;
    for (const auto& subview : alert->subviews()) {
        auto* label = dynamic_cast<pf::Label*>(subview.get());
        if (!label) continue;
        // The first label among the subviews is taken as the title and only gets a larger font;
        // the labels after it are treated as message text.
        if (first) {
            label->setFont(pf::Font::systemFontOfSize(18));
            first = false;
            continue;
        }
        pf::Rect frame = label->frame();
        frame.origin.x = startX;
        // The width shrinks by startX so that the text moved right does not run over the edge: a
        // label 280 wide with startX 50 ends up 230 wide. Each call takes off startX again, so an
        // alert should be formatted once.
        frame.size.width -= startX;
        label->setFrame(frame);
        label->setTextAlignment(pf::TextAlignment::Left);
    }
}

std::string ZkConfigration::formatEntrustString_withEntrustNo(
    const std::optional<std::string>& text, const std::string& entrustNo) {
    // The standard sentence is used only when no text was given at all; an empty text stays empty.
    std::string result = text.value_or("委托请求已提交!");
    std::string number = pf::text::trim(entrustNo);
    // A number made of blanks counts as none and adds nothing. Otherwise it follows the text
    // directly, so " 12 " adds "委托编号: 12".
    if (!number.empty()) result += pf::text::format("委托编号: %s", number.c_str());
    return result;
}

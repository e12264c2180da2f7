/*
 * Builds paths into the data and bundle folders and loads bundle files in three stages, each
 * calling the one before: raw bytes, decoded bytes, then text. A failure at an earlier stage ends
 * the later ones with nullopt. The setting and the key are looked up again on each decoding read,
 * as nothing is kept here between calls.
 */
#include "config/ZkURLUtil.h"

#include <algorithm>
#include <cstring>

#include "config/ZkConfigration.h"
#include "config/ZkFileCoder.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace {

// An empty result marks a type without a folder; both data path builders test for it before
// joining.
std::string directoryOfType(unsigned dirType) {
    return dirType == ZkURLUtil::kDocumentDirectory ? pf::files::dataDir() : std::string();
}

// Decoding is on unless the setting says otherwise in so many words.
bool decodingIsOn() {
    auto setting = ZkConfigration::readConfigWithKey("sysfile_encode");
    if (!setting || setting->isNull()) return true;
    if (setting->isBool() || setting->isNumber()) return setting->asBool();
    if (!setting->isText()) return false;
    const std::string& text = setting->asText();
    // An empty text counts as on and is caught before boolValue is asked.
    return text.empty() || pf::text::boolValue(text);
}

}  // namespace

std::string ZkURLUtil::dataFilePathWithFileName_WithDirType(const std::string& name,
                                                            unsigned dirType) {
    std::string dir = directoryOfType(dirType);
    if (dir.empty()) return {};
    // Folders within the name are dropped: "a/b.txt" gives b.txt directly under dir.
    return pf::files::join(dir, pf::files::lastPathComponent(name));
}

std::string ZkURLUtil::dataFilePathWithFilePath_WithDirType(const std::string& relativePath,
                                                            unsigned dirType) {
    std::string dir = directoryOfType(dirType);
    if (dir.empty()) return {};
    return pf::files::join(dir, relativePath);
}

std::string ZkURLUtil::appPathWithFileName(const std::string& name) {
    return pf::files::join(pf::files::bundleDir(), pf::files::lastPathComponent(name));
}

std::string ZkURLUtil::appPathWithFilePath(const std::string& relativePath) {
    return pf::files::join(pf::files::bundleDir(), relativePath);
}

std::optional<pf::Bytes> ZkURLUtil::dataFromZkUrl(const std::string& location) {
    std::string_view path = location;
    if (path.starts_with("file://")) path.remove_prefix(7);
    return pf::files::readAll(pf::files::bundleDir() + "/" + std::string(path));
}

std::optional<pf::Bytes> ZkURLUtil::encryptDataFromZkUrl(const std::string& location,
                                                         std::string* error) {
    auto data = dataFromZkUrl(location);
    if (!data) {
        if (error) *error = location + ": could not be read from the bundle";
        return std::nullopt;
    }
    if (!decodingIsOn()) return data;
    auto key = dataFromZkUrl(kResourceKeyFileName);
    // Without a key the files are taken as stored.
    if (!key || key->empty()) return data;
    // From here a failure gives nullopt; the undecoded bytes are not handed back instead.
    auto decoded = ZkFileCoder::decode_key(*data, *key);
    if (!decoded && error) *error = location + ": not in the resource encoding";
    return decoded;
}

std::optional<std::string> ZkURLUtil::encryptStringFromFileZkUrl(const std::string& location,
                                                                 std::string* error) {
    auto data = encryptDataFromZkUrl(location, error);
    // The error text, if asked for, was already set by the call above.
    if (!data) return std::nullopt;
    // The cut comes before the UTF-8 check, so bytes after the zero cannot fail it: 41 42 00 FF
    // gives "AB". Without a zero the whole content is taken.
    auto end = std::find(data->begin(), data->end(), uint8_t{0});
    std::string text(data->begin(), end);
    if (!pf::text::isValidUtf8(text)) {
        if (error) *error = location + ": not UTF-8 text";
        return std::nullopt;
    }
    return text;
}

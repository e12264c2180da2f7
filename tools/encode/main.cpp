// zk-encode: the build's side of the resource encoding. It makes the bundle's key file and encodes
// (or, to check a bundle by hand, decodes) a file with the client's own file coder, so that what
// the build writes is exactly what the client reads back. It also makes the values a build
// generates for itself (hexadecimal keys) and adds them to a settings file as it is encoded, so
// that they ship only encoded.
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/ZkFileCoder.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"

namespace {

constexpr size_t kKeyLength = 32;

constexpr const char* kUsage =
    "usage: zk-encode keygen KEYFILE            make a key of 32 random bytes, unless KEYFILE\n"
    "                                          exists already (then it is kept as it is)\n"
    "       zk-encode hexkey FILE N             make N random bytes (1 to 64) as 2N lower-case\n"
    "                                          hexadecimal digits, unless FILE exists already\n"
    "                                          (then it is kept when it holds 2N such digits)\n"
    "       zk-encode encode KEYFILE IN OUT [--setting NAME VALUEFILE]...\n"
    "                                          write IN encoded with the key to OUT; each\n"
    "                                          setting (a hexadecimal text read from VALUEFILE)\n"
    "                                          is added to IN, a strings file, on the way\n"
    "       zk-encode decode KEYFILE IN OUT     write IN decoded with the key to OUT\n"
    "Errors: a message on standard error and status 1 (2 for a wrong command line); OUT is\n"
    "written whole or not at all.\n";

int usage(FILE* to, int status) {
    std::fputs(kUsage, to);
    return status;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "zk-encode: %s\n", message.c_str());
    return 1;
}

bool randomBytes(pf::Bytes& out, std::string& error) {
    size_t filled = 0;
    while (filled < out.size()) {
        ssize_t n = getrandom(out.data() + filled, out.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("no random bytes: ") + std::strerror(errno);
            return false;
        }
        filled += static_cast<size_t>(n);
    }
    return true;
}

int keygen(const std::string& keyPath) {
    // A rebuild keeps its key, so that encoded files made before stay readable.
    if (pf::files::exists(keyPath)) {
        auto key = pf::files::readAll(keyPath);
        if (!key) return fail(keyPath + ": exists but cannot be read");
        if (key->empty()) return fail(keyPath + ": exists but is empty; remove it to make a key");
        return 0;
    }
    pf::Bytes key(kKeyLength);
    std::string error;
    if (!randomBytes(key, error)) return fail(error);
    // The resource key ships in the bundle, which whoever runs the client reads.
    std::string dir = pf::files::deletingLastPathComponent(keyPath);
    if (!dir.empty() && !pf::files::makeDirectories(dir, nullptr, pf::files::Access::Everyone))
        return fail(dir + ": cannot make folder");
    if (!pf::files::writeAtomically(keyPath, key, &error, pf::files::Access::Everyone))
        return fail(keyPath + ": " + error);
    return 0;
}

constexpr size_t kMaxHexKeyBytes = 64;

bool isLowerHex(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

int hexkey(const std::string& path, const std::string& countText) {
    char* end = nullptr;
    unsigned long count = std::strtoul(countText.c_str(), &end, 10);
    if (countText.empty() || *end != '\0' || count < 1 || count > kMaxHexKeyBytes) {
        return fail("the byte count must be a number from 1 to 64, not \"" + countText + "\"");
    }
    // A rebuild keeps its value, so that what was shipped and what the servers hold still agree.
    if (pf::files::exists(path)) {
        auto kept = pf::files::readAll(path);
        if (!kept) return fail(path + ": exists but cannot be read");
        std::string_view text(reinterpret_cast<const char*>(kept->data()), kept->size());
        if (text.size() != 2 * count || !isLowerHex(text)) {
            return fail(path + ": exists but does not hold " + std::to_string(2 * count) +
                        " hexadecimal digits; remove it to make a new one");
        }
        return 0;
    }
    pf::Bytes bytes(count);
    std::string error;
    if (!randomBytes(bytes, error)) return fail(error);
    static constexpr char kDigits[] = "0123456789abcdef";
    pf::Bytes text;
    for (uint8_t b : bytes) {
        text.push_back(static_cast<uint8_t>(kDigits[b >> 4]));
        text.push_back(static_cast<uint8_t>(kDigits[b & 0xF]));
    }
    std::string dir = pf::files::deletingLastPathComponent(path);
    if (!dir.empty() && !pf::files::makeDirectories(dir)) return fail(dir + ": cannot make folder");
    if (!pf::files::writeAtomically(path, text, &error)) return fail(path + ": " + error);
    return 0;
}

struct Setting {
    std::string name;
    std::string valuePath;
};

bool isSettingName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// IN with the settings appended as strings-file lines. IN must read as a strings file and must
// not hold a setting already, so that the generated value is the only one.
bool addSettings(pf::Bytes& data, const std::string& inPath, const std::vector<Setting>& settings,
                 std::string& error) {
    if (settings.empty()) return true;
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    auto parsed = pf::plist::parseStrings(text);
    if (!parsed.ok()) {
        error = inPath + ": not a strings file (" + parsed.error + ")";
        return false;
    }
    std::string added;
    if (!text.empty() && text.back() != '\n') added += '\n';
    for (const Setting& setting : settings) {
        if (!isSettingName(setting.name)) {
            error = "\"" + setting.name + "\" is no setting name (letters, digits, - and _)";
            return false;
        }
        // The client reads "_" as "-", so either spelling is the same setting.
        auto normal = [](std::string key) {
            for (char& c : key) c = c == '_' ? '-' : c;
            return key;
        };
        bool held = false;
        for (const auto& [key, _] : parsed.value.asDictionary()) {
            held = held || normal(key) == normal(setting.name);
        }
        if (held) {
            error = inPath + ": holds \"" + setting.name + "\" already; the build makes its value";
            return false;
        }
        auto value = pf::files::readAll(setting.valuePath);
        if (!value) {
            error = setting.valuePath + ": cannot read";
            return false;
        }
        std::string_view v(reinterpret_cast<const char*>(value->data()), value->size());
        // The value is never printed: it may be a key.
        if (!isLowerHex(v)) {
            error = setting.valuePath + ": does not hold lower-case hexadecimal digits only";
            return false;
        }
        added += "\"" + setting.name + "\" = \"" + std::string(v) + "\";\n";
    }
    data.insert(data.end(), added.begin(), added.end());
    return true;
}

int code(bool encode, const std::string& keyPath, const std::string& inPath,
         const std::string& outPath, const std::vector<Setting>& settings = {}) {
    auto key = pf::files::readAll(keyPath);
    if (!key) return fail(keyPath + ": cannot read the key file");
    // The coder passes data through unchanged under an empty key; a build must not ship that.
    if (key->empty()) return fail(keyPath + ": the key file is empty");
    auto data = pf::files::readAll(inPath);
    if (!data) return fail(inPath + ": cannot read");

    pf::Bytes result;
    std::string error;
    if (encode) {
        if (!addSettings(*data, inPath, settings, error)) return fail(error);
        result = ZkFileCoder::encode_key(*data, *key);
    } else {
        auto decoded = ZkFileCoder::decode_key(*data, *key);
        if (!decoded) return fail(inPath + ": not an encoded file (malformed Base64 text)");
        result = std::move(*decoded);
    }
    // Encoded files ship in the bundle; a decoded one is read back by the same user alike.
    if (!pf::files::writeAtomically(outPath, result, &error, pf::files::Access::Everyone))
        return fail(outPath + ": " + error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(stderr, 2);
    std::string_view command = argv[1];
    if (command == "--help" || command == "-h") return usage(stdout, 0);
    if (command == "keygen") {
        if (argc != 3) return usage(stderr, 2);
        return keygen(argv[2]);
    }
    if (command == "hexkey") {
        if (argc != 4) return usage(stderr, 2);
        return hexkey(argv[2], argv[3]);
    }
    if (command == "encode") {
        if (argc < 5) return usage(stderr, 2);
        std::vector<Setting> settings;
        for (int i = 5; i < argc; i += 3) {
            if (std::string_view(argv[i]) != "--setting" || i + 2 >= argc) {
                return usage(stderr, 2);
            }
            settings.push_back({argv[i + 1], argv[i + 2]});
        }
        return code(true, argv[2], argv[3], argv[4], settings);
    }
    if (command == "decode") {
        if (argc != 5) return usage(stderr, 2);
        return code(false, argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr, "zk-encode: unknown command \"%s\"\n", argv[1]);
    return usage(stderr, 2);
}

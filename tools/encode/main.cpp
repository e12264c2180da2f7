// zk-encode: the build's side of the resource encoding. It makes the bundle's key file and encodes
// (or, to check a bundle by hand, decodes) a file with the client's own file coder, so that what
// the build writes is exactly what the client reads back.
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "config/ZkFileCoder.h"
#include "platform/base/Files.h"

namespace {

constexpr size_t kKeyLength = 32;

constexpr const char* kUsage =
    "usage: zk-encode keygen KEYFILE            make a key of 32 random bytes, unless KEYFILE\n"
    "                                          exists already (then it is kept as it is)\n"
    "       zk-encode encode KEYFILE IN OUT     write IN encoded with the key to OUT\n"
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
    std::string dir = pf::files::deletingLastPathComponent(keyPath);
    if (!dir.empty() && !pf::files::makeDirectories(dir)) return fail(dir + ": cannot make folder");
    if (!pf::files::writeAtomically(keyPath, key, &error)) return fail(keyPath + ": " + error);
    return 0;
}

int code(bool encode, const std::string& keyPath, const std::string& inPath,
         const std::string& outPath) {
    auto key = pf::files::readAll(keyPath);
    if (!key) return fail(keyPath + ": cannot read the key file");
    // The coder passes data through unchanged under an empty key; a build must not ship that.
    if (key->empty()) return fail(keyPath + ": the key file is empty");
    auto data = pf::files::readAll(inPath);
    if (!data) return fail(inPath + ": cannot read");

    pf::Bytes result;
    if (encode) {
        result = ZkFileCoder::encode_key(*data, *key);
    } else {
        auto decoded = ZkFileCoder::decode_key(*data, *key);
        if (!decoded) return fail(inPath + ": not an encoded file (malformed Base64 text)");
        result = std::move(*decoded);
    }
    std::string error;
    if (!pf::files::writeAtomically(outPath, result, &error)) return fail(outPath + ": " + error);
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
    if (command == "encode" || command == "decode") {
        if (argc != 5) return usage(stderr, 2);
        return code(command == "encode", argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr, "zk-encode: unknown command \"%s\"\n", argv[1]);
    return usage(stderr, 2);
}

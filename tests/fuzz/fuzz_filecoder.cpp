// Decodes arbitrary bytes as an encoded resource file, and encodes them, under a key taken from
// the input (first byte: key length up to 15, then the key, then the payload). Nothing may crash,
// and whatever the decoder accepts must survive a round trip.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/ZkFileCoder.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t k = std::min<size_t>(data[0] % 16, size - 1);
    const pf::Bytes key(data + 1, data + 1 + k);
    const pf::Bytes payload(data + 1 + k, data + size);
    const std::string& table = ZkFileCoder::codeTable();

    // The payload as data: encoding then decoding gives it back.
    pf::Bytes encoded = ZkFileCoder::encode_key(payload, key);
    if (!key.empty() && !payload.empty()) {
        check(encoded.size() == 4 * ((payload.size() + k + 2) / 3));
    }
    check(ZkFileCoder::decode_key(encoded, key) == payload);

    // The payload as an encoded file.
    if (auto decoded = ZkFileCoder::decode_key(payload, key)) {
        if (!key.empty() && !decoded->empty()) {
            check(decoded->size() + k <= payload.size() / 4 * 3);
        }
        check(ZkFileCoder::decode_key(ZkFileCoder::encode_key(*decoded, key), key) == *decoded);
    }

    // Plain Base64 over the code table, and over an alphabet from the input.
    const auto n = static_cast<int32_t>(payload.size());
    if (auto bytes = Base64::Base64DecodeWithChars_length_codeTable(payload.data(), n, table)) {
        pf::Bytes again = Base64::Base64EncodeWithChars_length_codeTable(
            bytes->data(), static_cast<int32_t>(bytes->size()), table);
        check(again.size() == payload.size());
        check(Base64::Base64DecodeWithChars_length_codeTable(
                  again.data(), static_cast<int32_t>(again.size()), table) == *bytes);
    }
    if (payload.size() >= 64) {
        std::string_view alphabet(reinterpret_cast<const char*>(payload.data()), 64);
        pf::Bytes text =
            Base64::Base64EncodeWithChars_length_codeTable(payload.data() + 64, n - 64, alphabet);
        auto back = Base64::Base64DecodeWithChars_length_codeTable(
            text.data(), static_cast<int32_t>(text.size()), alphabet);
        if (!text.empty()) check(back == pf::Bytes(payload.begin() + 64, payload.end()));
        Base64::Base64DecodeWithChars_length_codeTable(payload.data() + 64, n - 64, alphabet);
    }
    return 0;
}

/*
 * Encodes bytes under a key and reverses the process. Encoding spreads the key bytes through the
 * data, XORs the whole buffer with the repeated key and writes it as Base64 over a fixed alphabet;
 * decoding takes the same steps backwards. No length or position is stored, so the decoder works
 * out where the key bytes sit from the buffer length alone, and the two step formulas must stay
 * matched.
 */
#include "config/ZkFileCoder.h"

#include <array>
#include <limits>
#include <new>

namespace {

constexpr uint8_t kPad = '=';
constexpr int kNotInAlphabet = -1;

// The reverse map of an alphabet, or nullopt when it is not 64 distinct characters other than
// the padding.
std::optional<std::array<int, 256>> reverseMap(std::string_view alphabet) {
    if (alphabet.size() != 64) return std::nullopt;
    std::array<int, 256> map;
    map.fill(kNotInAlphabet);
    for (size_t i = 0; i < alphabet.size(); ++i) {
        // Plain char may be signed, so without the cast a byte above 127 could become a negative
        // index.
        auto c = static_cast<uint8_t>(alphabet[i]);
        if (c == kPad || map[c] != kNotInAlphabet) return std::nullopt;
        map[c] = static_cast<int>(i);
    }
    return map;
}

}  // namespace

pf::Bytes Base64::Base64EncodeWithChars_length_codeTable(const uint8_t* bytes, int32_t length,
                                                         std::string_view alphabet) {
    // The reverse map is built here only to validate the alphabet; encoding indexes the alphabet
    // directly.
    if (!bytes || length < 0 || !reverseMap(alphabet)) return {};
    const auto a = static_cast<size_t>(length);
    pf::Bytes out;
    // Each started group of three bytes takes four characters: 4 bytes reserve 4 * 1 + 4 = 8.
    out.reserve(4 * (a / 3) + (a % 3 != 0 ? 4 : 0));
    auto put = [&](unsigned value) { out.push_back(static_cast<uint8_t>(alphabet[value & 63])); };
    size_t i = 0;
    // Written as i + 3 <= a because a - 3 would wrap around for inputs shorter than three bytes.
    // The bytes 1, 2, 3 become the 6-bit values 0, 16, 8, 3.
    for (; i + 3 <= a; i += 3) {
        unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        put(b0 >> 2);
        put(((b0 & 3) << 4) | (b1 >> 4));
        put(((b1 & 15) << 2) | (b2 >> 6));
        put(b2 & 63);
    }
    // Two leftover bytes hold 16 bits and fill three characters, the last with two zero bits at
    // its low end; one leftover byte fills two characters, with four zero bits.
    if (a - i == 2) {
        unsigned b0 = bytes[i], b1 = bytes[i + 1];
        put(b0 >> 2);
        put(((b0 & 3) << 4) | (b1 >> 4));
        put((b1 & 15) << 2);
        out.push_back(kPad);
    } else if (a - i == 1) {
        unsigned b0 = bytes[i];
        put(b0 >> 2);
        put((b0 & 3) << 4);
        out.push_back(kPad);
        out.push_back(kPad);
    }
    return out;
}

std::optional<pf::Bytes> Base64::Base64DecodeWithChars_length_codeTable(const uint8_t* text,
                                                                        int32_t length,
                                                                        std::string_view alphabet) {
    if (!text || length < 0) return std::nullopt;
    auto map = reverseMap(alphabet);
    if (!map) return std::nullopt;
    const auto a = static_cast<size_t>(length);
    if (a % 4 != 0) return std::nullopt;
    if (a == 0) return pf::Bytes{};

    // Padding only at the very end, and a padded second-last place needs a padded last one.
    size_t pads = 0;
    // Reading a - 2 is in range because the length is now a non-zero multiple of 4.
    if (text[a - 1] == kPad) pads = text[a - 2] == kPad ? 2 : 1;
    if (pads == 0 && text[a - 2] == kPad) return std::nullopt;
    const size_t chars = a - pads;
    // The whole text is checked before decoding, so value() never meets the -1 mark. A "=" further
    // forward fails here too, since reverseMap keeps it out of the alphabet.
    for (size_t i = 0; i < chars; ++i) {
        if ((*map)[text[i]] == kNotInAlphabet) return std::nullopt;
    }

    // Each "=" stands for one absent byte: 8 characters with two pads give 3 * 2 - 2 = 4 bytes,
    // one full group and one byte over.
    const size_t n = 3 * (a / 4) - pads;
    pf::Bytes out;
    out.reserve(n);
    auto value = [&](size_t i) { return static_cast<uint32_t>((*map)[text[i]]); };
    size_t i = 0;
    for (size_t group = 0; group < n / 3; ++group, i += 4) {
        uint32_t bits = value(i) << 18 | value(i + 1) << 12 | value(i + 2) << 6 | value(i + 3);
        out.push_back(static_cast<uint8_t>(bits >> 16));
        out.push_back(static_cast<uint8_t>(bits >> 8));
        out.push_back(static_cast<uint8_t>(bits));
    }
    // Three characters carry 18 bits for two bytes, so the shifts by 10 and 2 drop the two filler
    // bits; in the branch below, two characters carry 12 bits and the shift by 4 drops four.
    if (n % 3 == 2) {
        uint32_t bits = value(i) << 12 | value(i + 1) << 6 | value(i + 2);
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    } else if (n % 3 == 1) {
        uint32_t bits = value(i) << 6 | value(i + 1);
        out.push_back(static_cast<uint8_t>(bits >> 4));
    }
    return out;
}

const std::string& ZkFileCoder::codeTable() {
    // Fixed for good: every shipped encoded file is written with this order.
    static const std::string table =
        "MNBVCXZLKJHGFDSAPOIUYTREWQ9876543210mnbvcxzlkjhgfdsapoiuytrewq-_";
    return table;
}

pf::Bytes ZkFileCoder::encode_key(const pf::Bytes& data, const pf::Bytes& key) {
    if (data.empty() || key.empty()) return data;
    const size_t L = data.size();
    const size_t k = key.size();
    // The joined length is passed on as int32_t, so data that would exceed it together with the
    // key is returned unchanged.
    if (L > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - k) return data;
    try {
        pf::Bytes buffer;
        buffer.reserve(L + k);
        // With less data than key the step L / k would be 0 and the modulo below would divide by
        // zero, so the whole key goes in front instead.
        if (L < k) {
            buffer.insert(buffer.end(), key.begin(), key.end());
            buffer.insert(buffer.end(), data.begin(), data.end());
        } else {
            // With L = 7 and k = 3 the step is 2, and the buffer is k0 d0 d1 k1 d2 d3 k2 d4 d5 d6.
            // The test i / s < k stops a fourth key byte at i = 6.
            const size_t s = L / k;
            for (size_t i = 0; i < L; ++i) {
                if (i % s == 0 && i / s < k) buffer.push_back(key[i / s]);
                buffer.push_back(data[i]);
            }
        }
        for (size_t j = 0; j < buffer.size(); ++j) buffer[j] ^= key[j % k];
        return Base64::Base64EncodeWithChars_length_codeTable(
            buffer.data(), static_cast<int32_t>(buffer.size()), codeTable());
    } catch (const std::bad_alloc&) {
        return data;
    }
}

std::optional<pf::Bytes> ZkFileCoder::decode_key(const pf::Bytes& encoded, const pf::Bytes& key) {
    if (encoded.empty() || key.empty()) return encoded;
    if (encoded.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return std::nullopt;
    }
    auto decoded = Base64::Base64DecodeWithChars_length_codeTable(
        encoded.data(), static_cast<int32_t>(encoded.size()), codeTable());
    if (!decoded) return std::nullopt;
    pf::Bytes& b = *decoded;
    const size_t n = b.size();
    const size_t k = key.size();
    // XOR undoes itself when applied at the same positions, so this must run before the key bytes
    // are taken out.
    for (size_t j = 0; j < n; ++j) b[j] ^= key[j % k];

    if (n <= k) return pf::Bytes{};
    const size_t m = n - k;
    // Here m is the original data length, so this matches the encoder's branch that puts the whole
    // key in front.
    if (m < k) return pf::Bytes(b.begin() + static_cast<std::ptrdiff_t>(k), b.end());
    // Each inserted key byte moved the data behind it one place on, so the step here is the
    // encoder's step plus one.
    const size_t s = n / k;
    pf::Bytes data;
    data.reserve(m);
    for (size_t j = 0; j < n; ++j) {
        // For the 10-byte buffer of a 3-byte key the step is 3: places 0, 3 and 6 are skipped,
        // while 9 is kept because 9 / 3 is not below 3.
        if (j % s == 0 && j / s < k) continue;
        data.push_back(b[j]);
    }
    return data;
}

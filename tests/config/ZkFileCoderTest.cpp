/*
 * Checks the coder for shipped files and the Base64 layer under it. Encoding spreads the bytes of
 * the key through the data, XORs the result with the repeated key and writes it as Base64 over an
 * alphabet of its own; decoding undoes these steps in reverse. The Base64 functions are tested
 * first over the standard alphabet, where the right answers are known, and then over the code
 * table. Malformed text gives nullopt, which keeps it apart from data that is empty.
 */
#include "config/ZkFileCoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kStandard =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

pf::Bytes bytes(std::string_view s) {
    return pf::Bytes(s.begin(), s.end());
}
std::string text(const pf::Bytes& b) {
    return std::string(b.begin(), b.end());
}

// The codec takes a signed 32-bit length, hence the cast; the data in these tests is far below
// that limit.
pf::Bytes encode(const pf::Bytes& b, std::string_view alphabet) {
    return Base64::Base64EncodeWithChars_length_codeTable(b.data(), static_cast<int32_t>(b.size()),
                                                          alphabet);
}

std::optional<pf::Bytes> decode(std::string_view t, std::string_view alphabet) {
    // A non-null pointer even for the empty text.
    return Base64::Base64DecodeWithChars_length_codeTable(
        reinterpret_cast<const uint8_t*>(t.data() ? t.data() : ""), static_cast<int32_t>(t.size()),
        alphabet);
}

TEST(ZkFileCoderTest, CodeTableIsAnAlphabetOfItsOwn) {
    const std::string& table = ZkFileCoder::codeTable();
    // Sixty-four different characters are needed to give each six-bit value its own sign, and "="
    // has to stay free for the padding.
    ASSERT_EQ(table.size(), 64u);
    EXPECT_EQ(std::set<char>(table.begin(), table.end()).size(), 64u);
    EXPECT_EQ(table.find('='), std::string::npos);
    for (char c : table) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << c;
    EXPECT_NE(table, kStandard);
}

TEST(ZkFileCoderTest, Base64MatchesTheStandardCodecOverTheStandardAlphabet) {
    struct Case {
        std::string data;
        std::string text;
    };
    // A traced case: "f" is 0x66, or 01100110. The first six bits are 25, which is "Z"; the other
    // two, filled with zeros, are 32, which is "g"; two "=" complete the group.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {"\xff", "/w=="},
        {"\xff\xfe", "//4="},
        {"\xfb\xff\xbf", "+/+/"},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(encode(bytes(c.data), kStandard)), c.text) << c.text;
        EXPECT_EQ(decode(c.text, kStandard), bytes(c.data)) << c.text;
    }
}

TEST(ZkFileCoderTest, Base64RoundTripsEveryByteOverTheCodeTable) {
    pf::Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    // The lengths cover the three remainders of a division by three, and so the endings with no,
    // one and two padding characters.
    for (size_t length : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
        pf::Bytes data(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        pf::Bytes encoded = encode(data, ZkFileCoder::codeTable());
        // Three bytes, or a started group of them, become four characters: 256 bytes make 86
        // groups and 344 characters.
        EXPECT_EQ(encoded.size(), 4 * ((length + 2) / 3)) << length;
        EXPECT_EQ(decode(text(encoded), ZkFileCoder::codeTable()), data) << length;
    }
}

TEST(ZkFileCoderTest, Base64RefusesMalformedTextAndBadAlphabets) {
    struct Case {
        std::string text;
        std::string_view alphabet;
        const char* why;
    };
    // Both alphabets keep the length of 64 and replace the last character, so the repeated "A" or
    // the "=" is the sole reason to refuse them.
    const std::string duplicate = "A" + std::string(kStandard.substr(1, 62)) + "A";
    const std::string withPad = std::string(kStandard.substr(0, 63)) + "=";
    const Case cases[] = {
        {"Zg=", kStandard, "length not a multiple of 4"},
        {"Zm9vY", kStandard, "length not a multiple of 4"},
        {"Zm9*", kStandard, "character outside the alphabet"},
        {"Zm9v\nZg==", kStandard, "line break"},
        {"Zg=a", kStandard, "padding before the last place"},
        {"Z===", kStandard, "padding in the second place"},
        {"====", kStandard, "padding only"},
        {"Zg==Zm9v", kStandard, "padding in the middle"},
        {"Zm9v", kStandard.substr(0, 63), "alphabet of 63 characters"},
        {"Zm9v", duplicate, "alphabet with a repeated character"},
        {"Zm9v", withPad, "alphabet holding the padding character"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.text, c.alphabet), std::nullopt) << c.why;

    EXPECT_EQ(Base64::Base64DecodeWithChars_length_codeTable(nullptr, 0, kStandard), std::nullopt);
    const uint8_t zg[] = {'Z', 'g', '=', '='};
    EXPECT_EQ(Base64::Base64DecodeWithChars_length_codeTable(zg, -4, kStandard), std::nullopt);
    // Encoding reports bad arguments with an empty result, the same as for empty data, whereas
    // decoding uses nullopt.
    EXPECT_TRUE(Base64::Base64EncodeWithChars_length_codeTable(nullptr, 3, kStandard).empty());
    EXPECT_TRUE(Base64::Base64EncodeWithChars_length_codeTable(zg, -1, kStandard).empty());
    EXPECT_TRUE(Base64::Base64EncodeWithChars_length_codeTable(zg, 4, duplicate).empty());
}

// The scrambled buffer is given by hand, before the XOR with the key: the key's bytes sit before
// the data bytes 0, s, 2s, ... with s = L div k, or all in front when the data is shorter.
TEST(ZkFileCoderTest, EncodingInterleavesTheKeyAndXorsWithIt) {
    struct Case {
        std::string data;
        std::string key;
        std::string interleaved;
        const char* what;
    };
    // For "abcdefg" and a key of three, s is 7 div 3 = 2. K, E and Y go before the data bytes 0, 2
    // and 4, and the remaining bytes follow the last one: "KabEcdYefg".
    const Case cases[] = {
        {"ab", "KEY", "KEYab", "L < k: the key comes first"},
        {"abc", "KEY", "KaEbYc", "L = k: key and data alternate, key first"},
        {"abcdef", "KEY", "KabEcdYef", "L a multiple of k"},
        {"abcdefg", "KEY", "KabEcdYefg", "L just above a multiple of k"},
        {"abcdefghij", "KEY", "KabcEdefYghij", "a longer tail"},
        {"abc", "Z", "Zabc", "one-byte key"},
        {std::string("\0x\0", 3), std::string("\0k", 2), std::string("\0\0kx\0", 5), "zero bytes"},
    };
    for (const Case& c : cases) {
        pf::Bytes scrambled = bytes(c.interleaved);
        // The XOR runs over the mixed buffer, key bytes included, and starts the key again after
        // its last byte.
        for (size_t j = 0; j < scrambled.size(); ++j) scrambled[j] ^= c.key[j % c.key.size()];
        pf::Bytes encoded = ZkFileCoder::encode_key(bytes(c.data), bytes(c.key));
        EXPECT_EQ(text(encoded), text(encode(scrambled, ZkFileCoder::codeTable()))) << c.what;
        EXPECT_EQ(ZkFileCoder::decode_key(encoded, bytes(c.key)), bytes(c.data)) << c.what;
    }
}

// The shipped files are encoded at build time and read at run time: the output is pinned, here
// against values worked out apart from this code.
TEST(ZkFileCoderTest, EncodedFormIsPinned) {
    struct Case {
        std::string data;
        std::string key;
        std::string encoded;
    };
    const Case cases[] = {
        {"abc", "KEY", "MBP7HOfr"},
        {"abcdefghij", "KEY", "MBPeHMMqG1FMGBpfKP=="},
        {"<r a=\"1\"/>\n", "zk\x01\xfekey", "MX6z0ZxX2dkMAJjJLC2WOV_p"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(ZkFileCoder::encode_key(bytes(c.data), bytes(c.key))), c.encoded);
    }
}

TEST(ZkFileCoderTest, DecodingGivesBackDataOfEveryLengthAndKey) {
    // Keys of 1 to 7 bytes against 1 to 40 data bytes include data shorter than the key, of equal
    // length, and multiples with and without a tail. Empty data has its own test below.
    for (size_t k = 1; k <= 7; ++k) {
        pf::Bytes key;
        for (size_t i = 0; i < k; ++i) key.push_back(static_cast<uint8_t>(0xA5 ^ (i * 37)));
        for (size_t length = 1; length <= 40; ++length) {
            pf::Bytes data;
            for (size_t i = 0; i < length; ++i) data.push_back(static_cast<uint8_t>(i * 11));
            EXPECT_EQ(ZkFileCoder::decode_key(ZkFileCoder::encode_key(data, key), key), data)
                << "L=" << length << " k=" << k;
        }
    }
}

TEST(ZkFileCoderTest, EmptyDataKeyOrBufferPassThrough) {
    const pf::Bytes key = bytes("KEY");
    // Empty data stays empty instead of turning into an encoded key, and an empty key switches the
    // encoding off in both directions.
    EXPECT_EQ(ZkFileCoder::encode_key({}, key), pf::Bytes{});
    EXPECT_EQ(ZkFileCoder::encode_key(bytes("plain"), {}), bytes("plain"));
    EXPECT_EQ(ZkFileCoder::decode_key({}, key), pf::Bytes{});
    // Without a key even text that is not Base64 comes back as stored.
    EXPECT_EQ(ZkFileCoder::decode_key(bytes("<r/>"), {}), bytes("<r/>"));

    // Empty data scrambles to the key XORed with itself: k zero bytes, which decode to nothing.
    const pf::Bytes zeros(key.size(), 0);
    EXPECT_EQ(ZkFileCoder::decode_key(encode(zeros, ZkFileCoder::codeTable()), key), pf::Bytes{});
    // A buffer shorter than the key holds no data either.
    EXPECT_EQ(ZkFileCoder::decode_key(encode(bytes("ab"), ZkFileCoder::codeTable()), key),
              pf::Bytes{});
}

TEST(ZkFileCoderTest, DecodingRefusesWhatIsNotOfTheEncoding) {
    const pf::Bytes key = bytes("KEY");
    // Ten data bytes and three key bytes make 13, which Base64 writes as 20 characters. Dropping
    // the last one below leaves 19, no longer a multiple of four.
    const pf::Bytes good = ZkFileCoder::encode_key(bytes("<r a='1'/>"), key);
    pf::Bytes outside = good;
    outside[1] = '+';  // not in the code table
    pf::Bytes misplacedPad = good;
    misplacedPad[0] = '=';
    const pf::Bytes cases[] = {
        pf::Bytes(good.begin(), good.end() - 1),
        outside,
        misplacedPad,
        bytes("<?xml version=\"1.0\"?>"),
    };
    for (const pf::Bytes& c : cases) {
        // Refusal has to be nullopt: an empty buffer would look like a file that decoded to
        // nothing.
        EXPECT_EQ(ZkFileCoder::decode_key(c, key), std::nullopt) << text(c);
    }
}

}  // namespace

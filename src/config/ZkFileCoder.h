#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

// Base64 over a caller-given alphabet of 64 distinct characters, with "=" padding and the bit
// order of the standard codec. Class operations only; safe on any thread.
class Base64 {
public:
    Base64() = delete;

    // The Base64 text of `length` bytes. Empty for null bytes, a negative length, or an alphabet
    // that is not 64 distinct characters other than "=".
    static pf::Bytes Base64EncodeWithChars_length_codeTable(const uint8_t* bytes, int32_t length,
                                                            std::string_view alphabet);
    // The bytes of `length` characters of Base64 text. Nullopt for null text, a negative length, a
    // bad alphabet (as above), or malformed text: a length that is not a multiple of 4, a
    // character outside the alphabet, or "=" anywhere but the last two places ("x=" at the end is
    // malformed too: padding runs to the end).
    static std::optional<pf::Bytes> Base64DecodeWithChars_length_codeTable(
        const uint8_t* text, int32_t length, std::string_view alphabet);
};

// The keyed coder of the encoded resource files: the key is interleaved into the data, the whole
// is XORed with the key and written as Base64 over the coder's own alphabet. The build encodes
// the shipped files with this very code, so the output must never change. Class operations only;
// safe on any thread.
class ZkFileCoder {
public:
    ZkFileCoder() = delete;

    // 64 distinct 7-bit characters, without "=": index i stands for the 6-bit value i.
    static const std::string& codeTable();

    // The encoded form (Base64 text) of data under key; data unchanged when data or key is empty.
    static pf::Bytes encode_key(const pf::Bytes& data, const pf::Bytes& key);
    // The data back from its encoded form; the input unchanged when input or key is empty, empty
    // when the decoded buffer is not longer than the key, nullopt when the input is not Base64
    // over the code table.
    static std::optional<pf::Bytes> decode_key(const pf::Bytes& encoded, const pf::Bytes& key);
};

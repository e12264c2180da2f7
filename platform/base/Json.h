#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/ParseResult.h"
#include "platform/base/Value.h"

namespace pf::json {

// Deepest nesting of arrays and objects that parse() accepts; deeper documents are refused
// rather than risking the stack.
inline constexpr size_t kMaxDepth = 512;

// Reads one JSON document (optionally surrounded by whitespace). Objects become dictionaries,
// arrays arrays, integers that fit int64 integers, other numbers doubles. Malformed text, invalid
// UTF-8, trailing data, numbers beyond the double range and nesting deeper than kMaxDepth give an
// error with the byte offset where reading stopped.
ParseResult parse(std::string_view text);

// Writes a value as JSON (UTF-8, non-ASCII kept as is; pretty indents by 4). Bytes become base64
// text, dates their seconds since 1970, object references and non-finite numbers null. Dictionary
// keys come out in map order; ill-formed UTF-8 in texts is replaced with U+FFFD.
std::string write(const Value& v, bool pretty = false);

}  // namespace pf::json

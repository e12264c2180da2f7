#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ParseResult.h"
#include "platform/base/Value.h"

// Property lists: the settings file and the user defaults are XML property lists, the localised
// texts and product keys are "strings" files. Parsers take outside input: they report failure in
// their result and never throw.
namespace pf::plist {

// Documents nested deeper than this (dictionaries and arrays) are refused, so that hostile input
// cannot exhaust the stack.
inline constexpr int kMaxDepth = 256;

// An XML property list as a value: dict -> Dictionary, array -> Array, string -> Text, integer ->
// Integer (one above INT64_MAX -> Double), real -> Double, true/false -> Bool, date -> Date, data
// -> Bytes. Binary property lists and anything that is not a well-formed XML property list are
// refused.
ParseResult parse(const Bytes& data);
ParseResult parse(std::string_view data);

// A value as XML property list text. Null values and object references inside containers are left
// out (a property list has no null); a date keeps whole seconds; a text ends at a NUL character.
// Empty when the value cannot be written at all: null or an object at the top, or nesting deeper
// than kMaxDepth.
std::string toXml(const Value& value);

// The dictionary at the top of the XML property list file at path; nullopt (and *error, when
// given) when the file is missing, unreadable, not a property list or holds no dictionary at the
// top.
std::optional<Value::Dictionary> readDictionary(const std::string& path,
                                                std::string* error = nullptr);
// Writes the dictionary as an XML property list, atomically (see files::writeAtomically).
bool writeDictionary(const std::string& path, const Value::Dictionary& dictionary,
                     std::string* error = nullptr);

// Where readSettings keeps a file it could not read.
inline constexpr const char* kDamagedSuffix = ".damaged";

// A settings dictionary as a program reads it at start; empty when the file is missing. Anything
// else at path that is no readable dictionary (cut short, garbage, empty, nested too deep, a
// folder) is moved aside to path + kDamagedSuffix (+ "-2", "-3", ... when that is taken), so that
// the next save loses nothing, and said on standard error naming `what`; the dictionary is then
// empty as well.
Value::Dictionary readSettings(const std::string& path, std::string_view what);

// What readSettings started on the defaults for since the last call, each a file's path, so that
// the program can tell the user; the list is emptied. Any thread.
std::vector<std::string> takeSettingsReset();

// A "strings" file: entries `"key" = "value";`, blanks around the tokens, C escapes in the quotes
// (\" \\ \n \t \r \uXXXX, surrogate pairs for characters beyond the BMP), `//` and `/* */`
// comments. UTF-8; a leading byte order mark is skipped. Gives a Dictionary of texts (a repeated
// key keeps its last value), or the first error with its byte offset in text.
ParseResult parseStrings(std::string_view text);

}  // namespace pf::plist

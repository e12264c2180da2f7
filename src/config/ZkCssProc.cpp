/*
 * Turns style text into a two-level map, block name to key to value, and answers lookups on it.
 * One splitter serves both parsing passes: the first cuts at braces into alternating names and
 * bodies, the second cuts each body at colons and semicolons into alternating keys and values.
 * Pairing goes by position alone, so the order of the pieces carries all the structure. Text that
 * cannot be loaded gives a sheet without blocks instead of an error, and lookups on it find
 * nothing. Lookups take no lock, so blocks must not be added while another thread reads.
 */
#include "config/ZkCssProc.h"

#include <filesystem>
#include <system_error>

#include "config/ZkStyle.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace {

// Calls fn with every piece of text between the separator characters, empty pieces included,
// without keeping them: a text of nothing but separators must not turn into millions of strings.
template <typename Fn>
void forEachPiece(std::string_view text, std::string_view separators, Fn&& fn) {
    // A text with n separators gives n + 1 pieces: "a,,b" gives "a", "" and "b", and an empty text
    // gives one empty piece.
    size_t start = 0;
    for (;;) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) {
            fn(text.substr(start));
            return;
        }
        fn(text.substr(start, end - start));
        start = end + 1;
    }
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::shared_ptr<ZkCssProc> ZkCssProc::initWithFileName(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is asked before reading, so an oversized file is never brought into memory. A
    // missing file shows up in ec here instead of throwing.
    if (ec || size > kMaxTextSize) return std::make_shared<ZkCssProc>();
    const std::optional<std::string> text = pf::files::readText(path);
    if (!text) return std::make_shared<ZkCssProc>();
    return initWithCSSText(*text);
}

std::shared_ptr<ZkCssProc> ZkCssProc::initWithCSSText(std::string_view text) {
    auto sheet = std::make_shared<ZkCssProc>();
    // Tested again because text can arrive here without passing through a file. The cheap size
    // test comes first and spares the UTF-8 scan on a huge text.
    if (text.size() > kMaxTextSize || !pf::text::isValidUtf8(text)) return sheet;
    // Editors may put a byte-order mark in front; it is not part of the first block's name.
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    if (auto blocks = parseCSSBlock(text)) {
        if (auto source = parseCSSItem(*blocks)) sheet->source_ = std::move(*source);
    }
    return sheet;
}

std::optional<std::string> ZkCssProc::valueOfCSS_forKey(
    const std::optional<std::string>& blocks, const std::optional<std::string>& key) const {
    if (!blocks || !key) return std::nullopt;
    std::optional<std::string> result;
    forEachPiece(*blocks, ",", [&](std::string_view piece) {
        const auto block = source_.find(pf::text::trim(piece));
        // An unknown name is skipped and leaves the earlier result: with "a,b" and no block b, the
        // value from a stands.
        if (block == source_.end()) return;
        const auto item = block->second.find(*key);
        if (item == block->second.end()) {
            result.reset();
        } else {
            result = item->second;
        }
    });
    // Translation waits until the deciding block is known; a value that is not a known colour name
    // is returned as written.
    if (result && isColorKey(*key)) {
        if (auto text = ZkStyle::colorTextOfName(*result)) result = std::string(*text);
    }
    return result;
}

std::optional<std::string> ZkCssProc::addCSSItem_forKey(std::string_view items,
                                                        const std::optional<std::string>& key) {
    // Parsing comes before the name is chosen, so a text without items leaves the sheet untouched.
    std::optional<Items> parsed = parseCSSItemString(items);
    if (!parsed) return std::nullopt;
    std::string name;
    if (key && !key->empty()) {
        name = *key;
    } else {
        for (unsigned counter = 0;; ++counter) {
            name = pf::text::format("unuse%04X", counter);
            if (!source_.contains(name)) break;
        }
    }
    // An existing block of this name is replaced whole, not merged item by item.
    source_[name] = std::move(*parsed);
    return name;
}

std::optional<ZkCssProc::Blocks> ZkCssProc::parseCSSBlock(std::string_view text) {
    if (text.find_first_of("{}") == std::string_view::npos) return std::nullopt;
    Blocks blocks;
    std::optional<std::string> name;
    // Empty pieces are dropped before pairing, so a block with an empty body takes the next
    // block's name as its body.
    forEachPiece(text, "{}", [&](std::string_view piece) {
        std::string trimmed = pf::text::trim(piece);
        if (trimmed.empty()) return;
        // For "a{x:1}b{}c{y:2}" this stores a with "x:1" and b with "c"; "y:2" is left as a name
        // without a body and is dropped at the end.
        if (!name) {
            name = std::move(trimmed);
        } else {
            blocks[std::move(*name)] = std::move(trimmed);
            // Moving the text out leaves the optional set, so the reset is what makes the next
            // piece count as a name.
            name.reset();
        }
    });
    return blocks;
}

std::optional<ZkCssProc::Items> ZkCssProc::parseCSSItemString(std::string_view body) {
    if (body.find_first_of(":;") == std::string_view::npos) return std::nullopt;
    Items items;
    std::optional<std::string> key;
    // Unlike blocks, empty pieces take part in the pairing: "k:;" gives k the empty value.
    forEachPiece(body, ":;", [&](std::string_view piece) {
        if (!key) {
            key = pf::text::trim(piece);
        } else {
            // An empty key still uses up its value, which keeps later pairs in step. The last
            // value needs no ";", and the empty piece after a final ";" stays an unpaired key that
            // is dropped.
            if (!key->empty()) items[std::move(*key)] = pf::text::trim(piece);
            key.reset();
        }
    });
    return items;
}

std::optional<ZkCssProc::Source> ZkCssProc::parseCSSItem(const Blocks& blocks) {
    Source source;
    for (const auto& [name, body] : blocks) {
        if (name.empty()) continue;
        // A body with a separator but no usable key still becomes a block without items, and
        // lookups treat it as existing.
        if (auto items = parseCSSItemString(body)) source[name] = std::move(*items);
    }
    if (source.empty()) return std::nullopt;
    return source;
}

bool ZkCssProc::isColorKey(std::string_view key) {
    std::string needle;
    needle.reserve(key.size() + 2);
    // The commas on both sides force a whole-key match: "c" is searched as ",c," and so does not
    // match inside ",fc,".
    needle.append(",").append(key).append(",");
    return kColorKeys.find(needle) != std::string_view::npos;
}

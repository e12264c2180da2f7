#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Object.h"

// The style sheet: named blocks of key/value text read from the style file. A block is a name,
// "{", items "key: value;" and "}"; there is no nesting, quoting or comment syntax. Loaded once and
// read-only afterwards, so a loaded sheet may be read from any thread.
class ZkCssProc : public pf::Object {
public:
    using Items = std::map<std::string, std::string>;
    using Blocks = std::map<std::string, std::string>;
    using Source = std::map<std::string, Items>;

    // A style sheet is a few kilobytes; a larger file is taken for a broken one (no blocks), so
    // that a runaway file cannot exhaust memory while it is parsed.
    static constexpr size_t kMaxTextSize = size_t{1} << 20;

    // The keys whose values are colours and may be written as colour names.
    static constexpr std::string_view kColorKeys =
        ",fc,font-color,bc,background-color,brc,border-color,tlc,table-line-color,";

    ZkCssProc() = default;
    // Reads the file as UTF-8 text; a missing, unreadable, oversized or non-UTF-8 file gives a
    // style sheet without blocks.
    static std::shared_ptr<ZkCssProc> initWithFileName(const std::string& path);
    // The same from text already in memory.
    static std::shared_ptr<ZkCssProc> initWithCSSText(std::string_view text);

    // The value of key in the blocks named by the comma-separated list: the last listed block
    // that exists decides, even when it lacks the key. A colour name under a colour key comes
    // back as its colour text. None when either argument is none.
    std::optional<std::string> valueOfCSS_forKey(const std::optional<std::string>& blocks,
                                                 const std::optional<std::string>& key) const;

    // Block name to item map; empty when the sheet has no blocks.
    const Source& source() const { return source_; }

    // Adds one block from an item text, under key or, without one, under the first free name
    // "unuse0000", "unuse0001", …. Gives the name used; none (and nothing added) when the text
    // holds no items.
    std::optional<std::string> addCSSItem_forKey(std::string_view items,
                                                 const std::optional<std::string>& key);

    // The loading steps. parseCSSBlock: name to body text, none when the text holds no "{" or
    // "}". parseCSSItemString: key to value, none when the body holds no ":" or ";".
    // parseCSSItem: the blocks that hold items, none when no block does. A name or key given
    // twice keeps the later one.
    static std::optional<Blocks> parseCSSBlock(std::string_view text);
    static std::optional<Items> parseCSSItemString(std::string_view body);
    static std::optional<Source> parseCSSItem(const Blocks& blocks);

    // Hooks of the application's background and foreground moves. The named-colour table is
    // built once and kept, so neither has anything to do.
    static void initialize() {}
    static void unintialize() {}

    static bool isColorKey(std::string_view key);

private:
    Source source_;
};

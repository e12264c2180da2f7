#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/testing/UiDriver.h"
#include "trade/frame/ZkTradeTableViewEx.h"

namespace zktest {

// A text made only of ASCII letters, digits and '_': a counter's column name, which no user reads
// as a title.
inline bool isBareColumnName(const std::string& text) {
    if (text.empty()) return false;
    for (char ch : text) {
        const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                          (ch >= '0' && ch <= '9') || ch == '_';
        if (!word) return false;
    }
    return true;
}

inline void collectTexts(const pf::View& view, std::vector<std::string>& texts) {
    for (auto& text : view.accessibleTexts()) texts.push_back(text);
    for (const auto& sub : view.subviews()) collectTexts(*sub, texts);
}

// The header texts of a trade grid, as its header cells show them.
inline std::vector<std::string> gridHeaderTexts(const ZkTradeTableViewEx& grid) {
    std::vector<std::string> texts;
    for (const auto& header : {grid.leftHeaderView(), grid.rightHeaderView()})
        if (header) collectTexts(*header, texts);
    return texts;
}

// The header texts of every trade grid in the window.
inline std::vector<std::string> gridHeaderTexts(const pf::UiDriver& driver) {
    std::vector<std::string> texts;
    for (const auto& view : driver.findByClass("ZkTradeTableViewEx"))
        if (auto grid = std::dynamic_pointer_cast<ZkTradeTableViewEx>(view))
            for (auto& text : gridHeaderTexts(*grid)) texts.push_back(std::move(text));
    return texts;
}

// Those of the texts that are bare column names, joined for a message; empty when every one is a
// title.
inline std::string bareColumnNames(const std::vector<std::string>& texts) {
    std::string bare;
    for (const auto& text : texts)
        if (isBareColumnName(text)) bare += (bare.empty() ? "" : " ") + text;
    return bare;
}

}  // namespace zktest

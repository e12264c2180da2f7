#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"

// What the pop-over pickers do alike with their columns: Groups is a list of shared columns
// whose itemArray() lists shared rows with a caption() and a value(). Main thread.
namespace zk_picker {

template <class Groups>
using RowsOf = std::decay_t<decltype(std::declval<const Groups&>().front()->itemArray())>;

template <class Groups>
bool hasColumn(const Groups& groups, int index) {
    return index >= 0 && index < static_cast<int>(groups.size());
}

// Every column's first row; columns without rows give nothing.
template <class Groups>
RowsOf<Groups> firstRows(const Groups& groups) {
    RowsOf<Groups> result;
    for (const auto& group : groups) {
        if (!group->itemArray().empty()) result.push_back(group->itemArray().front());
    }
    return result;
}

// For each given row, the first row of the column at its position with the same value: handed
// to focus(column, row) and returned. An empty list, or one longer than the columns, returns
// every column's first row and focuses nothing.
template <class Groups, class Focus>
RowsOf<Groups> focusRowsByValue(const Groups& groups, const RowsOf<Groups>& items, Focus focus) {
    if (items.empty() || items.size() > groups.size()) return firstRows(groups);
    RowsOf<Groups> result;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        const auto& rows = groups[i]->itemArray();
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row]->value() != items[i]->value()) continue;
            focus(static_cast<int>(i), static_cast<int>(row));
            result.push_back(rows[row]);
            break;
        }
    }
    return result;
}

// The first row of each column whose value is the key at its position, when there is a key for
// every column; otherwise nothing.
template <class Groups>
RowsOf<Groups> rowsByKeys(const Groups& groups, const std::vector<std::string>& keys) {
    RowsOf<Groups> result;
    if (keys.empty() || keys.size() != groups.size()) return result;
    for (size_t i = 0; i < keys.size(); ++i) {
        for (const auto& row : groups[i]->itemArray()) {
            if (row->value() == keys[i]) {
                result.push_back(row);
                break;
            }
        }
    }
    return result;
}

// The wheel's rows of a column: none past the columns.
template <class Groups>
int rowCount(const Groups& groups, int component) {
    if (!hasColumn(groups, component)) return 0;
    return static_cast<int>(groups[component]->itemArray().size());
}

// The wheel's caption of a row: empty past the columns or the rows.
template <class Groups>
std::string rowTitle(const Groups& groups, int row, int component) {
    if (!hasColumn(groups, component)) return "";
    const auto& rows = groups[component]->itemArray();
    if (row < 0 || row >= static_cast<int>(rows.size())) return "";
    return rows[row]->caption();
}

// The pop-over's done button: a tap calls the picker's sureButtonPress while the picker lives.
template <class Picker>
std::shared_ptr<pf::Button> makeDoneButton(Picker& picker) {
    auto done = pf::Button::buttonWithType(pf::ButtonType::Custom);
    done->setImage_forState(ZkConfigration::getImgFile("headview_done"), pf::ControlStateNormal);
    std::weak_ptr<pf::Object> weak = picker.weak_from_this();
    auto press = [weak](pf::Control& sender, const pf::TouchEvent*) {
        if (auto self = std::static_pointer_cast<Picker>(weak.lock()))
            self->sureButtonPress(&sender);
    };
    done->addTarget_action_forControlEvents(weak, press, pf::ControlEventTouchUpInside);
    return done;
}

}  // namespace zk_picker

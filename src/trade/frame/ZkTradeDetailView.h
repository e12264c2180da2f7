#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// One labelled value: a right-aligned name with a colon, then the value. Main thread only.
class ZkTradeDetailColumnView : public pf::View {
public:
    static constexpr double kFontSize = 12;
    // The room between the name and the value.
    static constexpr double kGap = 5;

    explicit ZkTradeDetailColumnView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeDetailColumnView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkTradeDetailColumnView>(frame);
    }
    std::string className() const override { return "ZkTradeDetailColumnView"; }

    // The name label shows the name followed by a colon.
    void setColumn(const std::string& name);
    void setContent(const std::string& text);
    // The stored width when it is not 0, else the width of the name's text (colon included) in
    // the name label's font, truncated to a whole number.
    int32_t columnNameWidth() const;
    void setColumnNameWidth(int32_t width);

    void layoutSubviews() override;

    const std::shared_ptr<pf::Label>& columnLabel() const { return _columnLabel; }
    const std::shared_ptr<pf::Label>& contentLabel() const { return _contentLabel; }

private:
    int32_t columnNameWidth_ = 0;
    std::shared_ptr<pf::Label> _columnLabel;
    std::shared_ptr<pf::Label> _contentLabel;
};

// A scroll view of labelled values, one row of fixed height per value, in the order added.
// Main thread only.
class ZkTradeDetailView : public pf::ScrollView {
public:
    static constexpr double kRowHeight = 33;
    static constexpr double kRowWidth = 300;
    // The name width each row is made with.
    static constexpr int32_t kRowNameWidth = 100;

    explicit ZkTradeDetailView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeDetailView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkTradeDetailView>(frame);
    }
    std::string className() const override { return "ZkTradeDetailView"; }

    // Adds a row when both the name and the value are there; true in every case.
    bool addColumn_content(const std::optional<std::string>& name,
                           const std::optional<std::string>& content);
    // One addColumn_content per position of the shorter list; true.
    bool addColumns_contents(const std::vector<std::string>& names,
                             const std::vector<std::string>& contents);
    // The name width of every row from the next layout on; 0 leaves the rows their own.
    void setColumnNameWidth(int32_t width);
    int32_t columnNameWidth() const { return _ColumnWidth; }

    const std::vector<std::string>& columns() const { return _columns; }
    const std::vector<std::string>& contents() const { return _contents; }

    void layoutSubviews() override;

private:
    void _addColumnView_content(const std::string& name, const std::string& content);

    std::vector<std::string> _columns;
    std::vector<std::string> _contents;
    int32_t _ColumnWidth = 0;
};

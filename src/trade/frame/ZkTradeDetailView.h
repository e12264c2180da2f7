#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// One caption/content row of a detail list: the caption followed by ":" in a column of its own
// width, the content beside it. Main thread only.
class ZkTradeDetailColumnView : public pf::View {
public:
    static constexpr int32_t kDefaultColumnNameWidth = 100;

    explicit ZkTradeDetailColumnView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeDetailColumnView> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkTradeDetailColumnView>(frame);
    }
    std::string className() const override { return "ZkTradeDetailColumnView"; }

    // The caption as given (the label shows it followed by ":") and the content.
    const std::string& columnName() const { return columnName_; }
    void setColumnName(const std::string& caption);
    const std::string& content() const { return content_; }
    void setContent(const std::string& content);

    int32_t columnNameWidth() const { return columnNameWidth_; }
    // Sets the caption width and lays the row out again.
    void setColumnNameWidth(int32_t width);

    const std::shared_ptr<pf::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<pf::Label>& contentLabel() const { return contentLabel_; }

    void layoutSubviews() override;

private:
    std::string columnName_;
    std::string content_;
    int32_t columnNameWidth_ = kDefaultColumnNameWidth;
    std::shared_ptr<pf::Label> nameLabel_;
    std::shared_ptr<pf::Label> contentLabel_;
};

// A vertically scrolling list of caption/content rows, one per detail item, 33 points each, in
// the order added. Main thread only.
class ZkTradeDetailView : public pf::ScrollView {
public:
    static constexpr double kRowHeight = 33;
    static constexpr double kRowWidth = 300;

    explicit ZkTradeDetailView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeDetailView> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkTradeDetailView>(frame);
    }
    std::string className() const override { return "ZkTradeDetailView"; }

    // Adds one row; nothing when the caption or the content is missing.
    void addColumn_content(const std::optional<std::string>& caption,
                           const std::optional<std::string>& content);
    // Adds the pairs in order, as many as the shorter list holds.
    void addColumns_contents(const std::vector<std::string>& captions,
                             const std::vector<std::string>& contents);
    // The caption width handed to every row at the next layout; 0 leaves each row its own.
    void setColumnNameWidth(int32_t width);
    int32_t columnNameWidth() const { return _ColumnWidth; }

    const std::vector<std::string>& columns() const { return _columns; }
    const std::vector<std::string>& contents() const { return _contents; }

    void layoutSubviews() override;

private:
    std::vector<std::string> _columns;
    std::vector<std::string> _contents;
    int32_t _ColumnWidth = 0;
};

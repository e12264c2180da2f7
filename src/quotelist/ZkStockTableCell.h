#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "quote/ZkCodeInfo.h"
#include "quotelist/ZkValueLabel.h"

class ZkStockTableDataModel;
class ZkStockTableView;

// A 60-point row of the stock table: its labels live in a content view of its own over a
// separator line, and take their texts and colours from a row model by the column names of the
// header part above them. Main thread only.
class ZkStockTableCell : public pf::TableViewCell {
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kFontSize = 17;

    ZkStockTableCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZkStockTableCell"; }

    // A cell for a half of the stock table: the left kind for the left table, the right kind
    // otherwise, reused when the table holds one, else made for `frameView`.
    static std::shared_ptr<ZkStockTableCell> dequeueForTable(
        pf::TableView& tableView, const std::shared_ptr<ZkStockTableView>& frameView);

    // Lays the labels out at once for the texts they hold.
    void setFrame(const pf::Rect& frame) override;
    // Runs once, when the cell is made: the stock table whose header gives the columns.
    virtual void setFrameView(const std::shared_ptr<ZkStockTableView>& view);
    // The labels take the row's texts now, flashing changed values when the row is marked
    // animated, and are laid out for them before the next draw, unless a new frame lays them out
    // first (as a table showing the row sets one).
    void setDataModel(const ZkStockTableDataModel& model);
    // A row that a push changed, shown where it is: the labels take its texts at the next layout,
    // before the window draws, flashing what changed since, once however many pushes came.
    void takePushedRow(std::shared_ptr<const ZkStockTableDataModel> row);
    void layoutSubviews() override;
    void prepareForReuse() override;

    // The cell's own content view (the platform cell's content view holds it).
    const std::shared_ptr<pf::View>& cellContentView() const { return contentView_; }
    uint32_t column() const { return column_; }
    const std::map<uint32_t, double>& widthForColDic() const { return widthForColDic_; }
    void setWidthForColDic(std::map<uint32_t, double> d) { widthForColDic_ = std::move(d); }
    const std::map<uint32_t, std::string>& colNameForColDic() const { return colNameForColDic_; }
    void setColNameForColDic(std::map<uint32_t, std::string> d) {
        colNameForColDic_ = std::move(d);
    }
    const std::shared_ptr<pf::ImageView>& cellSplitImageView() const { return cellSplitImageView_; }
    std::weak_ptr<ZkStockTableView> frameView() const { return frameView_; }
    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> c) { codeInfo_ = std::move(c); }

protected:
    // The labels take the row's texts and colours, flashing changed values when animated.
    virtual void showRow(const ZkStockTableDataModel& model, bool animated);
    // Places the labels in the cell's bounds for the texts they hold now.
    virtual void layoutLabels() {}
    // The labels are laid out again before the next draw.
    void labelsChanged();
    static std::shared_ptr<ZkValueLabel> makeLabel(pf::TextAlignment alignment);
    // A label's text in its font; an empty text measures nothing.
    static pf::Size measure(const ZkValueLabel& label);

    std::shared_ptr<pf::View> contentView_;
    uint32_t column_ = 0;
    std::map<uint32_t, double> widthForColDic_;
    std::map<uint32_t, std::string> colNameForColDic_;
    std::shared_ptr<pf::ImageView> cellSplitImageView_;
    std::weak_ptr<ZkStockTableView> frameView_;
    std::shared_ptr<ZkCodeInfo> codeInfo_;

private:
    // Texts came since the labels were last laid out.
    bool labelsStale_ = false;
    std::shared_ptr<const ZkStockTableDataModel> pushedRow_;
};

// The row of the fixed left table: name and code one above the other, latest price and change
// in per cent at the right.
class ZkLeftStockTableCell : public ZkStockTableCell {
public:
    static constexpr double kMinValueWidth = 93;

    ZkLeftStockTableCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkLeftStockTableCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier) {
        return std::make_shared<ZkLeftStockTableCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZkLeftStockTableCell"; }

    void setFrameView(const std::shared_ptr<ZkStockTableView>& view) override;
    void setEditing_animated(bool editing, bool animated) override;
    // Outside the stock table's edit mode no delete button is offered.
    void willTransitionToState(unsigned state) override;

    const std::shared_ptr<ZkValueLabel>& stockNameLabel() const { return stockNameLabel_; }
    const std::shared_ptr<ZkValueLabel>& stockCodeLabel() const { return stockCodeLabel_; }
    const std::shared_ptr<ZkValueLabel>& newPriceLabel() const { return newPriceLabel_; }
    const std::shared_ptr<ZkValueLabel>& zhangdiefuLabel() const { return zhangdiefuLabel_; }

protected:
    void showRow(const ZkStockTableDataModel& model, bool animated) override;
    void layoutLabels() override;

private:
    bool tableInEditStyle() const;

    std::shared_ptr<ZkValueLabel> stockNameLabel_;
    std::shared_ptr<ZkValueLabel> stockCodeLabel_;
    std::shared_ptr<ZkValueLabel> newPriceLabel_;
    std::shared_ptr<ZkValueLabel> zhangdiefuLabel_;
};

// The row of the right table: one right-aligned label per column of the header's right part.
class ZkRightStockTableCell : public ZkStockTableCell {
public:
    static constexpr double kMaxTextWidth = 150;
    // Texts that stay wider than kMaxTextWidth stop shrinking here.
    static constexpr double kMinFontSize = 8;

    ZkRightStockTableCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkRightStockTableCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier) {
        return std::make_shared<ZkRightStockTableCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZkRightStockTableCell"; }

    void setFrameView(const std::shared_ptr<ZkStockTableView>& view) override;
    void setColumn(uint32_t count);

    // The label of a column, or none.
    std::shared_ptr<ZkValueLabel> labelOfColumn(uint32_t column) const;
    // Columns the right part's scroller does not show keep their texts until it does: the
    // columns it shows now take the texts of the row last shown, without flashing (nobody saw
    // them change). The stock table calls this when what its scroller shows moves.
    void showColumnsInView();
    // Whether a column waits for the row's texts until it comes into view.
    bool columnWaits(uint32_t column) const;
    void prepareForReuse() override;

protected:
    void showRow(const ZkStockTableDataModel& model, bool animated) override;
    void layoutLabels() override;

private:
    // The columns in view take the row's texts, the others wait for it (every column counts as
    // in view with `everything`); true when any took a text.
    bool showColumns(std::vector<uint32_t> columns, const ZkStockTableDataModel& row,
                     bool animated, bool everything);
    // Whether a column lies within what the stock table's scroller shows, a column either side
    // counted in (a wide text or its flash reaches into the next column).
    bool columnInView(uint32_t column, double left, double right) const;
    // The part of the cell the scroller shows, as x from and to; from after to when nothing is
    // known of it (no table, or not in it yet), and then every column counts as in view.
    std::pair<double, double> spanInView() const;

    std::map<uint32_t, std::shared_ptr<ZkValueLabel>> colViewDic_;
    // The row last shown, kept while columns wait to take their texts from it.
    std::shared_ptr<const ZkStockTableDataModel> row_;
    std::vector<uint32_t> waiting_;
};

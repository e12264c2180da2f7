#pragma once

#include <memory>
#include <string>
#include <vector>

#include "info/ZkInfoTitleModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "trade/frame/ZkTradeTableDelegate.h"
#include "widgets/ZkTableHintView.h"

// The record of the notice on show. Texts are copied.
class ZkInfoDetailItem : public pf::Object {
public:
    std::string serialNO;
    std::string title;
    std::string date;
    std::string source;
    std::string content;
};

// One row of the notice list: title, date and a separator line.
class ZkInfoListCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "infoListCell";
    static double cellHeight() { return 55; }

    ZkInfoListCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<ZkInfoListCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier) {
        return std::make_shared<ZkInfoListCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "ZkInfoListCell"; }
    void setFrame(const pf::Rect& frame) override;

    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return dateLabel_; }

private:
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<pf::Label> dateLabel_;
    std::shared_ptr<pf::ImageView> separator_;
};

// The notices of one page, grouped by day when sections are on, paged by pulling the list past
// its top or bottom edge. The owner is told of choices and asked for pages; it ends a page load
// by giving the new page to setArray. Main thread only.
class ZkInfoListView : public pf::View,
                       public pf::TableViewDataSource,
                       public pf::TableViewDelegate {
public:
    using Notices = std::vector<std::shared_ptr<ZkInfoTitleModel>>;

    explicit ZkInfoListView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkInfoListView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkInfoListView"; }

    void setFrame(const pf::Rect& frame) override;
    void setSection(bool section);
    void setMultiPage(bool multiPage);
    void setArray(const Notices& notices);
    // Reports the choice of row `row` of the first section, then marks it; nothing for a row
    // that is not there.
    void setSelectRow(int row);
    bool pageUpEnable() const { return pageUpEnable_; }
    void setPageUpEnable(bool enable) { pageUpEnable_ = enable; }
    bool pageDownEnable() const { return pageDownEnable_; }
    void setPageDownEnable(bool enable) { pageDownEnable_ = enable; }
    void setDelegate(std::weak_ptr<ZkTradeTableDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Table.
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::optional<std::string> tableView_titleForHeaderInSection(pf::TableView& tableView,
                                                                 int section) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    // The outer scroll view's pulls.
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;

    const std::shared_ptr<pf::ScrollView>& contentScrollView() const { return contentScrollView_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZkTableHintView>& topView() const { return topView_; }
    const std::shared_ptr<ZkTableHintView>& bottomView() const { return bottomView_; }
    bool inControl() const { return inControl_; }
    const std::vector<Notices>& sections() const { return itemArray_; }

private:
    std::shared_ptr<ZkInfoTitleModel> itemAt(const pf::IndexPath& path) const;
    void endPageLoad();
    // The outer view scrolls the rows: the table grows to hold them all and the lower hint waits
    // below the last one.
    void fitRows();

    std::shared_ptr<pf::ScrollView> contentScrollView_;
    std::shared_ptr<pf::TableView> tableView_;
    std::shared_ptr<ZkTableHintView> topView_;
    std::shared_ptr<ZkTableHintView> bottomView_;
    // With sections one list per day; without, the one list of every notice.
    std::vector<Notices> itemArray_;
    Notices sectionArray_;
    bool section_ = false;
    bool multiPage_ = false;
    pf::Color borderColor_;
    double scrollDragBegin_ = 0;
    double scrollDragEnd_ = 0;
    bool inControl_ = false;
    bool pageUpEnable_ = false;
    bool pageDownEnable_ = false;
    std::weak_ptr<ZkTradeTableDelegate> delegate_;
};

// One notice: title, date and text, sized to the text and scrollable. Every text is shown as
// plain text.
class ZkInfoDetailView : public pf::View {
public:
    explicit ZkInfoDetailView(const pf::Rect& frame);
    static std::shared_ptr<ZkInfoDetailView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkInfoDetailView>(frame);
    }
    std::string className() const override { return "ZkInfoDetailView"; }

    void setFrame(const pf::Rect& frame) override;
    void setDetail(const ZkInfoDetailItem& item);

    const std::shared_ptr<pf::ScrollView>& contentView() const { return contentView_; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<pf::Label>& contentLabel() const { return contentLabel_; }

private:
    std::shared_ptr<pf::ScrollView> contentView_;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<pf::Label> dateLabel_;
    std::shared_ptr<pf::Label> contentLabel_;
};

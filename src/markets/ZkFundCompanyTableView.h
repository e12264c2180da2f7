#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkFundListTableView.h"
#include "platform/ui/TableViewCell.h"

namespace pf {
class Label;
}

// One fund company of a company page.
class ZkFundCompanyCellData : public pf::Object {
public:
    static std::shared_ptr<ZkFundCompanyCellData> init() {
        return std::make_shared<ZkFundCompanyCellData>();
    }
    std::string companyName;
    std::string companyCode;
    int32_t fundCount = 0;
    // The cell that last showed this record; not owned.
    std::weak_ptr<pf::TableViewCell> cell;
};

// What the company table tells its owner.
class ZkOpenFundDelegate {
public:
    virtual ~ZkOpenFundDelegate() = default;
    // The user chose this company.
    virtual void getOpenFundDetailWithCompanyCode(const std::string& code) = 0;
    // The company page beginning at this position is wanted.
    virtual void getFundCompanyWithPosition(int32_t position) = 0;
};

// A company row: name, number of funds, code.
class ZkFundCompanyCell : public pf::TableViewCell {
public:
    static constexpr double kColumnWidth = 280.0 / 3;
    static double cellHeight() { return 60; }
    static const char* identifier() { return "ZkFundCompanyCell"; }

    ZkFundCompanyCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZkFundCompanyCell"; }
    // The label texts from `data`.
    void refresh();

    std::shared_ptr<pf::Label> companyNameLabel;
    std::shared_ptr<pf::Label> fundCountLabel;
    std::shared_ptr<pf::Label> companyCodeLabel;
    std::shared_ptr<ZkFundCompanyCellData> data;
};

// The fund companies, one page at a time: pulling past the top or the bottom asks the owner for
// the page before or after, and every new page chooses its first company. Main thread only.
class ZkFundCompanyTableView
    : public ZkFundListTableView<ZkFundCompanyCellData, ZkFundCompanyCell> {
public:
    explicit ZkFundCompanyTableView(const pf::Rect& frame);
    static std::shared_ptr<ZkFundCompanyTableView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkFundCompanyTableView"; }

    // Shows a new page of companies; an empty one changes nothing.
    void addDataSource(const std::vector<std::shared_ptr<ZkFundCompanyCellData>>& list);
    // Reloads, selects the first row and takes it as chosen.
    void reloadData();
    // Ends a pull whose page did not come (a failed or empty answer, no connection): the
    // position moved for it goes back and pulling works again.
    void cancelPageLoad();

    int32_t beginPosition() const { return beginPosition_; }
    void setBeginPosition(int32_t v) { beginPosition_ = v; }
    int32_t endPosition() const { return endPosition_; }
    void setEndPosition(int32_t v) { endPosition_ = v; }
    int32_t count() const { return count_; }
    void setCount(int32_t v) { count_ = v; }
    std::weak_ptr<ZkOpenFundDelegate> openFundDelegate() const { return openFundDelegate_; }
    void setOpenFundDelegate(std::weak_ptr<ZkOpenFundDelegate> d) {
        openFundDelegate_ = std::move(d);
    }

    // Paging delegate.
    bool willScrollToPrePage() override { return beginPosition_ > 0; }
    bool respondsToScrollToPrePage() const override { return true; }
    bool scrollToPrePage() override;
    bool willScrollToNextPage() override { return endPosition_ - beginPosition_ >= count_; }
    bool respondsToScrollToNextPage() const override { return true; }
    bool scrollToNextPage() override;

    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

private:
    int32_t beginPosition_ = 0;
    int32_t endPosition_ = 0;
    int32_t count_ = 7;
    // Where the page shown begins, while a pull waits for its page.
    int32_t shownBegin_ = 0;
    std::weak_ptr<ZkOpenFundDelegate> openFundDelegate_;
};

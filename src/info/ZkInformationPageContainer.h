#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/ZkInfoTitleModel.h"
#include "info/ZkTableViewTwo.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The owner of a news title list: told of the chosen title and asked for the list's current page
// after a page turn. Both optional.
class ZkNetEvent;

class ZkInformationPageContainerDelegaete {
public:
    virtual ~ZkInformationPageContainerDelegaete() = default;
    virtual void tableCellSelectedWithItem(const std::shared_ptr<ZkInfoTitleModel>& item) {
        (void)item;
    }
    virtual void getInformaitionTitles() {}
};

// One row of a news title list: the title and its date under it, a line below.
class ZkInformationContainerCell : public pf::TableViewCell {
public:
    static constexpr double kCellHeight = 55;

    ZkInformationContainerCell(pf::TableViewCellStyle style, const std::string& identifier,
                               int32_t lookType);
    static std::shared_ptr<ZkInformationContainerCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, const std::string& identifier);
    // Type 3 gives the large look; the list sets `type` afterwards.
    static std::shared_ptr<ZkInformationContainerCell> initWithStyle_reuseIdentifier_type(
        pf::TableViewCellStyle style, const std::string& identifier, int32_t type);
    std::string className() const override { return "ZkInformationContainerCell"; }
    static double cellHeight() { return kCellHeight; }
    // The selected background of every plain cell, made once.
    static std::shared_ptr<pf::View> cellSelectBackgroundView();

    void setFrame(const pf::Rect& rect) override;

    const std::shared_ptr<pf::Label>& menuItemLabel() const { return menuItemLabel_; }
    const std::shared_ptr<pf::Label>& dataLabel() const { return dataLabel_; }
    std::shared_ptr<pf::ImageView> separator() const { return separator_.lock(); }
    int32_t type() const { return type_; }
    void setType(int32_t type);

private:
    void build(int32_t lookType);
    void place();

    std::shared_ptr<pf::Label> menuItemLabel_;
    std::shared_ptr<pf::Label> dataLabel_;
    std::weak_ptr<pf::ImageView> separator_;
    int32_t type_ = 0;
};

// The news titles of one category, a page at a time: pulling past either end turns the page, and
// the position string of each page shown is kept so that the server continues from there. The
// owner sends the requests and fills the list (fill... below). Main thread only.
class ZkInformationPageContainer : public ZkTableViewTwo, public ZkTableViewTwoDelegate {
public:
    using Records = std::vector<std::shared_ptr<ZkInfoTitleModel>>;
    static constexpr int32_t kRequestRows = 14;
    static constexpr const char* kCellIdentifier = "informationContainerCell";

    explicit ZkInformationPageContainer(const pf::Rect& frame = {});
    static std::shared_ptr<ZkInformationPageContainer> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "ZkInformationPageContainer"; }

    std::weak_ptr<ZkInformationPageContainerDelegaete> pageContainerDelegate() const {
        return pageContainerDelegate_;
    }
    void setPageContainerDelegate(std::weak_ptr<ZkInformationPageContainerDelegaete> d) {
        pageContainerDelegate_ = std::move(d);
    }

    // The rows in answer order (section mode: every record, the sections are made from them).
    Records& itemArray() { return itemArray_; }
    const Records& itemArray() const { return itemArray_; }
    void setItemArray(const Records& records);
    const Records& sectionArray() const { return sectionArray_; }
    int32_t showStyle() const { return showStyle_; }
    void setShowStyle(int32_t style) { showStyle_ = style; }
    int32_t currentPage() const { return currentPage_; }
    void setCurrentPage(int32_t page) { currentPage_ = page; }
    std::map<std::string, std::string>& positionWithPages() { return positionWithPages_; }
    const std::optional<std::string>& positonInfo() const { return positonInfo_; }
    void setPositonInfo(std::optional<std::string> info) { positonInfo_ = std::move(info); }
    int32_t responseNum() const { return responeNum_; }
    void setResponseNum(int32_t n) { responeNum_ = n; }
    bool onlyOnePage() const { return onlyOnePage_; }
    void setOnlyOnePage(bool flag) { onlyOnePage_ = flag; }
    bool useSection() const { return useSection_; }
    void setUseSection(bool flag);

    // The filling rule the owners share: an answer's rows (title, date, serial number, address,
    // position) into the current page, 13 shown of 14 asked, the page's position kept.
    struct Row {
        std::shared_ptr<ZkInfoTitleModel> record;
        std::string position;
    };
    void fillPage(const std::vector<Row>& rows);
    // The rows of a title answer, in its order; none when it has no body.
    static std::vector<Row> rowsOfTitles(const ZkNetEvent& event);
    // A new category starts from page 0 with no positions.
    void resetPaging();
    // A page turn that failed: back to the page shown, its positions as they were, the load over.
    void cancelPageTurn();

    void setFocusIndex(int32_t row);
    void displayDetailPage(const std::shared_ptr<ZkInfoTitleModel>& record);
    void adjustForContentSize(pf::Size size);

    // Table.
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::optional<std::string> tableView_titleForHeaderInSection(pf::TableView& tableView,
                                                                 int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    // Paging.
    bool willScrollToPrePage() override { return currentPage_ > 0; }
    bool respondsToScrollToPrePage() const override { return true; }
    bool scrollToPrePage() override;
    bool willScrollToNextPage() override { return responeNum_ == kRequestRows; }
    bool respondsToScrollToNextPage() const override { return true; }
    bool scrollToNextPage() override;
    bool respondsToRowCount() const override { return true; }
    int rowCount() override { return static_cast<int>(itemArray_.size()); }
    bool respondsToRowHeight() const override { return true; }
    int rowHeight() override { return static_cast<int>(ZkInformationContainerCell::kCellHeight); }

private:
    std::shared_ptr<ZkInfoTitleModel> recordAt(const pf::IndexPath& path) const;
    void remember();

    Records itemArray_;
    std::vector<Records> sections_;
    std::weak_ptr<ZkInformationPageContainerDelegaete> pageContainerDelegate_;
    int32_t showStyle_ = 0;
    int32_t currentPage_ = 0;
    std::map<std::string, std::string> positionWithPages_;
    std::optional<std::string> positonInfo_ = std::string();
    int32_t responeNum_ = 0;
    bool onlyOnePage_ = false;
    bool useSection_ = false;
    Records sectionArray_;
    // What a page turn changed, to be put back when it fails.
    struct Saved {
        int32_t page;
        std::map<std::string, std::string> positions;
        std::optional<std::string> info;
    };
    std::optional<Saved> beforeTurn_;
};

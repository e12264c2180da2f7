#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableView.h"
#include "widgets/ZkTableTopView.h"

// What a paged table asks of the list it shows. Every operation is optional: a page that does not
// exist in a direction is the default NO, and the table tells which load and row operations the
// delegate offers through the responds queries.
class ZkTableViewOneDelegate {
public:
    virtual ~ZkTableViewOneDelegate() = default;
    // Whether a previous page exists.
    virtual bool willScrollToPrePage() { return false; }
    // Starts loading the previous page; the result is ignored.
    virtual bool respondsToScrollToPrePage() const { return false; }
    virtual bool scrollToPrePage() { return false; }
    // Whether a next page exists.
    virtual bool willScrollToNextPage() { return false; }
    virtual bool respondsToScrollToNextPage() const { return false; }
    virtual bool scrollToNextPage() { return false; }
    // The rows of the current page and their height in points; the table reads them only when
    // both are offered.
    virtual bool respondsToRowCount() const { return false; }
    virtual int rowCount() { return 0; }
    virtual bool respondsToRowHeight() const { return false; }
    virtual int rowHeight() { return 0; }
};

// A table of one page of a longer list that fetches the previous or the next page when the user
// pulls past its top or its bottom and lets go. It is its own data source and table delegate;
// subclasses supply the cells and usually act as their own paging delegate. When the page has
// arrived and is shown, the owner calls setGettingData(false). Main thread only.
class ZkTableViewOne : public pf::TableView,
                       public pf::TableViewDataSource,
                       public pf::TableViewDelegate {
public:
    static constexpr const char* kSeparatorColor = "#5a6ba0";
    static constexpr const char* kDefaultCellIdentifier = "default";

    // Plain style. Use initWithFrame (or attachAsOwnDataSourceAndDelegate after make_shared): a
    // table only becomes its own data source once it is owned.
    explicit ZkTableViewOne(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTableViewOne> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkTableViewOne"; }

    // Becomes its own data source and delegate.
    void attachAsOwnDataSourceAndDelegate();

    // An image view of the configured image behind the rows, separators in the paging colour and
    // a clear background; nothing for no name.
    void setBackgroundImage(const std::optional<std::string>& name);

    bool multiPages() const { return multiPages_; }
    // On: makes the hints that are missing; the top one goes above the first row at once, the
    // bottom one once the row count is known. Off leaves them where they are.
    void setMultiPages(bool flag);
    bool gettingData() const { return gettingData_; }
    // Off (with paging on): both hints rest and a held inset is given up, which takes the list
    // back to its top.
    void setGettingData(bool flag);

    std::weak_ptr<ZkTableViewOneDelegate> zkDelegate() const { return zkDelegate_; }
    void setZkDelegate(std::weak_ptr<ZkTableViewOneDelegate> delegate) {
        zkDelegate_ = std::move(delegate);
    }

    // None until paging was first turned on.
    const std::shared_ptr<ZkTableTopView>& topView() const { return topView_; }
    const std::shared_ptr<ZkTableBottomView>& bottomView() const { return bottomView_; }
    int tableCellCount() const { return tableCellCount_; }
    int tableCellHeight() const { return tableCellHeight_; }

    // Data source.
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    // The delegate's row count; also places the bottom hint under the last row.
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    // A plain cell; subclasses give their own.
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // Rows are laid out at the height the delegate reported (when it reports one above 0), so
    // that the bottom hint sits under the last one.
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;

    // The pull: measured from the offset where the drag began.
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;

private:
    std::shared_ptr<ZkTableTopView> topView_;
    std::shared_ptr<ZkTableBottomView> bottomView_;
    int tableCellCount_ = 0;
    int tableCellHeight_ = 44;
    float scrollDragBegin_ = 0;
    float scrollDragEnd_ = 0;
    bool multiPages_ = false;
    bool gettingData_ = false;
    std::weak_ptr<ZkTableViewOneDelegate> zkDelegate_;
};

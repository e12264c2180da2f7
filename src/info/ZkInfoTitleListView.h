/*
 * Declares a panel of news titles and the interface through which its owner hears of button
 * presses. The panel is its own table's data source and delegate, so the table reads straight from
 * the record list kept here. Setting the list and refreshing the table are separate steps, in that
 * order.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "info/ZkInfoTitleModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

// Declared ahead because the delegate's methods take a reference to the panel, whose class comes
// later.
class ZkInfoTitleListView;

// The owner of the stock-news panel: told of its two buttons. Both optional.
class ZkInfoTitleListViewDelegate {
public:
    virtual ~ZkInfoTitleListViewDelegate() = default;
    // The panel asks this before it calls the action. An owner must override both, since an
    // overridden action alone is never reached while the answer stays false; the dismiss pair
    // works the same way.
    virtual bool respondsToResizeInfoListView() const { return false; }
    virtual void resizeInfoListView_zoomInOrOut(ZkInfoTitleListView& list, bool zoomIn) {
        (void)list, (void)zoomIn;
    }
    virtual bool respondsToDismissInfoListView() const { return false; }
    virtual void dismissInfoListView(ZkInfoTitleListView& list) { (void)list; }
};

// The panel of news titles about one security beside the stock quote page's charts: a header
// with a full-size and a close button over a table of titles. A tap opens the article page as
// stock news. Main thread only.
class ZkInfoTitleListView : public pf::View,
                            public pf::TableViewDataSource,
                            public pf::TableViewDelegate {
public:
    static constexpr const char* kHeader = "   个股资讯";
    // Used both to fetch a reusable cell and to create a new one; the two must agree or no cell
    // would be found for reuse.
    static constexpr const char* kCellIdentifier = "trade_position_cell";

    // Public so that make_shared can reach it, but it makes no child views; use initWithFrame to
    // get a working panel.
    explicit ZkInfoTitleListView(const pf::Rect& frame = {}) : pf::View(frame) {}
    static std::shared_ptr<ZkInfoTitleListView> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "ZkInfoTitleListView"; }

    void setFrame(const pf::Rect& rect) override;
    void setTitle(const std::string& text);
    bool zoomIn() const { return zoomIn_; }
    void setZoomIn(bool flag);
    const std::vector<std::shared_ptr<ZkInfoTitleModel>>& objectArray() const {
        return objectArray_;
    }
    // Only stores the list; the table shows it after reloadData. Entries must not be null, because
    // filling a cell and opening an article dereference them unchecked.
    void setObjectArray(std::vector<std::shared_ptr<ZkInfoTitleModel>> list) {
        objectArray_ = std::move(list);
    }
    void reloadData();
    std::weak_ptr<ZkInfoTitleListViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkInfoTitleListViewDelegate> d) { delegate_ = std::move(d); }
    void zoomBtnPressed();
    void closeBtnPressed();

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;

    const std::shared_ptr<pf::TableView>& contentTable() const { return contentTable_; }
    const std::shared_ptr<pf::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<pf::Button>& zoomCtrlBtn() const { return zoomCtrlBtn_; }
    const std::shared_ptr<pf::Button>& closeBtn() const { return closeBtn_; }

private:
    void build();
    void openArticle(size_t index);

    std::vector<std::shared_ptr<ZkInfoTitleModel>> objectArray_;
    std::shared_ptr<pf::TableView> contentTable_;
    std::shared_ptr<pf::Label> textLabel_;
    bool zoomIn_ = false;
    std::shared_ptr<pf::Button> zoomCtrlBtn_;
    std::shared_ptr<pf::Button> closeBtn_;
    std::shared_ptr<pf::ImageView> btnBackView_;
    // Weak, so an owner that holds the panel is not kept alive by it in return. Once the owner is
    // gone, lock gives null and presses go unreported.
    std::weak_ptr<ZkInfoTitleListViewDelegate> delegate_;
};

/*
 * Lets the user pick the security laid over the trend chart, through a pop-up button that covers
 * the page and holds the setting page inside it. The page serves as data source and delegate of
 * its own table, reads the current overlay through ZkQuoteSettingDelegate when shown, and sets a
 * new one when confirmed. The pop-up passes the delegate on to its pages, which hold it weakly, so
 * something else must keep it alive. Both views are to be made with initWithFrame, as the
 * constructors alone leave them incomplete.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

class ZkStockBasicInfo;

// What the settings pages ask of the quote page: the security drawn over the trend chart now (the
// very object last given), and a new one, or none to remove the overlay.
class ZkQuoteSettingDelegate {
public:
    virtual ~ZkQuoteSettingDelegate() = default;
    // Null when nothing is overlaid. The page compares this pointer with its own records, so a
    // copy with equal fields would select no row.
    virtual std::shared_ptr<ZkStockBasicInfo> basicInfoOfOverlay() = 0;
    virtual void setOverlayWithBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info) = 0;
};

// The trend overlay choice: two indexes or none, confirmed or cancelled.
class QuoteTrendSettingPage : public pf::View,
                              public pf::TableViewDataSource,
                              public pf::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "QUOTESETCELL";
    using Choice = std::pair<std::shared_ptr<ZkStockBasicInfo>, std::string>;

    // Leaves the page without buttons and its table without a data source; initWithFrame adds
    // them.
    explicit QuoteTrendSettingPage(const pf::Rect& frame = {});
    static std::shared_ptr<QuoteTrendSettingPage> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "QuoteTrendSettingPage"; }

    // Null once the delegate is gone or if none was set, so callers must check.
    std::shared_ptr<ZkQuoteSettingDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZkQuoteSettingDelegate> d) { delegate_ = std::move(d); }
    const std::vector<Choice>& objectArray() const { return objectArray_; }
    const std::shared_ptr<pf::TableView>& contentTable() const { return contentTable_; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return cancelButton_; }

    void willMoveToWindow(pf::Window* window) override;
    // Goes by the sender's tag: 0 closes without a change, any other value first hands over the
    // selected row.
    void btnPressed(pf::Button& sender);

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView&,
                                                            const pf::IndexPath&) override {
        return 30.0;
    }
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void tableView_willDisplayCell_forRowAtIndexPath(pf::TableView& tableView,
                                                     pf::TableViewCell& cell,
                                                     const pf::IndexPath& path) override;

private:
    std::shared_ptr<pf::Button> makeButton(const pf::Rect& frame, int tag, const char* title);

    std::shared_ptr<pf::TableView> contentTable_;
    // One entry per table row, in row order; the last has a null record and means no overlay.
    std::vector<Choice> objectArray_;
    std::shared_ptr<pf::Button> confirmButton_;
    std::shared_ptr<pf::Button> cancelButton_;
    std::weak_ptr<ZkQuoteSettingDelegate> delegate_;
};

// The settings pop-up over the whole page; a tap around its page closes it.
class ZkQuoteSettingView : public pf::Button {
public:
    explicit ZkQuoteSettingView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkQuoteSettingView> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "ZkQuoteSettingView"; }

    void selfPressed() { removeFromSuperview(); }
    const pf::Rect& locatedRect() const { return locatedRect_; }
    void setLocatedRect(const pf::Rect& rect);
    int32_t type() const { return type_; }
    // A type without a page removes the shown one and shows nothing.
    void setType(int32_t type);
    // Reaches the pages that exist at the time of the call; the view keeps no delegate itself.
    void setDelegate(const std::weak_ptr<ZkQuoteSettingDelegate>& delegate);
    const std::vector<std::shared_ptr<QuoteTrendSettingPage>>& objectArray() const {
        return objectArray_;
    }
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ImageView> backImageView_;
    std::vector<std::shared_ptr<QuoteTrendSettingPage>> objectArray_;
    // Index into objectArray_ of the page on show; it may lie outside the array, and then no page
    // is shown.
    int32_t type_ = 0;
    // The place of the background and the page inside this view, applied by layoutSubviews.
    pf::Rect locatedRect_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "info/ZkInfoTitleListView.h"
#include "platform/ui/View.h"

class ZkNetEvent;

// One news title of a security.
struct ZkQuoteNewsTitle {
    std::string title;
    std::string url;
    std::string serialNo;
    std::string group;
};

class ZkQuoteNewsList;

// What the news list tells the quote page: its zoom button (the new flag) and its close button.
class ZkQuoteNewsListDelegate {
public:
    virtual ~ZkQuoteNewsListDelegate() = default;
    virtual void resizeInfoListView_zoomInOrOut(ZkQuoteNewsList& list, bool zoomIn) = 0;
    virtual void dismissInfoListView(ZkQuoteNewsList& list) = 0;
};

// The slot of the quote page that shows a security's news titles: the view, its zoom and close
// buttons, and the request of the titles with the reading of its answer.
class ZkQuoteNewsList {
public:
    virtual ~ZkQuoteNewsList() = default;
    virtual std::shared_ptr<pf::View> view() = 0;
    virtual void setDelegate(std::weak_ptr<ZkQuoteNewsListDelegate> delegate) = 0;
    virtual void setZoomIn(bool zoomIn) = 0;
    virtual void setObjectArray(std::vector<ZkQuoteNewsTitle> titles) = 0;
    virtual void reloadData() = 0;
    // The request of the first titles of a code; none when the list cannot ask.
    virtual std::shared_ptr<ZkNetEvent> stockInfoRequestForCode(const std::string& code) = 0;
    // The titles of an answer to that request, in row order.
    virtual std::vector<ZkQuoteNewsTitle> titlesOfAnswer(const ZkNetEvent& event) = 0;
};

// The information pages' title list in the slot: the stock-news index request (10 titles from
// position "0") and its rows as title records; a tapped row opens the article (message 2017).
class ZkQuoteInfoNewsList : public pf::Object,
                            public ZkQuoteNewsList,
                            public ZkInfoTitleListViewDelegate {
public:
    static constexpr int32_t kTitleCount = 10;
    static std::shared_ptr<ZkQuoteInfoNewsList> init();
    std::shared_ptr<pf::View> view() override { return list_; }
    void setDelegate(std::weak_ptr<ZkQuoteNewsListDelegate> delegate) override {
        delegate_ = std::move(delegate);
    }
    void setZoomIn(bool zoomIn) override { list_->setZoomIn(zoomIn); }
    void setObjectArray(std::vector<ZkQuoteNewsTitle> titles) override;
    void reloadData() override { list_->reloadData(); }
    std::shared_ptr<ZkNetEvent> stockInfoRequestForCode(const std::string& code) override;
    std::vector<ZkQuoteNewsTitle> titlesOfAnswer(const ZkNetEvent& event) override;

    bool respondsToResizeInfoListView() const override { return true; }
    void resizeInfoListView_zoomInOrOut(ZkInfoTitleListView& list, bool zoomIn) override;
    bool respondsToDismissInfoListView() const override { return true; }
    void dismissInfoListView(ZkInfoTitleListView& list) override;
    const std::shared_ptr<ZkInfoTitleListView>& titleList() const { return list_; }

private:
    std::shared_ptr<ZkInfoTitleListView> list_;
    std::weak_ptr<ZkQuoteNewsListDelegate> delegate_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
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

// The slot of the quote page that shows a security's news titles. The information pages supply
// the list itself (with its request and its answer's rows); until they do, the page holds the
// plain stand-in below, which asks for nothing.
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

// The stand-in: a framed view with the titles as lines, or a note when there are none.
class ZkQuoteNewsPlaceholder : public pf::View, public ZkQuoteNewsList {
public:
    static constexpr const char* kNoNewsText = "暂无资讯";
    ZkQuoteNewsPlaceholder();
    static std::shared_ptr<ZkQuoteNewsPlaceholder> init() {
        return std::make_shared<ZkQuoteNewsPlaceholder>();
    }
    std::string className() const override { return "ZkQuoteNewsPlaceholder"; }

    std::shared_ptr<pf::View> view() override {
        return std::static_pointer_cast<pf::View>(shared_from_this());
    }
    void setDelegate(std::weak_ptr<ZkQuoteNewsListDelegate> delegate) override {
        delegate_ = std::move(delegate);
    }
    void setZoomIn(bool zoomIn) override { zoomIn_ = zoomIn; }
    bool zoomIn() const { return zoomIn_; }
    void setObjectArray(std::vector<ZkQuoteNewsTitle> titles) override {
        titles_ = std::move(titles);
    }
    const std::vector<ZkQuoteNewsTitle>& titles() const { return titles_; }
    void reloadData() override;
    std::shared_ptr<ZkNetEvent> stockInfoRequestForCode(const std::string&) override {
        return nullptr;
    }
    std::vector<ZkQuoteNewsTitle> titlesOfAnswer(const ZkNetEvent&) override { return {}; }
    void layoutSubviews() override;

private:
    std::weak_ptr<ZkQuoteNewsListDelegate> delegate_;
    bool zoomIn_ = false;
    std::vector<ZkQuoteNewsTitle> titles_;
    std::vector<std::shared_ptr<pf::Label>> lines_;
};

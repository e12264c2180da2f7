#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frame/ZkCodeSearchService.h"
#include "frame/ZkViewPage.h"
#include "hybrid/ZkHybridControl.h"

// The code search behind a page's queryStockInfo and the script that answers it.
class ZkHybridStockQuery {
public:
    explicit ZkHybridStockQuery(std::weak_ptr<ZkCodeSearchServiceDelegate> delegate);
    ~ZkHybridStockQuery();
    void queryStockInfo(const pf::Value& arguments);
    // The page's callback (or getSearchStockInfo) with the results' JSON; none for a callback
    // that is no function name.
    std::optional<std::string> answerScript(const ZkSearchResults& results) const;
    const std::shared_ptr<ZkCodeSearchService>& service() const { return service_; }

private:
    std::shared_ptr<ZkCodeSearchService> service_;
    std::optional<std::string> callback_;
};

// A hybrid page that shows one of the two shared containers. It is kept on its page stack, so
// that a page opened over it returns to it with the stack's 返回; the container fills whatever
// area the page is given (a full-width tab, a pop-up box).
class ZkHybirdSubPage : public ZkViewPage,
                        public ZkHybridBoundPage,
                        public ZkCodeSearchServiceDelegate {
public:
    static constexpr const char* kCloseIdentifier = "hybrid-close";
    // The pop-up's 关闭: a title button, and how much further than the bar's own margin it keeps
    // from the box's right edge (the box's rounded corner).
    static constexpr double kCloseWidth = 50;
    static constexpr double kCloseHeight = 30;
    static constexpr double kCloseInset = 10;

    static std::shared_ptr<ZkHybirdSubPage> initWithFrame(const pf::Rect& frame);
    explicit ZkHybirdSubPage(const pf::Rect& frame) : ZkViewPage(frame) {
        setNavigationStatus(1);
        setMenuStatus(2);
        setPageCacheType(2);
    }
    ~ZkHybirdSubPage() override;
    std::string className() const override { return "ZkHybirdSubPage"; }

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    std::shared_ptr<ZkHybridControl> container() const;
    // Binds the container of its type to this page with this start page and shows its view here;
    // the page that showed the container before gets it back when this page leaves a pop-up.
    void showContainerWithStartPage(const std::string& path);
    const std::string& startPage() const { return startPage_; }
    // Whether the container's view is shown in this page (a newer page of its type takes it).
    bool showsContainer() const;
    void setHybridView(const std::shared_ptr<pf::View>& view);
    static void displayDetailPage_andTitle(const std::string& url, const std::string& title);

    void setFrame(const pf::Rect& frame) override;
    void openHtmlPage(const pf::Value& options) override;
    void forward(const pf::Value& target) override;
    void queryStockInfo(const pf::Value& arguments) override;
    void searchResultWithArray(const ZkSearchResults& results) override;

    // Takes the container back when another page took it meanwhile, then reloads it; in a pop-up
    // box the page's bar gets a 关闭 that closes the pop-ups.
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    // The container shows another page's start, or a link took it away from this page's.
    bool hasLeftItsStart() const override;

private:
    void takeContainer();
    void showCloseButtonInPopUp();

    std::unique_ptr<ZkHybridStockQuery> query_;
    int type_ = 0;
    std::string startPage_;
    std::weak_ptr<ZkHybirdSubPage> previousHolder_;
};

// A hybrid page with a bridge controller and web view of its own; also the creators of all the
// hybrid pages.
class ZkHybirdBasePage : public ZkViewPage,
                         public HybridH2cDelegate,
                         public ZkCodeSearchServiceDelegate {
public:
    static constexpr const char* kClassName = "ZkHybirdBasePage";
    // The bundle's information page, where no web_url_info is configured.
    static constexpr const char* kWebInfoStartPage = "./html/info/info_a.html?id=2005&modelId=20";
    static std::shared_ptr<ZkHybirdBasePage> initWithFrame(const pf::Rect& frame);
    explicit ZkHybirdBasePage(const pf::Rect& frame) : ZkViewPage(frame) {
        setNavigationStatus(1);
        setMenuStatus(2);
        // A tab's page: pages opened over it return to it.
        setPageCacheType(2);
    }
    ~ZkHybirdBasePage() override;
    std::string className() const override { return kClassName; }

    static std::shared_ptr<pf::Object> createTraderPage(const pf::Value& params);
    static std::shared_ptr<pf::Object> createResearchPage(const pf::Value& params);
    static std::shared_ptr<pf::Object> createWebInfoPage(const pf::Value& params);
    static std::shared_ptr<pf::Object> createHybirdCommonWebPage(const pf::Value& params);

    void setFrame(const pf::Rect& frame) override;
    void setStartPage(const std::string& path);
    using ZkPage::updateWithParams;
    void updateWithParams(const pf::Value& params);
    std::shared_ptr<HybridBridgeMainViewController> bridgeController() const { return bridge_; }
    std::weak_ptr<Client2HybridDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<Client2HybridDelegate> d) { delegate_ = std::move(d); }

    bool answersHybridAction(const std::string& action) const override;
    void setTitle(const pf::Value& value) override;
    void openHtmlPage(const pf::Value& options) override;
    void forward(const pf::Value& target) override;
    void getClientInfo(const pf::Value& value) override;
    void queryStockInfo(const pf::Value& arguments) override;
    void getConfigParam(const pf::Value& value) override;
    void setConfigParam(const pf::Value& value) override;
    void requestData(const pf::Value& value) override;
    void searchResultWithArray(const ZkSearchResults& results) override;

    // Shown again after a link took its web view elsewhere: its start page again, as the shared
    // containers' pages reload theirs.
    void componentDidDisplay() override;
    void componentDidDisappear() override {}
    bool hasLeftItsStart() const override;

private:
    std::shared_ptr<HybridBridgeMainViewController> bridge_;
    std::weak_ptr<Client2HybridDelegate> delegate_;
    std::unique_ptr<ZkHybridStockQuery> query_;
    std::shared_ptr<pf::WebViewDelegate> webDelegate_;
};

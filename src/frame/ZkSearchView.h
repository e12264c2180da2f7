#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/ZkCodeSearchService.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "widgets/ZkKeyboardView.h"

class ZkKeyboardTransView;
class ZkNavigationBar;

// What the search panel asks of its host, the root view controller. The host also receives the
// panel's keypad taps (keyTapWithType_inputText), since it owns the search field.
class ZkSearchViewDelegate : public ZkKeyboardDelegate {
public:
    // Type 1: the field uses the device's own keyboard; any other type: the panel's keypads.
    virtual void switchKeyboardToType(int type) { (void)type; }
    // Closes the search pop-over.
    virtual void dismissSearchView() {}
    // Empties the search field without starting a search.
    virtual void cleanSearchField() {}
    // Shows the right page stack.
    virtual void showRightPageAnimated(bool animated) { (void)animated; }
};

// The frame's search panel: a title bar with the keypad switch, the result list (server code
// results behind the matching hot keys) and the panel's keypads; it opens the chosen security
// (message 2029) or runs the chosen hot key, and answers the two site commands. The root view
// controller shows it in its search pop-over. Main thread only.
class ZkSearchView : public pf::View,
                     public pf::TableViewDataSource,
                     public pf::TableViewDelegate,
                     public ZkMessageHandleDelegate,
                     public ZkNetworkListener {
public:
    static constexpr double kBarHeight = 44;
    static constexpr double kKeypadHeight = 216;
    static constexpr int32_t kSenderQuoteSite = 1001;
    static constexpr int32_t kSenderTradeSite = 1002;
    static constexpr uint32_t kMsgShowSecurity = 2029;
    static constexpr const char* kCellIdentifier = "CellForSearch";
    static constexpr const char* kTextNoResult = "查无结果，请确认!";
    static constexpr const char* kTextNoTCP = "TCP无连接！";
    static constexpr const char* kTextNoSSL = "SSL无连接！";
    static constexpr const char* kTextBadCommand =
        "命令输入有误，查询行情服务器命令为：.help.site.quote, "
        "查询交易服务器命令为：.help.site.trade "
        "！";
    static constexpr const char* kCommandQuoteSite = ".help.site.quote";
    static constexpr const char* kCommandTradeSite = ".help.site.trade";
    static constexpr const char* kCommandPrefix = ".help.site";

    explicit ZkSearchView(const pf::Rect& frame = {});
    // Builds the panel and starts listening for the my-stocks messages 4001 to 4003.
    static std::shared_ptr<ZkSearchView> initWithFrame(const pf::Rect& frame);
    ~ZkSearchView() override;

    std::string className() const override { return "ZkSearchView"; }
    void layoutSubviews() override;

    // Not retained; also made the keypad host's delegate, so key taps go straight to it.
    std::shared_ptr<ZkSearchViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZkSearchViewDelegate> delegate);

    // One code query for the text; its answer replaces the list.
    void searchForString(const std::string& text);
    void cleanSearchResults();
    // Opens the first row and closes the panel, or warns "查无结果，请确认!" when there is none.
    // While the answer to the latest text is awaited, that answer's first row is opened when it
    // comes.
    void switchToFirstResult();
    // Opens the only row when there is exactly one.
    void switchIfOnlyOne();
    void searchExitPressed();
    // ".help.site.quote" / ".help.site.trade": asks the connected server for its site name.
    void toolForSearchServerSite(const std::string& command);
    void switchKeyboradPressed(pf::Control& sender);
    // The keypad host moves to the next of the keypads 0, 1 and 2.
    void swithToNextCustomizeKeyboard();
    // Opens a row: a code result shows the security, a hot key runs its action.
    void _swicthToObject(const std::shared_ptr<pf::Object>& row);

    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Table.
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& indexPath) override;

    const std::string& searchStr() const { return searchStr_; }
    void setSearchStr(std::string text) { searchStr_ = std::move(text); }
    const ZkSearchResults& resultArray() const { return resultArray_; }
    void setResultArray(ZkSearchResults rows);

    int32_t requestType() const { return requestType_; }
    int keyboardIndex() const { return keyboardIndex_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZkKeyboardTransView>& transView() const { return transView_; }
    const std::shared_ptr<pf::Button>& switchButton() const { return switchButton_; }
    const std::shared_ptr<ZkNavigationBar>& navigationBar() const { return navigationBar_; }
    // Whether the answer to the latest text is still to come.
    bool answerAwaited() const { return pendingEventId_ >= 0; }
    // Why the last code answer, or some of its rows, gave no results; none when all read.
    const std::optional<std::string>& lastAnswerError() const { return lastAnswerError_; }

private:
    void applyKeyboardIndex();
    // The rows for searchStr_ from a code query answer (none: the query did not go out), then the
    // first row opened when it was asked for meanwhile.
    void showResults(const ZkNetEvent* answer);
    std::shared_ptr<ZkSearchView> self();

    std::shared_ptr<ZkNavigationBar> navigationBar_;
    std::shared_ptr<pf::ImageView> imageView_;
    std::shared_ptr<pf::TableView> tableView_;
    std::shared_ptr<ZkKeyboardTransView> transView_;
    std::shared_ptr<pf::Button> switchButton_;
    int keyboardIndex_ = 0;
    bool futures_ = false;
    std::weak_ptr<ZkSearchViewDelegate> delegate_;
    std::string searchStr_;
    ZkSearchResults resultArray_;
    int32_t requestType_ = 0;
    // The code query now awaited; answers of earlier queries are dropped.
    int32_t pendingEventId_ = -1;
    // The return key came while the answer was awaited.
    bool openFirstWhenAnswered_ = false;
    std::optional<std::string> lastAnswerError_;
    std::weak_ptr<ZkMessageHandleDelegate> receiver_;
};

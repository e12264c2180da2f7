#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "service/ZkInfoListView.h"
#include "trade/frame/ZkTradeTableDelegate.h"

// The message centre (component "infocenterpage"), a pop-up: the notices the service pushed to
// the registered user's mobile number, nine a page, by day, and the text of the chosen one.
//
// The list requests go with the event id 100 and the content requests with 200, which tell the
// two answers apart. Each request also carries a sender id of the page's own numbering, so that of
// several requests of a kind in flight only the answer to the last one is taken: the list of the
// user it was asked for, the text of the notice last chosen. A user who is not registered is asked
// for no one's notices. Main thread only.
class ZkInfoCenterPage : public ZkViewPage, public ZkTradeTableDelegate {
public:
    static constexpr const char* kComponentName = "infocenterpage";
    static constexpr const char* kClassName = "ZkInfoCenterPage";
    static constexpr const char* kCreator = "createInfoCenterPage:";
    static constexpr const char* kTitle = "消息中心";
    static constexpr const char* kTextNoNetwork = "无网络可用！";
    static constexpr const char* kRequestNum = "9";
    static constexpr size_t kPageSize = 9;
    static constexpr int32_t kListEventId = 100;
    static constexpr int32_t kContentEventId = 200;

    ZkInfoCenterPage();
    static std::shared_ptr<ZkInfoCenterPage> createInfoCenterPage(const pf::Value& param);

    std::string className() const override { return kClassName; }
    int32_t navigationStatus() const override { return 0; }
    int32_t menuStatus() const override { return 2; }
    int32_t pageCacheType() const override { return 1; }
    std::optional<std::string> title() const override { return std::string(kTitle); }

    void setFrame(const pf::Rect& frame) override;

    void pushMessageListSubmitWithPostion(const std::string& position);
    void pushMessageContentSubmit(const ZkInfoTitleModel& item);
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // The list's owner role.
    void tradeTableView_didSelectedAtRow_withItem(pf::View& table, int row,
                                                  const std::shared_ptr<pf::Object>& item) override;
    bool answersScrollToPrePage() const override { return true; }
    bool answersScrollToNextPage() const override { return true; }
    bool scrollToNextPage(pf::View& table) override;
    bool scrollToPrePage(pf::View& table) override;

    void componentDidDisplay() override;
    bool updateWithParams(const pf::Value::Dictionary& params) override;
    void tableCellSelectedWithItem(const std::shared_ptr<ZkInfoTitleModel>& item);
    void getInformaitionTitles();

    // The registered user's number; none when no one is registered.
    static std::optional<std::string> registeredTelephone();

    const std::shared_ptr<ZkInfoListView>& infoListView() const { return infoListView_; }
    const std::shared_ptr<ZkInfoDetailView>& detailView() const { return detailView_; }
    const std::shared_ptr<ZkInfoDetailItem>& detailItem() const { return detailItem_; }
    const std::vector<std::string>& posStrs() const { return posStrs_; }
    int32_t page() const { return page_; }
    bool nextPage() const { return nextPage_; }

private:
    void attach();
    // Numbers a request of this page and sends it.
    void send(const std::shared_ptr<ZkNetEvent>& event, int32_t eventId, int32_t& senderId);
    void takeList(const std::shared_ptr<ZkNetEvent>& event);
    void takeContent(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<pf::ImageView> verlineImageView_;
    std::shared_ptr<ZkInfoDetailView> detailView_;
    std::shared_ptr<ZkInfoListView> infoListView_;
    std::shared_ptr<ZkInfoDetailItem> detailItem_;
    std::vector<std::string> posStrs_;
    int32_t page_ = 0;
    bool nextPage_ = false;

    // The sender ids of the last requests of each kind still waited for (0: none), the user the
    // last list was asked for and the notice whose text was asked for last.
    int32_t nextSenderId_ = 1;
    int32_t listSenderId_ = 0;
    std::optional<std::string> listTelephone_;
    int32_t contentSenderId_ = 0;
    std::string contentSerial_;
};

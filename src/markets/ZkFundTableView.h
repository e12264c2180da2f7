#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkFundCompanyTableView.h"
#include "markets/ZkOpenFundTableView.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/View.h"

// The fund quote page's content: the column titles, the company table on the left and the funds
// of the chosen company on the right, filled from the access service's company pages (650) and a
// company's funds (651). Answers are told apart by the event id of the newest request of each
// kind. Main thread only.
class ZkFundTableView : public pf::View, public ZkNetworkListener, public ZkOpenFundDelegate {
public:
    explicit ZkFundTableView(const pf::Rect& frame);
    ~ZkFundTableView() override;
    static std::shared_ptr<ZkFundTableView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkFundTableView"; }

    // Asks for the company page at the company table's position.
    void viewDidDisplay();
    // Stops listening; answers on their way are dropped.
    void viewDidDisappear();
    void requestFundCompany(int32_t position);
    void requestOpenFundDetail(const std::string& companyCode);
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void getOpenFundDetailWithCompanyCode(const std::string& code) override;
    void getFundCompanyWithPosition(int32_t position) override;

    const std::shared_ptr<ZkFundCompanyTableView>& leftview() const { return leftview_; }
    const std::shared_ptr<ZkOpenFundTableView>& rightview() const { return rightview_; }
    int32_t getFundCompanyEventId() const { return getFundCompanyEventId_; }
    int32_t getOpenFundEventId() const { return getOpenFundEventId_; }

private:
    void build();
    bool send(const std::shared_ptr<ZkNetEvent>& event, int32_t& eventId);

    std::shared_ptr<ZkFundCompanyTableView> leftview_;
    std::shared_ptr<ZkOpenFundTableView> rightview_;
    std::vector<std::shared_ptr<ZkFundCompanyCellData>> fundCompanyArray_;
    std::vector<std::shared_ptr<ZkOpenFundCellData>> openFundDetailArray_;
    int32_t getFundCompanyEventId_ = 0;
    int32_t getOpenFundEventId_ = 0;
};

/*
 * Lays out a header over two tables and drives two kinds of request: a position brings a page of
 * companies for the left table, a company code brings that company's funds for the right one. The
 * left table calls back through ZkOpenFundDelegate, and both callbacks end in a request. send
 * keeps the id of the event it sent, and onNetResponse fills a table just when an answer carries
 * the kept id, so late answers to replaced requests change nothing. A company page that cannot be
 * had ends in cancelPageLoad on the left table.
 */
#include "markets/ZkFundTableView.h"

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ZkFundTableView::ZkFundTableView(const pf::Rect& frame) : pf::View(frame) {}

ZkFundTableView::~ZkFundTableView() {
    // The raw pointer names the listener here because shared_from_this() has no living owner to
    // give inside a destructor.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkFundTableView> ZkFundTableView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkFundTableView>(frame);
    // build() calls shared_from_this(), which needs an existing shared_ptr owner, so this step
    // cannot move into the constructor.
    view->build();
    return view;
}

void ZkFundTableView::build() {
    const double w = bounds().width();
    const double h = bounds().height();
    // Some children are larger than the view: for 1024 by 639 the header is 1044 wide and the
    // tables end at 37 + 603 = 640. Clipping cuts off the excess.
    setClipsToBounds(true);
    auto background = pf::ImageView::withFrame({0, 0, w, h});
    background->setImage(ZkConfigration::getImgFile("list_leftbg"));
    addSubview(background);

    auto header = pf::ImageView::withFrame({0, 0, w + 20, 36});
    header->setImage(ZkConfigration::getImgFile("list_top_bgd"));
    struct Title {
        const char* text;
        double x;
        double width;
    };
    // The first three titles span 0 to 279, above the company table; the other five start at 290,
    // above the fund table, whose left edge is 280.
    static const Title kTitles[] = {
        {"基金公司名称", 0, 93}, {"基金数量", 93, 93},   {"基金公司代码", 186, 93},
        {"基金名称", 290, 148},  {"基金代码", 428, 148}, {"价格", 576, 148},
        {"状态", 724, 148},      {"操作", 872, 148},
    };
    for (const Title& t : kTitles) {
        auto label = pf::Label::withFrame({t.x, 0, t.width, 36});
        label->setText(t.text);
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setFont(ZkConfigration::systemFontOfSize(14));
        label->setTextColor(ZkConfigration::uiColorFromString("#FFFFFF"));
        label->setBackgroundColor(pf::Color::clear());
        header->addSubview(label);
    }

    auto self = std::static_pointer_cast<ZkFundTableView>(shared_from_this());
    leftview_ = ZkFundCompanyTableView::initWithFrame({0, 37, 278, h - 36});
    leftview_->setBackgroundColor(pf::Color::clear());
    leftview_->setOpenFundDelegate(std::static_pointer_cast<ZkOpenFundDelegate>(self));
    leftview_->setMultiPages(true);
    // This is the page size: requestFundCompany asks for count() rows, and onNetResponse cuts a
    // longer answer to the same number.
    leftview_->setCount(17);
    addSubview(leftview_);

    rightview_ = ZkOpenFundTableView::initWithFrame({280, 37, w - 282, h - 36});
    rightview_->setBackgroundColor(pf::Color::clear());
    addSubview(rightview_);

    // The line sits in the gap from 278 to 280 between the tables. It belongs to the header but
    // has the full height h, and the header is added last so that both lie over the tables.
    auto separator = pf::ImageView::withFrame({278, 0, 2, h});
    separator->setImage(ZkConfigration::getImgFile("stocktable_vertical_line2"));
    header->addSubview(separator);
    addSubview(header);
}

void ZkFundTableView::viewDidDisplay() {
    requestFundCompany(leftview_->beginPosition());
}

void ZkFundTableView::viewDidDisappear() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    // A pull left waiting for its page can be pulled again next time.
    leftview_->cancelPageLoad();
}

// The id is stored only after the request was accepted. On refusal eventId keeps its old value, so
// a caller that must forget the earlier request has to clear it first, as requestOpenFundDetail
// does.
bool ZkFundTableView::send(const std::shared_ptr<ZkNetEvent>& event, int32_t& eventId) {
    auto self = std::dynamic_pointer_cast<ZkNetworkListener>(shared_from_this());
    if (!ZkNetworkController::sendRequest_Delegate(event, self)) return false;
    eventId = event->getEventID();
    return true;
}

// Both ways of failing before an answer can come, no connection and a refused request, release the
// pull at once, since no event would arrive to do it.
void ZkFundTableView::requestFundCompany(int32_t position) {
    if (!ZkNetworkController::isNetWorkAvailable()) {
        leftview_->cancelPageLoad();
        return;
    }
    auto packet = ZkOrvoFundCompanyQuery::init();
    packet->setPositionStr(std::to_string(position));
    packet->setRequestNum(leftview_->count());
    if (!send(ZkNetEvent::initWithPacketObject(packet.get()), getFundCompanyEventId_))
        leftview_->cancelPageLoad();
}

void ZkFundTableView::requestOpenFundDetail(const std::string& companyCode) {
    // The funds shown are the chosen company's or none: a company without funds, or whose list
    // does not come, leaves no other company's rows with their order buttons.
    rightview_->removeAllFunds();
    // Zero means that no fund answer is awaited. If company A was asked for with id 7 and B is
    // then chosen without a connection, the id stays 0 and A's late answer 7 cannot fill the table
    // under B.
    getOpenFundEventId_ = 0;
    if (!ZkNetworkController::isNetWorkAvailable()) return;
    auto packet = ZkOrvoFundInCompanyQuery::init();
    packet->setFundCompany(companyCode);
    send(ZkNetEvent::initWithPacketObject(packet.get()), getOpenFundEventId_);
}

bool ZkFundTableView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    // Both kept ids start at 0, so the tests below also demand a nonzero id; otherwise an event
    // with id 0 would match a request that was not made.
    const int32_t id = event->getEventID();
    if (event->getErrorNO() != 0) {
        // The page pulled for did not come: pulling works again from the page shown.
        if (id != 0 && id == getFundCompanyEventId_) leftview_->cancelPageLoad();
        return false;
    }
    if (id != 0 && id == getFundCompanyEventId_) {
        fundCompanyArray_.clear();
        auto body = event->getMessageBody();
        auto answer = body ? ZkOrvoFundCompanyQuery::initWithStream(body) : nullptr;
        // A longer answer than asked for gives only the companies asked for.
        if (answer) answer->keepFirstRows(leftview_->count());
        // Without a body the answer is null and the loop does not run. Columns are optional one by
        // one: a missing one leaves its field as init() made it, while a row lacking both code and
        // name ends the reading and keeps the rows before it.
        while (answer && answer->nextRow()) {
            // A row without a company code is an answer's result row, not a company.
            if (!answer->isExistsColumn("fund_company") && !answer->isExistsColumn("company_name"))
                break;
            auto record = ZkFundCompanyCellData::init();
            if (answer->isExistsColumn("company_name"))
                record->companyName = answer->getCompanyName();
            if (answer->isExistsColumn("fund_count"))
                record->fundCount = pf::text::intValue(answer->getFundCount());
            if (answer->isExistsColumn("fund_company"))
                record->companyCode = answer->getFundCompany();
            fundCompanyArray_.push_back(record);
        }
        // An empty page is not handed to the table as data; the table just learns that the load is
        // over.
        if (fundCompanyArray_.empty()) {
            leftview_->cancelPageLoad();
        } else {
            leftview_->addDataSource(fundCompanyArray_);
        }
        return true;
    }
    if (id != 0 && id == getOpenFundEventId_) {
        openFundDetailArray_.clear();
        auto body = event->getMessageBody();
        auto answer = body ? ZkOrvoFundInCompanyQuery::initWithStream(body) : nullptr;
        while (answer && answer->nextRow()) {
            if (!answer->isExistsColumn("fund_code") && !answer->isExistsColumn("fund_name")) break;
            auto record = ZkOpenFundCellData::init();
            if (answer->isExistsColumn("fund_name")) record->fundName = answer->getFundName();
            if (answer->isExistsColumn("nav")) record->fundPrice = answer->getNav();
            if (answer->isExistsColumn("fund_code")) record->fundCode = answer->getFundCode();
            if (answer->isExistsColumn("status_name")) record->fundState = answer->getFundStatus();
            openFundDetailArray_.push_back(record);
        }
        // Unlike the company list, an empty fund list is handed over as it is.
        rightview_->addDataSource(openFundDetailArray_);
        return true;
    }
    // Events that match neither request are left unused but still give true; false is kept for
    // null and failed events.
    return true;
}

void ZkFundTableView::getOpenFundDetailWithCompanyCode(const std::string& code) {
    requestOpenFundDetail(code);
}

// Called by the company table when it wants another page. The answer ends in addDataSource or
// cancelPageLoad on that same table.
void ZkFundTableView::getFundCompanyWithPosition(int32_t position) {
    requestFundCompany(position);
}

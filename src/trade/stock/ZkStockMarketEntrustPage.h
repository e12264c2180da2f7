#pragma once

#include <map>
#include <memory>
#include <string>

#include "trade/stock/ZkStockEntrustPage.h"
#include "widgets/ZkChoiceGroup.h"

// The market-price order page: the stock order page without a price, whose order-type row
// offers the market order types of the security's exchange; the chosen type travels as
// entrust_prop with the price "1". Its directions are 4 (market buy) and 5 (market sell). The
// form is cleared as soon as the order is sent; the later packets of a split sell still go for
// what the user confirmed. Main thread only.
class ZkStockMarketEntrustPage : public ZkStockEntrustPage {
public:
    static constexpr const char* kClassName = "ZkStockMarketEntrustPage";
    static constexpr const char* kShanghaiTypes = "五档即时成交剩余转限价:R,五档即时成交剩余撤销:U";
    static constexpr const char* kShenzhenTypes =
        "对手方最优价格:Q,本方最优价格:S,即时成交剩余撤销:T,全额成交或撤单:V,"
        "五档即时成交剩余撤销:U";

    explicit ZkStockMarketEntrustPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkStockMarketEntrustPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // 4 market buy, 5 market sell; anything else leaves the page as it is.
    void setEntrustType(int32_t type) override;
    // The page takes no order handed over from a quote page.
    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>&) override {}
    void priceChange(const std::string&) override {}

    const std::string& entrustCategory() const { return _entrustCategory; }
    void setEntrustCategory(std::string value) { _entrustCategory = std::move(value); }

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    bool _generateCheck() override;
    bool checkPriceInput() override { return true; }
    // The market form shows its check messages in its own alert.
    void checkFailed(const std::string& message) override { _generateMessageBox(message); }

    void _showCategoryPickerView();
    void _setCategoryPickerFocus(const std::string& caption);
    void _generateCategoryWithExchangeType(const std::string& exchangeType);
    void _resetCategoryWirhGrop(const std::shared_ptr<ZkChoiceGroup>& group);

    const std::shared_ptr<pf::TextField>& entrustCategoryField() const {
        return _entrustCategoryField;
    }
    const std::shared_ptr<ZkDataPicker>& categoryPicker() const { return _categoryPicker; }
    const std::shared_ptr<ZkChoiceGroup>& shEntrustGroup() const { return _shEntrustGroup; }
    const std::shared_ptr<ZkChoiceGroup>& szEntrustGroup() const { return _szEntrustGroup; }
    const std::map<std::string, std::string>& categroyDic() const { return _categroyDic; }

protected:
    void buildMarketForm();
    void _initCategoryPicker();
    void setBottomMiddleFrame(const pf::Rect& frame) override;
    void _reset() override;
    void _showSuitabilityPrompt() override;

    bool isBuyForm() const override { return _type == 4; }
    bool isSellForm() const override { return _type == 5; }
    std::string entrustPropText() const override { return _entrustCategory; }
    std::string orderPriceText() const override { return "1"; }
    std::shared_ptr<pf::TextField> fieldAfterCode() const override { return _volumeField; }
    bool wantsQuotePrice() const override { return false; }
    void securityTaken(const std::string& exchangeType) override {
        _generateCategoryWithExchangeType(exchangeType);
    }
    bool clearsFormOnSend() const override { return true; }
    std::optional<std::string> confirmFlagText() const override;
    std::string confirmationText(const OrderTicket& ticket, const std::string& direction,
                                 const std::string& warning) const override;
    std::string directionText() const override;
    bool sellExceedsAvailable(double quantity) const override;
    std::string businessName() const override { return directionText(); }

    std::shared_ptr<pf::Label> _entrustCategoryHint;
    std::shared_ptr<pf::TextField> _entrustCategoryField;
    std::shared_ptr<pf::Button> _entrustCategoryButton;
    std::shared_ptr<ZkDataPicker> _categoryPicker;
    std::shared_ptr<ZkChoiceGroup> _shEntrustGroup;
    std::shared_ptr<ZkChoiceGroup> _szEntrustGroup;
    std::map<std::string, std::string> _categroyDic;
    std::string _entrustCategory;
};

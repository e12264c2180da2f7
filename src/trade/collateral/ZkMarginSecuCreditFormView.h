/*
 * Declares a form view that gathers a security code, a quantity, an ordinary and a credit
 * shareholder account, and names them as a TransferOrder for a ZkCollateralTransferService. The
 * direction given at construction tells the variants apart. Look-ups leave as table packets and
 * come back through onNetResponse(), with an optional id for each of three kinds of request. The
 * account lists are held twice, in full and as the Useful subset, and the candidate counts read
 * the subset. The confirmed order is held apart from the fields, so later typing does not alter
 * it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "trade/cash/ZkCashPageParts.h"
#include "trade/collateral/ZkCollateralTransfer.h"
#include "trade/collateral/ZkCollateralTransferService.h"
#include "widgets/ZkDataPicker.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"
#include "widgets/ZkTradeReadOnlyEditor.h"

class ZkSearchCodeInfo;
class ZkStockAccountModel;

// What the two stand-alone collateral forms share: code, name, quantity, the ordinary and the
// credit shareholder account with their seats, a keypad, and a look-up that keeps only the
// logged-in shareholder accounts that can take part (collateral status on the credit side, a
// holding on the side the shares leave). The transfer runs in the shared collateral engine. No
// page or menu opens these forms; their creator gives the frame. Only the latest request of each
// kind is answered and a reset forgets the ones still out. Main thread only.
class ZkMarginSecuCreditFormView : public pf::View,
                                   public ZkNetworkListener,
                                   public pf::TextFieldDelegate,
                                   public ZkDataPickerDelegate,
                                   public ZkTradeQwertyKeyboardDelegate {
public:
    static constexpr const char* kNoOrdinary = "没有合适的已登录普通股东";
    static constexpr const char* kNoCredit = "没有合适的已登录信用股东";
    static constexpr const char* kNoAccount = "无登录账号";
    static constexpr const char* kNoAccountValue = "999";

    ~ZkMarginSecuCreditFormView() override;

    void confirmButtonPressed();
    void resetButtonPressed();
    void showFundAccountSelector();
    void showCreditFundAccountSelector();
    void startSubmit();
    // The transfer the form names now; none before it is ready.
    std::optional<zkcollateral::TransferOrder> orderNow() const;
    void requestStockInfo();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldEndEditing(pf::TextField& field) override;
    bool textFieldShouldClear(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    void textFieldDidEndEditing(pf::TextField& field) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    void keyVolPressed(const std::string& key) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    // --- Read by the tests ----------------------------------------------------------------------

    bool ready() const { return _ready; }
    // The null test makes this false while the form has no service, since nothing can be busy
    // then.
    bool transferUnderWay() const { return service_ && service_->busy(); }
    // Counts the Useful list, so a logged-in account that was filtered out is not included; 0
    // means no ordinary candidate.
    size_t ordinaryCandidates() const { return _normalUserTradeInfoModelsUseful.size(); }
    size_t creditCandidates() const { return _creditUserTradeInfoModelsUseful.size(); }
    const std::shared_ptr<pf::TextField>& stockCodeField() const { return _stockCodeField; }
    const std::shared_ptr<pf::Label>& stockNameContent() const { return _stockNameContent; }
    const std::shared_ptr<pf::TextField>& stockCountField() const { return _stockCountField; }
    // The label sits inside the read-only editor, and the editor pointer is followed without a
    // test. This accessor and the three like it may be called only once the editors exist.
    const std::shared_ptr<pf::Label>& fundAccountField() const {
        return _fundAccountField->textLabel();
    }
    const std::shared_ptr<pf::Label>& seatNOField() const { return _seatNOField->textLabel(); }
    const std::shared_ptr<pf::Label>& creditFundAccountField() const {
        return _creditFundAccountField->textLabel();
    }
    const std::shared_ptr<pf::Label>& creditSeatNOField() const {
        return _creditSeatNOField->textLabel();
    }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::Button>& fundAccountSelector() const { return _fundAccountSelector; }
    const std::shared_ptr<pf::Button>& creditFundAccountSelector() const {
        return _creditFundAccountSelector;
    }
    const std::shared_ptr<ZkDataPicker>& pickerView() const { return _pickerView; }

protected:
    // Protected, so forms are made through a derived class. Building is a separate step because
    // self() needs a shared_ptr that already owns the object, and there is none while a
    // constructor runs.
    explicit ZkMarginSecuCreditFormView(zkcollateral::Direction direction, const pf::Rect& frame);
    void build();

private:
    using Holders = std::vector<std::shared_ptr<ZkStockAccountModel>>;
    // Worked out from direction_ at each call and not stored, so the two cannot disagree.
    bool inward() const { return direction_ == zkcollateral::Direction::In; }
    std::shared_ptr<pf::Label> caption(const std::string& text, double top);
    std::shared_ptr<ZkTradeReadOnlyEditor> readOnly(double top);
    std::shared_ptr<pf::Button> dropDown(const std::shared_ptr<ZkTradeReadOnlyEditor>& field,
                                         bool credit);
    // shared_from_this() needs a living shared_ptr owner, so this must not be called from the
    // constructor or the destructor.
    std::shared_ptr<ZkMarginSecuCreditFormView> self() {
        return std::static_pointer_cast<ZkMarginSecuCreditFormView>(pf::View::shared_from_this());
    }
    pf::TextField* editingField() const;
    void notice(const std::string& text);
    std::optional<int32_t> send(ZkTablePacket& packet);
    void requestStockStatus(const ZkStockAccountModel& account);
    void requestStockHoldStatus(const ZkStockAccountModel& account);
    void receiveStockInfo(const std::shared_ptr<ZkNetEvent>& event);
    void receiveStockStatus(const std::shared_ptr<ZkNetEvent>& event);
    void receiveStockHoldStatus(const std::shared_ptr<ZkNetEvent>& event);
    void becomeReady();
    void showOrdinary(size_t index);
    void showCredit(size_t index);
    void popPicker(const Holders& list, const pf::Button& button, const pf::View& field);
    void takeOutcome(bool accepted, const std::string& text);
    void forgetRequests();

    // Has no default value, so a constructor must set it.
    zkcollateral::Direction direction_;
    std::shared_ptr<pf::Label> _stockCodeTitle, _stockNameTitle, _stockNameContent;
    std::shared_ptr<pf::Label> _stockCountTitle, _fundAccountTitle, _seatNOTitle;
    std::shared_ptr<pf::Label> _creditFundAccountTitle, _creditSeatNOTitle;
    std::shared_ptr<pf::TextField> _stockCodeField, _stockCountField;
    std::shared_ptr<ZkTradeReadOnlyEditor> _fundAccountField, _seatNOField;
    std::shared_ptr<ZkTradeReadOnlyEditor> _creditFundAccountField, _creditSeatNOField;
    std::shared_ptr<pf::Button> _fundAccountSelector, _creditFundAccountSelector;
    std::shared_ptr<pf::Button> _confirmButton, _resetButton;
    std::shared_ptr<ZkDataPicker> _pickerView;
    std::shared_ptr<ZkTradeQwertyKeyBoardView> _keyboardView;

    std::shared_ptr<ZkSearchCodeInfo> _stockInfo;
    // Shared pointers let one account model stand in the full list and in the Useful list without
    // a copy. A position belongs to one list: entry 2 of the full list is entry 0 of the Useful
    // list when the two before it were dropped.
    Holders _normalUserTradeInfoModels, _creditUserTradeInfoModels;
    Holders _normalUserTradeInfoModelsUseful, _creditUserTradeInfoModelsUseful;
    // 0 is a starting value, not a sign that an account exists: with an empty list it already lies
    // past the end, so compare it with the list's size before use.
    size_t _normalUserTradeInfoModelIndex = 0;
    size_t _creditUserTradeInfoModelIndex = 0;
    int _selectorIndex = 0;
    size_t _selectedNormalUserTradeInfoModelIndex = 0;
    size_t _selectedCreditUserTradeInfoModelIndex = 0;
    bool _ready = false;
    // An empty optional stands for no request of that kind, so no int32_t value has to be set
    // aside to mean "none".
    std::optional<int32_t> _requestStockInfoId, _requestStockStatusId, _requestStockHoldStatusId;

    std::shared_ptr<ZkCollateralTransferService> service_;
    // What the confirmation showed: the transfer goes for exactly this.
    std::optional<zkcollateral::TransferOrder> confirmed_;
    std::shared_ptr<zkcash::AlertRelay> relay_;
    std::shared_ptr<pf::AlertView> confirmation_;
};

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"

class ZkNetEvent;
class ZkTablePacket;
class ZkTradePacket;

// The alerts hold their delegate weakly: a fund page keeps this relay, which finds the page while
// it lives (detach in the page's destructor).
template <class Page>
class ZkFundAlertRelay : public pf::AlertViewDelegate {
public:
    explicit ZkFundAlertRelay(Page* page) : page_(page) {}
    void willPresentAlertView(pf::AlertView& alert) override {
        if constexpr (requires(Page & p, pf::AlertView & a) { p.willPresentAlertView(a); }) {
            if (page_) page_->willPresentAlertView(alert);
        }
    }
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) override {
        if (page_) page_->alertView_didDismissWithButtonIndex(alert, index);
    }
    void detach() { page_ = nullptr; }

private:
    Page* page_;
};

// The sender of an awaited answer (event id -> sender id), taken off awaited; nothing for a stale
// answer (a request since replaced, or of a fund the form has left).
std::optional<int32_t> takeAwaitedAnswer(std::map<int32_t, int32_t>& awaited,
                                         const std::shared_ptr<ZkNetEvent>& event);
// Tells the failure of an answer the network layer refused; whether it failed.
bool showAnswerEventFailure(const ZkNetEvent& event);
// Sends packet (made by zktrade::stamped, so that its login columns stand first) as sender's
// request through send (the page's own sending), awaited (event id -> sender) from before it goes
// and not once it could not go. A request sent again replaces the awaited one of its sender (its
// answer is stale) unless replacing is false. Whether it went.
bool sendAwaitedRequest(std::map<int32_t, int32_t>& awaited,
                        const std::shared_ptr<ZkTablePacket>& packet, int32_t sender,
                        bool replacing,
                        const std::function<bool(const std::shared_ptr<ZkNetEvent>&)>& send);
// The failure text of an answer: the counter's own, or the fixed one when it brought none.
std::string answerFailureText(ZkTradePacket& answer);
// The text of a request the counter took: what was submitted, with the serial number it answered.
std::string submittedText(const std::string& submitted, const std::string& serial);
// The serial number on the first row of an answer; empty when it brought no row.
template <class Answer>
std::string firstRowSerial(Answer& answer) {
    if (answer.getRowCount() < 2) return {};
    answer.locateRow(1);
    return answer.getSerialNo().value_or("");
}

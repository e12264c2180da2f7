// The trade pages of one fund account against the simulator's counters after a real login, on the
// manual clock: the alerts they show, the requests they send, and the account's holdings and book
// on the counter.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/AlertView.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "trade/session/TradeLoginFixture.h"

namespace zktradelogintest {

class TradeOrderFixture : public TradeLoginFixture {
protected:
    // The fund account the test trades on, and its Shanghai stock account.
    TradeOrderFixture(std::string account, std::string shanghaiAccount)
        : account_(std::move(account)), shanghaiAccount_(std::move(shanghaiAccount)) {}

    std::shared_ptr<pf::AlertView> alertShown(double seconds = 30) {
        std::shared_ptr<pf::AlertView> alert;
        pumpUntil(
            [&] {
                alert = pf::AlertView::visibleAlert();
                return alert != nullptr;
            },
            seconds);
        return alert;
    }
    // Taps the button of the alert shown and lets the next one come.
    void tapAlert(int index) {
        auto alert = pf::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        ASSERT_LT(index, alert->numberOfButtons());
        driver->tap(alert->buttons()[static_cast<size_t>(index)]);
        driver->runUntilIdle();
    }
    // The logged requests of the function, in the order they came.
    std::vector<std::string> requestsOf(const std::string& function) {
        std::vector<std::string> out;
        for (const auto& line : requests.all())
            if (line.find(function + " ") != std::string::npos) out.push_back(line);
        return out;
    }
    sim::Quote quoteOf(const std::string& code) { return server->market().findCode(code)->quote; }
    static std::string money(int32_t thousandths) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", thousandths / 1000.0);
        return text;
    }
    // Gives the account shares of the code on the Shanghai seats, in that order, with the frozen
    // shares on top of each.
    void hold(const std::string& code, const std::vector<std::pair<std::string, int64_t>>& seats,
              int64_t frozen = 0) {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(account_);
        auto security = server->market().findCode(code);
        for (const auto& [seat, amount] : seats) {
            sim::Position p;
            p.exchangeType = "1";
            p.stockAccount = shanghaiAccount_;
            p.code = code;
            p.name = security->name;
            p.codeType = security->codeType;
            p.seat = seat;
            p.current = amount + frozen;
            p.frozen = frozen;
            p.cost = amount * security->quote.latest;
            found.second->positions.push_back(p);
        }
    }
    std::vector<sim::Order> ordersInTheBook() {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().byFundAccount(account_).second->orders;
    }

    // Holds the answers of a counter function back, as a counter slow to answer, until it is
    // opened (at the latest when the test ends).
    class AnswerGate {
    public:
        // Opened whatever happens, so that the server's thread is never left waiting.
        ~AnswerGate() { open(); }
        void open() {
            std::lock_guard lock(mutex_);
            open_ = true;
            opened_.notify_all();
        }
        // A bound a loaded machine never reaches, so that a test that fails early still ends.
        void pass() {
            std::unique_lock lock(mutex_);
            opened_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
        }

    private:
        std::mutex mutex_;
        std::condition_variable opened_;
        bool open_ = false;
    };
    std::shared_ptr<AnswerGate> holdAnswersOf(int32_t subSystem, int32_t functionId) {
        auto gate = std::make_shared<AnswerGate>();
        auto answer = server->registry().find(subSystem, functionId);
        EXPECT_TRUE(answer);
        server->registry().on(subSystem, functionId, [gate, answer](const sim::Request& r) {
            gate->pass();
            return answer ? (*answer)(r) : sim::Answer{};
        });
        gates_.push_back(gate);
        return gate;
    }
    void TearDown() override {
        for (const auto& gate : gates_) gate->open();
        gates_.clear();
        TradeLoginFixture::TearDown();
    }

    // The notice of an order the counter took, once it shows; none when it does not.
    std::shared_ptr<pf::AlertView> submittedNotice() {
        std::shared_ptr<pf::AlertView> notice;
        pumpUntil([&] {
            notice = pf::AlertView::visibleAlert();
            return notice && notice->message().find("交易委托请求已提交") == 0;
        });
        return notice && notice->message().find("交易委托请求已提交") == 0 ? notice : nullptr;
    }
    // A press while an order is unanswered: the page says so (the text given); whatever shows
    // is declined, as a user would decline a confirmation shown again.
    void expectToldToWait(const std::function<void()>& press, const std::string& text) {
        press();
        auto told = alertShown();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->message(), text);
        tapAlert(told->numberOfButtons() - 1);
    }
    // What the confirmation of an order showed, and the order's packet of the function.
    struct Confirmed {
        std::string shown;
        std::string sent;
    };
    // Presses for an order, takes its confirmation ("确定") and checks that the packet that goes
    // is what the confirmation showed; alerts before the confirmation are dismissed.
    Confirmed confirmedOrder(const std::function<void()>& press, const std::string& function) {
        const size_t before = requestsOf(function).size();
        press();
        std::shared_ptr<pf::AlertView> confirm;
        pumpUntil([&] {
            confirm = pf::AlertView::visibleAlert();
            if (confirm && confirm->title() != "交易确认") {
                tapAlert(0);
                return false;
            }
            return confirm != nullptr;
        });
        if (!confirm) {
            ADD_FAILURE() << "no confirmation";
            return {};
        }
        Confirmed out{confirm->message(), {}};
        tapAlert(0);
        if (!pumpUntil([&] { return requestsOf(function).size() > before; })) {
            ADD_FAILURE() << "no " << function << " after the confirmation";
            return out;
        }
        out.sent = requestsOf(function).back();
        expectCarriesWhatWasShown(out.shown, out.sent);
        return out;
    }

    // The named values of a text: pairs apart by the separator, each name before the mark.
    static std::map<std::string, std::string> pairsOf(const std::string& text,
                                                      const std::string& separator, char mark) {
        std::map<std::string, std::string> pairs;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find(separator, at);
            if (end == std::string::npos) end = text.size();
            const std::string pair = text.substr(at, end - at);
            const size_t split = pair.find(mark);
            if (split != std::string::npos) pairs[pair.substr(0, split)] = pair.substr(split + 1);
            at = end + separator.size();
        }
        return pairs;
    }
    // The "name:value" lines of a confirmation.
    static std::map<std::string, std::string> linesOf(const std::string& message) {
        return pairsOf(message, "\n", ':');
    }
    // The columns of a logged request, by name.
    static std::map<std::string, std::string> columnsOf(const std::string& logged) {
        const size_t open = logged.find('[');
        const size_t close = logged.rfind(']', logged.rfind(" -> "));
        if (open == std::string::npos || close == std::string::npos || close < open) return {};
        return pairsOf(logged.substr(open + 1, close - open - 1), ", ", '=');
    }
    // That the order sent is the one confirmed: its account, code, quantity and direction (a
    // buy or a sell by the direction shown), and its price where the confirmation shows one;
    // the name shown is that of the security the order names on its exchange, or none.
    void expectCarriesWhatWasShown(const std::string& confirmation, const std::string& sent) {
        SCOPED_TRACE(confirmation + "\n" + sent);
        auto shown = linesOf(confirmation);
        auto order = columnsOf(sent);
        EXPECT_EQ(order["stock_account"], shown["股东账号"]);
        EXPECT_EQ(order["stock_code"], shown["证券代码"]);
        EXPECT_EQ(order["entrust_amount"], shown["委托数量"]);
        const std::string direction = shown["买卖方向"];
        EXPECT_EQ(order["entrust_bs"], direction.find("买") != std::string::npos   ? "1"
                                       : direction.find("卖") != std::string::npos ? "2"
                                                                                   : "?");
        if (shown.count("委托价格")) {
            EXPECT_EQ(order["entrust_price"], shown["委托价格"]);
        }
        auto security = server->market().findCode(order["stock_code"]);
        if (shown["证券名称"].empty()) {
            EXPECT_EQ(order.count("exchange_type"), 0u);
        } else {
            ASSERT_TRUE(security) << "a name shown for no security";
            EXPECT_EQ(shown["证券名称"], security->name);
            EXPECT_EQ(order["exchange_type"],
                      sim::CounterService::exchangeTypeOf(security->codeType));
        }
    }

private:
    std::string account_, shanghaiAccount_;
    std::vector<std::shared_ptr<AnswerGate>> gates_;
};

}  // namespace zktradelogintest

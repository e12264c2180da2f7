/*
 * Splits a sell into parts that go to the counter one packet at a time, and words what the user is
 * told of them. The caller alternates next(), which takes a part's shares off remaining_ and marks
 * it as out, with placed(), which records it as taken; goesOn() tells whether another round
 * follows. notice() and endText() read the same state, so they have to be called before the plan
 * is replaced.
 */
#include "trade/stock/ZkSplitSellPlan.h"

#include <algorithm>
#include <utility>

#include "trade/session/ZkStockAccountModel.h"

namespace {

std::string seatOf(const ZkStockAccountModel& seat) {
    return seat.seatNo().value_or("");
}

// Built from the integer, so no floating rounding can alter the quantity: 300 gives "300.00".
std::string sharesText(int64_t shares) {
    return std::to_string(shares) + ".00";
}

std::string sharesLine(int64_t shares) {
    return "\n未发出数量: " + std::to_string(shares) + "股";
}

}  // namespace

std::string ZkSplitSellPlan::Part::amountText() const {
    return sharesText(shares);
}

ZkSplitSellPlan::ZkSplitSellPlan(std::vector<std::shared_ptr<ZkStockAccountModel>> seats,
                                 int64_t shares, std::string ownSeat, bool namesSeatOfEveryPart)
    : own_(std::move(ownSeat)),
      namesSeatOfEveryPart_(namesSeatOfEveryPart),
      remaining_(std::max<int64_t>(0, shares)) {
    // Null entries go before the count is taken: split_ and packetsLeft_ rest on the number of
    // real seats, and next() dereferences each entry.
    seats.erase(std::remove(seats.begin(), seats.end(), nullptr), seats.end());
    seats_ = std::move(seats);
    split_ = seats_.size() >= 2;
    // Never more packets than there are seats holding the security.
    packetsLeft_ = split_ ? static_cast<int32_t>(seats_.size()) : 1;
}

// Example: own seat A holds 500, B 300 and C 400, and 1000 shares are to be sold. The first call
// skips A, empties B (300) and drops it from the list; the second empties C (400); the third finds
// one seat left and gives the remaining 300 to A. That uses up the three packets counted at the
// start.
std::optional<ZkSplitSellPlan::Part> ZkSplitSellPlan::next() {
    out_.reset();
    if (packetsLeft_ <= 0) return std::nullopt;
    --packetsLeft_;
    if (seats_.size() >= 2) {
        for (auto it = seats_.begin(); it != seats_.end(); ++it) {
            const std::string seat = seatOf(**it);
            const int64_t holds = (*it)->enableAmout();
            if (seat == own_ || holds <= 0) continue;
            if (holds >= remaining_) return take(seat, true, remaining_);
            // A seat that gives all it holds has nothing more for a later part.
            seats_.erase(it);
            return take(seat, true, holds);
        }
    }
    // One seat left, or none but the account's own holds any: the rest goes to the account's
    // own seat, unnamed unless every part names its seat: then the seat that holds the rest, the
    // account's own when it holds any.
    std::string seat = own_;
    if (namesSeatOfEveryPart_) {
        const auto holding = [](const auto& s) { return s->enableAmout() > 0; };
        const bool ownHolds = std::any_of(seats_.begin(), seats_.end(), [&](const auto& s) {
            return seatOf(*s) == own_ && holding(s);
        });
        if (!ownHolds) {
            auto other = std::find_if(seats_.begin(), seats_.end(), holding);
            if (other != seats_.end()) seat = seatOf(**other);
        }
    }
    return take(seat, namesSeatOfEveryPart_ && !seat.empty(), remaining_);
}

// The shares leave remaining_ as the part is handed out, before the counter has answered; endText
// adds them back for a part that could not be sent.
ZkSplitSellPlan::Part ZkSplitSellPlan::take(std::string seat, bool namesSeat, int64_t shares) {
    Part part{std::move(seat), namesSeat, shares};
    remaining_ -= shares;
    resultLines_.push_back("席位号：" + part.seat + "\n卖出数量:" + part.amountText());
    out_ = part;
    return part;
}

// A part taken without a number is still kept in placed_, so that placedAny() and notice() count
// it, while numbers_ holds real numbers only.
void ZkSplitSellPlan::placed(const std::string& entrustNo) {
    if (out_) placed_.push_back({*out_, entrustNo});
    out_.reset();
    if (!entrustNo.empty()) numbers_.push_back(entrustNo);
    lastNumber_ = entrustNo;
}

std::string ZkSplitSellPlan::numbersText() const {
    std::string text;
    for (const std::string& number : numbers_) text += number + " ";
    return text;
}

std::string ZkSplitSellPlan::notice(const std::string& order) const {
    if (!split_) return order;
    std::string text = order;
    for (const Placed& placed : placed_)
        text += "\n已委托: 席位号" + placed.part.seat + " " + std::to_string(placed.part.shares) +
                "股" + (placed.entrustNo.empty() ? std::string() : " 委托编号" + placed.entrustNo);
    if (out_) text += "\n本笔: 席位号" + out_->seat + " " + std::to_string(out_->shares) + "股";
    return text + sharesLine(remaining_);
}

// Example: of 1000 shares 300 are placed and a part of 400 is out, so remaining_ is 300. A refusal
// reports 300 unsent, a part that could not be sent reports 700.
std::string ZkSplitSellPlan::endText(const zkorder::Outcome& outcome,
                                     const zkorder::Texts& texts) const {
    const std::string numbers = numbersText();
    const std::string placedLine =
        numbers_.empty() ? std::string() : "\n已提交的委托编号：" + numbers;
    // The part out went unless it could not be sent.
    const int64_t unsent =
        remaining_ + (outcome.end == zkorder::End::NotSent && out_ ? out_->shares : 0);
    switch (outcome.end) {
        case zkorder::End::Accepted: {
            std::string text = numbers_.empty() || lastNumber_.empty()
                                   ? std::string(texts.submitted)
                                   : texts.submittedNo + numbers;
            if (remaining_ > 0) text += "\n未能委托的数量：" + sharesText(remaining_);
            return text;
        }
        case zkorder::End::Refused:
            return (resultLines_.empty() ? outcome.info
                                         : resultLines_.back() + "," + outcome.info) +
                   placedLine + sharesLine(unsent);
        case zkorder::End::NotSent:
            return (numbers_.empty() ? outcome.info
                                     : "委托未能全部发出，已提交的委托编号：" + numbers) +
                   sharesLine(unsent);
        case zkorder::End::SessionEnded:
            return texts.sessionEnded + placedLine + sharesLine(unsent);
        case zkorder::End::Unknown:
            break;
    }
    return {};
}

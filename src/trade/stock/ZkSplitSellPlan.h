#pragma once

// The plan of a sell over the trading seats that hold the security: the part each packet sells
// (its seat and shares), the parts the counter took, and what the user is told of them. The other
// seats go first, in the order of the positions answer, each for what it holds up to what is
// left; once no other seat serves, the rest goes in one last part to the account's own seat. A
// sell over two seats or more is split: its end is told of all its parts at once. Main thread
// only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "trade/frame/ZkOrderOutcome.h"

class ZkStockAccountModel;

class ZkSplitSellPlan {
public:
    // One packet of the sell.
    struct Part {
        std::string seat;        // the seat it sells from, as the user reads it
        bool namesSeat = false;  // whether the packet carries the seat (seat_no)
        int64_t shares = 0;
        // The entrust_amount column: whole shares with two decimals, exactly.
        std::string amountText() const;
    };

    ZkSplitSellPlan() = default;
    // The seats of the positions answer, the shares to sell, the account's own seat, and whether
    // the last part names the seat that holds its shares too.
    ZkSplitSellPlan(std::vector<std::shared_ptr<ZkStockAccountModel>> seats, int64_t shares,
                    std::string ownSeat, bool namesSeatOfEveryPart);

    // Whether the sell goes in a part per seat.
    bool split() const { return split_; }
    // The part to send next, which is then the part out; none once nothing is left to send or
    // every seat has had its packet.
    std::optional<Part> next();
    // The counter took the part out, under its number (empty when it gave none).
    void placed(const std::string& entrustNo);
    // Whether another part goes after the last one taken.
    bool goesOn() const { return remaining_ > 0 && packetsLeft_ > 0; }
    // Whether the counter took any part.
    bool placedAny() const { return !placed_.empty(); }
    // The shares not sent yet (the part out excluded).
    int64_t remaining() const { return remaining_; }
    // A line per part sent ("席位号：…\n卖出数量:…"), and the numbers the counter gave.
    const std::vector<std::string>& resultLines() const { return resultLines_; }
    const std::vector<std::string>& entrustNumbers() const { return numbers_; }

    // What a notice names the sell by: the order, and for a split its parts placed, the part out
    // and the shares never sent.
    std::string notice(const std::string& order) const;
    // What the user is told at the end of a split, in the business's words: the parts placed and
    // the shares not sent with every end; the end's own text (the counter's refusal, the
    // network's words) leads. Not for an end of unknown outcome, which the notice names.
    std::string endText(const zkorder::Outcome& outcome, const zkorder::Texts& texts) const;

private:
    struct Placed {
        Part part;
        std::string entrustNo;
    };
    // The numbers, each followed by a space.
    std::string numbersText() const;
    Part take(std::string seat, bool namesSeat, int64_t shares);

    std::vector<std::shared_ptr<ZkStockAccountModel>> seats_;
    std::string own_;
    bool namesSeatOfEveryPart_ = false;
    bool split_ = false;
    int64_t remaining_ = 0;
    int32_t packetsLeft_ = 0;
    std::optional<Part> out_;
    std::vector<Placed> placed_;
    std::string lastNumber_;
    std::vector<std::string> resultLines_;
    std::vector<std::string> numbers_;
};

#pragma once

// How the bank pages read a transfer that the counter answered. Main thread only.

#include <memory>
#include <string>

#include "config/ZkConfigration.h"
#include "trade/frame/ZkOrderOutcome.h"

namespace zkbank {

// The answer of an accepted transfer, read by the counter's own packet, once the trade frames
// are told that the money moved. A refusal, in the outcome or in the answer's own columns, shows
// the counter's text and gives none.
template <class Transfer>
std::shared_ptr<Transfer> acceptedTransfer(const zkorder::Outcome& outcome) {
    auto answer = Transfer::initWithEvent(*outcome.answer);
    if (outcome.end == zkorder::End::Refused || answer->getErrorNO() != 0) {
        std::string info = answer->getErrorInfo();
        if (info.empty()) info = outcome.info;
        ZkConfigration::MessageBox(info.empty() ? std::string(zkorder::kTextRefused) : info);
        return nullptr;
    }
    zkorder::notifyOrderPlaced();
    return answer;
}

}  // namespace zkbank

#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkListener.h"
#include "platform/base/Object.h"
#include "trade/collateral/ZkCollateralTransfer.h"

namespace zkcollateral {

// Every data row of an answer, with its failure: the envelope's error (a time-out too) or an
// error_no in the body that is anything but empty or zero.
struct Rows {
    int32_t errorNo = 0;
    std::string errorInfo;
    std::vector<std::map<std::string, std::string>> rows;

    bool failed() const { return errorNo != 0; }
    // The first row with the failure; an empty row when there is none.
    Answer first() const;
};
Rows rowsOfEvent(const ZkNetEvent& event);
// The same with the first row only.
Answer answerOfEvent(const ZkNetEvent& event);

// A request still unanswered: the event id its answer will carry and the member that takes it.
template <class Owner>
struct AwaitedAnswer {
    std::optional<int32_t>& kept;
    void (Owner::*receive)(const std::shared_ptr<ZkNetEvent>& event);
};
// Hands the answer to the first awaited request it answers, which is then no longer awaited;
// false when it answers none of them.
template <class Owner>
bool handOverAnswer(Owner& owner, const std::shared_ptr<ZkNetEvent>& event,
                    std::initializer_list<AwaitedAnswer<Owner>> awaited) {
    const int32_t id = event->getEventID();
    for (const auto& request : awaited) {
        if (!request.kept || *request.kept != id) continue;
        request.kept.reset();
        (owner.*request.receive)(event);
        return true;
    }
    return false;
}

}  // namespace zkcollateral

// The transfer engine on the network: the freeze (103/711) and release (103/718) on the stock
// counter, the transfer (112/712) on the margin counter, each stamped with the credit login's
// session columns and then the engine's columns. It listens for its own answers and keeps itself
// alive while a transfer is under way, so that a page that goes away in the middle still gets its
// shares released and the customer still hears how the transfer ended. A release kept because the
// trade session ended waits in the trade session for the next login of the ordinary account, so
// that neither the page nor this service has to outlive it; it then goes once, with that login's
// columns, and its end is told by a notice that names the transfer (it is lost when the client
// quits before that login). Main thread only.
class ZkCollateralTransferService : public pf::Object, public ZkNetworkListener {
public:
    using Report = zkcollateral::TransferEngine::Report;

    static std::shared_ptr<ZkCollateralTransferService> create(Report report);

    // Starts the transfer; false while one is under way or when the first request cannot go.
    bool start(const zkcollateral::TransferOrder& order, bool freezeFirst);
    // Leaves the release with the trade session until the next login of its ordinary account.
    static void releaseAfterNextLogin(const zkcollateral::KeptRelease& kept);
    // Sends a kept release now, its order carrying the login to send it with, and tells its end
    // by a notice; false while a transfer is under way or when it could not go (which is told).
    bool startRelease(const zkcollateral::KeptRelease& kept);
    // The page is gone: nothing is reported to it any more, frozen shares are still released, and
    // the outcome is told in a notice of its own (an accepted transfer tells the trade frames too).
    void abandon();
    bool busy() const { return engine_ && engine_->busy(); }
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // The server's own time-out of a transfer and an ended session come here too: the service
    // tells how its transfer ended.
    bool tellsOrderOutcome() const override { return true; }

    const zkcollateral::TransferEngine& engine() const { return *engine_; }

private:
    ZkCollateralTransferService() = default;
    std::shared_ptr<ZkCollateralTransferService> self() {
        return std::static_pointer_cast<ZkCollateralTransferService>(shared_from_this());
    }
    std::optional<int32_t> send(zkcollateral::TransferEngine::Request request,
                                const zkcollateral::Columns& columns);
    // From here on each end is told by a notice that the transfer's title leads.
    void tellByNotice();

    std::unique_ptr<zkcollateral::TransferEngine> engine_;
    Report report_;
    // What a notice names the transfer by once its page is gone.
    std::string title_;
    std::shared_ptr<ZkCollateralTransferService> self_;
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ZkNetEvent;

// The two board agreement signings that follow "确认" on the agreement panel: the delisting
// board (function 262, sender id 1011) and the risk-warning board (function 264, sender id 1012)
// on the stock counter, and how their answers are read. An order held for an agreement goes out
// only when judge says the agreement was signed. Main thread only.
class ZkAgreementSigning {
public:
    static constexpr int32_t kSenderDelisting = 1011;
    static constexpr int32_t kSenderRiskWarning = 1012;
    static constexpr const char* kFailedText = "签署风险协议过程中发生错误";

    // The signing of the panel's board (ZkAgreementDisplayView::kTagDelisting or
    // kTagRiskWarning; any other tag signs the delisting board), batch_info "exchange
    // type,shareholder account", with the session's login columns and the sender id.
    static std::shared_ptr<ZkNetEvent> requestWithTag(int tag, const std::string& exchangeType,
                                                      const std::string& stockAccount);
    // The sender id of a board's signing.
    static int32_t senderOfTag(int tag);

    struct Verdict {
        bool isSigned = false;
        // What to tell the user when it is not signed: the counter's error_result or
        // error_info, the envelope's text, or kFailedText.
        std::string message;
    };
    // Signed when the answer arrived (a time-out or a lost answer signs nothing), its body holds
    // a row, its error_no reports no failure and its error_code is empty or "0".
    static Verdict judge(const ZkNetEvent& answer);
};

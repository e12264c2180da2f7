#pragma once

#include <optional>
#include <string>

#include "platform/base/Object.h"

// The customer's fund risk record as the counter last answered it; every field is empty until
// an answer fills it.
class ZkFundRiskModel : public pf::Object {
public:
    using Text = std::optional<std::string>;

    const Text& clientRisklevel() const { return clientRisklevel_; }
    void setClientRisklevel(Text v) { clientRisklevel_ = std::move(v); }
    const Text& clientRisklevelName() const { return clientRisklevelName_; }
    void setClientRisklevelName(Text v) { clientRisklevelName_ = std::move(v); }
    const Text& validDate() const { return validDate_; }
    void setValidDate(Text v) { validDate_ = std::move(v); }
    const Text& validFlag() const { return validFlag_; }
    void setValidFlag(Text v) { validFlag_ = std::move(v); }
    const Text& opStatus() const { return opStatus_; }
    void setOpStatus(Text v) { opStatus_ = std::move(v); }

private:
    Text clientRisklevel_;
    Text clientRisklevelName_;
    Text validDate_;
    Text validFlag_;
    Text opStatus_;
};

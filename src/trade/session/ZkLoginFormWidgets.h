#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

namespace pf {
class Label;
class Button;
}  // namespace pf

// One entry of the login form's account-type picker: the name shown and the content and type
// codes the login request carries.
class ZkAccountTypeItem : public pf::Object {
public:
    static std::shared_ptr<ZkAccountTypeItem> init() {
        return std::make_shared<ZkAccountTypeItem>();
    }
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    const std::string& content() const { return content_; }
    void setContent(std::string v) { content_ = std::move(v); }
    const std::string& type() const { return type_; }
    void setType(std::string v) { type_ = std::move(v); }

private:
    std::string name_;
    std::string content_;
    std::string type_;
};

// The local check code of the login form: four different digits.
class ZkValidateCodeWidgets : public pf::Object {
public:
    ZkValidateCodeWidgets();
    static std::shared_ptr<ZkValidateCodeWidgets> init() {
        return std::make_shared<ZkValidateCodeWidgets>();
    }

    // A new code of four different digits; seeded by the whole second, so two codes drawn
    // within one second are equal.
    std::string randomValidateCode();
    // A clear label with the code in the system font of `size`.
    static std::shared_ptr<pf::Label> getValidateCode_frame_fontSize(const std::string& code,
                                                                     const pf::Rect& frame,
                                                                     double size);
    bool _isPicked(int digit) const;
    int _getUniqueRandom();

    const std::vector<std::string>& validateWords() const { return validateWords_; }

private:
    std::vector<std::string> validateWords_;
    std::vector<int> randomNum_;
};

// A bar with the logged-in account and the time of its previous login.
class ZkTradeSubTitleWidgets : public pf::View {
public:
    explicit ZkTradeSubTitleWidgets(const pf::Rect& frame);
    static std::shared_ptr<ZkTradeSubTitleWidgets> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTradeSubTitleWidgets"; }

    // Shows both when both are given; otherwise changes nothing.
    void setLoginAccountInfo_lastLogin(const std::optional<std::string>& account,
                                       const std::optional<std::string>& lastLogin);
    void resetStatus();

    const std::shared_ptr<pf::Label>& accountlabel() const { return accountlabel_; }
    const std::shared_ptr<pf::Label>& timelabel() const { return timelabel_; }
    const std::shared_ptr<pf::Button>& changedAccountBtn() const { return changedAccountBtn_; }

private:
    void build();

    std::shared_ptr<pf::Label> accountlabel_;
    std::shared_ptr<pf::Label> timelabel_;
    std::shared_ptr<pf::Button> changedAccountBtn_;
};

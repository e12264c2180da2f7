// The password pages after a login through the form, against the simulator's counters: the
// fields typed as the user does, the alert a change brings, the change requests sent and the
// passwords the counter then holds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "trade/session/CounterPasswords.h"
#include "trade/session/TradeLoginFixture.h"

namespace zktest {

class PasswordPageFixture : public zktradelogintest::TradeLoginFixture {
protected:
    // Types the text into the field as the user does; an empty text is not typed at all.
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        if (text.empty()) return;
        driver->tap(field);
        driver->typeText(text);
    }
    // The alert once it is up, as told, and the alert closed; "<none>" when none comes.
    std::string answerShown(const std::function<std::string(const pf::AlertView&)>& told) {
        if (!pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; })) return "<none>";
        std::string answer = told(*pf::AlertView::visibleAlert());
        pf::pressAlertButton(*driver, 0);
        driver->runUntilIdle();
        return answer;
    }
    // The password changes (function 201) the sub-system was asked for.
    size_t changeRequests(int32_t subSystem = 103) {
        const std::string prefix = std::to_string(subSystem) + "/201 ";
        size_t n = 0;
        for (const auto& line : requests.all()) n += line.find(prefix) != std::string::npos;
        return n;
    }
    // Whether the simulator's account now has that password of the kind (0 fund, 1 trade,
    // 2 communication).
    bool simHas(const std::string& account, int kind, const std::string& password) {
        return counterHasPassword(*server, account, kind, password);
    }
};

}  // namespace zktest

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

// One choice of a questionnaire question; in the level choice its score holds the level code.
class ZkTradeAnswer : public pf::Object {
public:
    std::string text;
    bool checked = false;
    std::string score;
    std::string choiceID;
};

// One question of a questionnaire with its choices in the counter's order.
class ZkTradeQuestion : public pf::Object {
public:
    ZkTradeQuestion() { answers_.reserve(5); }

    std::string questionNO;
    std::string text;
    bool multiChecked = false;
    // The fund questionnaire's remark of the question.
    std::string remark;

    std::vector<std::shared_ptr<ZkTradeAnswer>>& answers() { return answers_; }
    const std::vector<std::shared_ptr<ZkTradeAnswer>>& answers() const { return answers_; }

private:
    std::vector<std::shared_ptr<ZkTradeAnswer>> answers_;
};

// The fund questionnaire's records: the same fields, every question single-choice.
using ZkFundTradeQuestion = ZkTradeQuestion;
using ZkFundTradeAnswer = ZkTradeAnswer;

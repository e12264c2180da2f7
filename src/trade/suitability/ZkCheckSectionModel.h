#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

// One option of a check table's section.
class ZkCheckOptionModel : public pf::Object {
public:
    static std::shared_ptr<ZkCheckOptionModel> optionWithTitle_value(std::string title,
                                                                     std::string value) {
        auto option = std::make_shared<ZkCheckOptionModel>();
        option->title_ = std::move(title);
        option->value_ = std::move(value);
        return option;
    }
    const std::string& title() const { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }
    const std::string& value() const { return value_; }
    void setValue(std::string v) { value_ = std::move(v); }
    bool checked() const { return checked_; }
    void setChecked(bool v) { checked_ = v; }
    std::string description() const { return title_; }

private:
    std::string title_;
    std::string value_;
    bool checked_ = false;
};

// A section of a check table: single choice, or combined (several options at once).
class ZkCheckSectionModel : public pf::Object {
public:
    ZkCheckSectionModel() { checkOptions_.reserve(3); }

    // The title with the kind of choice: "%@(多选)" or "%@(单选)".
    std::string title() const { return title_ + (bComboCheck_ ? "(多选)" : "(单选)"); }
    void setTitle(std::string v) { title_ = std::move(v); }
    std::vector<std::shared_ptr<ZkCheckOptionModel>>& checkOptions() { return checkOptions_; }
    bool bComboCheck() const { return bComboCheck_; }
    void setBComboCheck(bool v) { bComboCheck_ = v; }
    // Combined: the option flips; single: only the option is checked.
    void checkOptionAtIndex(size_t index) {
        if (bComboCheck_) {
            if (index < checkOptions_.size())
                checkOptions_[index]->setChecked(!checkOptions_[index]->checked());
            return;
        }
        for (size_t i = 0; i < checkOptions_.size(); ++i) checkOptions_[i]->setChecked(i == index);
    }

private:
    std::string title_;
    std::vector<std::shared_ptr<ZkCheckOptionModel>> checkOptions_;
    bool bComboCheck_ = false;
};

/*
 * Holds one product of the repurchase list for the entrust page, which fills an object per answer
 * row and reads it back when that product is chosen. Texts start empty, numbers at 0 and flags at
 * false, so a freshly made object can stand for "no product" when the page clears its display.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Object.h"

// One quoted repurchase product as the product list gives it: a plain record of texts, its
// renewal state (0 to 3) and whether an end date may be picked.
class ZkBjhgCodeModel : public pf::Object {
public:
// Pastes an underscore to the getter's name to find the field, so a new text needs both a line
// here and a member named like the getter plus "_".
#define ZK_BJHG_TEXT_(getter, setter)   \
    const std::string& getter() const { \
        return getter##_;               \
    }                                   \
    void setter(std::string v) {        \
        getter##_ = std::move(v);       \
    }
    ZK_BJHG_TEXT_(code, setCode)
    ZK_BJHG_TEXT_(name, setName)
    ZK_BJHG_TEXT_(exchangeType, setExchangeType)
    ZK_BJHG_TEXT_(apptermDay, setApptermDay)
    ZK_BJHG_TEXT_(expireYearRate, setExpireYearRate)
    ZK_BJHG_TEXT_(preendYearRate, setPreendYearRate)
    ZK_BJHG_TEXT_(bondTerm, setBondTerm)
    ZK_BJHG_TEXT_(initDate, setInitDate)
    ZK_BJHG_TEXT_(lowBalance, setLowBalance)
    ZK_BJHG_TEXT_(highBalance, setHighBalance)
    ZK_BJHG_TEXT_(buyUnit, setBuyUnit)
    ZK_BJHG_TEXT_(positionStr, setPositionStr)
    ZK_BJHG_TEXT_(postponeName, setPostponeName)
    ZK_BJHG_TEXT_(enableQuota, setEnableQuota)
    ZK_BJHG_TEXT_(usedQuota, setUsedQuota)
    ZK_BJHG_TEXT_(maxQuota, setMaxQuota)
    ZK_BJHG_TEXT_(bondAvlAmt, setBondAvlAmt)
    ZK_BJHG_TEXT_(lastContract, setLastContract)
    ZK_BJHG_TEXT_(bondBrkUnfrz, setBondBrkUnfrz)
    ZK_BJHG_TEXT_(bondDayAmt, setBondDayAmt)
    ZK_BJHG_TEXT_(remark, setRemark)
#undef ZK_BJHG_TEXT_
    int32_t posteponeFlag() const {
        // The entrust page offers the renewal switch for 1 and 3, with 3 starting switched on; 2
        // means renewal is fixed on and 0 fixed off.
        return posteponeFlag_;
    }
    // Only 0 to 3 are renewal states; anything else reads as 0.
    void setPosteponeFlag(int32_t v) {
        posteponeFlag_ = v >= 0 && v <= 3 ? v : 0;
    }
    bool apptermDateFlag() const {
        return apptermDateFlag_;
    }
    void setApptermDateFlag(bool v) {
        apptermDateFlag_ = v;
    }
    // Decides, once renewal is on, whether the page shows a date field or uses its fixed end date.
    bool endDateFlag() const {
        return endDateFlag_;
    }
    void setEndDateFlag(bool v) {
        endDateFlag_ = v;
    }
    // Row of the product in the answer, counted from 0 without the header. 0 is also the default,
    // so it does not tell a set index from an unset one.
    int32_t searchIndex() const {
        return searchIndex_;
    }
    void setSearchIndex(int32_t v) {
        searchIndex_ = v;
    }

private:
    std::string code_, name_, exchangeType_, apptermDay_, expireYearRate_, preendYearRate_,
        bondTerm_, initDate_, lowBalance_, highBalance_, buyUnit_, positionStr_, postponeName_,
        enableQuota_, usedQuota_, maxQuota_, bondAvlAmt_, lastContract_, bondBrkUnfrz_, bondDayAmt_,
        remark_;
    int32_t posteponeFlag_ = 0;
    bool apptermDateFlag_ = false;
    bool endDateFlag_ = false;
    int32_t searchIndex_ = 0;
};

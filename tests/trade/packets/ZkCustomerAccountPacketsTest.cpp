/*
 * Holds three packet classes to written-out tables of setters, getters and column names, one block
 * per class. Each block aliases its class as P, so the same &P:: spelling serves in each table,
 * and hands the class name, its numbers, the request pairs and the answer pairs to checkClass. The
 * methods are passed as member pointers, so renaming or removing one stops the build here, while
 * the column names are plain text and a wrong one can show up only when the test runs. The blocks
 * share no packet object, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "CounterPacketCheck.h"
#include "trade/packets/ZkCustomerAccountPackets.h"

namespace {

using zktest::checkClass;
using zktest::kLogin;
using zktest::kLoginButParams;
using zktest::kNoRun;
using zktest::kSafety;

// Every class: its function, its request columns (with the shared runs it has) and the answer
// columns its getters read.
TEST(ZkCustomerAccountPacketsTest, EveryClassAgainstItsColumnTable) {
    {
        using P = ZkUserInfoQuery;
        // kNoRun marks a class without a shared column run, so login columns such as fund_account
        // and op_station stand in the table one by one. The names follow a pattern: drop set or
        // get, start a new word at each capital and join the words in lower case. getEMail thus
        // goes with e_mail, and getIdBegindate with id_begindate, with no underscore before date.
        // branch_no is in both lists because it is sent and also read back. Change a pair as a
        // unit: a getter placed beside its neighbour's column still compiles, since the text says
        // nothing to the compiler.
        checkClass<P, kNoRun>("ZkUserInfoQuery", 103, 415,
                              {{&P::setBranchNo, "branch_no"},
                               {&P::setFundAccount, "fund_account"},
                               {&P::setMacAddr, "mac_addr"},
                               {&P::setOpEntrustWay, "op_entrust_way"},
                               {&P::setOpStation, "op_station"},
                               {&P::setPassword, "password"}},
                              {{&P::getAccountData, "account_data"},
                               {&P::getAccountDataName, "account_data_name"},
                               {&P::getAddress, "address"},
                               {&P::getBeeppager, "beeppager"},
                               {&P::getBirthday, "birthday"},
                               {&P::getBranchNo, "branch_no"},
                               {&P::getClientGroup, "client_group"},
                               {&P::getClientName, "client_name"},
                               {&P::getClientSex, "client_sex"},
                               {&P::getEMail, "e_mail"},
                               {&P::getErrorNo, "error_no"},
                               {&P::getFax, "fax"},
                               {&P::getFundCard, "fund_card"},
                               {&P::getGroupName, "group_name"},
                               {&P::getHomeTel, "home_tel"},
                               {&P::getIdAddress, "id_address"},
                               {&P::getIdBegindate, "id_begindate"},
                               {&P::getIdKind, "id_kind"},
                               {&P::getIdNo, "id_no"},
                               {&P::getIdStatus, "id_status"},
                               {&P::getIdTerm, "id_term"},
                               {&P::getLastName, "last_name"},
                               {&P::getMailName, "mail_name"},
                               {&P::getMobiletelephone, "mobiletelephone"},
                               {&P::getOrganName, "organ_name"},
                               {&P::getOrganProp, "organ_prop"},
                               {&P::getPhonecode, "phonecode"},
                               {&P::getProfitFlag, "profit_flag"},
                               {&P::getRiskInfo, "risk_info"},
                               {&P::getRiskName, "risk_name"},
                               {&P::getTermFlag, "term_flag"},
                               {&P::getZipcode, "zipcode"}});
    }
    {
        using P = ZkFundPeripheryOpenAccount;
        // The longest table of the three, with 64 setters against four getters. Some columns
        // differ by a few letters, so keep each beside its own setter: deli_flag and deliver_flag,
        // corporate_idkind and corporate_kind, of_bfare_kind, of_dfare_kind and of_ffare_kind. The
        // request has shstock_account and szstock_account but no plain stock_account, which
        // belongs to the answer together with trans_account and serial_no. Setters are in
        // alphabetical order without regard to case, which is why setEMail follows setEduLevel and
        // setOpEntrustWay follows setOpenDate; keeping that order makes a missing or doubled entry
        // easy to spot.
        checkClass<P, kNoRun>("ZkFundPeripheryOpenAccount", 103, 7421,
                              {{&P::setActionIn, "action_in"},
                               {&P::setAddress, "address"},
                               {&P::setAgencyNo, "agency_no"},
                               {&P::setAutoBuy, "auto_buy"},
                               {&P::setBeeppager, "beeppager"},
                               {&P::setBenefitType, "benefit_type"},
                               {&P::setBirthday, "birthday"},
                               {&P::setBranchNo, "branch_no"},
                               {&P::setChildflag, "childflag"},
                               {&P::setChildid, "childid"},
                               {&P::setCityNo, "city_no"},
                               {&P::setClearagenCode, "clearagen_code"},
                               {&P::setClientId, "client_id"},
                               {&P::setClientName, "client_name"},
                               {&P::setClientType, "client_type"},
                               {&P::setContact, "contact"},
                               {&P::setContactMobile, "contact_mobile"},
                               {&P::setContactPageno, "contact_pageno"},
                               {&P::setContidno, "contidno"},
                               {&P::setContidtype, "contidtype"},
                               {&P::setCorporateIdkind, "corporate_idkind"},
                               {&P::setCorporateIdno, "corporate_idno"},
                               {&P::setCorporateKind, "corporate_kind"},
                               {&P::setCorporateName, "corporate_name"},
                               {&P::setDeliFlag, "deli_flag"},
                               {&P::setDeliverFlag, "deliver_flag"},
                               {&P::setEduLevel, "edu_level"},
                               {&P::setEMail, "e_mail"},
                               {&P::setFax, "fax"},
                               {&P::setFlendDate, "flend_date"},
                               {&P::setFundAccount, "fund_account"},
                               {&P::setFundCompany, "fund_company"},
                               {&P::setHolderRights, "holder_rights"},
                               {&P::setHolderStatus, "holder_status"},
                               {&P::setHomeTel, "home_tel"},
                               {&P::setIdKind, "id_kind"},
                               {&P::setIdNo, "id_no"},
                               {&P::setIncome, "income"},
                               {&P::setMacAddr, "mac_addr"},
                               {&P::setMailWay, "mail_way"},
                               {&P::setMobiletelephone, "mobiletelephone"},
                               {&P::setMoneyType, "money_type"},
                               {&P::setMultiaccoFlag, "multiacco_flag"},
                               {&P::setNetNo, "net_no"},
                               {&P::setOfBfareKind, "of_bfare_kind"},
                               {&P::setOfDfareKind, "of_dfare_kind"},
                               {&P::setOfFfareKind, "of_ffare_kind"},
                               {&P::setOfficeTel, "office_tel"},
                               {&P::setOpenDate, "open_date"},
                               {&P::setOpEntrustWay, "op_entrust_way"},
                               {&P::setOpStation, "op_station"},
                               {&P::setPassword, "password"},
                               {&P::setPhonecode, "phonecode"},
                               {&P::setRegisterFlag, "register_flag"},
                               {&P::setRemark, "remark"},
                               {&P::setSecretNo, "secret_no"},
                               {&P::setSex, "sex"},
                               {&P::setShstockAccount, "shstock_account"},
                               {&P::setStatementflag, "statementflag"},
                               {&P::setSzstockAccount, "szstock_account"},
                               {&P::setTaNo, "ta_no"},
                               {&P::setVocation, "vocation"},
                               {&P::setWarrantId, "warrant_id"},
                               {&P::setZipcode, "zipcode"}},
                              {{&P::getErrorNo, "error_no"},
                               {&P::getSerialNo, "serial_no"},
                               {&P::getStockAccount, "stock_account"},
                               {&P::getTransAccount, "trans_account"}});
    }
    {
        using P = ZkCustomerAddAuthority;
        // The request is the six columns of the ZkUserInfoQuery table plus client_rights, again
        // written out because the class has no shared run. error_no is the one answer column, so a
        // caller of these getters learns the outcome and nothing more. The template receives
        // pointers just for the methods named here, so a setter or getter added to the class later
        // is not picked up by itself and needs its own pair in the matching list.
        checkClass<P, kNoRun>("ZkCustomerAddAuthority", 103, 207,
                              {{&P::setBranchNo, "branch_no"},
                               {&P::setClientRights, "client_rights"},
                               {&P::setFundAccount, "fund_account"},
                               {&P::setMacAddr, "mac_addr"},
                               {&P::setOpEntrustWay, "op_entrust_way"},
                               {&P::setOpStation, "op_station"},
                               {&P::setPassword, "password"}},
                              {{&P::getErrorNo, "error_no"}});
    }
}

}  // namespace

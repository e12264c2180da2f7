#pragma once

// The access-service packets that carry the user's own data: registration, server parameters,
// the saved stock list and action records. Two pairs share a function id (227 and 226) and differ
// only in their columns; both of each pair are in use.

#include <memory>
#include <string>
#include <vector>

#include "net/ZkOrvoCommBiz.h"

// The column "l_action_in" says what is asked: 1 an SMS code, 2 a login or activation, 3 the
// registration state.
class ZkOrvoRegOrActivePacket : public ZkOrvoCommBiz {
    ZK_PACKET_ON_DEMAND(ZkOrvoRegOrActivePacket, ZkOrvoCommBiz, 210)
    ZK_SET_T(setCustomer, "c_customer")
    ZK_SET_L(setActionIn, "l_action_in")
    ZK_SET_T(setClientVersion, "vc_client_version")
    ZK_SET_T(setContent, "vc_content")
    ZK_SET_T(setImei, "vc_imei")
    ZK_SET_T(setIsmi, "vc_imsi")
    ZK_SET_T(setPwd, "vc_pwd")
    ZK_SET_T(setVersion, "vc_version")
    ZK_SET_T(setCertificate, "vc_certificate")
    ZK_SET_T(setCipherkey, "vc_cipherkey")
    ZK_SET_T(setMobileTel, "vc_mobile_tel")
    ZK_SET_T(setRemark, "vc_remark")

    ZK_GET_T(getCertificate, "vc_certificate")
    ZK_GET_T(getCipherkey, "vc_cipherkey")
    ZK_GET_T(getMobileTel, "vc_mobile_tel")
    ZK_GET_T(getRemark, "vc_remark")
    ZK_GET_T(getNotice, "notice")
    ZK_GET_L(getErrorNo, "error_no")
};

// Each answer row is one server parameter.
class ZkOrvoParamUpdatePacket : public ZkOrvoCommBiz {
    ZK_PACKET_ON_DEMAND(ZkOrvoParamUpdatePacket, ZkOrvoCommBiz, 300)
    ZK_SET_T(setClientAppVersion, "clientAppVersion")
    ZK_SET_T(setClientReqVersion, "clientReqVersion")
    ZK_SET_T(setClientSysVersion, "clientSysVersion")
    ZK_SET_L(setClientType, "clientType")
    ZK_SET_L(setClientVersion, "clientVersion")
    ZK_SET_L(setGroup, "group")
    ZK_SET_T(setMarketType, "marketType")

    ZK_GET_L(getGroup, "group")
    ZK_GET_T(getMarketType, "marketType")
    ZK_GET_T(getDateType, "dataType")
    ZK_GET_T(getEnable, "enable")
    ZK_GET_T(getKey, "key")
    ZK_GET_T(getShowName, "showName")
    ZK_GET_T(getType, "type")
    ZK_GET_T(getValue, "value")
};

// The home page's download of the saved stocks.
class ZkOptionalStockDown : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOptionalStockDown, ZkOrvoCommBiz, 227, {"vc_customer_no", zkcol::T})
    ZK_SET_T(setCustomerNO, "vc_customer_no")

    ZK_GET_T(getCustomerNO, "vc_customer_no")
    ZK_GET_T(getCode, "vc_code")
    ZK_GET_T(getExchangeType, "vc_exchange_type")
    ZK_GET_T(getcodeSort, "vc_code_sort")
    ZK_GET_I(getTotalCount, "l_total_count")
};

// The my-stocks page's download of the saved stocks.
class ZkOrvoDownloadMyStockPacket : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOrvoDownloadMyStockPacket, ZkOrvoCommBiz, 227,
                       {"vc_customer_type", zkcol::T}, {"vc_customer_no", zkcol::T})
    ZK_SET_T(setCustomerType, "vc_customer_type")
    ZK_SET_T(setCustomerNo, "vc_customer_no")

    ZK_GET_T(getCustomerNo, "vc_customer_no")
    ZK_GET_T(getCode, "vc_code")
    ZK_GET_T(getExchangeType, "vc_exchange_type")
    ZK_GET_T(getCodeSort, "vc_code_sort")
    ZK_GET_L(getTotalCount, "l_total_count")
    ZK_GET_L(getErrorNo, "error_no")
};

// The home page's upload of the saved stocks: pairs of code and market are collected first and
// written as one "vc_code" text ("market-code,market-code") when the packet is packed.
class ZkOptionalStockUpload : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOptionalStockUpload, ZkOrvoCommBiz, 226, {"vc_customer_no", zkcol::T},
                       {"vc_code", zkcol::T})
    ZK_SET_T(setCustomerNO, "vc_customer_no")
    ZK_SET_T(setUpoadCodes, "vc_code")

    void addStockCode_andMarketType(const std::string& code, const std::string& market);
    void addStockCode(const std::string& code) { stockcodes.push_back(code); }
    void addstockMartet(const std::string& market) { stockmarkets.push_back(market); }

    std::shared_ptr<ZkByteData> pack() override;

private:
    std::vector<std::string> stockcodes = withRoomFor3();
    std::vector<std::string> stockmarkets = withRoomFor3();

    static std::vector<std::string> withRoomFor3() {
        std::vector<std::string> list;
        list.reserve(3);
        return list;
    }
};

// The my-stocks page's upload; the page builds "vc_code" itself.
class ZkOrvoUploadMyStockPacket : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOrvoUploadMyStockPacket, ZkOrvoCommBiz, 226, {"vc_customer_no", zkcol::T},
                       {"vc_customer_type", zkcol::T}, {"vc_code", zkcol::T})
    ZK_SET_T(setCustomerNo, "vc_customer_no")
    ZK_SET_T(setCustomerType, "vc_customer_type")
    ZK_SET_T(setCode, "vc_code")

    ZK_GET_L(getErrorNo, "error_no")
};

// The record of one user action; sent without a listener, its answer is never read.
class ZkOrvoOPRecord : public ZkOrvoCommBiz {
    ZK_PACKET_ON_DEMAND(ZkOrvoOPRecord, ZkOrvoCommBiz, 229)
    ZK_SET_L(setActionIn, "l_action_in")
    ZK_SET_T(setAccount, "vc_account")
    ZK_SET_T(setClientType, "vc_client_type")
    ZK_SET_T(setClientVersion, "vc_client_version")
    ZK_SET_T(setConnTime, "vc_conn_time")
    ZK_SET_T(setLocus, "vc_locus")
    ZK_SET_T(setMobileTel, "vc_mobile_tel")
    ZK_SET_T(setOpType, "vc_op_type")
    ZK_SET_T(setStation, "vc_station")

    ZK_GET_L(getErrorNo, "error_no")
};

#pragma once

// The management service's packets: the device's activation, registration by mobile number,
// the user's data, the device token for pushed notices, the notices themselves and the login of
// an information-area account. Only the login lays its columns out up front; the others carry
// just what their senders set, in the order set. The type of "error_no" is the server's and
// differs by packet.

#include <string>

#include "net/ZkManagementPacket.h"

class ZkCustomerUserLoginPacket : public ZkManagementPacket {
    ZK_PACKET_UP_FRONT(ZkCustomerUserLoginPacket, ZkManagementPacket, 20056,
                       {"vc_machinecode", zkcol::T}, {"vc_passwords", zkcol::T},
                       {"vc_user_no", zkcol::T}, {"l_depart_no", zkcol::T})
    ZK_SET_T(setMachinecode, "vc_machinecode")
    ZK_SET_T(setPasswords, "vc_passwords")
    ZK_SET_T(setUserNo, "vc_user_no")
    ZK_SET_T(setDepartNo, "l_depart_no")

    ZK_GET_T(getDepartNo, "l_depart_no")
    ZK_GET_T(getErrorInfo, "error_info")
    ZK_GET_T(getApplicateRank, "vc_applicate_rank")
    ZK_GET_T(getClientRights, "vc_client_rights")
    ZK_GET_T(getDepartName, "vc_depart_name")
    ZK_GET_T(getGetrankconfig, "vc_getrankconfig")
    ZK_GET_T(getRankNo, "vc_rank_no")
    ZK_GET_T(getRemindInfo, "vc_remind_info")
    ZK_GET_T(getUserName, "vc_user_name")
    ZK_GET_L(getErrorNo, "error_no")
    ZK_GET_L(getDateZx, "l_date_zx")
    ZK_GET_L(getFalg, "l_falg")
    ZK_GET_L(getHqDepart, "l_hq_depart")
    ZK_GET_L(getOpenStar, "l_open_star")
    ZK_GET_L(getPass, "l_pass")
    ZK_GET_L(getVipAppliction, "l_vip_appliction")
    ZK_GET_L(getZbAppliction, "l_zb_appliction")
};

class ZkCustomerPadActivationPacket : public ZkManagementPacket {
    ZK_PACKET_ON_DEMAND(ZkCustomerPadActivationPacket, ZkManagementPacket, 51208)
    ZK_SET_T(setDeviceType, "c_device_type")
    ZK_SET_T(setClientVersion, "vc_client_version")
    ZK_SET_T(setImei, "vc_imei")
    ZK_SET_T(setImsi, "vc_imsi")
    ZK_SET_T(setVersion, "vc_version")

    ZK_GET_T(getErrorInfo, "error_info")
    ZK_GET_L(getErrorNo, "error_no")
};

class ZkCustomerPadUserInfoAccomplishPacket : public ZkManagementPacket {
    ZK_PACKET_ON_DEMAND(ZkCustomerPadUserInfoAccomplishPacket, ZkManagementPacket, 51209)
    ZK_SET_T(setDeviceType, "c_device_type")
    ZK_SET_T(setImei, "vc_imei")
    ZK_SET_T(setMobileTel, "vc_mobile_tel")
    ZK_SET_T(setSalesMobile, "vc_sales_mobile")

    ZK_GET_T(getOldcustomer, "c_oldcustomer")
    ZK_GET_T(getErrorInfo, "error_info")
    ZK_GET_L(getErrorNo, "error_no")
};

// "l_action_in": 1 asks for an SMS code, 2 logs in with it or activates, 3 queries the state.
class ZkCustomerPadValidationPacket : public ZkManagementPacket {
    ZK_PACKET_ON_DEMAND(ZkCustomerPadValidationPacket, ZkManagementPacket, 51210)
    ZK_SET_T(setDeviceType, "c_device_type")
    ZK_SET_L(setActionIn, "l_action_in")
    ZK_SET_T(setClientVersion, "vc_client_version")
    ZK_SET_T(setImei, "vc_imei")
    ZK_SET_T(setImsi, "vc_imsi")
    ZK_SET_T(setMobileTel, "vc_mobile_tel")
    ZK_SET_T(setPwd, "vc_pwd")
    ZK_SET_T(setVersion, "vc_version")

    ZK_GET_T(getOldcustomer, "c_oldcustomer")
    ZK_GET_T(getErrorInfo, "error_info")
    ZK_GET_L(getErrorNo, "error_no")
};

// The notice packets below carry every column as text, "l_action_in" and "error_no" included.
class ZkCustomerMobileMaintainPacket : public ZkManagementPacket {
    ZK_PACKET_ON_DEMAND(ZkCustomerMobileMaintainPacket, ZkManagementPacket, 52801)
    ZK_SET_T(setClientVersion, "vc_client_version")
    ZK_SET_T(setDevicetoken, "vc_devicetoken")
    ZK_SET_T(setMobileTel, "vc_mobile_tel")
    ZK_SET_T(setActionIn, "l_action_in")

    ZK_GET_T(getActionIn, "l_action_in")
    ZK_GET_T(getErrorInfo, "error_info")
    ZK_GET_T(getErrorNo, "error_no")
};

class ZkPushMessageListQuery : public ZkManagementPacket {
    ZK_PACKET_ON_DEMAND(ZkPushMessageListQuery, ZkManagementPacket, 52808)
    ZK_SET_T(setRequestNum, "l_request_num")
    ZK_SET_T(setMobileTel, "vc_mobile_tel")
    ZK_SET_T(setOptype, "c_optype")
    ZK_SET_T(setPositionStr, "vc_position_str")

    ZK_GET_T(getOptype, "c_optype")
    ZK_GET_T(getPositionStr, "vc_position_str")
    ZK_GET_T(getCreateTime, "l_create_time")
    ZK_GET_T(getSerialNo, "l_serial_no")
    ZK_GET_T(getTotalCount, "l_total_count")
    ZK_GET_T(getAbstract, "vc_abstract")
    ZK_GET_T(getExtend, "vc_extend")
    ZK_GET_T(getTitle, "vc_title")
    ZK_GET_T(getErrorInfo, "error_info")
    ZK_GET_T(getErrorNo, "error_no")
};

class ZkPushMessageContentQuery : public ZkManagementPacket {
    ZK_PACKET_ON_DEMAND(ZkPushMessageContentQuery, ZkManagementPacket, 52811)
    ZK_SET_T(setSerialNo, "l_serial_no")

    ZK_GET_T(getContent, "vc_content")
    ZK_GET_T(getErrorInfo, "error_info")
    ZK_GET_T(getErrorNo, "error_no")
};

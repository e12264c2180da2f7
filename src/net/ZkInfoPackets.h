/*
 * Gives typed, named access to the columns of five information-service tables, each class binding
 * its function id to the sub-system of ZkInfoPacket. Setters fill the request's columns and
 * getters read an answer's; where both name the same column, it is one that travels in both
 * directions. Four classes declare their request columns up front, and there each setter must name
 * a listed column and use its type. The serial-number packet instead gains its column when a
 * setter runs. A getter whose column is not in the request list has a value only once an answer
 * supplies it.
 */
#pragma once

// The information service's packets: the category tree of a service site, title lists (also the
// home page's marquee), article contents, world stock indexes and foreign-exchange quotes.

#include <string>

#include "net/ZkInfoPacket.h"

// Each answer row is one category: site, number and name.
class ZkInfoCategory : public ZkInfoPacket {
    // All five request columns are text, so numbers such as the service number are passed as
    // strings. The site and number are both written and read under the same column names, while
    // "vc_service_name" is not part of the request and comes only from an answer row. The audit
    // and query-type columns have setters but no getters.
    ZK_PACKET_UP_FRONT(ZkInfoCategory, ZkInfoPacket, 20018, {"l_service_no", zkcol::T},
                       {"vc_service_site", zkcol::T}, {"vc_audit_no", zkcol::T},
                       {"vc_audit_depart", zkcol::T}, {"c_query_type", zkcol::T})
    ZK_SET_T(setServiceNo, "l_service_no")
    ZK_SET_T(setServiceSite, "vc_service_site")
    ZK_SET_T(setAuditNo, "vc_audit_no")
    ZK_SET_T(setAuditDepart, "vc_audit_depart")
    ZK_SET_T(setQueryType, "c_query_type")

    ZK_GET_T(getServiceNo, "l_service_no")
    ZK_GET_T(getServiceSite, "vc_service_site")
    ZK_GET_T(getServiceName, "vc_service_name")
};

// The service sends every column as text, numbers included.
class ZkInfoTitle : public ZkInfoPacket {
    // Two request columns hold a service number: setLServiceNO writes "l_service_no" and
    // setVCServiceNO writes "vc_service_no", while getServiceNO reads only the former. The
    // request's "vc_codes" and the answer's "vc_code" are likewise different columns, so what
    // setCodes wrote cannot be read with getCode. setBeginData and setEndData fill the date
    // columns, and the caller formats those dates as text itself.
    ZK_PACKET_UP_FRONT(ZkInfoTitle, ZkInfoPacket, 20526, {"c_query_type", zkcol::T},
                       {"l_serial_no", zkcol::T}, {"l_service_no", zkcol::T},
                       {"vc_service_no", zkcol::T}, {"vc_codes", zkcol::T},
                       {"l_begin_date", zkcol::T}, {"l_end_date", zkcol::T},
                       {"l_request_num", zkcol::T}, {"vc_position_str", zkcol::T})
    ZK_SET_T(setQueryType, "c_query_type")
    ZK_SET_T(setSerialNO, "l_serial_no")
    ZK_SET_T(setLServiceNO, "l_service_no")
    ZK_SET_T(setVCServiceNO, "vc_service_no")
    ZK_SET_T(setCodes, "vc_codes")
    ZK_SET_T(setBeginData, "l_begin_date")
    ZK_SET_T(setEndData, "l_end_date")
    ZK_SET_T(setRequestNum, "l_request_num")
    ZK_SET_T(setPosition, "vc_position_str")

    ZK_GET_T(getTitle, "vc_title")
    ZK_GET_T(getDepartNO, "l_depart_no_send")
    // The count arrives as text; what is not a number counts as 0.
    ZK_GET_I(getTotal, "l_total_count")
    ZK_GET_T(getSerialNO, "l_serial_no")
    ZK_GET_T(getServiceNO, "l_service_no")
    ZK_GET_T(getCode, "vc_code")
    ZK_GET_T(getSendDate, "l_send_date")
    ZK_GET_T(getSendTime, "l_send_time")
    ZK_GET_T(getRankNo, "l_rank_no")
    ZK_GET_T(getAuthorName, "vc_copname")
    ZK_GET_T(getSource, "vc_source")
    ZK_GET_T(getSequenceNumber, "rn")
    ZK_GET_T(getPosition, "vc_position_str")
    ZK_GET_T(getServiceName, "vc_service_name")
    ZK_GET_T(getHttpUrl, "vc_http_url")
};

// The titles of one service with their abstracts; asked by service number alone.
class ZkInfoServiceNoContent : public ZkInfoPacket {
    // The request has the columns of ZkInfoTitle without "vc_service_no", so the service can be
    // given only through "l_service_no". On the answer side getContent adds "vc_sub_content", but
    // there is no getter for "l_total_count"; code moved here from ZkInfoTitle cannot ask for a
    // total.
    ZK_PACKET_UP_FRONT(ZkInfoServiceNoContent, ZkInfoPacket, 20527, {"c_query_type", zkcol::T},
                       {"l_serial_no", zkcol::T}, {"l_service_no", zkcol::T},
                       {"vc_codes", zkcol::T}, {"l_begin_date", zkcol::T}, {"l_end_date", zkcol::T},
                       {"l_request_num", zkcol::T}, {"vc_position_str", zkcol::T})
    ZK_SET_T(setQueryType, "c_query_type")
    ZK_SET_T(setSerialNO, "l_serial_no")
    ZK_SET_T(setLServiceNO, "l_service_no")
    ZK_SET_T(setCodes, "vc_codes")
    ZK_SET_T(setBeginData, "l_begin_date")
    ZK_SET_T(setEndData, "l_end_date")
    ZK_SET_T(setRequestNum, "l_request_num")
    ZK_SET_T(setPosition, "vc_position_str")

    ZK_GET_T(getTitle, "vc_title")
    ZK_GET_T(getDepartNO, "l_depart_no_send")
    ZK_GET_T(getSerialNO, "l_serial_no")
    ZK_GET_T(getServiceNO, "l_service_no")
    ZK_GET_T(getCode, "vc_code")
    ZK_GET_T(getSendDate, "l_send_date")
    ZK_GET_T(getSendTime, "l_send_time")
    ZK_GET_T(getRankNo, "l_rank_no")
    ZK_GET_T(getAuthorName, "vc_copname")
    ZK_GET_T(getSource, "vc_source")
    ZK_GET_T(getSequenceNumber, "rn")
    ZK_GET_T(getPosition, "vc_position_str")
    ZK_GET_T(getServiceName, "vc_service_name")
    ZK_GET_T(getHttpUrl, "vc_http_url")
    ZK_GET_T(getContent, "vc_sub_content")
};

// One article by its serial number. The column is added by whichever setter is called, so the
// number goes out as an integer or as text.
class ZkInfoSerialNoContent : public ZkInfoPacket {
    // No column exists until a setter runs, so one of the two must be called or the request names
    // no article. Both write "l_serial_no" and differ only in the type sent, so a sender picks
    // one. The two number getters are likewise two readings of one column.
    ZK_PACKET_ON_DEMAND(ZkInfoSerialNoContent, ZkInfoPacket, 20524)
    ZK_SET_I(setSerialNO, "l_serial_no")
    ZK_SET_T(setSerialNOWithString, "l_serial_no")

    ZK_GET_I(getSerialNO, "l_serial_no")
    ZK_GET_T(getSerialNOWithString, "l_serial_no")
    ZK_GET_T(getSubContent, "vc_sub_content")
};

// Foreign-exchange quotes, asked for by base currency, local currency and date. Unlike the title
// packets, this one types its numbers: counts and the date are L columns and the price is read
// with ZK_GET_D, so callers need not parse text.
class ZkForexQuoteQueryPacket : public ZkInfoPacket {
    // The declared types and the setters must stay in step: "l_request_num" and "l_date" are L
    // here and are written with ZK_SET_L, the other five are T and written with ZK_SET_T.
    // "en_new_price" and "l_total_count" are absent from this list because they are read from
    // answers only.
    ZK_PACKET_UP_FRONT(ZkForexQuoteQueryPacket, ZkInfoPacket, 20298, {"l_request_num", zkcol::L},
                       {"vc_basecurrency", zkcol::T}, {"l_date", zkcol::L},
                       {"vc_basecurrency_name", zkcol::T}, {"vc_position_str", zkcol::T},
                       {"vc_localcurrency", zkcol::T}, {"vc_localcurrency_name", zkcol::T})
    ZK_SET_L(setRequestNum, "l_request_num")
    ZK_SET_T(setBasecurrency, "vc_basecurrency")
    ZK_SET_L(setDate, "l_date")
    ZK_SET_T(setBasecurrencyName, "vc_basecurrency_name")
    ZK_SET_T(setPositionStr, "vc_position_str")
    ZK_SET_T(setLocalcurrency, "vc_localcurrency")
    ZK_SET_T(setLocalcurrencyName, "vc_localcurrency_name")

    ZK_GET_T(getBasecurrency, "vc_basecurrency")
    ZK_GET_L(getDate, "l_date")
    ZK_GET_T(getBasecurrencyName, "vc_basecurrency_name")
    ZK_GET_T(getPositionStr, "vc_position_str")
    ZK_GET_T(getLocalcurrency, "vc_localcurrency")
    ZK_GET_T(getLocalcurrencyName, "vc_localcurrency_name")
    ZK_GET_D(getEnNewPrice, "en_new_price")
    ZK_GET_L(getTotalCount, "l_total_count")
};

// Every column travels as text, the numbers included; the server names the volume column
// "en_volume " with a trailing blank.
class ZkInfoGlobalStockIndexQuery : public ZkInfoPacket {
    // The blank in "en_volume " belongs to the name the getter looks up, so trimming it would ask
    // for a different column. Prices, dates and totals are handed out as text and the caller
    // converts them; getTotalCount, for one, gives text here but a number in
    // ZkForexQuoteQueryPacket.
    ZK_PACKET_UP_FRONT(ZkInfoGlobalStockIndexQuery, ZkInfoPacket, 20296,
                       {"l_request_num", zkcol::T}, {"vc_code", zkcol::T}, {"vc_region", zkcol::T},
                       {"vc_name", zkcol::T}, {"vc_simple_name", zkcol::T}, {"vc_type", zkcol::T},
                       {"vc_position_str", zkcol::T}, {"vc_simple_pinyin", zkcol::T})
    ZK_SET_T(setRequestNum, "l_request_num")
    ZK_SET_T(setCode, "vc_code")
    ZK_SET_T(setRegion, "vc_region")
    ZK_SET_T(setName, "vc_name")
    ZK_SET_T(setSimpleName, "vc_simple_name")
    ZK_SET_T(setType, "vc_type")
    ZK_SET_T(setPositionStr, "vc_position_str")
    ZK_SET_T(setSimplePinyin, "vc_simple_pinyin")

    ZK_GET_T(getCode, "vc_code")
    ZK_GET_T(getRegion, "vc_region")
    ZK_GET_T(getName, "vc_name")
    ZK_GET_T(getSimpleName, "vc_simple_name")
    ZK_GET_T(getType, "vc_type")
    ZK_GET_T(getPositionStr, "vc_position_str")
    ZK_GET_T(getSimplePinyin, "vc_simple_pinyin")
    ZK_GET_T(getEnPriceUp, "en_price_up")
    ZK_GET_T(getTotalCount, "l_total_count")
    ZK_GET_T(getEndDate, "l_end_date")
    ZK_GET_T(getEnWeightedAverage, "en_weighted_average")
    ZK_GET_T(getEnClose, "en_close")
    ZK_GET_T(getEnVolume, "en_volume ")
    ZK_GET_T(getEnPriceGrowth, "en_price_growth")
    ZK_GET_T(getIndexbaseDate, "l_indexbase_date")
    ZK_GET_T(getEnBalance, "en_balance")
    ZK_GET_T(getEnMin, "en_min")
    ZK_GET_T(getEnMax, "en_max")
    ZK_GET_T(getMoneyType, "vc_money_type")
    ZK_GET_T(getEnMarketValue, "en_market_value")
    ZK_GET_T(getEnIndexbase, "en_indexbase")
    ZK_GET_T(getEnOpen, "en_open")
};

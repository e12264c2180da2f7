/*
 * Turns each lookup into one class, with typed setters for its request columns and typed getters
 * for its answer columns. A request comes from init() and is filled by setters; an answer comes
 * from initWithStream() with the received body, and its getters read the current row. Packets laid
 * out up front carry every listed column in list order, set or not, while on-demand packets carry
 * only columns whose setters ran. Some answers bring columns that another class takes as its
 * request, so lookups chain: article index to content, profile index to content, fund company to
 * its funds.
 */
#pragma once

// The lookups of the access service: code table and search, blocks and their members, company
// profiles, stock information articles, funds, branches, version, server time and site name.
// Each class reads like its row of the column table; the column types are the server's, so
// neighbouring packets differ where the server differs.

#include <string>
#include <vector>

#include "net/ZkOrvoCommBiz.h"

// With no setter called, the data row already holds type 0, page_no 1, start_index 1 and count 10;
// code has no default. A setter then replaces the value in its existing column, so setCount(20)
// changes 10 to 20 and leaves the column order alone.
class ZkOrvoCodeQuery : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOrvoCodeQuery, ZkOrvoCommBiz, 200, {"type", zkcol::L, "0"},
                       {"code", zkcol::T}, {"page_no", zkcol::I, "1"},
                       {"start_index", zkcol::I, "1"}, {"count", zkcol::I, "10"})
    ZK_SET_L(setType, "type")
    ZK_SET_T(setCode, "code")
    ZK_SET_I(setPageNo, "page_no")
    ZK_SET_I(setStartIndex, "start_index")
    ZK_SET_I(setCount, "count")

    ZK_GET_T(getStockName, "stock_name")
    ZK_GET_T(getStockCode, "stock_code")
    ZK_GET_L(getStockType, "stock_type")
    ZK_GET_T(getStockPy, "stock_py")
    ZK_GET_T(getStockKey, "stock_key")
};

// The column "type" serves both directions: setType fills it in the request and getType reads it
// from the answer row. It is text here, though the code lookups send a "type" that is a long
// integer.
class ZkOrvoBranchPacket : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOrvoBranchPacket, ZkOrvoCommBiz, 202, {"company_id", zkcol::L, "0"},
                       {"type", zkcol::T})
    ZK_SET_L(setCompanyId, "company_id")
    ZK_SET_T(setType, "type")

    ZK_GET_T(getType, "type")
    ZK_GET_T(getBranchId, "branch_id")
    ZK_GET_T(getName, "name")
};

// The request has no columns of its own, so function number 203 alone says what is wanted. The
// time comes back as the server's text, without any parsing.
class ZkServerTimePacket : public ZkOrvoCommBiz {
    ZK_PACKET_ON_DEMAND(ZkServerTimePacket, ZkOrvoCommBiz, 203)
    ZK_GET_T(getTimeStamp, "time_stamp")
};

class ZkOrvoQueryVersionPacket : public ZkOrvoCommBiz {
    // The second getter reads "serv_appname", a column whose name does not mention a version; keep
    // the column string when renaming the getter.
    ZK_PACKET_ON_DEMAND(ZkOrvoQueryVersionPacket, ZkOrvoCommBiz, 204)
    ZK_GET_T(getOrvoVersion, "version")
    ZK_GET_T(getOrvoAppVersion, "serv_appname")
};

// An empty block name asks for the first-level blocks, a block's name for its sub-blocks.
class ZkBlockQuery : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkBlockQuery, ZkOrvoCommBiz, 205, {"block_name", zkcol::T})
    ZK_SET_T(setBlockName, "block_name")

    ZK_GET_T(getBlockName, "block_name")
    // The block names of the rows after the current one; from a fresh answer, every row's.
    std::vector<std::string> getBlockNames() {
        // The loop steps before it reads, so it starts on the row after the current one. With
        // three data rows, an earlier getBlockName() has already moved to row 1, and this then
        // returns only the names of rows 2 and 3. Call it before the other getters to get them
        // all.
        std::vector<std::string> names;
        while (nextRow()) names.push_back(table().getString("block_name"));
        // Names are collected in row order with no filtering, so an empty or repeated name stays
        // in the list.
        return names;
    }
};

// Left at its defaults, the request has start 0 and count -1; to page, set both. The two prices
// and the stock type are read as integers, whereas ZkOrvoSpecialBlockQuery reads its "pre_close"
// and "stock_type" as text, so the two answers cannot share reading code unchanged.
class ZkStocksInBlock : public ZkOrvoCommBiz {
    // A count of -1 asks for the whole block.
    ZK_PACKET_UP_FRONT(ZkStocksInBlock, ZkOrvoCommBiz, 206, {"block_name", zkcol::T},
                       {"start", zkcol::I, "0"}, {"count", zkcol::I, "-1"})
    ZK_SET_T(setBlockName, "block_name")
    ZK_SET_I(setStart, "start")
    ZK_SET_I(setCount, "count")

    ZK_GET_T(getStockCode, "stock_code")
    ZK_GET_I(getStockType, "stock_type")
    ZK_GET_T(getStockName, "stock_name")
    ZK_GET_I(getClosePrice, "pre_close")
    ZK_GET_I(getNewPrice, "new_price")
};

class ZkOrvoStockInfoIndexPacket : public ZkOrvoCommBiz {
    // Columns are created by the setters, so the request holds them in the order of the first
    // calls, and a criterion that is never set is absent rather than empty. The dates are text in
    // spite of their "l_" prefix; only the request count is a long integer.
    ZK_PACKET_ON_DEMAND(ZkOrvoStockInfoIndexPacket, ZkOrvoCommBiz, 207)
    ZK_SET_T(setBeginDate, "l_begin_date")
    ZK_SET_T(setCode, "vc_code")
    ZK_SET_T(setEndDate, "l_end_date")
    ZK_SET_T(setGroup, "c_group")
    ZK_SET_T(setPositionStr, "vc_position_str")
    ZK_SET_L(setRequestNum, "l_request_num")

    ZK_GET_T(getFilePath, "vc_filepath")
    ZK_GET_T(getGroup, "c_group")
    ZK_GET_L(getIndexNo, "l_index_no")
    ZK_GET_T(getSendDate, "l_send_date")
    ZK_GET_T(getSendTime, "l_send_time")
    ZK_GET_T(getSerialNo, "l_serial_no")
    ZK_GET_T(getServiceNo, "l_service_no")
    ZK_GET_T(getSubContent, "vc_sub_content")
    ZK_GET_T(getTitle, "vc_title")
};

// The three request columns have the names and the text type under which
// ZkOrvoStockInfoIndexPacket answers them, so the values of an index row can be passed on
// unconverted. None has a default, so set all three.
class ZkOrvoStockInfoContentPacket : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOrvoStockInfoContentPacket, ZkOrvoCommBiz, 208, {"vc_filepath", zkcol::T},
                       {"c_group", zkcol::T}, {"l_serial_no", zkcol::T})
    ZK_SET_T(setFilepath, "vc_filepath")
    ZK_SET_T(setGroup, "c_group")
    ZK_SET_T(setSerialNo, "l_serial_no")

    ZK_GET_T(getSerialNo, "l_serial_no")
    ZK_GET_L(getIndexNo, "l_index_no")
    ZK_GET_T(getContent, "vc_content")
};

// The trade pages' code lookup: unlike ZkOrvoCodeQuery, the paging columns are long integers
// that default to 0.
class ZkOrvoStockExQuery : public ZkOrvoCommBiz {
    // The column order differs from ZkOrvoCodeQuery as well: "type" comes last here and first
    // there. The list order is the order in which the columns are laid out, so keep it when
    // editing.
    ZK_PACKET_UP_FRONT(ZkOrvoStockExQuery, ZkOrvoCommBiz, 217, {"code", zkcol::T},
                       {"page_no", zkcol::L, "0"}, {"start_index", zkcol::L, "0"},
                       {"count", zkcol::L, "0"}, {"type", zkcol::L, "0"})
    ZK_SET_T(setCode, "code")
    ZK_SET_L(setPageNo, "page_no")
    ZK_SET_L(setStartIndex, "start_index")
    ZK_SET_L(setCount, "count")
    ZK_SET_L(setType, "type")

    ZK_GET_L(getTotalPage, "total_page")
    ZK_GET_T(getStockName, "stock_name")
    ZK_GET_T(getStockCode, "stock_code")
    ZK_GET_L(getStockType, "stock_type")
    ZK_GET_T(getExchangeType, "exchange_type")
    ZK_GET_T(getStockPy, "stock_py")
    ZK_GET_T(getStockKey, "stock_key")
};

class ZkOrvoSpecialBlockQuery : public ZkOrvoCommBiz {
    // Both request columns are on demand: a market type that is not set does not appear in the
    // request at all.
    ZK_PACKET_ON_DEMAND(ZkOrvoSpecialBlockQuery, ZkOrvoCommBiz, 228)
    ZK_SET_T(setBlockName, "block_name")
    ZK_SET_T(setMarketType, "market_type")

    // The server sends the delisting block's date where an exchange would be expected.
    ZK_GET_T(getExchange, "expire_date")
    ZK_GET_T(getPreClose, "pre_close")
    ZK_GET_T(getStockCode, "stock_code")
    ZK_GET_T(getStockName, "stock_name")
    ZK_GET_T(getStockType, "stock_type")
};

// Like the server time lookup, this asks by function number alone and has a single text column to
// read.
class ZkOrvoSiteInfoePacket : public ZkOrvoCommBiz {
    ZK_PACKET_ON_DEMAND(ZkOrvoSiteInfoePacket, ZkOrvoCommBiz, 232)
    ZK_GET_T(getSiteName, "site_name")
};

// Each answer row locates one piece of text by file path, offset and length.
// ZkOrvoInfoF10ContentPacket takes these three under the same names and types, together with the
// stock code asked for here.
class ZkOrvoInfoF10IndexPacket : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOrvoInfoF10IndexPacket, ZkOrvoCommBiz, 501, {"vc_code", zkcol::T})
    ZK_SET_T(setCode, "vc_code")

    ZK_GET_L(getIndexNo, "l_index_no")
    ZK_GET_T(getTitle, "vc_title")
    ZK_GET_T(getFilePath, "vc_filepath")
    ZK_GET_L(getOffset, "l_offset")
    ZK_GET_L(getLength, "l_length")
    ZK_GET_T(getDatetime, "vc_datetime")
    ZK_GET_T(getAuthor, "vc_author")
    ZK_GET_T(getInfoType, "vc_info_type")
};

class ZkOrvoInfoF10ContentPacket : public ZkOrvoCommBiz {
    // Offset and length start at 0, so copy both from the chosen index row; a row with offset 1200
    // and length 300 needs setOffset(1200) and setLength(300).
    ZK_PACKET_UP_FRONT(ZkOrvoInfoF10ContentPacket, ZkOrvoCommBiz, 502, {"vc_code", zkcol::T},
                       {"vc_filepath", zkcol::T}, {"l_offset", zkcol::L, "0"},
                       {"l_length", zkcol::L, "0"})
    ZK_SET_T(setCode, "vc_code")
    ZK_SET_T(setFilePath, "vc_filepath")
    ZK_SET_L(setOffset, "l_offset")
    ZK_SET_L(setLength, "l_length")

    ZK_GET_T(getContent, "vc_content")
};

// The answer's "fund_company" is the key that ZkOrvoFundInCompanyQuery asks with, while
// "company_name" is a separate column. The fund count is text and must be converted before any
// arithmetic.
class ZkOrvoFundCompanyQuery : public ZkOrvoCommBiz {
    ZK_PACKET_UP_FRONT(ZkOrvoFundCompanyQuery, ZkOrvoCommBiz, 650, {"vc_position_str", zkcol::T},
                       {"l_request_num", zkcol::L, "0"})
    ZK_SET_T(setPositionStr, "vc_position_str")
    ZK_SET_L(setRequestNum, "l_request_num")

    ZK_GET_T(getCompanyName, "company_name")
    ZK_GET_T(getFundCount, "fund_count")
    ZK_GET_T(getFundCompany, "fund_company")
};

class ZkOrvoFundInCompanyQuery : public ZkOrvoCommBiz {
    // The net value is handed on as the server's text, which keeps its decimals exactly as sent.
    ZK_PACKET_UP_FRONT(ZkOrvoFundInCompanyQuery, ZkOrvoCommBiz, 651, {"fund_company", zkcol::T})
    ZK_SET_T(setFundCompany, "fund_company")

    ZK_GET_T(getFundName, "fund_name")
    ZK_GET_T(getNav, "nav")
    ZK_GET_T(getFundCode, "fund_code")
    ZK_GET_T(getFundStatus, "status_name")
};

// This service names its paging columns without the prefixes of the others and takes the
// request count as text.
class ZkOrvoEContractFundCodeQuery : public ZkOrvoCommBiz {
    // A count goes in as text such as "20", where ZkOrvoFundCompanyQuery takes the integer 20.
    // Each answer row names both a fund and its company, so no second lookup is needed to pair
    // them.
    ZK_PACKET_ON_DEMAND(ZkOrvoEContractFundCodeQuery, ZkOrvoCommBiz, 653)
    ZK_SET_T(setPositionStr, "position_str")
    ZK_SET_T(setRequestNum, "request_num")

    ZK_GET_T(getCompanyName, "company_name")
    ZK_GET_T(getFundCode, "fund_code")
    ZK_GET_T(getFundCompany, "fund_company")
    ZK_GET_T(getFundName, "fund_name")
};

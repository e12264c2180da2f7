// The information service's news (sub-system 100: categories 20018, titles 20526, article text
// 20524) and the access service's security news and company data (104: stock-news index 207 and
// text 208, F10 index 501 and chapter text 502), all from the generated news fixture.
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "platform/base/Clock.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/News.h"
#include "sim/server/Handlers.h"
#include "sim/server/Server.h"

namespace sim {

namespace {

constexpr int32_t kInfoService = 100;
constexpr int32_t kCategories = 20018;
constexpr int32_t kTitles = 20526;
constexpr int32_t kArticle = 20524;
constexpr int32_t kAccessService = 104;
constexpr int32_t kStockNewsIndex = 207;
constexpr int32_t kStockNewsText = 208;
constexpr int32_t kF10Index = 501;
constexpr int32_t kF10Text = 502;
// Each refusal made in this file carries this one number, so a client can tell the causes apart
// only by the text that refuse is given.
constexpr int32_t kBadRequest = -1;
// The upper bound is treated in two ways: titles refuses a larger count, while stockNewsIndex
// replaces it with its default. Since accepted counts lie between 1 and this value, the later
// casts to int32_t lose nothing.
constexpr int32_t kMaxRows = 100;

// Short names for the two column types, so that the rule tables below stay readable as rows; T
// marks a text column and L a long one.
constexpr uint8_t T = ZkBusinessTable::kTypeString;
constexpr uint8_t L = ZkBusinessTable::kTypeLong;

// Makes an answer table without rows, labelled with the request's own sub-system and function
// numbers. It can add string columns only, which is why f10Index, with its mix of long and string
// columns, builds its table by hand.
std::shared_ptr<ZkBusinessTable> tableOf(const Request& r,
                                         const std::vector<const char*>& columns) {
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    for (const char* c : columns) table->addStringColumn(c);
    return table;
}

// An absent value and an empty one both come back as "". A handler that must tell them apart has
// to check the column itself beforehand, as article does with findColumn.
std::string text(ZkBusinessTable& table, const char* name) {
    return textColumn(table, name).value_or("");
}

// A whole decimal number of the request; none for anything else.
std::optional<int64_t> number(const std::string& value) {
    int64_t n = 0;
    // from_chars skips no blanks and takes no plus sign, and it reports an error for empty text
    // and for a value beyond int64_t. It stops quietly at the first foreign character, so the test
    // of end is what refuses "12a". A minus sign is accepted: "-5" gives -5, so callers check the
    // range themselves.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return n;
}

Answer refuse(const std::string& why) {
    return Answer::envelopeError(kBadRequest, why);
}

Answer categories(const NewsFixture& news, const Request& r) {
    if (!r.table) return refuse("请求格式错误");
    // Built once, on the first call, and shared by later ones. checkColumns hands back the fault
    // as text, and an empty text means that the table passed, so the same line both tests and
    // reports.
    static const std::vector<ColumnRule> rules = {{"l_service_no", T, false},
                                                  {"vc_service_site", T, true},
                                                  {"vc_audit_no", T, false},
                                                  {"vc_audit_depart", T, false},
                                                  {"c_query_type", T, false}};
    if (auto fault = checkColumns(*r.table, rules); !fault.empty()) return refuse(fault);
    // A record without a site (a tab made from the configuration) has no sub-categories.
    const std::string site = text(*r.table, "vc_service_site");
    auto table = tableOf(r, {"vc_service_site", "l_service_no", "vc_service_name"});
    // An empty site skips the fixture lookup and leaves the list empty. The client then gets a
    // normal table with its columns and no rows, not an error.
    const auto rows =
        site.empty() ? std::vector<NewsFixture::Category>() : news.categoriesUnder(site);
    for (const auto& c : rows) {
        table->appendRow();
        table->setStringValue_String("vc_service_site", c.site);
        table->setStringValue_String("l_service_no", c.serviceNo);
        table->setStringValue_String("vc_service_name", c.name);
    }
    return Answer::withTable(table);
}

// Checks the request step by step and stops at the first fault, so the fixture is asked only with
// a category number and a count within range. An empty result is still a table, with columns and
// no rows.
Answer titles(const NewsFixture& news, const Request& r) {
    if (!r.table) return refuse("请求格式错误");
    static const std::vector<ColumnRule> rules = {
        {"c_query_type", T, false},  {"l_serial_no", T, false},   {"l_service_no", T, false},
        {"vc_service_no", T, false}, {"vc_codes", T, false},      {"l_begin_date", T, false},
        {"l_end_date", T, false},    {"l_request_num", T, false}, {"vc_position_str", T, false}};
    if (auto fault = checkColumns(*r.table, rules); !fault.empty()) return refuse(fault);
    // The category number may arrive in either of two columns. l_service_no wins when both are
    // filled, and vc_service_no is read only when the first is empty; the request is refused when
    // neither has a value.
    std::string service = text(*r.table, "l_service_no");
    if (service.empty()) service = text(*r.table, "vc_service_no");
    if (service.empty()) return refuse("缺少栏目编号");
    // The count is mandatory here: an absent one reads as "", which number turns into none. "1"
    // and "100" pass, while "0", "101" and "ten" are refused.
    auto count = number(text(*r.table, "l_request_num"));
    if (!count || *count < 1 || *count > kMaxRows) return refuse("请求条数无效");
    auto rows = news.titles(service, text(*r.table, "vc_position_str"),
                            static_cast<int32_t>(*count), text(*r.table, "vc_codes"));
    // None means that the position text was not accepted, which differs from a list without
    // entries; the latter goes on to become an empty table.
    if (!rows) return refuse("定位串无效");
    auto table = tableOf(r, {"vc_title", "l_send_date", "l_serial_no", "vc_http_url", "vc_source",
                             "vc_position_str"});
    for (const auto& t : *rows) {
        table->appendRow();
        table->setStringValue_String("vc_title", t.title);
        table->setStringValue_String("l_send_date", t.sendDate);
        table->setStringValue_String("l_serial_no", t.serialNo);
        table->setStringValue_String("vc_http_url", t.httpUrl);
        table->setStringValue_String("vc_source", t.source);
        // Each row carries its own position under the same column name that the request uses for
        // the position handed to news.titles.
        table->setStringValue_String("vc_position_str", t.position);
    }
    return Answer::withTable(table);
}

Answer article(const NewsFixture& news, const Request& r) {
    // A missing column is told apart from a bad value: without l_serial_no the refusal names the
    // missing number, while an empty or malformed one falls through to the lookup below.
    if (!r.table || r.table->findColumn("l_serial_no") < 0) return refuse("缺少文章序号");
    auto serial = number(text(*r.table, "l_serial_no"));
    // A serial number that does not parse takes the same path as one the fixture does not know, so
    // both end in the refusal that the article does not exist.
    auto content = serial ? news.article(*serial) : std::nullopt;
    if (!content) return refuse("文章不存在");
    auto table = tableOf(r, {"vc_sub_content"});
    table->appendRow();
    table->setStringValue_String("vc_sub_content", *content);
    return Answer::withTable(table);
}

Answer f10Index(const NewsFixture& news, const Request& r) {
    if (!r.table) return refuse("请求格式错误");
    static const std::vector<ColumnRule> rules = {{"vc_code", T, true}};
    if (auto fault = checkColumns(*r.table, rules); !fault.empty()) return refuse(fault);
    // Columns are added in the order the answer shows them, with long and string ones alternating,
    // so the calls cannot be grouped by type without changing the layout.
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addLongColumn("l_index_no");
    for (const char* c : {"vc_title", "vc_filepath"}) table->addStringColumn(c);
    table->addLongColumn("l_offset");
    table->addLongColumn("l_length");
    for (const char* c : {"vc_datetime", "vc_author", "vc_info_type"}) table->addStringColumn(c);
    for (const auto& c : news.f10Index(text(*r.table, "vc_code"))) {
        table->appendRow();
        table->setLong_Value("l_index_no", c.indexNo);
        table->setStringValue_String("vc_title", c.title);
        table->setStringValue_String("vc_filepath", c.filePath);
        // The file path, offset and length have the names and types that f10Text demands in its
        // rules, so a client can send these values of a chapter row back to fetch its text.
        // Changing a type here means changing it there too.
        table->setLong_Value("l_offset", c.offset);
        table->setLong_Value("l_length", c.length);
        table->setStringValue_String("vc_datetime", c.datetime);
        table->setStringValue_String("vc_author", c.author);
        table->setStringValue_String("vc_info_type", c.infoType);
    }
    return Answer::withTable(table);
}

Answer f10Text(const NewsFixture& news, const Request& r) {
    if (!r.table) return refuse("请求格式错误");
    static const std::vector<ColumnRule> rules = {{"vc_code", T, true},
                                                  {"vc_filepath", T, true},
                                                  {"l_offset", L, true},
                                                  {"l_length", L, true}};
    if (auto fault = checkColumns(*r.table, rules); !fault.empty()) return refuse(fault);
    // getLong is given no row, so the row must be chosen before the offset and length are read
    // below.
    r.table->locateRow(1);
    // The offset and length are passed on as received; whether they fit the chapter is for
    // f10Content to decide, and its none becomes the refusal.
    auto content = news.f10Content(text(*r.table, "vc_code"), text(*r.table, "vc_filepath"),
                                   r.table->getLong("l_offset"), r.table->getLong("l_length"));
    if (!content) return refuse("资料不存在");
    auto table = tableOf(r, {"vc_content"});
    table->appendRow();
    table->setStringValue_String("vc_content", *content);
    return Answer::withTable(table);
}

Answer stockNewsIndex(const NewsFixture& news, const Request& r) {
    if (!r.table) return refuse("请求格式错误");
    auto count = number(text(*r.table, "l_request_num"));
    // More lenient than titles: a missing, malformed or out-of-range count becomes 10 instead of a
    // refusal, so "", "0" and "101" each ask for ten entries.
    if (!count || *count < 1 || *count > kMaxRows) count = 10;
    auto table = tableOf(r, {"vc_title", "vc_filepath", "c_group", "l_serial_no", "l_send_date"});
    for (const auto& n : news.stockNews(text(*r.table, "vc_code"), static_cast<int32_t>(*count))) {
        table->appendRow();
        table->setStringValue_String("vc_title", n.title);
        table->setStringValue_String("vc_filepath", n.filePath);
        table->setStringValue_String("c_group", n.group);
        table->setStringValue_String("l_serial_no", n.serialNo);
        table->setStringValue_String("l_send_date", n.sendDate);
    }
    return Answer::withTable(table);
}

Answer stockNewsText(const NewsFixture& news, const Request& r) {
    if (!r.table) return refuse("请求格式错误");
    // The three values together pick one news item, and stockNewsIndex returns all of them under
    // the same names in each of its rows.
    static const std::vector<ColumnRule> rules = {
        {"vc_filepath", T, true}, {"c_group", T, true}, {"l_serial_no", T, true}};
    if (auto fault = checkColumns(*r.table, rules); !fault.empty()) return refuse(fault);
    auto content = news.stockNewsContent(text(*r.table, "vc_filepath"), text(*r.table, "c_group"),
                                         text(*r.table, "l_serial_no"));
    if (!content) return refuse("资讯不存在");
    auto table = tableOf(r, {"vc_content"});
    table->appendRow();
    table->setStringValue_String("vc_content", *content);
    return Answer::withTable(table);
}

}  // namespace

void registerNewsHandlers(HandlerRegistry& registry, const ServerOptions& options) {
    // A simulator trading on the machine's day has its news up to that day; one on a fixed day
    // keeps the fixture's own dates.
    const uint32_t lastDay =
        options.tradeDate == 0 ? Market::dateInBeijing(pf::now()) : NewsFixture::kLastDay;
    // One fixture serves all the handlers. It is const, so no request can alter what another one
    // reads, and its last day is fixed here, at registration.
    auto news = std::make_shared<const NewsFixture>(lastDay);
    using Body = Answer (*)(const NewsFixture&, const Request&);
    // The inner lambda copies the shared pointer and the function pointer, so a registered handler
    // keeps the fixture alive after this function has returned. The outer one captures by
    // reference, which suits it because it is used only within this function.
    auto on = [&](int32_t subSystem, int32_t function, Body body) {
        registry.on(subSystem, function, [news, body](const Request& r) { return body(*news, r); });
    };
    on(kInfoService, kCategories, categories);
    on(kInfoService, kTitles, titles);
    on(kInfoService, kArticle, article);
    on(kAccessService, kStockNewsIndex, stockNewsIndex);
    on(kAccessService, kStockNewsText, stockNewsText);
    on(kAccessService, kF10Index, f10Index);
    on(kAccessService, kF10Text, f10Text);
}

}  // namespace sim

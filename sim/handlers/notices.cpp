// The message centre's notices on the management service: 101/52808 lists a user's notices a
// page at a time from a position ("0" for the newest; each row carries the position after it),
// 101/52811 gives one notice's text. Notices belong to the user whose number asked for them:
// a request without a number, or with one that is not a number, lists nothing, and a text is
// given only for a notice that a list of that user showed on the same connection.
#include "sim/handlers/notices.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "net/ZkBusinessTable.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

// Two requests that depend on each other are served here. A list request is checked, the user's
// notices are generated afresh from the mobile number, one page is written out, and the book
// records under the connection which serials went out. A text request names only a serial, so it
// works back through the book to the users listed on that connection and generates their notices
// again to find the body. No notice is stored: a number gives the same notices each time, and the
// book is the only state that changes.
constexpr int32_t kManagementService = 101;
constexpr int32_t kNoticeList = 52808;
constexpr int32_t kNoticeText = 52811;
constexpr int kMaxRequestNum = 50;

constexpr const char* kTitles[] = {
    "系统升级维护通知", "新股申购提醒",     "账户安全提示",   "交易时间调整公告",
    "行情服务升级说明", "融资融券业务提示", "节假日休市安排", "投资者适当性回访",
};

// Entry i is the body for title i: noticesOf picks from both arrays with the same index, so keep
// them equally long and in the same order.
constexpr const char* kBodies[] = {
    "为提升服务质量，我司将于本周六凌晨对交易及行情系统进行升级维护，期间部分功能暂停使用。\n"
    "维护完成后系统将自动恢复，无需重新安装客户端。\n感谢您的理解与支持。",
    "今日有新股开放申购，请在交易时间内通过委托买入功能申购。\n"
    "申购额度以您持有的市值为准，中签后请确保账户资金充足。",
    "近期出现冒充客服索要验证码的情况，请勿向任何人透露密码或短信验证码。\n"
    "请勿点击陌生链接，例如 <a href=\"http://127.0.0.1/\">领取奖励</a> 或 "
    "<script>alert('x')</script> 之类的内容。\n如有疑问请拨打客服热线。",
    "根据交易所安排，下周起集合竞价时间略有调整，请留意委托时间。\n"
    "具体安排以交易所公告为准。",
    "行情服务已完成升级，新增资金流向与指标显示。\n如遇显示异常，请重新启动客户端。",
    "融资融券业务存在较高风险，请合理控制仓位，关注维持担保比例。\n"
    "担保比例低于警戒线时，我司将及时通知您补充担保物。",
    "节假日期间证券交易所休市，节后首个交易日正常开市。\n"
    "休市期间银证转账等业务暂停办理，敬请提前安排。",
    "为做好投资者适当性管理，我司将对部分客户进行电话回访。\n"
    "回访人员不会要求您提供任何密码，请注意甄别。",
};

std::string twoDigits(unsigned v) {
    char text[8];
    // The remainder keeps the result at two characters whatever comes in: 7 gives "07", 123 gives
    // "23".
    std::snprintf(text, sizeof text, "%02u", v % 100);
    return text;
}

// Answers carry every column as text, as the client reads them.
std::shared_ptr<ZkBusinessTable> table(const Request& r, std::initializer_list<const char*> cols) {
    auto t = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    t->addStringColumn("error_no");
    t->addStringColumn("error_info");
    for (const char* c : cols) t->addStringColumn(c);
    return t;
}

// Takes plain digits only, so a sign, a space or an empty text gives nullopt; leading zeros pass,
// "007" being 7. The range includes both ends.
std::optional<long> decimal(const std::string& text, long low, long high) {
    // Nine digits at most, so that v stays below 1,000,000,000 and cannot overflow even a 32-bit
    // long.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return std::nullopt;
    return v;
}

// Which user's notices each connection was shown.
class NoticeBook {
public:
    void shown(uint64_t connection, const std::string& mobile, const std::vector<Notice>& rows) {
        std::lock_guard lock(mutex_);
        auto& seen = shown_[connection];
        // The key joins the full number and the serial, since a serial holds only the number's
        // last four digits and two users may share it. Listing a page again adds nothing to the
        // set.
        for (const auto& n : rows) seen.insert(mobile + "/" + n.serialNo);
    }
    bool wasShown(uint64_t connection, const std::string& key) {
        std::lock_guard lock(mutex_);
        auto it = shown_.find(connection);
        return it != shown_.end() && it->second.count(key);
    }
    // Gives one entry per notice shown, so a number can come back several times. The result is a
    // copy, which lets the caller go on to wasShown, where the same non-recursive mutex is locked
    // again.
    std::vector<std::string> usersOf(uint64_t connection) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        auto it = shown_.find(connection);
        if (it == shown_.end()) return out;
        for (const auto& key : it->second) out.push_back(key.substr(0, key.find('/')));
        return out;
    }

private:
    std::mutex mutex_;
    // Connection to its "number/serial" keys.
    std::map<uint64_t, std::set<std::string>> shown_;
};

const std::vector<ColumnRule>& listColumns() {
    static const std::vector<ColumnRule> rules = {
        {"vc_position_str", ZkBusinessTable::kTypeString, true},
        {"l_request_num", ZkBusinessTable::kTypeString, true},
        {"vc_mobile_tel", ZkBusinessTable::kTypeString, false},
    };
    return rules;
}

const std::vector<ColumnRule>& textColumns() {
    static const std::vector<ColumnRule> rules = {
        {"l_serial_no", ZkBusinessTable::kTypeString, true},
    };
    return rules;
}

Answer list(NoticeBook& book, const Request& r) {
    if (!r.table) return Answer::envelopeError(kNoticeBadRequest, "请求格式错误");
    std::string fault = checkColumns(*r.table, listColumns());
    if (!fault.empty()) return Answer::envelopeError(kNoticeBadRequest, fault);
    // A missing column becomes "", which decimal refuses, so absent and malformed counts get the
    // same answer.
    auto num = decimal(textColumn(*r.table, "l_request_num").value_or(""), 1, kMaxRequestNum);
    if (!num) return Answer::envelopeError(kNoticeBadRequest, "请求条数无效");
    auto mobile = textColumn(*r.table, "vc_mobile_tel");
    const auto all = mobile ? noticesOf(*mobile) : std::vector<Notice>();
    // The position is an index into the newest-first list. kNoticesPerUser itself is allowed
    // because the last row hands out "20"; asking from there gives an empty table, not an error.
    // It is checked even when no number came.
    auto start = decimal(textColumn(*r.table, "vc_position_str").value_or(""), 0,
                         static_cast<long>(kNoticesPerUser));
    if (!start) return Answer::envelopeError(kNoticeBadRequest, "定位串无效");
    auto out = table(r, {"vc_title", "l_create_time", "l_serial_no", "vc_position_str"});
    std::vector<Notice> rows;
    // A page stops at the count or at the end of the notices: from position 15 with a count of 10,
    // rows 15 to 19 go out, five in all, and the last carries "20".
    for (size_t i = static_cast<size_t>(*start);
         i < all.size() && rows.size() < static_cast<size_t>(*num); ++i) {
        const Notice& n = all[i];
        out->appendRow();
        out->setStringValue_String("error_no", "0");
        out->setStringValue_String("error_info", "");
        out->setStringValue_String("vc_title", n.title);
        out->setStringValue_String("l_create_time", n.createTime);
        out->setStringValue_String("l_serial_no", n.serialNo);
        out->setStringValue_String("vc_position_str", std::to_string(i + 1));
        rows.push_back(n);
    }
    // Only the rows of this page are recorded, so a notice further down stays refused by the text
    // request until its own page has been listed.
    if (mobile) book.shown(r.connection, *mobile, rows);
    return Answer::withTable(out);
}

Answer text(NoticeBook& book, const Request& r) {
    if (!r.table) return Answer::envelopeError(kNoticeBadRequest, "请求格式错误");
    std::string fault = checkColumns(*r.table, textColumns());
    if (!fault.empty()) return Answer::envelopeError(kNoticeBadRequest, fault);
    const std::string serial = textColumn(*r.table, "l_serial_no").value_or("");
    // The request has no number of its own, so each user listed on this connection is tried; the
    // first whose recorded key matches the serial supplies the text.
    for (const auto& mobile : book.usersOf(r.connection)) {
        if (!book.wasShown(r.connection, mobile + "/" + serial)) continue;
        for (const auto& n : noticesOf(mobile)) {
            if (n.serialNo != serial) continue;
            auto out = table(r, {"vc_content"});
            out->appendRow();
            out->setStringValue_String("error_no", "0");
            out->setStringValue_String("error_info", "");
            out->setStringValue_String("vc_content", n.content);
            return Answer::withTable(out);
        }
    }
    // An unknown serial and one not shown on this connection end here alike, with the same error.
    return Answer::envelopeError(kNoticeNotYours, "无权查看该消息");
}

}  // namespace

std::vector<Notice> noticesOf(const std::string& mobile) {
    std::vector<Notice> out;
    // Must come before the substr below, which throws on a text shorter than seven characters.
    if (!validMobile(mobile)) return out;
    using namespace std::chrono;
    const sys_days newest = year{2026} / December / 15;
    const std::string tail = mobile.substr(7);
    for (size_t i = 0; i < kNoticesPerUser; ++i) {
        // Three notices a day, going back from the newest: i = 0 to 2 fall on 15 December, i = 19
        // on 9 December.
        const year_month_day day{newest - days{static_cast<int>(i / 3)}};
        // Steps of four hours outweigh the minutes added below, so times within a day still fall
        // as i grows.
        const unsigned hour = 17 - static_cast<unsigned>(i % 3) * 4;  // 17, 13, 9
        Notice n;
        // Serials count down as the notices get older: for a number ending in 1234 the newest is
        // "123420" and the oldest "123401".
        n.serialNo = tail + twoDigits(static_cast<unsigned>(kNoticesPerUser - i));
        n.title = std::string(kTitles[i % std::size(kTitles)]) + "（" +
                  twoDigits(static_cast<unsigned>(day.month())) + "月" +
                  twoDigits(static_cast<unsigned>(day.day())) + "日）";
        // For i = 2 the hour is 9 and the minute 14, which gives "2026121591400", one character
        // shorter than the afternoon times.
        n.createTime = std::to_string(static_cast<int>(day.year())) +
                       twoDigits(static_cast<unsigned>(day.month())) +
                       twoDigits(static_cast<unsigned>(day.day())) +
                       (hour < 10 ? std::to_string(hour) : twoDigits(hour)) +
                       twoDigits(static_cast<unsigned>((7 * i) % 60)) + twoDigits(0);
        n.content = "尊敬的尾号" + tail + "用户：\n" + kBodies[i % std::size(kBodies)];
        out.push_back(std::move(n));
    }
    return out;
}

void registerNoticeHandlers(HandlerRegistry& registry) {
    // Both handlers must share this one book, or the text request would never find what a list had
    // shown. The captured pointers keep it alive as long as the handlers.
    auto book = std::make_shared<NoticeBook>();
    registry.on(kManagementService, kNoticeList,
                [book](const Request& r) { return list(*book, r); });
    registry.on(kManagementService, kNoticeText,
                [book](const Request& r) { return text(*book, r); });
}

}  // namespace sim

// The access service's my-stocks lists (104/226 upload, 104/227 download) as a client sees them
// on the wire: both layouts of each request, lists kept per customer number in the data folder
// across a restart, and bad requests refused without touching what is stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SimWire.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "net/ZkOrvoUserPackets.h"
#include "sim/handlers/mystocks.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/Server.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kPhone = "13800138000";
constexpr const char* kOtherPhone = "13900139000";

// One answer row as text. The defaulted equality compares every field, so comparing two vectors of
// rows also checks their order.
struct Row {
    std::string customer;
    std::string code;
    std::string exchangeType;
    std::string sort;
    int32_t total = 0;
    bool operator==(const Row&) const = default;
};

// What a test sees of one answer. With no frame, or a body that cannot be unpacked, answered stays
// false and errorNo stays -1, which matches neither success (0) nor an expected refusal.
struct Reply {
    bool answered = false;
    int32_t errorNo = -1;
    std::string errorInfo;
    std::vector<Row> rows;
};

// Reads the bytes unchanged, in binary mode, so two readings can be compared exactly. A file that
// cannot be opened gives an empty string, so a caller that needs the file to exist has to check
// for that.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs a real server on a temporary data folder and talks to it over a local TCP connection. The
// tests send either the client's own packet objects or hand-made columns, and both ways end in
// exchange(), which turns the answer into a Reply.
class SimMyStocksTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        start();
    }

    // Makes a new server and a new connection over the same "sim" folder. SetUp() and restart()
    // share it, so a second server finds the files the first one left.
    void start() {
        sim::ServerOptions options;
        options.dataDir = dir.path("sim");
        server = std::make_unique<sim::Server>(options);
        // The empty sink is set before start(), so the server's start-up lines are dropped as
        // well.
        server->log().setSink([](const std::string&) {});
        std::string why;
        ASSERT_TRUE(server->start(&why)) << why;
        client = std::make_unique<sim::ProbeClient>();
        ASSERT_TRUE(client->connect("127.0.0.1", server->ports().tcp, &why)) << why;
    }

    // The connection goes first, then the server is stopped and destroyed, and only then is the
    // next one built. Without the reset, start() would construct the new server while the old one
    // still existed. The folder belongs to the fixture and is left alone.
    void restart() {
        client.reset();
        server->stop();
        server.reset();
        start();
    }

    // Sends one frame and reads one answer, giving up when receiveFrame(2) brings nothing. The
    // error is taken from the error_no column of the answer's table, not from the event around it.
    Reply exchange(const std::string& frame, int32_t functionId) {
        Reply reply;
        EXPECT_TRUE(client->send(frame));
        auto answer = client->receiveFrame(2);
        if (!answer) return reply;
        auto event = simtest::read(*answer);
        ZkBusinessTable table(104, functionId);
        if (!table.unpack_unData(functionId, event->getMessageBody())) return reply;
        reply.answered = true;
        // A body that unpacks counts as success until a row carries an error_no other than 0.
        reply.errorNo = 0;
        // Row 0 is passed over and getRowCount() counts it, so a table with a count of 1 has no
        // data rows and leaves the reply's list empty.
        for (int32_t i = 1; i < table.getRowCount(); ++i) {
            table.locateRow(i);
            if (table.findColumn("error_no") >= 0 && table.getLong("error_no") != 0) {
                reply.errorNo = table.getLong("error_no");
                reply.errorInfo = table.getString("error_info");
            }
            // An answer without a vc_code column, such as a bare error, adds no rows. The test is
            // made on the column and not on its value.
            if (table.findColumn("vc_code") < 0) continue;
            reply.rows.push_back({table.getString("vc_customer_no"), table.getString("vc_code"),
                                  table.getString("vc_exchange_type"),
                                  table.getString("vc_code_sort"), table.getLong("l_total_count")});
        }
        return reply;
    }

    // Packs the packet object as the client would, so the layout under test is the one the packet
    // class produces.
    Reply send(ZkIBizPacket& packet, int32_t functionId) {
        auto event = ZkNetEvent::initWithPacketObject(&packet);
        return exchange(std::string(event->pack().view()), functionId);
    }
    // Takes the column names, their order and their values from the test as they are, which lets a
    // test send requests that are wrong on purpose.
    Reply columns(int32_t functionId, std::vector<std::pair<std::string, std::string>> cols) {
        return exchange(simtest::request({104, functionId, 9, {}, std::move(cols)}).frame,
                        functionId);
    }

    // The my-stocks page's packets.
    Reply upload(const std::string& customer, const std::string& codes) {
        auto p = ZkOrvoUploadMyStockPacket::init();
        p->setCustomerNo(customer);
        p->setCode(codes);
        return send(*p, 226);
    }
    Reply download(const std::string& customer) {
        auto p = ZkOrvoDownloadMyStockPacket::init();
        p->setCustomerNo(customer);
        return send(*p, 227);
    }
    // The codes of a download, as the upload wrote them.
    std::string downloaded(const std::string& customer) {
        // Rebuilds the upload's text from the rows: 4353 with 600000 and then 4609 with 000001
        // become "4353-600000,4609-000001". A failed download would also end as an empty text, so
        // the checks on answered and errorNo are what tell it from an empty list.
        Reply r = download(customer);
        EXPECT_TRUE(r.answered);
        EXPECT_EQ(r.errorNo, 0) << r.errorInfo;
        std::string text;
        for (const Row& row : r.rows) {
            text += (text.empty() ? "" : ",") + row.exchangeType + "-" + row.code;
        }
        return text;
    }

    // Asks a separate store object, pointed at the running server's data folder, for the path, so
    // the tests do not repeat the naming rule. It needs a live server.
    std::string fileOf(const std::string& customer) {
        sim::MyStockStore store;
        store.setFolder(server->dataDir());
        return store.fileOf(customer);
    }

    // Declared first so that it is destroyed last: the client goes, then the server, and only then
    // the folder they worked in.
    zktest::TempDir dir;
    std::unique_ptr<sim::Server> server;
    std::unique_ptr<sim::ProbeClient> client;
};

TEST_F(SimMyStocksTest, AnUploadIsWhatTheNextDownloadGives) {
    // The lists go to one customer in turn, so each upload has to replace the one before, and the
    // empty list at the end has to clear it. The types -32511 and 33025 are the same 16 bits
    // (33025 - 65536 = -32511), yet each has to come back in the spelling it was sent in.
    const std::vector<std::string> lists = {
        "4353-600000",
        "4353-600000,4609-000001",
        "4609-000001,4353-600000,8449-00700,16641-cu2405,-32511-USDCNY",
        "33025-USDCNY",
        "",
    };
    for (const std::string& codes : lists) {
        SCOPED_TRACE(codes);
        Reply up = upload(kPhone, codes);
        ASSERT_TRUE(up.answered);
        EXPECT_EQ(up.errorNo, 0) << up.errorInfo;
        EXPECT_EQ(downloaded(kPhone), codes);
    }
}

TEST_F(SimMyStocksTest, ADownloadRowCarriesTheCustomerThePositionAndTheTotal) {
    ASSERT_EQ(upload(kPhone, "4353-600000,4609-000001").errorNo, 0);
    Reply r = download(kPhone);
    // The fourth value is the position counted from 1. The last is the length of the whole list,
    // repeated on each row, so it is 2 in both.
    const std::vector<Row> expected = {{kPhone, "600000", "4353", "1", 2},
                                       {kPhone, "000001", "4609", "2", 2}};
    EXPECT_EQ(r.rows, expected);
    // The home page's download reads the same answer, through its own layout.
    auto home = ZkOptionalStockDown::init();
    home->setCustomerNO(kPhone);
    EXPECT_EQ(send(*home, 227).rows, expected);
}

TEST_F(SimMyStocksTest, TheHomePagesUploadIsTakenToo) {
    auto p = ZkOptionalStockUpload::init();
    p->setCustomerNO(kPhone);
    // This packet takes the code before the type, while the stored list gives the type first, as
    // the comparison below shows.
    p->addStockCode_andMarketType("600000", "4353");
    p->addStockCode_andMarketType("000001", "4609");
    Reply r = send(*p, 226);
    EXPECT_EQ(r.errorNo, 0) << r.errorInfo;
    EXPECT_EQ(downloaded(kPhone), "4353-600000,4609-000001");
}

// A customer with nothing stored is no error: the answer arrives, reports 0 and has no rows.
TEST_F(SimMyStocksTest, AnUnknownCustomerGetsAnEmptyList) {
    Reply r = download(kOtherPhone);
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.errorNo, 0);
    EXPECT_TRUE(r.rows.empty());
}

TEST_F(SimMyStocksTest, CustomersAreKeptApart) {
    // A device identifier stands for a client that never registered.
    const std::string device = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
    ASSERT_EQ(upload(kPhone, "4353-600000").errorNo, 0);
    ASSERT_EQ(upload(kOtherPhone, "4609-000001,4353-600036").errorNo, 0);
    ASSERT_EQ(upload(device, "8449-00700").errorNo, 0);
    EXPECT_EQ(downloaded(kPhone), "4353-600000");
    EXPECT_EQ(downloaded(kOtherPhone), "4609-000001,4353-600036");
    EXPECT_EQ(downloaded(device), "8449-00700");
    // Emptying one customer's list must leave the others as they were, so the first customer is
    // read again afterwards.
    ASSERT_EQ(upload(kOtherPhone, "").errorNo, 0);
    EXPECT_EQ(downloaded(kPhone), "4353-600000");
    EXPECT_EQ(downloaded(kOtherPhone), "");
}

TEST_F(SimMyStocksTest, ListsOutliveARestartWithTheSameDataFolder) {
    ASSERT_EQ(upload(kPhone, "4353-600000,4609-000001").errorNo, 0);
    ASSERT_EQ(upload(kOtherPhone, "4353-600036").errorNo, 0);
    const std::string file = fileOf(kPhone);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Nothing but the two lists: the temporary files were renamed.
    size_t files = 0;
    // Walks the folder that holds the list files. Two customers have uploaded, so exactly two
    // files may be there, and an unrenamed temporary file would fail both the extension check and
    // the count.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        EXPECT_EQ(entry.path().extension(), ".json") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 2u);
    restart();
    EXPECT_EQ(downloaded(kPhone), "4353-600000,4609-000001");
    EXPECT_EQ(downloaded(kOtherPhone), "4353-600036");
    // The second round shows that an upload made after a restart replaces the list loaded from the
    // earlier run, and that the replacement is kept as well.
    ASSERT_EQ(upload(kPhone, "4609-000002").errorNo, 0);
    restart();
    EXPECT_EQ(downloaded(kPhone), "4609-000002");
}

TEST_F(SimMyStocksTest, BadRequestsAreRefusedAndChangeNothing) {
    ASSERT_EQ(upload(kPhone, "4353-600000").errorNo, 0);
    // These bytes are the reference for each refused upload below. The check for emptiness matters
    // because a missing file would read as empty both times and the comparisons would prove
    // nothing.
    const std::string stored = readFile(fileOf(kPhone));
    ASSERT_FALSE(stored.empty());
    // Builds 501 different entries, from 4353-610000 to 4353-610500. Each has the form of a good
    // entry and none is repeated, which leaves the length of the list as the reason to refuse it.
    std::string oversized;
    for (int i = 0; i < 501; ++i) {
        oversized += (i ? "," : "") + std::string("4353-6") + std::to_string(10000 + i);
    }
    using Columns = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        int32_t functionId;
        Columns columns;
        int32_t errorNo;
    };
    // Wrong columns give kMyStockBadRequest, a wrong customer kMyStockBadCustomer and a wrong list
    // kMyStockBadCodes. Each case spoils one thing and keeps the rest good, so the error number
    // shows which check answered. The misplaced column case has the right two columns in the wrong
    // order, so order is part of the layout.
    const Case cases[] = {
        {"no codes column", 226, {{"vc_customer_no", kPhone}}, sim::kMyStockBadRequest},
        {"no customer column", 226, {{"vc_code", "4353-600001"}}, sim::kMyStockBadRequest},
        {"unknown column",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "4353-600001"}, {"vc_extra", "1"}},
         sim::kMyStockBadRequest},
        {"misplaced column",
         226,
         {{"vc_code", "4353-600001"}, {"vc_customer_no", kPhone}},
         sim::kMyStockBadRequest},
        {"empty customer",
         226,
         {{"vc_customer_no", ""}, {"vc_code", "4353-600001"}},
         sim::kMyStockBadCustomer},
        {"customer reaching out of the folder",
         226,
         {{"vc_customer_no", "../13800138000"}, {"vc_code", "4353-600001"}},
         sim::kMyStockBadCustomer},
        {"customer too long",
         226,
         {{"vc_customer_no", std::string(65, '1')}, {"vc_code", "4353-600001"}},
         sim::kMyStockBadCustomer},
        {"no dash",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "4353600001"}},
         sim::kMyStockBadCodes},
        {"no code", 226, {{"vc_customer_no", kPhone}, {"vc_code", "4353-"}}, sim::kMyStockBadCodes},
        {"no type",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "-600001"}},
         sim::kMyStockBadCodes},
        {"letters for a type",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "abc-600001"}},
         sim::kMyStockBadCodes},
        {"type 0",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "0-600001"}},
         sim::kMyStockBadCodes},
        {"type above 16 bits",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "70000-600001"}},
         sim::kMyStockBadCodes},
        {"leading zero",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "04353-600001"}},
         sim::kMyStockBadCodes},
        {"code too long",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "4353-6000011"}},
         sim::kMyStockBadCodes},
        {"code with a space",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "4353-600 01"}},
         sim::kMyStockBadCodes},
        {"trailing comma",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "4353-600001,"}},
         sim::kMyStockBadCodes},
        {"empty entry",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "4353-600001,,4609-000001"}},
         sim::kMyStockBadCodes},
        {"repeated security",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", "4353-600001,4353-600001"}},
         sim::kMyStockBadCodes},
        {"oversized list",
         226,
         {{"vc_customer_no", kPhone}, {"vc_code", oversized}},
         sim::kMyStockBadCodes},
        {"download without customer", 227, {{"vc_customer_type", ""}}, sim::kMyStockBadRequest},
        {"download with codes",
         227,
         {{"vc_customer_no", kPhone}, {"vc_code", "4353-600001"}},
         sim::kMyStockBadRequest},
        {"download of a bad customer",
         227,
         {{"vc_customer_no", "13800 38000"}},
         sim::kMyStockBadCustomer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = columns(c.functionId, c.columns);
        ASSERT_TRUE(r.answered);
        EXPECT_EQ(r.errorNo, c.errorNo);
        EXPECT_FALSE(r.errorInfo.empty());
        EXPECT_TRUE(r.rows.empty());
        // Compares the file's bytes rather than a download, so even a rewrite that kept the same
        // list in another form would be noticed.
        EXPECT_EQ(readFile(fileOf(kPhone)), stored);
    }
    // A column of the wrong type.
    ZkBusinessTable table(104, 226);
    // The columns() helper takes text values only, so this table is built by hand to make vc_code
    // a number column.
    table.addStringColumn("vc_customer_no");
    table.addLongColumn("vc_code");
    table.appendRow();
    table.setStringValue_String("vc_customer_no", kPhone);
    table.setLong_Value("vc_code", 4353);
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(104, 226, table.pack());
    Reply typed = exchange(std::string(event->pack().view()), 226);
    EXPECT_EQ(typed.errorNo, sim::kMyStockBadRequest);
    // The error text has to name the column at fault, not just report a bad request.
    EXPECT_NE(typed.errorInfo.find("vc_code"), std::string::npos) << typed.errorInfo;
    EXPECT_EQ(downloaded(kPhone), "4353-600000");
}

TEST_F(SimMyStocksTest, ABrokenStoredListIsReportedAndAnUploadReplacesIt) {
    ASSERT_EQ(upload(kPhone, "4353-600000").errorNo, 0);
    const std::string file = fileOf(kPhone);
    // Three ways to be broken: JSON cut off in the middle, valid JSON that is an array instead of
    // an object, and the right structure holding a code that is not acceptable.
    for (const char* broken : {"{\"stocks\": [{\"type\": 4353", "[]",
                               "{\"stocks\": [{\"type\": 4353, \"code\": \"../x\"}]}"}) {
        SCOPED_TRACE(broken);
        // The stream is a temporary, so it is closed and its bytes written out by the end of this
        // statement, before the download asks for them. The server is running meanwhile, so the
        // expected error depends on the file being read for the download and not on a list
        // remembered from the upload.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << broken;
        Reply r = download(kPhone);
        ASSERT_TRUE(r.answered);
        EXPECT_EQ(r.errorNo, sim::kMyStockStoreFailed);
        EXPECT_TRUE(r.rows.empty());
    }
    // The file still holds the last broken text here, so an upload must succeed without being able
    // to read the old list.
    ASSERT_EQ(upload(kPhone, "4609-000001").errorNo, 0);
    EXPECT_EQ(downloaded(kPhone), "4609-000001");
}

}  // namespace

/*
 * Checks how a business table keeps its cells in memory and how it travels as bytes, together with
 * the packets that share its interface. Most tests add columns, append a row, set cells at the
 * cursor, pack, unpack the body into a second table and walk that with nextRow. Row 0 is the
 * header row, so getRowCount is one more than the number of data rows, and data rows start at 1.
 * The tests of refused input build bodies byte by byte instead, and expect the table to be left
 * with no columns and the header row alone.
 */
#include "net/ZkBusinessTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "net/ZkAnswerBounds.h"
#include "net/ZkTradePacket.h"
#include "platform/base/Text.h"
#include "support/Hex.h"

namespace {

using namespace std::string_literals;

using zktest::hex;

// Pins the wire layout byte for byte: a 20-byte header, one description per column, then the cells
// as texts closed by a zero byte. The counts in the header are big-endian but the column length is
// little-endian, so 00040000 is 1024; the byte 64 after it is the precision, 100. The size adds up
// as 20 + 2 * 8 + 2 + 2 = 40.
TEST(ZkBusinessTableTest, PacksTheFortyByteExample) {
    ZkBusinessTable t(104, 1);
    t.addStringColumn("a");
    t.addIntColumn("b");
    t.addStringColumn("a");  // a name once only
    t.appendRow();
    t.setStringValue_String("a", "x");
    t.setInt_Value("b", 5);
    auto body = t.pack();
    ASSERT_TRUE(body);
    // The row count on the wire leaves the header row out: it is 1 here, where getRowCount would
    // give 2.
    EXPECT_EQ(hex(body->view()),
              "21000300"
              "00000002"
              "00000001"
              "00000000"
              "00000000"
              "6100530004000064"
              "6200490004000064"
              "7800"
              "3500");
    EXPECT_TRUE(t.isDataPack());
}

TEST(ZkBusinessTableTest, RowsDefaultsAndCursor) {
    ZkBusinessTable t(104, 1);
    EXPECT_FALSE(ZkBusinessTable(104, 1).pack());  // no columns, no body
    t.addIntColumn("i");
    t.addLongColumn("l");
    t.addDoubleColumn("d");
    t.addStringColumn("s");
    // Each description takes 8 bytes with a one-letter name: the letter, its closing zero, the
    // type, four bytes of length and one of precision. Four of them after the header give 52.
    EXPECT_EQ(ZkBusinessTable(t).pack()->getDatalen(), 20 + 4 * 8);  // no data row
    t.appendRow();
    // appendRow leaves the cursor on the new row, so the getters need no locateRow. A cell that
    // was not set reads as zero or as empty text.
    EXPECT_EQ(t.getInt("i"), 0);
    EXPECT_EQ(t.getLong("l"), 0);
    EXPECT_EQ(t.getDouble("d"), 0.0);
    EXPECT_EQ(t.getString("s"), "");
    EXPECT_EQ(t.getString("d"), "0");
    EXPECT_FALSE(t.nextRow());  // on the last row: stays
    EXPECT_EQ(t.getRow(), 1);
    // The table has rows 0 and 1 here. A target past the last row is ignored and the cursor stays
    // where it was, not clamped or reset.
    t.locateRow(2);
    EXPECT_EQ(t.getRow(), 1);
    t.locateRow(0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.getObject("i")));  // header row
}

TEST(ZkBusinessTableTest, TypedGettersConvertTextCells) {
    struct Case {
        const char* text;
        int32_t asInt;
        double asDouble;
    };
    // A number is read from the start of the text, after leading blanks, up to the first character
    // that does not fit; with no number there the result is 0. The integer getter cuts the
    // fraction towards zero, so "  -3.5" gives -3 and not -4.
    const Case cases[] = {{"12abc", 12, 12}, {"", 0, 0}, {"  -3.5", -3, -3.5}, {"x", 0, 0}};
    for (const auto& c : cases) {
        ZkBusinessTable t(0, 0);
        t.addStringColumn("v");
        t.appendRow();
        t.setStringValue_String("v", c.text);
        EXPECT_EQ(t.getInt("v"), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(t.getDouble("v"), c.asDouble) << c.text;
        // An unknown column name is no error for the getters: they answer with the same defaults
        // as an empty cell.
        EXPECT_EQ(t.getString("missing"), "");
        EXPECT_EQ(t.getInt("missing"), 0);
    }
}

TEST(ZkBusinessTableTest, ReadsBackWhatItPacked) {
    ZkBusinessTable t(0, 0);
    t.addStringColumn("name");
    t.addIntColumn("count");
    t.addDoubleColumn("price");
    t.addColumn_columnType("raw", ZkBusinessTable::kTypeRaw);
    for (int i = 0; i < 3; ++i) {
        t.appendRow();
        t.setStringValue_String("name", "股票" + std::to_string(i));
        t.setInt_Value("count", i - 1);
        t.setDouble_Value("price", 10.125 * i);
        // The value holds a zero byte and "=", which would end a text cell early. Raw cells carry
        // their length in front, so all three bytes must come back.
        t.setObject_Object("raw",
                           std::make_shared<ZkByteData>(ZkByteData::initWith_Length("a\0="s)));
    }
    auto body = t.pack();
    ZkBusinessTable back(0, 0);
    ASSERT_TRUE(back.unpack_unData(0, body));
    EXPECT_EQ(body->getReadCount(), body->getDatalen());  // the cursor ends after the table
    // Three data rows and the header row.
    EXPECT_EQ(back.getRowCount(), 4);
    EXPECT_EQ(back.getColumnCount(), 4);
    EXPECT_EQ(back.getColumnType(3), ZkBusinessTable::kTypeRaw);
    EXPECT_EQ(back.getColumnLength(0), 1024);
    EXPECT_EQ(back.getColumnPrecision(0), 100);
    int row = 0;
    // Unpacking leaves the cursor before the first data row, so the first nextRow lands on row 1.
    // The local counter starts at 0 to match the index used when filling: count reads -1, 0, 1.
    while (back.nextRow()) {
        EXPECT_EQ(back.getString("name"), "股票" + std::to_string(row));
        EXPECT_EQ(back.getInt("count"), row - 1);
        EXPECT_DOUBLE_EQ(back.getDouble("price"), 10.125 * row);
        EXPECT_EQ(back.getString("raw"), "a\0="s);
        ++row;
    }
    EXPECT_EQ(row, 3);

    // A second body replaces everything of the first.
    ZkBusinessTable other(0, 0);
    other.addStringColumn("only");
    ASSERT_TRUE(back.unpack_unData(0, other.pack()));
    EXPECT_EQ(back.getColumnCount(), 1);
    EXPECT_EQ(back.getRowCount(), 1);
    EXPECT_FALSE(back.nextRow());
}

TEST(ZkBusinessTableTest, OverflowedDoubleSurvivesARoundTrip) {
    ZkBusinessTable t(0, 0);
    t.addDoubleColumn("d");
    // The first two texts exceed the range of a double and parse to plus and minus infinity. The
    // third is an ordinary neighbour, which shows that the infinite cells do not disturb what
    // follows them.
    for (const char* text : {"77E777777", "-1e400", "0.1"}) {
        t.appendRow();
        t.setDouble_Value("d", pf::text::doubleValue(text));
    }
    ZkBusinessTable back(0, 0);
    ASSERT_TRUE(back.unpack_unData(0, t.pack()));
    std::vector<double> values;
    while (back.nextRow()) values.push_back(back.getDouble("d"));
    // The comparison is exact, so 0.1 has to return with the same bits and the infinities with
    // their signs.
    EXPECT_EQ(values, (std::vector<double>{HUGE_VAL, -HUGE_VAL, 0.1}));
}

TEST(ZkBusinessTableTest, DoublesTravelAsTextsThatReadBackExactly) {
    // The texts that already read back exactly stay as they were; the others become the shortest
    // that do, where 15 digits used to lose the last bits.
    const struct {
        double value;
        // The expected text follows from the digits needed. With 15 digits, 1e14 has exponent 14
        // and stays plain, while 1e15 has exponent 15 and turns into "1e+15". 1234567890123456
        // needs 16 digits, so its exponent 15 still fits the plain form. 0.1 + 0.2 needs 17
        // digits.
        const char* wire;
    } cases[] = {
        {12.5, "12.5"},
        {-1234.56, "-1234.56"},
        {0.0001, "0.0001"},
        {1e-05, "1e-05"},
        {100000000000000.0, "100000000000000"},
        {1e15, "1e+15"},
        {-0.0, "-0"},
        {4.9406564584124654e-324, "4.94065645841247e-324"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1234567890123456.0, "1234567890123456"},
        {2.0 / 3.0, "0.6666666666666666"},
        {HUGE_VAL, "1e999"},
        {-HUGE_VAL, "-1e999"},
    };
    ZkBusinessTable t(0, 0);
    t.addDoubleColumn("d");
    for (const auto& c : cases) {
        t.appendRow();
        t.setDouble_Value("d", c.value);
    }
    auto body = t.pack();
    ASSERT_TRUE(body);
    // Skips the 20-byte header and the single 8-byte column description. The view points into
    // body, which therefore has to outlive the loop below.
    std::string_view cells = body->view().substr(20 + 8);
    ZkBusinessTable back(0, 0);
    ASSERT_TRUE(back.unpack_unData(0, body));
    for (const auto& c : cases) {
        std::string wire(cells.substr(0, cells.find('\0')));
        // Steps over the text and its closing zero, so the next pass starts at the next cell. With
        // one column, cells and rows advance together.
        cells.remove_prefix(wire.size() + 1);
        EXPECT_EQ(wire, c.wire);
        ASSERT_TRUE(back.nextRow());
        // Compared apart from the value because -0.0 == 0.0 holds, so the check below would not
        // notice a lost minus sign.
        EXPECT_EQ(std::signbit(back.getDouble("d")), std::signbit(c.value)) << c.wire;
        EXPECT_EQ(back.getDouble("d"), c.value) << c.wire;
        // The text of the cell stays that of 15 digits.
        EXPECT_EQ(back.getString("d"), ZkBusinessTable::numberText(c.value)) << c.wire;
    }
}

TEST(ZkBusinessTableTest, AReadTableKeepsItsCellsWhenTheBodyChangesAfterwards) {
    ZkBusinessTable t(0, 0);
    t.addStringColumn("s");
    t.addIntColumn("i");
    t.addDoubleColumn("d");
    t.addColumn_columnType("r", ZkBusinessTable::kTypeRaw);
    auto raw = [](int row) { return "r\0"s + std::to_string(row); };
    for (int row = 1; row <= 3; ++row) {
        t.appendRow();
        t.setStringValue_String("s", "行" + std::to_string(row));
        t.setInt_Value("i", row * 100);
        t.setDouble_Value("d", row + 0.25);
        t.setObject_Object("r",
                           std::make_shared<ZkByteData>(ZkByteData::initWith_Length(raw(row))));
    }
    auto body = t.pack();
    ZkBusinessTable back(0, 0);
    ASSERT_TRUE(back.unpack(*body));
    // The body is spoilt after reading, and the table is changed and grown before most cells
    // are looked at: every cell still reads as it was sent.
    std::memset(body->data(), 0x7f, static_cast<size_t>(body->getDatalen()));
    // Changes one cell in the middle of the received rows, so the loop below can tell an edited
    // cell (7 instead of 200) from its untouched neighbours.
    back.locateRow(2);
    back.setInt_Value("i", 7);
    back.addStringColumn("later");
    back.appendRow();
    back.setStringValue_String("later", "x");
    // Header row, three received rows and the one appended here.
    EXPECT_EQ(back.getRowCount(), 5);
    // appendRow left the cursor on the last row; without going back, the first nextRow would fail.
    back.beforeFirst();
    for (int row = 1; row <= 3; ++row) {
        ASSERT_TRUE(back.nextRow());
        EXPECT_EQ(back.getString("s"), "行" + std::to_string(row));
        EXPECT_EQ(back.getInt("i"), row == 2 ? 7 : row * 100);
        EXPECT_EQ(back.getDouble("d"), row + 0.25);
        EXPECT_EQ(back.getString("r"), raw(row));
        // The column was added after these rows arrived, so their cells in it are empty.
        EXPECT_EQ(back.getString("later"), "");
    }
    ASSERT_TRUE(back.nextRow());
    EXPECT_EQ(back.getString("later"), "x");
    EXPECT_EQ(back.getString("s"), "");

    // A copy taken before any cell was looked at reads the same.
    ZkBusinessTable second(0, 0);
    // The test keeps no handle to this packed body, so both the table and its copy must manage
    // without one.
    ASSERT_TRUE(second.unpack(*t.pack()));
    ZkBusinessTable copy = second;
    second.locateRow(3);
    copy.locateRow(3);
    EXPECT_EQ(copy.getString("s"), "行3");
    EXPECT_EQ(second.getString("s"), "行3");
    // Compares whole bodies: the copy, after being read from, must still pack to the same bytes as
    // the table that was first sent.
    EXPECT_EQ(copy.pack()->view(), t.pack()->view());
}

TEST(ZkBusinessTableTest, ColumnAddedAfterRowsKeepsCellsInTheirRows) {
    ZkBusinessTable t(0, 0);
    t.addStringColumn("a");
    t.appendRow();
    // Row 1 already exists with one cell when this column arrives, and the cursor stays on it, so
    // "one" belongs to row 1. Row 2 is left unset to show that a gap does not pull "three" up from
    // row 3.
    t.addStringColumn("late");
    t.setStringValue_String("late", "one");
    t.appendRow();
    t.appendRow();
    t.setStringValue_String("late", "three");
    ZkBusinessTable back(0, 0);
    ASSERT_TRUE(back.unpack_unData(0, t.pack()));
    std::vector<std::string> late;
    while (back.nextRow()) late.push_back(back.getString("late"));
    EXPECT_EQ(late, (std::vector<std::string>{"one", "", "three"}));
}

TEST(ZkBusinessTableTest, MalformedBodiesFailAndLeaveNothing) {
    std::string header = "\x21\x00\x03\x00"s;
    // Writes a count as the header wants it, highest byte first: be(5) gives 00 00 00 05.
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // The s suffix keeps the zero bytes; a plain literal would end at the first one when made into
    // a string.
    std::string column = "a\0S\x04\x00\x00\x00\x64"s;
    std::string rawColumn = "r\0R\x04\x00\x00\x00\x64"s;
    struct Case {
        const char* name;
        std::string body;
    };
    // Each body breaks one rule. Counts must fit the bytes that follow, and rows need at least one
    // column. Names and text cells need a closing zero. A raw cell is a little-endian length, that
    // many bytes and a zero: ff ff ff 0f announces 268435455 bytes where two follow, and 02 00 00
    // 00 is satisfied by "ab" but then lacks the zero.
    const Case cases[] = {
        {"cut header", header + be(1)},
        {"columns beyond the data", header + be(0x7fffffff) + be(0) + be(0) + be(0)},
        {"rows beyond the data", header + be(1) + be(0x7fffffff) + be(0) + be(0) + column + "x\0"s},
        {"rows without columns", header + be(0) + be(5) + be(0) + be(0)},
        {"cut description", header + be(1) + be(0) + be(0) + be(0) + "abc"s},
        {"text without zero", header + be(1) + be(1) + be(0) + be(0) + column + "xyz"s},
        {"raw length past end", header + be(1) + be(1) + be(0) + be(0) + rawColumn +
                                    "\xff\xff\xff\x0f"
                                    "ab"s},
        {"raw without zero", header + be(1) + be(1) + be(0) + be(0) + rawColumn + "\x02\0\0\0ab"s},
    };
    for (const auto& c : cases) {
        ZkBusinessTable t(0, 0);
        auto body = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(c.body));
        EXPECT_FALSE(t.unpack_unData(0, body)) << c.name;
        ASSERT_TRUE(t.readError()) << c.name;
        EXPECT_EQ(t.getColumnCount(), 0) << c.name;
        // The header row remains after a failed read, so 1 means that no data row was kept.
        EXPECT_EQ(t.getRowCount(), 1) << c.name;
    }
    ZkBusinessTable t(0, 0);
    EXPECT_FALSE(t.unpack_unData(0, nullptr));
}

// Bodies whose counts the bytes can hold but that ask for more than a table takes: many empty
// cells cost far more once read than on the wire, so they are refused before anything is
// allocated for them, as a spoiled body is. The same shapes within the bounds read.
TEST(ZkBusinessTableTest, BodiesBeyondTheTableBoundsAreRefused) {
    std::string header = "\x21\x00\x03\x00"s;
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // Builds n descriptions of 7 bytes, each with the same empty name. Reading accepts repeated
    // names, unlike the add methods, which take a name once.
    auto columns = [](int64_t n) {
        std::string out;
        for (int64_t i = 0; i < n; ++i) out += "\0S\x04\x00\x00\x00\x64"s;
        return out;
    };
    // An empty text cell is just its closing zero, so n cells cost n bytes.
    auto emptyCells = [](int64_t n) { return std::string(static_cast<size_t>(n), '\0'); };
    const int64_t maxCells = ZkAnswerBounds::kMaxTableCells;
    const int64_t maxColumns = ZkAnswerBounds::kMaxTableColumns;
    struct Case {
        const char* name;
        std::string body;
        bool reads;
        int32_t rows;  // data rows when it reads
    };
    // Every body really holds the cells it announces, so a refusal can come from the bounds and
    // not from missing bytes. With eight columns, maxCells / 8 + 1 rows need at most maxCells + 8
    // cells, which shows that the limit applies to rows times columns and not to rows alone.
    const Case cases[] = {
        {"one column, cells at the bound",
         header + be(1) + be(static_cast<uint32_t>(maxCells)) + be(0) + be(0) + columns(1) +
             emptyCells(maxCells),
         true, static_cast<int32_t>(maxCells)},
        {"one column, one cell past the bound",
         header + be(1) + be(static_cast<uint32_t>(maxCells + 1)) + be(0) + be(0) + columns(1) +
             emptyCells(maxCells + 1),
         false, 0},
        {"eight columns, cells past the bound",
         header + be(8) + be(static_cast<uint32_t>(maxCells / 8 + 1)) + be(0) + be(0) + columns(8) +
             emptyCells(maxCells + 8),
         false, 0},
        {"columns at the bound",
         header + be(static_cast<uint32_t>(maxColumns)) + be(1) + be(0) + be(0) +
             columns(maxColumns) + emptyCells(maxColumns),
         true, 1},
        {"columns past the bound",
         header + be(static_cast<uint32_t>(maxColumns + 1)) + be(0) + be(0) + be(0) +
             columns(maxColumns + 1),
         false, 0},
    };
    for (const auto& c : cases) {
        ZkBusinessTable t(0, 0);
        auto body = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(c.body));
        EXPECT_EQ(t.unpack_unData(0, body), c.reads) << c.name;
        EXPECT_EQ(t.readError().has_value(), !c.reads) << c.name;
        EXPECT_EQ(t.getRowCount(), c.rows + 1) << c.name;
        if (!c.reads) {
            EXPECT_EQ(t.getColumnCount(), 0) << c.name;
        }
    }
}

// A reader that asked for some rows keeps those, whatever the answer holds and whichever of its
// columns were already looked at; the kept rows read as they came, and a table shorter than
// asked keeps all its rows.
TEST(ZkBusinessTableTest, KeepFirstRowsDropsTheRowsAfterThem) {
    ZkBusinessTable sent(0, 0);
    sent.addStringColumn("title");
    sent.addIntColumn("n");
    sent.addColumn_columnType("raw", ZkBusinessTable::kTypeRaw);
    for (int i = 1; i <= 50; ++i) {
        sent.appendRow();
        sent.setStringValue_String("title", "t" + std::to_string(i));
        sent.setInt_Value("n", i);
        sent.setObject_Object("raw", std::make_shared<ZkByteData>(
                                         ZkByteData::initWith_Length("r" + std::to_string(i))));
    }
    auto body = sent.pack();
    struct Case {
        int32_t keep;
        bool touchFirst;  // a column converted before the rows are dropped
        int32_t rows;
    };
    // The answer has 50 rows. Negative counts act as 0, counts of 50 or more change nothing, and
    // 49 drops just the last row.
    const Case cases[] = {{5, false, 5},  {5, true, 5},    {0, false, 0},  {0, true, 0},
                          {-3, false, 0}, {50, false, 50}, {80, true, 50}, {49, false, 49}};
    for (const auto& c : cases) {
        ZkBusinessTable t(0, 0);
        ASSERT_TRUE(
            t.unpack_unData(0, std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(*body))));
        if (c.touchFirst) {
            // Row 50 is dropped in most of the cases that come here, so the cursor then stands on
            // a row about to vanish; getRow is checked below for having moved back within the kept
            // rows.
            t.locateRow(50);
            EXPECT_EQ(t.getString("title"), "t50");
        }
        t.keepFirstRows(c.keep);
        EXPECT_EQ(t.getRowCount(), c.rows + 1) << c.keep;
        EXPECT_LE(t.getRow(), c.rows) << c.keep;
        t.beforeFirst();
        int32_t seen = 0;
        while (t.nextRow()) {
            ++seen;
            EXPECT_EQ(t.getString("title"), "t" + std::to_string(seen)) << c.keep;
            EXPECT_EQ(t.getInt("n"), seen) << c.keep;
            EXPECT_EQ(t.getString("raw"), "r" + std::to_string(seen)) << c.keep;
        }
        EXPECT_EQ(seen, c.rows) << c.keep;
        // Rows added afterwards follow the kept ones.
        t.appendRow();
        t.setStringValue_String("title", "added");
        // Header row, kept rows and the added one: keeping 5 gives 7, with the added row at index
        // 6.
        EXPECT_EQ(t.getRowCount(), c.rows + 2) << c.keep;
        t.locateRow(c.rows + 1);
        EXPECT_EQ(t.getString("title"), "added") << c.keep;
    }
}

TEST(ZkBusinessTableTest, ThreeColumnsNoRows) {
    ZkBusinessTable t(0, 0);
    for (const char* n : {"a", "b", "c"}) t.addStringColumn(n);
    ZkBusinessTable back(0, 0);
    ASSERT_TRUE(back.unpack_unData(0, t.pack()));
    EXPECT_EQ(back.getColumnCount(), 3);
    EXPECT_EQ(back.getRowCount(), 1);
    EXPECT_FALSE(back.nextRow());
    // An unknown charset number is refused with false and not replaced by a default.
    EXPECT_FALSE(back.setCharset(12345));
    EXPECT_TRUE(back.setCharset(pf::kEncodingGbk));
}

TEST(ZkTradePacketTest, LoginColumns) {
    // Without a data row the column is added and the value dropped.
    ZkTradePacket bare(200);
    bare.setBaseFundAccount("1001");
    ZkBusinessTable read(0, 0);
    ASSERT_TRUE(read.unpack_unData(0, bare.pack()));
    EXPECT_EQ(read.findColumn("fund_account"), 0);
    EXPECT_EQ(read.getRowCount(), 1);

    ZkTradePacket p(200);
    p.appendRow();
    // Puts the cursor on the header row on purpose: the value set next must still be readable, as
    // long as a data row exists.
    p.locateRow(0);
    p.setBaseFundAccount("1001");
    p.setBaseStation("first");
    p.setBaseOpStation("second");
    EXPECT_EQ(p.getStringValue("fund_account"), "1001");
    // Three setters but two columns: setBaseStation and setBaseOpStation both write op_station,
    // and the later value wins.
    EXPECT_EQ(p.getColumnCount(), 2);
    EXPECT_EQ(p.getStringValue("op_station"), "second");
    EXPECT_EQ(p.getSubSystemNo(), 103);
    EXPECT_EQ(ZkMarginTradePacket(1).getSubSystemNo(), 112);
    EXPECT_EQ(ZkFutsTradePacket(1).getSubSystemNo(), 111);
}

TEST(ZkTablePacketTest, ProcessEveryDataRow) {
    ZkTablePacket p(0, 0);
    p.addStringColumn("code");
    for (const char* code : {"600000", "", "000001"}) {
        p.appendRow();
        // Takes the value first and the column name second, the reverse of setStringValue_String.
        // Both are strings, so a swap would compile.
        p.setStringValue_ColumnName(code, "code");
    }
    auto codes = p.tableDataWithProcess_withTarget(
        [](ZkTablePacket& row) { return pf::Value(row.getStringValue("code")); });
    // The callback runs with the cursor on a data row. The empty text it returns for the second
    // row is left out, so results may be fewer than rows and their indexes need not match row
    // numbers.
    EXPECT_EQ(codes, (std::vector<pf::Value>{"600000", "000001"}));
}

TEST(ZkTradePacketTest, ErrorColumnsOfAnAnswer) {
    ZkBusinessTable answer(0, 0);
    answer.addStringColumn("error_no");
    answer.addStringColumn("error_info");
    answer.appendRow();
    answer.setStringValue_String("error_no", "-61");
    answer.setStringValue_String("error_info", "资金不足");
    // A packet can also be made from a received body. The error getters then work without the
    // caller moving the cursor first, and the subsystem number is 0.
    ZkTradePacket p(answer.pack());
    EXPECT_EQ(p.getErrorNO(), -61);
    EXPECT_EQ(p.getErrorInfo(), "资金不足");
    EXPECT_EQ(p.getSubSystemNo(), 0);
}

}  // namespace

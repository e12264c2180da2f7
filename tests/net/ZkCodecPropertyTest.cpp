// Random messages and tables, from fixed seeds, pack and read back to what was packed: directly,
// inside a frame, and through zk-wire's JSON form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "net/ZkByteData.h"
#include "net/ZkEsbMessage.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Json.h"
#include "platform/base/Text.h"
#include "platform/base/Value.h"
#include "tools/wire/WireCodec.h"

namespace {

// With every fifth case going through the wire tool, that is at most 60 of the 300, as messages
// with nothing to send are skipped there.
constexpr int kCases = 300;
// Every this many cases also go through the wire tool.
constexpr int kWireEvery = 5;

// Random inputs from one seed: a failing case number names the same input on every run.
class Random {
public:
    // All draws come from this one generator, so their order is part of the input: one more or one
    // fewer call anywhere changes every later case of the same test.
    explicit Random(uint32_t seed) : gen_(seed) {}

    // Both ends are included, and lo must not exceed hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    // Text as the counters send it: letters, digits, "=", blanks, Chinese; empty now and then.
    std::string text(int maxFragments = 10) {
        // Each fragment is a whole character or word in UTF-8, so joining them cannot yield a
        // broken sequence. Lengths are counted in fragments: "贵州茅台" is one fragment but four
        // characters and twelve bytes.
        static const char* const kFragments[] = {"a",  "Z",  "0",  "7",  "=",        " ",  ".",
                                                 "-",  "中", "文", "证", "券",       "行", "情",
                                                 "涨", "跌", "买", "卖", "贵州茅台", "€",  "😀"};
        if (chance(10)) return "";
        std::string s;
        int n = between(1, maxFragments);
        for (int i = 0; i < n; ++i) s += kFragments[between(0, std::size(kFragments) - 1)];
        return s;
    }

    // Raw bytes, heavy in "=" and zero bytes, the two that end names and pairs.
    std::string bytes(int maxLength = 40) {
        std::string s;
        int n = chance(10) ? 0 : between(1, maxLength);
        for (int i = 0; i < n; ++i) {
            // Two of the four kinds are fixed, so about half of the bytes are zero or "="; the
            // rest are drawn from all 256 values and may hit those two again.
            int kind = between(0, 3);
            s += kind == 0 ? '\0' : kind == 1 ? '=' : static_cast<char>(between(0, 255));
        }
        return s;
    }

    int32_t int32() {
        // The two limits would hardly ever turn up in a plain draw, so they get a share of their
        // own.
        if (chance(5))
            return chance(50) ? std::numeric_limits<int32_t>::min()
                              : std::numeric_limits<int32_t>::max();
        // A distribution built without arguments runs from 0 to the int32 maximum, so the minimum
        // returned above is the one negative value this method yields.
        return std::uniform_int_distribution<int32_t>()(gen_);
    }

    double real() {
        switch (between(0, 3)) {
            case 0:
                return between(0, 500000) / 100.0;  // prices
            case 1:
                return -between(0, 10000) / 1000.0;
            case 2:
                return 0.0;
            default:
                // Scales a fraction by a power of two between 2^-60 and 2^60. This gives very
                // small and very large values, many of which need more than 15 digits, while
                // staying far from overflow.
                return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(gen_),
                                  between(-60, 60));
        }
    }

    // Tag numbers of the whole range, local ones (101..198, negative) included.
    std::string tag() {
        // Numbers may repeat within a message; setting a tag again replaces its value, and the
        // expected map is overwritten in the same way.
        if (chance(5)) return std::to_string(-between(1, 9));
        return std::to_string(between(0, 300));
    }

private:
    std::mt19937 gen_;
};

bool isLocalTag(const std::string& key) {
    int n = pf::text::intValue(key);
    // The range includes both ends: 101 and 198 are local, 100 and 199 are packed.
    return n < 0 || (n >= 101 && n <= 198);
}

// What a message should read back as: its packed tags, local ones left out.
struct Expected {
    // Kept apart from the raw tags because the same number may be drawn once as text and once as
    // raw, and both must then come back.
    std::map<std::string, std::string> text;
    std::map<std::string, std::string> raw;
};

// Fills the message and the expectation side by side. The caller passes an empty Expected, since
// entries are added and none are cleared.
ZkEsbMessage randomMessage(Random& r, Expected& expected) {
    ZkEsbMessage m;
    int tags = r.between(0, 12);
    for (int i = 0; i < tags; ++i) {
        std::string key = r.tag();
        if (r.chance(60)) {
            // 1 and 2 announce raw and array lengths; 43 asks the reader to inflate tag 8.
            if (key == "1" || key == "2" || key == "43") continue;
            std::string value = r.text();
            m.setStringTag_value(key, value);
            // A local tag is still set in the message, so the test also shows that packing leaves
            // it out. An empty text is expected back as a present tag with an empty value, not as
            // a missing one.
            if (!isLocalTag(key)) expected.text[key] = value;
        } else {
            std::string value = r.bytes();
            m.setRawDataTag_value(key,
                                  std::make_shared<ZkByteData>(ZkByteData::initWith_Length(value)));
            if (!isLocalTag(key)) expected.raw[key] = value;
        }
    }
    return m;
}

std::map<std::string, std::string> rawOf(const ZkEsbMessage& m) {
    std::map<std::string, std::string> out;
    // Copies the bytes out of the shared objects, so maps are compared by content and not by
    // pointer.
    for (const auto& [key, value] : m.rawTags()) out[key] = std::string(value->view());
    return out;
}

std::string hexOf(const std::string& bytes) {
    std::string out;
    // The loop variable is unsigned so that a byte such as 0xff prints as "ff"; as a negative char
    // it would widen to "ffffffff".
    for (unsigned char c : bytes) out += pf::text::format("%02x", c);
    return out;
}

// Encodes a JSON line to frames, decodes these again and parses the result. ASSERT macros work
// only in functions returning void, so each step uses EXPECT and then returns an empty value on
// failure, which also keeps later steps from using a failed result.
pf::Value decodedThroughWire(const std::string& jsonLine) {
    zkwire::WireResult frames = zkwire::encodeFrames(jsonLine);
    EXPECT_TRUE(frames.ok()) << frames.error->describe() << "\n" << jsonLine;
    if (!frames.ok()) return {};
    zkwire::WireResult back = zkwire::decodeFrames(frames.output);
    EXPECT_TRUE(back.ok()) << back.error->describe();
    if (!back.ok()) return {};
    pf::ParseResult parsed = pf::json::parse(back.output);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.value;
}

TEST(ZkCodecProperty, RandomMessagesReadBackAsPacked) {
    Random r(20240611);
    for (int n = 0; n < kCases; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        Expected expected;
        ZkEsbMessage sent = randomMessage(r, expected);

        ZkByteData body = ZkByteData::initWithSize(0);
        sent.pack_CharSet(body, pf::kEncodingUtf8);
        ZkEsbMessage read;
        ASSERT_TRUE(read.unpack_CharSet(&body, pf::kEncodingUtf8)) << read.readError()->reason;
        // Comparing the whole map catches extra tags as well as missing ones, for instance a local
        // tag that was packed after all.
        EXPECT_EQ(read.textTags(), expected.text);
        EXPECT_EQ(rawOf(read), expected.raw);

        // The same message inside a frame, read as the receiver reads it.
        if (body.getDatalen() > 0) {
            uint8_t head[4];
            ZkNetEvent::writeHead(head, static_cast<uint32_t>(body.getDatalen()));
            ZkByteData frame = ZkByteData::initWith_Length(head, 4);
            // Uses the whole body from its start; that it was already read above does not matter
            // here.
            frame.append_count(body.data(), body.getDatalen());
            // The head holds the length of the body without its own four bytes, so the answer is
            // the body length and not the frame length.
            ASSERT_EQ(ZkNetEvent::checkHeadAvailable(frame), body.getDatalen());
            auto event = ZkNetEvent::initWithDataStream_WithHead(frame, true);
            ASSERT_FALSE(event->readError()) << event->readError()->reason;
            EXPECT_EQ(event->message().textTags(), expected.text);
            EXPECT_EQ(rawOf(event->message()), expected.raw);
        }

        if (n % kWireEvery != 0 || (expected.text.empty() && expected.raw.empty())) continue;
        pf::Value::Dictionary tags, raw;
        for (const auto& [key, value] : expected.text) tags[key] = value;
        // JSON strings cannot carry arbitrary bytes, so raw values go through the tool as
        // lowercase hex, and the decoded side is compared in that form.
        for (const auto& [key, value] : expected.raw) raw[key] = hexOf(value);
        pf::Value line(pf::Value::Dictionary{{"tags", tags}, {"raw", raw}});
        pf::Value decoded = decodedThroughWire(pf::json::write(line));
        EXPECT_EQ(decoded.get("tags"), pf::Value(tags));
        EXPECT_EQ(decoded.get("raw"), pf::Value(raw));
    }
}

// A random table and the text every cell should read back as.
struct RandomTable {
    std::vector<std::pair<std::string, uint8_t>> columns;
    std::vector<std::vector<std::string>> cells;  // as getStringWithIndex gives them
    // Lies parallel to cells: values[row][i] is what is stored, cells[row][i] the text expected
    // from it, both for columns[i].
    std::vector<std::vector<ZkCell>> values;
};

RandomTable randomTable(Random& r) {
    static const uint8_t kTypes[] = {ZkBusinessTable::kTypeString, ZkBusinessTable::kTypeInt,
                                     ZkBusinessTable::kTypeLong, ZkBusinessTable::kTypeDouble,
                                     ZkBusinessTable::kTypeRaw};
    RandomTable t;
    std::set<std::string> names;
    int columns = r.between(1, 9);
    while (static_cast<int>(t.columns.size()) < columns) {
        std::string name = r.text(3);
        // A table takes a column name once, so a repeated name is drawn again; otherwise the table
        // would have fewer columns than listed here. The empty name may occur, once.
        if (!names.insert(name).second) continue;
        t.columns.emplace_back(name, kTypes[r.between(0, 4)]);
    }
    // Zero rows are possible, so tables with nothing but columns are covered too.
    int rows = r.between(0, 25);
    for (int row = 0; row < rows; ++row) {
        std::vector<std::string> texts;
        std::vector<ZkCell> values;
        for (const auto& [name, type] : t.columns) {
            switch (type) {
                case ZkBusinessTable::kTypeInt:
                // Both integer types are filled from the same 32-bit source and share one cell
                // type.
                case ZkBusinessTable::kTypeLong: {
                    int32_t v = r.int32();
                    values.emplace_back(v);
                    texts.push_back(std::to_string(v));
                    break;
                }
                case ZkBusinessTable::kTypeDouble: {
                    double v = r.real();
                    values.emplace_back(v);
                    // Cell text shows 15 digits even where the wire carries more to keep the value
                    // exact, so the expectation is formatted the same way.
                    texts.push_back(pf::text::format("%.15g", v));
                    break;
                }
                case ZkBusinessTable::kTypeRaw: {
                    std::string v = r.bytes(24);
                    values.emplace_back(
                        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(v)));
                    texts.push_back(v);
                    break;
                }
                default: {
                    std::string v = r.text();
                    values.emplace_back(v);
                    texts.push_back(v);
                }
            }
        }
        t.cells.push_back(std::move(texts));
        t.values.push_back(std::move(values));
    }
    return t;
}

// A failed ASSERT leaves this helper but not the test that called it.
void expectTable(const ZkBusinessTable& read, const RandomTable& t) {
    ASSERT_EQ(read.getColumnCount(), static_cast<int32_t>(t.columns.size()));
    for (size_t i = 0; i < t.columns.size(); ++i) {
        EXPECT_EQ(read.getColumnName(static_cast<int32_t>(i)), t.columns[i].first);
        EXPECT_EQ(read.getColumnType(static_cast<int32_t>(i)), t.columns[i].second);
    }
    // One more than the data rows, for the header row.
    ASSERT_EQ(read.getRowCount(), static_cast<int32_t>(t.cells.size()) + 1);
}

TEST(ZkCodecProperty, RandomTablesReadBackAsPacked) {
    Random r(19910729);
    for (int n = 0; n < kCases; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        RandomTable t = randomTable(r);
        ZkBusinessTable sent(0, 0);
        for (const auto& [name, type] : t.columns) sent.addColumn_columnType(name, type);
        for (const auto& row : t.values) {
            sent.appendRow();
            for (size_t i = 0; i < row.size(); ++i) {
                // Sets by position, so the columns must have been added in the order of t.columns,
                // as done above.
                sent.setObjectForIndex_Object(static_cast<int32_t>(i), row[i]);
            }
        }
        auto body = sent.pack();
        ASSERT_TRUE(body);
        ZkBusinessTable read(0, 0);
        ASSERT_TRUE(read.unpack(*body)) << read.readError()->reason;
        EXPECT_EQ(body->getReadCount(), body->getDatalen()) << "every byte read";
        expectTable(read, t);
        read.beforeFirst();
        // The row test comes first, so nextRow is not called once all expected rows are seen. The
        // row count was compared beforehand, so surplus rows would already have been reported.
        for (size_t row = 0; row < t.cells.size() && read.nextRow(); ++row) {
            for (size_t i = 0; i < t.columns.size(); ++i) {
                auto index = static_cast<int32_t>(i);
                EXPECT_EQ(read.getStringWithIndex(index), t.cells[row][i])
                    << "row " << row << " column " << i;
                // Integers come back exactly; doubles as their 15 digits say.
                if (const auto* v = std::get_if<int32_t>(&t.values[row][i])) {
                    EXPECT_EQ(read.getIntWithIndex(index), *v);
                }
            }
        }

        if (n % kWireEvery != 0) continue;
        pf::Value::Array columns, rows, expectedRows;
        for (const auto& [name, type] : t.columns) {
            // The type travels as a one-character string made from the type byte.
            columns.emplace_back(pf::Value::Dictionary{
                {"name", name}, {"type", std::string(1, static_cast<char>(type))}});
        }
        for (const auto& row : t.cells) {
            pf::Value::Array cells;
            for (size_t i = 0; i < row.size(); ++i) {
                bool raw = t.columns[i].second == ZkBusinessTable::kTypeRaw;
                // Other cells, numbers included, are given as the texts the table itself returns,
                // so the decoded rows can be compared with this same array.
                cells.emplace_back(raw ? hexOf(row[i]) : row[i]);
            }
            rows.emplace_back(cells);
        }
        pf::Value line(pf::Value::Dictionary{
            {"tags", pf::Value::Dictionary{{"5", "1"}}},
            {"table", pf::Value::Dictionary{{"columns", columns}, {"rows", rows}}}});
        pf::Value decoded = decodedThroughWire(pf::json::write(line));
        const pf::Value& table = decoded.get("table");
        // Stops on a wrong column count, as the loop below indexes the decoded columns by
        // position.
        ASSERT_EQ(table.get("columns").size(), t.columns.size());
        for (size_t i = 0; i < t.columns.size(); ++i) {
            // Name and type are compared one by one, so further entries in a decoded column
            // description would not matter.
            EXPECT_EQ(table.get("columns").at(i).get("name"), columns[i].get("name"));
            EXPECT_EQ(table.get("columns").at(i).get("type"), columns[i].get("type"));
        }
        EXPECT_EQ(table.get("rows"), pf::Value(rows));
    }
}

}  // namespace

/*
 * Builds wire frames and tables byte by byte, feeds them to the codec and compares the JSON lines
 * and errors that come back. The helpers nest: a table or raw value goes into a tag pair, pairs
 * into a body, and the body behind a four-byte header. Encoding is then checked by decoding its
 * own output, since the decoder has by that point been held to handmade bytes. Malformed input
 * must yield an error with an exact position and no output at all. The last part runs the built
 * program through the shell, to check its streams and exit status as well.
 */
#include "tools/wire/WireCodec.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Text.h"
#include "support/TempDir.h"

namespace zkwire {
namespace {

using namespace std::string_literals;

// Wire bytes made by hand, so that the tool is checked against the layout and not against the
// codec it is built on.
std::string frameOf(const std::string& body) {
    // The header is a check byte followed by the body length in three bytes, high byte first; the
    // check byte is the XOR of those three. A five-byte body such as "5=33" with its zero gives 05
    // 00 00 05. Bits above the lowest 24 of the size are dropped, so a body has to stay below 16
    // MiB.
    auto n = static_cast<uint32_t>(body.size());
    char b1 = static_cast<char>(n >> 16), b2 = static_cast<char>(n >> 8), b3 = static_cast<char>(n);
    return std::string{static_cast<char>(b1 ^ b2 ^ b3), b1, b2, b3} + body;
}

// Tag 1 announces the byte count of the pair after it, so that pair's value may contain "=" and
// zero bytes without ending early. For key "8" and bytes "ab" the result is "1=2", a zero, "8=ab",
// a zero.
std::string rawPair(const std::string& key, const std::string& bytes) {
    return "1=" + std::to_string(bytes.size()) + '\0' + key + "=" + bytes + '\0';
}

// Both byte orders are needed to build a table: its row and column counts are big-endian, while
// column lengths and raw cell lengths are little-endian.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string le32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

std::string hexOf(const std::string& bytes) {
    std::string out;
    // The loop variable is unsigned because a plain char of 0x80 or more could be negative and
    // would print as more than two digits after promotion to int.
    for (unsigned char c : bytes) out += pf::text::format("%02x", c);
    return out;
}

// A column description is the name closed by a zero byte, one type letter, a four-byte
// little-endian length and one precision byte with no terminator.
std::string column(const std::string& name, char type, uint32_t length, uint8_t precision) {
    return name + '\0' + type + le32(length) + static_cast<char>(precision);
}

// Two rows of five columns, one of each kind the counters send, a raw cell with "=" and zeros.
std::string handMadeTable() {
    // The fixed part takes 20 bytes: four leading bytes, the column count 5, the row count 2 and
    // eight zeros. The "no columns" case further down keeps the same size with both counts at
    // zero.
    std::string t = "\x21\x00\x03\x00"s + be32(5) + be32(2) + std::string(8, '\0');
    t += column("code", 'S', 6, 0) + column("name", 'S', 1024, 100) + column("qty", 'I', 12, 0) +
         column("price", 'D', 12, 2) + column("blob", 'R', 64, 0);
    // Text cells end at a zero byte. The raw cell starts with its length instead, here 3, then
    // holds 00 3d 01 and still closes with a zero; an empty raw cell is therefore five zero bytes,
    // as in the second row.
    t += "600519\0"s + "贵州茅台\0"s + "100\0"s + "1688.50\0"s + le32(3) + "\0=\x01"s + '\0';
    t += "000001\0"s + "平安银行\0"s + "-5\0"s + "12.3\0"s + le32(0) + '\0';
    return t;
}

pf::Value parsed(const std::string& line) {
    // A parse failure is recorded without stopping the caller, which goes on with whatever value
    // the parser left; the message carries the line, so the cause shows beside any later mismatch.
    pf::ParseResult r = pf::json::parse(line);
    EXPECT_TRUE(r.ok()) << r.error << " in " << line;
    return r.value;
}

// Splits at newlines and keeps blank lines as empty entries, so an index here matches a line
// number minus one. Text without a closing newline fails the expectation, yet its last piece is
// still returned.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "every object ends its line";
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST(ZkWireDecode, ShowsTextRawReservedAndTableOfAHandMadeFrame) {
    const std::string rawValue = "a=\0b\0="s;
    const std::string reserved = "vtk=tok123\0markid=m1\0"s;
    const std::string table = handMadeTable();
    // Tag 2 is an array length: read past, never shown.
    const std::string body = "5=33\0"s + "4=1\0"s + "2=7\0"s + "20=行情=涨\0"s +
                             rawPair("70", rawValue) + rawPair("69", reserved) +
                             rawPair("8", table);
    WireResult r = decodeFrames(frameOf(body));
    ASSERT_TRUE(r.ok()) << r.error->describe();

    // Keys come out sorted as text and not as numbers or in wire order, hence "20" before "4"
    // before "5". Tag 69 and tag 8 appear twice, once as hex under "raw" and once read into
    // "reserved" and "table". The price sent as 1688.50 is shown as 1688.5.
    const std::string expected =
        "{\"length\":" + std::to_string(body.size()) +
        ",\"tags\":{\"20\":\"行情=涨\",\"4\":\"1\",\"5\":\"33\"}"
        ",\"raw\":{\"69\":\"" +
        hexOf(reserved) + "\",\"70\":\"613d0062003d\",\"8\":\"" + hexOf(table) +
        "\"},\"reserved\":{\"markid\":\"m1\",\"vtk\":\"tok123\"}"
        ",\"table\":{\"columns\":["
        "{\"name\":\"code\",\"type\":\"S\",\"length\":6,\"precision\":0},"
        "{\"name\":\"name\",\"type\":\"S\",\"length\":1024,\"precision\":100},"
        "{\"name\":\"qty\",\"type\":\"I\",\"length\":12,\"precision\":0},"
        "{\"name\":\"price\",\"type\":\"D\",\"length\":12,\"precision\":2},"
        "{\"name\":\"blob\",\"type\":\"R\",\"length\":64,\"precision\":0}],"
        "\"rows\":[[\"600519\",\"贵州茅台\",\"100\",\"1688.5\",\"003d01\"],"
        "[\"000001\",\"平安银行\",\"-5\",\"12.3\",\"\"]]}}\n";
    EXPECT_EQ(r.output, expected);

    // The same bytes as hexadecimal text, spread over lines and blanks, read the same.
    std::string hex;
    std::string bytes = hexOf(frameOf(body));
    // Index i counts hex digits and moves by one byte at a time. A newline follows where i is a
    // multiple of 32, so the first line holds one byte and the full lines after it 16; blanks
    // separate the other bytes.
    for (size_t i = 0; i < bytes.size(); i += 2) hex += bytes.substr(i, 2) + (i % 32 ? " " : "\n");
    WireResult fromHex = decodeHexFrames(hex);
    ASSERT_TRUE(fromHex.ok()) << fromHex.error->describe();
    EXPECT_EQ(fromHex.output, expected);
}

// Tag 8 can carry bytes that are not a table, so failing to read one is no error: the frame still
// decodes and the hex under "raw" stays complete, with the "table" field left out.
TEST(ZkWireDecode, ShowsATableOnlyWhenTag8ReadsWholeAsOne) {
    const std::string table = handMadeTable();
    struct Case {
        const char* what;
        std::string body;
        bool table;
    };
    // Cutting three bytes lands inside the last raw cell, whose length and closing zero take five.
    // The extra "x" comes after a complete table, which shows that the reader must also end
    // exactly at the end of the value.
    const Case cases[] = {
        {"table", table, true},
        {"plain bytes", "AB", false},
        {"table cut short", table.substr(0, table.size() - 3), false},
        {"table with bytes after it", table + "x", false},
        {"no columns", "\x21\x00\x03\x00"s + std::string(16, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WireResult r = decodeFrames(frameOf("5=1\0"s + rawPair("8", c.body)));
        ASSERT_TRUE(r.ok()) << r.error->describe();
        pf::Value v = parsed(lines(r.output).at(0));
        EXPECT_EQ(v.contains("table"), c.table);
        EXPECT_EQ(v.get("raw").get("8").asText(), hexOf(c.body));
    }
}

TEST(ZkWireEncode, DecodesBackToWhatWasGiven) {
    // Tables are compared as whole values below, so each column spells out the length and
    // precision that decoding shows. The cells cover non-ASCII text, a negative number at the
    // 32-bit limit, empty text and an empty raw cell.
    const std::string tableLine =
        R"({"tags":{"4":"1","5":"33"},"table":{"columns":[)"
        R"({"name":"code","type":"S","length":1024,"precision":100},)"
        R"({"name":"名称","type":"S","length":1024,"precision":100},)"
        R"({"name":"qty","type":"I","length":1024,"precision":100},)"
        R"({"name":"vol","type":"L","length":1024,"precision":100},)"
        R"({"name":"price","type":"D","length":1024,"precision":100},)"
        R"({"name":"blob","type":"R","length":1024,"precision":100}],)"
        R"("rows":[["600519","贵州茅台","100","-2147483648","1688.5","003d0100"],)"
        R"(["","","0","7","0.001",""]]}})";
    struct Case {
        const char* what;
        std::string line;
    };
    // The text case has "=" inside a value, which only the first "=" of a pair may split, and an
    // empty value. The last case adds tag 43 to a table and expects the same cells back.
    const Case cases[] = {
        {"text tags", R"({"tags":{"20":"成交 = 完成","5":"33","9":""}})"},
        {"raw tags with = and zero bytes", R"({"raw":{"70":"3d00613d0000","71":"","8":"4142"}})"},
        {"reserved pairs", R"({"tags":{"5":"1"},"reserved":{"markid":"m=1","vtk":"令牌"}})"},
        {"table", tableLine},
        {"compressed table", R"({"tags":{"43":"1","5":"2"},"table":{"columns":[)"
                             R"({"name":"a","type":"S","length":1024,"precision":100}],)"
                             R"("rows":[["甲"],["乙"],["甲"],["乙"],["甲"]]}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WireResult frames = encodeFrames(c.line + "\n");
        ASSERT_TRUE(frames.ok()) << frames.error->describe();
        WireResult back = decodeFrames(frames.output);
        ASSERT_TRUE(back.ok()) << back.error->describe();
        std::vector<std::string> out = lines(back.output);
        ASSERT_EQ(out.size(), 1u);
        pf::Value given = parsed(c.line);
        pf::Value got = parsed(out[0]);
        // The shown length counts the body alone, so the four header bytes are taken off the frame
        // size.
        EXPECT_EQ(got.get("length").asInteger(), static_cast<int64_t>(frames.output.size()) - 4);
        for (const char* field : {"tags", "reserved", "table"}) {
            if (given.contains(field)) {
                EXPECT_EQ(got.get(field), given.get(field)) << field;
            }
        }
        // Raw tags are compared key by key, because decoding also lists the packed bytes of
        // "reserved" and "table" under "raw", which the given line does not have.
        for (const auto& [key, value] : given.get("raw").asDictionary()) {
            EXPECT_EQ(got.get("raw").get(key), value) << key;
        }
        // What decoding shows encodes to the very same frame: it is a fixed point.
        WireResult again = encodeFrames(back.output);
        // The decoded line names tag 69 or tag 8 both as hex and in its readable form, and it
        // carries "length". The encoder has to accept that and pack such a tag once, or the frames
        // would differ.
        ASSERT_TRUE(again.ok()) << again.error->describe();
        EXPECT_EQ(again.output, frames.output);
    }
}

// A carriage return before the newline, lines of blanks and a last line without a newline are all
// accepted. The given length of 99 has no effect: "5=2" and its zero make 4. Empty "raw" and
// "reserved" are still shown, whereas "table" is absent.
TEST(ZkWireEncode, OneFramePerLineSkippingBlankLines) {
    WireResult frames =
        encodeFrames("{\"tags\":{\"5\":\"1\"}}\r\n\n   \n{\"tags\":{\"5\":\"2\"},\"length\":99}");
    ASSERT_TRUE(frames.ok()) << frames.error->describe();
    WireResult back = decodeFrames(frames.output);
    ASSERT_TRUE(back.ok()) << back.error->describe();
    EXPECT_EQ(back.output,
              "{\"length\":4,\"tags\":{\"5\":\"1\"},\"raw\":{},\"reserved\":{}}\n"
              "{\"length\":4,\"tags\":{\"5\":\"2\"},\"raw\":{},\"reserved\":{}}\n");
}

TEST(ZkWireDecode, MalformedInputSaysWhatAndWhereAndWritesNothing) {
    const std::string good = frameOf("5=33\0"s);
    struct Case {
        const char* what;
        std::string input;
        bool hex;
        const char* reason;
        // Counted from the start of the whole input, earlier frames included. For the raw length
        // that is no number, the first frame takes 9 bytes, the second header 4, and "5=1", its
        // zero and "1=" another 6, so the offset is 19, where the "x" stands.
        int64_t offset;
        int64_t textOffset;  // -1: none
    };
    // Each input breaks one rule and keeps the earlier ones, so that the intended check is the one
    // that answers. The length above 3 MiB, for example, is 0x300001 and comes with its correct
    // check byte 0x31.
    const Case cases[] = {
        {"header cut off", "\x00\x00"s, false, "header cut off", 0, -1},
        {"wrong check byte",
         "\x07\x00\x00\x05"
         "5=33\0"s,
         false, "wrong check byte", 0, -1},
        {"empty frame", "\x00\x00\x00\x00"s, false, "empty frame", 0, -1},
        {"length above 3 MiB", "\x31\x30\x00\x01"s, false, "above the most", 0, -1},
        {"length past the input", frameOf("5=33\0"s).substr(0, 7), false, "runs past the input", 0,
         -1},
        {"second frame bad, first not written", good + "\x01\x02", false, "header cut off",
         static_cast<int64_t>(good.size()), -1},
        {"raw length not a number",
         good + frameOf("5=1\0"
                        "1=x\0"
                        "8=ab\0"s),
         false, "raw length is not a number", static_cast<int64_t>(good.size()) + 4 + 6, -1},
        {"raw length past the data",
         frameOf("1=50\0"
                 "8=ab\0"s),
         false, "runs past the data", 6, -1},
        {"bad hex digit", "0000 0g", true, "bad hex digit 'g'", 2, 6},
        {"odd number of hex digits", "000", true, "odd number", 1, 2},
        {"frame fault mapped into hex text", hexOf(good) + "\n  00 00 00 00", true, "empty frame",
         static_cast<int64_t>(good.size()), static_cast<int64_t>(2 * good.size() + 3)},
        {"message fault mapped into hex text",
         hexOf(frameOf("1=9\0"
                       "8=ab\0"s)),
         true, "runs past the data", 6, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WireResult r = c.hex ? decodeHexFrames(c.input) : decodeFrames(c.input);
        ASSERT_FALSE(r.ok());
        // Output stays empty even where a good frame precedes the bad one, so a caller never gets
        // part of a result along with an error.
        EXPECT_EQ(r.output, "");
        EXPECT_NE(r.error->reason.find(c.reason), std::string::npos) << r.error->reason;
        EXPECT_EQ(r.error->offset, c.offset);
        EXPECT_EQ(r.error->line, 0);
        // For hex input the byte offset is mapped back to the text. With the first frame written
        // as 18 digits, then a newline and two blanks, byte 9 is found at text offset 21. Binary
        // input has no such offset, which -1 stands for here.
        EXPECT_EQ(r.error->textOffset.value_or(-1), c.textOffset);
    }
}

TEST(ZkWireEncode, MalformedInputSaysLineAndOffsetAndWritesNothing) {
    const std::string column = R"({"name":"a","type":"S"})";
    struct Case {
        std::string input;
        const char* reason;
        // Lines count from 1 and blank ones count too, which is why the last case expects 3
        // although it is the second object.
        int32_t line;
        const char* at;  // the offset in that line is where this text starts
    };
    // The position is that of the smallest part at fault. In the case with "41g2" it is offset 17,
    // the letter itself and not the string around it. A repeated column name is reported at its
    // second use, and rows are numbered from 0 in the message.
    const Case cases[] = {
        {R"({"tags": {"5": "33",}})", "bad JSON", 1, "}}"},
        {R"([1])", "a frame is a JSON object", 1, "[1]"},
        {R"({"tagz": {}})", "unknown field", 1, "\"tagz\""},
        {R"({"tags": []})", "\"tags\" must be an object", 1, "[]"},
        {R"({"tags": {"5": 33}})", "must be a JSON string", 1, "33"},
        {R"({"tags": {"150": "x"}})", "local to the client", 1, "\"150\""},
        {R"({"tags": {"1": "x"}})", "raw or array length", 1, "\"1\""},
        {R"({"tags": {"5=": "x"}})", "\"=\" or a zero byte", 1, "\"5=\""},
        {R"({"tags": {"5": "a\u0000b"}})", "zero byte", 1, "\"a\\u"},
        {R"({"raw": {"8": "41g2"}})", "bad hex digit 'g'", 1, "g2"},
        {R"({"raw": {"8": "414"}})", "odd number", 1, "4\"}"},
        {R"({"raw": {"8": 4142}})", "hex digits", 1, "4142"},
        {R"({"reserved": {"vtk": 5}})", "must be a JSON string", 1, "5}"},
        {R"({"table": {"columns": [{"name": "a", "type": "X"}]}})", "unknown column type", 1,
         "\"X\""},
        {R"({"table": {"columns": []}})", "at least one column", 1, "[]"},
        {R"({"table": {"columns": [{"name": "a", "type": "S"}, {"name": "a", "type": "I"}]}})",
         "given twice", 1, "\"a\", \"type\": \"I\""},
        {R"({"table": {"columns": [{"name": "a", "type": "S"}], "rows": [["x"], ["x", "y"]]}})",
         "row 1 has 2 cells for 1 columns", 1, "[\"x\", \"y\"]"},
        {R"({"table": {"columns": [{"name": "a", "type": "R"}], "rows": [["zz"]]}})",
         "bad hex digit 'z'", 1, "zz"},
        {R"({"table": {"columns": [{"name": "a", "type": "I"}], "rows": [[5]]}})",
         "a cell must be a JSON string", 1, "5]"},
        {R"({"tags": {"43": "1", "5": "1"}})", "no tag 8", 1, "\"1\", \"5\""},
        {R"({})", "the message packs to 0 bytes", 1, "{}"},
        {"{\"tags\":{\"5\":\"1\"}}\n\n{\"raw\": 5}", "\"raw\" must be an object", 3, "5}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        WireResult r = encodeFrames(c.input);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.output, "");
        EXPECT_NE(r.error->reason.find(c.reason), std::string::npos) << r.error->reason;
        EXPECT_EQ(r.error->line, c.line);
        // The added newline gives the last line the ending that the helper insists on.
        std::string line = lines(c.input + "\n").at(static_cast<size_t>(c.line - 1));
        ASSERT_NE(line.find(c.at), std::string::npos);
        // The search takes the first match, so the text in a case must not occur earlier in its
        // line. The repeated column is therefore given as the name together with type I, since the
        // name alone would match the first column.
        EXPECT_EQ(r.error->offset, static_cast<int64_t>(line.find(c.at)));
        EXPECT_FALSE(r.error->textOffset);
    }
}

// A line number above zero selects the line form and zero the byte form; the hex text offset is
// added when there is one.
TEST(ZkWireError, DescribesWhere) {
    EXPECT_EQ((WireError{"bad", 12, 3, std::nullopt}).describe(), "line 3, offset 12: bad");
    EXPECT_EQ((WireError{"bad", 12, 0, std::nullopt}).describe(), "byte 12: bad");
    EXPECT_EQ((WireError{"bad", 2, 0, 5}).describe(), "byte 2 (hex text offset 5): bad");
}

// The built program, from standard input to standard output and its exit status. It lands next
// to the test executables.
class ZkWireProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.ok());
        // On Linux this link names the running test executable, so the program is found beside it
        // whatever the working directory is. A failed assertion here keeps the test body from
        // running.
        program_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zk-wire";
        ASSERT_TRUE(std::filesystem::exists(program_)) << program_;
    }

    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };

    // Input and both outputs pass through files, so zero bytes survive the trip. The arguments and
    // paths reach the shell unquoted, which lets "decode --hex" split in two but means they must
    // hold no other character the shell treats specially.
    Run run(const std::string& args, const std::string& input) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the program opens the file.
        std::ofstream(temp_.path("in"), std::ios::binary) << input;
        std::string command = program_.string() + " " + args + " <" + temp_.path("in") + " >" +
                              temp_.path("out") + " 2>" + temp_.path("err");
        int raw = std::system(command.c_str());
        Run r;
        // The value from system() is a wait status and has to be unpacked; a program ended by a
        // signal gives -1, which no exit status can equal.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read("out");
        r.err = read("err");
        return r;
    }

    std::string read(const std::string& name) {
        std::ifstream in(temp_.path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    zktest::TempDir temp_;
    std::filesystem::path program_;
};

TEST_F(ZkWireProgram, EncodesDecodesAndRefusesMalformedInput) {
    const std::string line = R"({"tags":{"5":"33"},"raw":{"8":"3d00"},"reserved":{"vtk":"t"}})";
    Run encoded = run("encode", line + "\n");
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.err, "");

    Run decoded = run("decode", encoded.out);
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    // The tag 69 value is the pair "vtk=t" with its closing zero in hex. The two bytes of tag 8 do
    // not read as a table, so no "table" is expected.
    const std::string expected =
        "{\"length\":" + std::to_string(encoded.out.size() - 4) +
        R"(,"tags":{"5":"33"},"raw":{"69":"76746b3d7400","8":"3d00"},"reserved":{"vtk":"t"}})"
        "\n";
    EXPECT_EQ(decoded.out, expected);
    Run fromHex = run("decode --hex", hexOf(encoded.out) + "\n");
    ASSERT_EQ(fromHex.status, 0) << fromHex.err;
    EXPECT_EQ(fromHex.out, expected);

    struct Case {
        const char* args;
        std::string input;
        std::string message;
    };
    // The first two inputs begin with something valid, which must not reach standard output. The
    // lone 05 after a whole frame is reported at the offset equal to that frame's size.
    const Case bad[] = {
        {"encode", line + "\n{\"raw\":{\"8\":\"4\"}}\n", "zk-wire encode: line 2, offset 13: "},
        {"decode", encoded.out + "\x05",
         "zk-wire decode: byte " + std::to_string(encoded.out.size()) + ": "},
        {"decode --hex", "zz", "zk-wire decode: byte 0 (hex text offset 0): bad hex digit"},
        {"frobnicate", "", "unknown command"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args);
        Run r = run(c.args, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace zkwire

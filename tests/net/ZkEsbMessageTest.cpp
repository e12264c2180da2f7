/*
 * Exercises the message class by building messages with setters, packing them to wire bytes and
 * reading those bytes back into a fresh message. The wire form is a run of key=value pairs, each
 * closed by a NUL, and a raw value is preceded by a tag 1 pair announcing its length so that it
 * may hold NULs and equal signs itself. Malformed input is fed in by hand to check which faults
 * fail the read and which are skipped. Compressed bodies are produced with zlib here and must
 * arrive inflated, within a fixed size bound. The byte buffer underneath and the copying of
 * messages are covered too.
 */
#include "net/ZkEsbMessage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <string>

namespace {

using namespace std::string_literals;

// To pass embedded NULs, callers hand over a "..."s literal. A plain literal converts to a view
// that ends at its first NUL, so the bytes after it would be lost.
std::shared_ptr<ZkByteData> bytes(std::string_view s) {
    return std::make_shared<ZkByteData>(ZkByteData::initWith_Length(s));
}

// Returns an owning copy, because the buffer behind the view is gone once this function ends.
std::string packed(const ZkEsbMessage& m) {
    ZkByteData out = ZkByteData::initWithSize(0);
    m.pack_CharSet(out, pf::kEncodingUtf8);
    return std::string(out.view());
}

// EXPECT is used because ASSERT needs a function returning void. The message is returned after a
// failed read as well, so callers can look at its error and at the tags that were removed.
ZkEsbMessage read(std::string_view wire, bool expectOk = true) {
    ZkEsbMessage m;
    ZkByteData in = ZkByteData::initWith_Length(wire);
    EXPECT_EQ(m.unpack_CharSet(&in, pf::kEncodingUtf8), expectOk) << "reading " << wire.size();
    return m;
}

TEST(ZkByteDataTest, GrowthCursorAndClear) {
    ZkByteData b;
    EXPECT_EQ(b.size(), 256);
    EXPECT_EQ(b.getDatalen(), 0);
    EXPECT_EQ(b.append_count(nullptr, 5), 5);  // the count, and nothing appended
    EXPECT_EQ(b.getDatalen(), 0);

    ZkByteData small = ZkByteData::initWithSize(2);
    EXPECT_EQ(small.write_count("abcd", 4), 4);  // grows to exactly what it needs
    EXPECT_EQ(small.size(), 4);
    // The split takes one byte, so a full buffer of 4 grows to 5.
    small.addSplit();
    EXPECT_EQ(small.size(), 5);
    char out[8] = {};
    // Back to the start of the data. The read below then gets the 4 letters and the split byte, 5
    // in all, although 8 were asked for.
    small.seek();
    EXPECT_EQ(small.read_count(out, 8), 5);  // never more than the unread bytes
    EXPECT_EQ(small.getUReadCount(), 0);
    small.MoveOffset(-100);  // kept inside the data
    EXPECT_EQ(small.getReadCount(), 0);
    // Clearing drops the data but keeps the capacity of 5, and the copy made from the cleared
    // buffer below has that capacity as well.
    small.clear();
    EXPECT_EQ(small.size(), 5);
    EXPECT_EQ(small.getDatalen(), 0);

    EXPECT_EQ(ZkByteData::initWith_Length("x", 0).size(), 0);
    ZkByteData copy = ZkByteData::initWithByteObj(small);
    EXPECT_EQ(copy.size(), 5);
}

TEST(ZkEsbMessageTest, PairBytesAsOnTheWire) {
    ZkEsbMessage m;
    m.setIntegerTag_Value("5", 33);
    // Three bytes, the last a NUL, so the announced length is 3. On the wire that NUL is followed
    // by the pair's own terminator, which gives the two zeros after AB.
    m.setRawDataTag_value("8", bytes("AB\0"s));
    // The expected text is split after each \0 on purpose: written in one literal, \0 followed by
    // the digit 1 would be read as a single octal escape.
    EXPECT_EQ(packed(m),
              "5=33\0"s
              "1=3\0"s
              "8=AB\0\0"s);
}

TEST(ZkEsbMessageTest, LocalTagsAreNeverPacked) {
    struct Case {
        const char* key;
        bool onWire;
    };
    // Both edges of the local range are probed: 101 and 198 stay off the wire, while their
    // neighbours 100 and 199 are sent. Key -1 is local too, and 0 is not.
    const Case cases[] = {{"100", true}, {"101", false}, {"150", false}, {"198", false},
                          {"199", true}, {"-1", false},  {"0", true}};
    for (const auto& c : cases) {
        ZkEsbMessage m;
        m.setStringTag_value(c.key, "v"s);
        EXPECT_EQ(m.getStringTag(c.key), "v");  // readable locally either way
        EXPECT_EQ(!packed(m).empty(), c.onWire) << c.key;
    }
}

TEST(ZkEsbMessageTest, RawAndTextValuesComeBackWhole) {
    ZkEsbMessage m;
    // Eight bytes holding the pair separator, the terminator and a trailing equal sign. Only the
    // announced length can tell where such a value ends.
    m.setRawDataTag_value("8", bytes("a=b\0c\0\0="s));
    // An empty raw value must come back as a present tag of length 0, not as a missing one.
    m.setRawDataTag_value("70", bytes(""));
    m.setStringTag_value("20", "x=y=z"s);
    m.setStringTag_value("21", "中文"s);
    // A float travels as text with six decimals and is read back as that text, so 1.5 becomes
    // 1.500000.
    m.setFloatTag_Value("30", 1.5f);
    ZkEsbMessage back = read(packed(m));
    EXPECT_EQ(back.getRawDataTag("8")->view(), "a=b\0c\0\0="s);
    EXPECT_EQ(back.getRawDataTag("70")->getDatalen(), 0);
    EXPECT_EQ(back.getStringTag("20"), "x=y=z");
    EXPECT_EQ(back.getStringTag("21"), "中文");
    EXPECT_EQ(back.getStringTag("30"), "1.500000");
    EXPECT_EQ(packed(ZkEsbMessage{}), "");
}

TEST(ZkEsbMessageTest, ReadingSkipsArrayPairsAndStopsWithoutEqualSign) {
    // The pair with key 2 is passed over without failing the read. The last piece has no equal
    // sign, which ends reading, yet the read still succeeds and tag 5 is kept.
    ZkEsbMessage m = read(
        "2=9\0"
        "5=33\0"
        "trailing"s);
    EXPECT_EQ(m.getIntegerTag("5"), 33);
    EXPECT_FALSE(m.getStringTag("2"));
    // Undecodable text removes the tag.
    ZkEsbMessage bad = read("20=\xff\xfe\0"s);
    EXPECT_FALSE(bad.getStringTag("20"));
}

TEST(ZkEsbMessageTest, MalformedRawPairsFailWithTheirOffset) {
    // The offset counts bytes from the start of the wire data. A bad length is reported at 2, just
    // behind "1=", and a missing equal sign at 4, where the pair after the announcement "1=3\0"
    // begins.
    struct Case {
        std::string wire;
        int64_t offset;
    };
    const Case cases[] = {
        {"1=x\0"
         "8=abc\0"s,
         2},  // length is not a number
        {"1=\0"
         "8=\0"s,
         2},  // empty length
        {"1=10\0"
         "8=abc\0"s,
         2},  // runs past the data
        {"1=3\0"
         "8abc"s,
         4},  // no "=" after the announcement
        {"1=99999999999\0"
         "8=\0"s,
         2},  // absurd length
        {"1=-1\0"
         "8=\0"s,
         2},
    };
    for (const auto& c : cases) {
        ZkEsbMessage m = read(c.wire, false);
        // Must stop the test when there is no error, since the next line dereferences it.
        ASSERT_TRUE(m.readError());
        EXPECT_EQ(m.readError()->offset, c.offset) << m.readError()->reason;
        EXPECT_FALSE(m.getRawDataTag("8"));
    }
    ZkEsbMessage none;
    EXPECT_FALSE(none.unpack_CharSet(nullptr, pf::kEncodingUtf8));
}

TEST(ZkEsbMessageTest, ReservedPairsOfTag69) {
    ZkEsbMessage m;
    // The value is itself a list of NUL-terminated pairs. The later vtk replaces the earlier one,
    // markid is kept with an empty value, and the entry without an equal sign and the empty entry
    // are dropped.
    m.setRawDataTag_value("69", bytes("vtk=T1\0markid=\0noequal\0\0vtk=T2\0"s));
    ZkEsbMessage back = read(packed(m));
    std::map<std::string, std::string> expected{{"vtk", "T2"}, {"markid", ""}};
    EXPECT_EQ(back.mobileReservedDict(), expected);
}

std::string deflate(const std::string& plain) {
    // The worst-case size is reserved first. The compress call then overwrites size with the
    // length really used, and the string is cut to it, so no padding follows the stream.
    uLongf size = compressBound(plain.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(plain.data()), plain.size());
    out.resize(size);
    return out;
}

TEST(ZkEsbMessageTest, InflatesCompressedBodies) {
    // Highly compressible text needs many doublings of the first capacity.
    struct Case {
        std::string plain;
        const char* hint;
    };
    const Case cases[] = {
        {std::string(5000, 'a'), nullptr},
        {std::string(5000, 'b'), "3"},
        {"short", "0"},
        {std::string(200000, 'c') + "end", "1"},
    };
    for (const auto& c : cases) {
        ZkEsbMessage m;
        // Tag 43 set to 1 makes the reader inflate the body in tag 8. Tag 86 is an optional hint
        // for the first output capacity, and the result must be right with or without it.
        m.setIntegerTag_Value("43", 1);
        if (c.hint) m.setStringTag_value("86", std::string(c.hint));
        m.setRawDataTag_value("8", bytes(deflate(c.plain)));
        ZkEsbMessage back = read(packed(m));
        ASSERT_TRUE(back.getRawDataTag("8")) << c.plain.size();
        EXPECT_EQ(back.getRawDataTag("8")->view(), c.plain);
        EXPECT_EQ(back.getRawDataTag("8")->getDatalen(), static_cast<int32_t>(c.plain.size()));
    }
}

TEST(ZkEsbMessageTest, InflationCapacitySeries) {
    using V = std::vector<int64_t>;
    struct Case {
        int64_t compressed;
        int32_t hint;
        V expected;
    };
    // Capacities double from the compressed size, ten times at most: 100 ends at 100 * 1024 =
    // 102400. Hints 0 and 1 start at the input size. Hint 3 starts at 400, the first doubling that
    // reaches 3 * 100. An empty input gives no capacity to try.
    const Case cases[] = {
        {100, 0, {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 51200, 102400}},
        {100, 1, {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 51200, 102400}},
        {100, 3, {400, 800, 1600, 3200, 6400, 12800, 25600, 51200, 102400, 204800, 409600}},
        {20 << 20, 1, {20 << 20, ZkEsbMessage::kMaxInflatedSize}},  // capped
        {0, 1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkEsbMessage::inflationCapacities(c.compressed, c.hint), c.expected)
            << c.compressed << " hint " << c.hint;
    }
}

TEST(ZkEsbMessageTest, BodyThatDoesNotInflateIsRemoved) {
    struct Case {
        std::string body;
    };
    std::string huge = deflate(std::string(40 << 20, 'z'));  // above the inflation cap
    // A zlib stream ends with a four-byte checksum, so cutting three bytes off leaves it
    // incomplete even though the text before it is whole.
    std::string good = deflate("hello");
    const Case cases[] = {{"not zlib at all"}, {good.substr(0, good.size() - 3)}, {""}, {huge}};
    for (const auto& c : cases) {
        ZkEsbMessage m;
        m.setIntegerTag_Value("43", 1);
        m.setRawDataTag_value("8", bytes(c.body));
        ZkEsbMessage back = read(packed(m), false);
        EXPECT_FALSE(back.getRawDataTag("8"));
        ASSERT_TRUE(back.readError());
    }
}

// A small body built to inflate without end is cut off at the bound, whatever size hint comes
// with it: a body of exactly the bound reads, one byte more is refused as a body that does not
// inflate, and so is a hint that would start far above the bound.
TEST(ZkEsbMessageTest, BodiesInflatingPastTheBoundAreRefused) {
    const auto bound = static_cast<size_t>(ZkEsbMessage::kMaxInflatedSize);
    struct Case {
        const char* name;
        size_t plain;
        const char* hint;
        bool reads;
    };
    const Case cases[] = {
        {"exactly the bound", bound, "2", true},
        {"exactly the bound, hinted", bound, "2000", true},
        {"one byte past", bound + 1, nullptr, false},
        {"one byte past, hinted far above", bound + 1, "1000000", false},
    };
    for (const auto& c : cases) {
        const std::string compressed = deflate(std::string(c.plain, '\0'));
        // Makes sure the input really is small, under 64 KiB, so that the outcome depends on the
        // inflated size and not on the length sent.
        ASSERT_LT(compressed.size(), 64u * 1024) << c.name;
        ZkEsbMessage m;
        m.setIntegerTag_Value("43", 1);
        if (c.hint) m.setStringTag_value("86", std::string(c.hint));
        m.setRawDataTag_value("8", bytes(compressed));
        ZkEsbMessage back = read(packed(m), c.reads);
        EXPECT_EQ(!back.readError(), c.reads) << c.name;
        auto body = back.getRawDataTag("8");
        // The body must be present exactly when the read is expected to succeed; a refused body
        // leaves no partial data in the tag.
        ASSERT_EQ(body != nullptr, c.reads) << c.name;
        if (body) {
            EXPECT_EQ(static_cast<size_t>(body->getDatalen()), c.plain) << c.name;
        }
    }
}

}  // namespace

// A message's tags live in storage of its own: a copy or a moved-to message keeps every tag after
// the source has changed or gone, many tags (more than fit inside it) read back whole, and the
// tag maps show every change.
TEST(ZkEsbMessageTest, CopiesKeepTheirTagsAndTheMapsShowEveryChange) {
    // Held by pointer so that the source can be destroyed before the checks. A copy that still
    // pointed into its storage would then show up.
    auto source = std::make_unique<ZkEsbMessage>();
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 300; ++i) {
        // Keys run from 200 to 799, clear of the local range, so the round trip at the end can
        // expect every tag back.
        std::string key = std::to_string(200 + (i * 7919) % 600);  // out of order, some twice
        std::string value(static_cast<size_t>(i % 40), 'v');
        source->setStringTag_value(key, value);
        expected[key] = value;
        if (i % 5 == 0) {
            source->removeTag(key);
            expected.erase(key);
        }
    }
    source->setRawDataTag_value("8", bytes("body"));
    ASSERT_EQ(source->textTags(), expected);

    ZkEsbMessage copy(*source);
    // Starts with a tag of its own to show that assignment replaces the old contents and does not
    // merge them.
    ZkEsbMessage assigned;
    assigned.setStringTag_value("3", "gone once assigned");
    assigned = *source;
    ZkEsbMessage moved(std::move(*source));
    source.reset();
    for (const ZkEsbMessage* m : {&copy, &assigned, &moved}) {
        EXPECT_EQ(m->textTags(), expected);
        ASSERT_EQ(m->rawTags().size(), 1u);
        EXPECT_EQ(m->rawTags().at("8")->view(), "body");
        EXPECT_EQ(m->getTagType("8"), ZkEsbMessage::kTypeRaw);
    }

    const auto& tags = copy.textTags();
    // Copied out of the map, because the entry it comes from is erased further down.
    std::string first = expected.begin()->first;
    copy.removeTag(first);
    copy.removeTag("8");
    copy.setIntegerTag_Value("201", 7);
    expected.erase(first);
    expected["201"] = "7";
    EXPECT_EQ(copy.textTags(), expected);
    // The map is the same object after the changes, so a reference taken earlier stays usable.
    EXPECT_EQ(&copy.textTags(), &tags);
    EXPECT_TRUE(copy.rawTags().empty());
    EXPECT_EQ(copy.body(), nullptr);
    EXPECT_EQ(moved.textTags().size(), assigned.textTags().size());

    ZkEsbMessage back = read(packed(moved));
    EXPECT_EQ(back.textTags(), moved.textTags());
    EXPECT_EQ(back.body()->view(), "body");
}

// The shipped bundle of this build tree, read the way the client reads it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "charts/ZkTrendDataPacket.h"
#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkServerParams.h"
#include "config/ZkSysConfig.h"
#include "config/ZkURLUtil.h"
#include "config/ZkXmlNode.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Text.h"
#include "support/TempDir.h"
#include "tools/images/ImagePainter.h"
#include "tools/images/ImageTable.h"
#include "widgets/ZkStockKeyboardView.h"

namespace {

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::files::exists(ZkURLUtil::appPathWithFileName("Info.plist")))
            << "no bundle at " << pf::files::bundleDir();
        pf::files::setDataDir(data.path());
        ZkConfigration::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkFunctionConfig::resetForTesting();
        ZkConfigration::sharedManager()->loadConfigData();
    }
    void TearDown() override {
        ZkConfigration::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkFunctionConfig::resetForTesting();
        pf::files::setDataDir("");
    }

    zktest::TempDir data;
};

// Every call of the kind in the client's sources, with its literal arguments.
std::set<std::vector<std::string>> callsInSources(const std::string& pattern) {
    std::set<std::vector<std::string>> found;
    std::filesystem::path root = ZK_SOURCE_ROOT;
    std::regex call(pattern);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it) {
            std::vector<std::string> args;
            for (size_t i = 1; i < it->size(); ++i) args.push_back((*it)[i].str());
            found.insert(args);
        }
    }
    return found;
}

TEST_F(BundleTest, TheStoreReadsTheInformationListAndTheProductSettings) {
    auto store = ZkConfigration::sharedManager();
    EXPECT_EQ(store->sysProductKey(), "KRVN");
    EXPECT_EQ(store->SysConfigFileName(), "data.plist");
    EXPECT_FALSE(store->pvConfDic().empty());
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("splash_out_time"), "8");
    // A failed start must never reach for another host: every shipped site is on loopback.
    for (const char* key : {"site_cm", "site_ct", "site_un"}) {
        auto sites = ZkConfigration::readConfigTextWithKey(key);
        ASSERT_TRUE(sites) << key;
        std::stringstream entries(*sites);
        for (std::string entry; std::getline(entries, entry, ',');) {
            entry = pf::text::trim(entry);
            if (entry.empty()) continue;
            EXPECT_EQ(entry.rfind("127.0.0.1:", 0), 0u) << key << ": " << entry;
        }
    }
}

// The site choice shows one row per entry by its name: the carriers' shipped rows must be told
// apart, and each is a valid entry of six fields.
TEST_F(BundleTest, TheShippedCarrierListsNameTheirSitesApart) {
    std::set<std::string> names;
    size_t entries = 0;
    for (const char* key : {"site_cm", "site_ct", "site_un"}) {
        for (const std::string& entry :
             ZkSysConfig::ipListWithString(ZkConfigration::readConfigTextWithKey(key).value_or(""))
                 .value_or(std::vector<std::string>{})) {
            ++entries;
            auto fields = pf::text::split(entry, ":");
            ASSERT_EQ(fields.size(), 6u) << entry;
            names.insert(pf::text::trim(fields[5]));
        }
    }
    EXPECT_GE(entries, 3u) << "every carrier ships a site";
    EXPECT_EQ(names.size(), entries) << "two shipped sites share a name";
}

// The splash keeps the server's mark id only over this preset.
TEST_F(BundleTest, TheProductSettingsPresetTheMarkIdAsUnknown) {
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("mark_id"), "unknown");
}

// What the product settings set, a server may set again: each of their keys is the broker's, with
// a value of its form, but for the few that are the bundle's own or the user's first choice.
TEST_F(BundleTest, TheProductSettingsAreTheBrokersKeysWithValuesOfTheirForm) {
    const std::set<std::string> notTheBrokers = {
        "sys-productkey",         // names the product folder: the bundle's own
        "hybrid-data-key",        // shared with the bundle's own pages
        "notify-center-pushkey",  // the push server's key, made by the build
        "mark-id",                // "unknown" until an authentication answer gives one
        "shoutcutKey",            // the user's shortcut bar, preset
    };
    std::set<std::string> others;
    for (const auto& [key, value] : ZkConfigration::sharedManager()->pvConfDic()) {
        SCOPED_TRACE(key);
        if (!ZkServerParams::ruleOf(key)) {
            others.insert(key);
            continue;
        }
        ASSERT_TRUE(value.isText());
        EXPECT_EQ(ZkServerParams::problemWith(key, value.asText()), std::nullopt);
    }
    EXPECT_EQ(others, notTheBrokers);
}

// The bundle runs for any user: every file and folder in it is readable by all.
TEST_F(BundleTest, EveryShippedFileAndFolderIsReadableByAll) {
    namespace fs = std::filesystem;
    size_t files = 0;
    const fs::path root = pf::files::bundleDir();
    EXPECT_EQ(fs::status(root).permissions() & fs::perms::others_all,
              fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The settings log of a test that ran the client on this bundle is not shipped.
        if (entry.path().filename() == "log_info.plist") continue;
        SCOPED_TRACE(entry.path().string());
        const fs::perms others = entry.status().permissions() & fs::perms::others_all;
        if (entry.is_directory()) {
            EXPECT_EQ(others, fs::perms::others_read | fs::perms::others_exec);
        } else {
            ++files;
            EXPECT_TRUE((others & fs::perms::others_read) != fs::perms::none);
        }
    }
    EXPECT_GT(files, 100u);
}

TEST_F(BundleTest, EveryEncodedFileDecodesAndEveryXmlFileParses) {
    for (const std::string& name : pf::files::list(pf::files::bundleDir())) {
        if (pf::files::pathExtension(name) != "encode") continue;
        std::string error;
        auto text = ZkURLUtil::encryptStringFromFileZkUrl(name, &error);
        ASSERT_TRUE(text) << error;
        if (name.find(".xml.") != std::string::npos) {
            EXPECT_TRUE(ZkXmlNode::rootNodeWithEncodeFilePath(name, &error)) << error;
        } else {
            EXPECT_TRUE(pf::plist::parseStrings(*text).ok()) << name;
        }
    }
    for (const char* name : {"componentreg.xml.encode", "requirementsmap.xml.encode"}) {
        EXPECT_TRUE(ZkXmlNode::rootNodeWithEncodeFilePath(name)) << name;
    }
}

TEST_F(BundleTest, RequirementsAndFunctionSwitchesLoad) {
    auto requirements = ZkRequirementsConfig::sharedManager();
    EXPECT_EQ(requirements->getAppType(), ZkRequirementsConfig::kAppTypeStock);
    EXPECT_FALSE(requirements->getMainmenuItems().empty());
    EXPECT_FALSE(requirements->getDesktopItems().empty());
    for (const auto& item : requirements->getDesktopItems()) {
        EXPECT_FALSE(item->itemName().empty()) << item->itemId();
        EXPECT_FALSE(item->bEnable()) << item->itemId();
    }
    auto functions = ZkFunctionConfig::sharedManager();
    EXPECT_FALSE(functions->functionItemArray().empty());
    for (const auto& item : functions->functionItemArray()) {
        EXPECT_FALSE(item->itemName().empty()) << item->itemId();
    }
    EXPECT_TRUE(ZkFunctionConfig::isDisplayWithFunctionID("1-21-4-28"));
}

TEST_F(BundleTest, EveryStyleBlockAndKeyAskedForIsThere) {
    // The blocks the screens colour themselves from.
    std::set<std::vector<std::string>> wanted = {
        {"appbackbg", "fc"}, {"mainnav", "fc"},   {"maintab", "fc"},   {"maintab", "hfc"},
        {"popbackbg", "fc"}, {"qbound2", "fc"},   {"qhint", "fc"},     {"qvalue", "fc"},
        {"qrise", "fc"},     {"qfall", "fc"},     {"qstable", "fc"},   {"qoverlay", "fc"},
        {"qtext", "fc"},     {"tradebtnf", "fc"}, {"tradehead", "fc"}, {"tradehead", "bgd"},
    };
    auto inCode = callsInSources(
        R"((?:uiColorOfCSS_forKey|valueOfCSS_forKey)\(\s*"([^"]+)\"\s*,\s*"([^"]+)\")");
    wanted.insert(inCode.begin(), inCode.end());
    for (const auto& call : wanted) {
        EXPECT_TRUE(ZkConfigration::valueOfCSS_forKey(call[0], call[1]))
            << call[0] << " / " << call[1];
    }
    // Rise is red and fall is green.
    pf::Color rise = ZkConfigration::uiColorOfCSS_forKey("qrise", "fc");
    pf::Color fall = ZkConfigration::uiColorOfCSS_forKey("qfall", "fc");
    EXPECT_GT(rise.red, rise.green);
    EXPECT_GT(fall.green, fall.red);
}

// Hue in degrees, 0 to 360.
double hueOf(const pf::Color& c) {
    const double hi = std::max({c.red, c.green, c.blue});
    const double lo = std::min({c.red, c.green, c.blue});
    if (hi - lo < 1e-9) return 0;
    double h = hi == c.red     ? std::fmod((c.green - c.blue) / (hi - lo), 6.0)
               : hi == c.green ? (c.blue - c.red) / (hi - lo) + 2
                               : (c.red - c.green) / (hi - lo) + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

double hueDistance(const pf::Color& a, const pf::Color& b) {
    const double d = std::fabs(hueOf(a) - hueOf(b));
    return std::min(d, 360 - d);
}

// The contrast ratio of two colours by their relative luminance, 1 to 21.
double contrast(const pf::Color& a, const pf::Color& b) {
    auto luminance = [](const pf::Color& c) {
        auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(BundleTest, TheTrendOverlayLineIsToldApartFromThePriceAndAverageLines) {
    // The colours the trend chart draws with, the overlay's from the shipped style sheet.
    ZkTrendDataPacket pack;
    const pf::Color overlay = pack.colorForKey("KeyForClrOverlayCurve");
    const pf::Color background = pf::Color::rgba(17 / 255.0, 17 / 255.0, 17 / 255.0);
    for (const char* line : {"KeyForClrAvgPriceCurve", "KeyForClrNewPriceCurve"}) {
        SCOPED_TRACE(line);
        EXPECT_GT(hueDistance(overlay, pack.colorForKey(line)), 60) << overlay;
    }
    // Its line and the security's name drawn in it read on the chart's near-black.
    EXPECT_GT(contrast(overlay, background), 4.5) << overlay;
}

// The table the bundle's pictures are drawn from, read as the build reads it.
struct ImageTable {
    std::unique_ptr<zkimages::IconFont> font;
    std::vector<zkimages::ImageRow> rows;
};
ImageTable readImageTable() {
    ImageTable table;
    const std::filesystem::path resources = std::filesystem::path(ZK_SOURCE_ROOT) / "resources";
    std::string error;
    auto styles = pf::files::readText((resources / "styles.css").string());
    auto palette = zkimages::readStyleSheet("styles.css", styles.value_or(""), error);
    table.font = zkimages::IconFont::load(zkimages::defaultIconFontPath(), error);
    auto text = pf::files::readText((resources / "images.tsv").string());
    EXPECT_TRUE(palette && table.font && text) << error;
    if (!palette || !table.font || !text) return table;
    auto known = [&table](const std::string& glyph) { return table.font->hasGlyph(glyph); };
    EXPECT_TRUE(zkimages::readTable("images.tsv", *text, *palette, known, table.rows, error))
        << error;
    return table;
}

// Every image name the client asks the bundle for: the literal names of its lookups and of its
// image constants, the images of the key definition file and of the requirement configuration's
// desktop items, and the stock pad's key faces.
std::set<std::string> imageNamesAskedFor() {
    std::set<std::string> names;
    for (const char* pattern :
         {R"re(getImgFile(?:_WithStyleType)?\(\s*("[^"]+"))re",
          R"re(const char\*\s*(?:const\s+)?k\w*Image\w*[^=;]*=\s*([^;]+);)re"}) {
        for (const auto& call : callsInSources(pattern)) {
            static const std::regex quoted(R"re("([^"]+)")re");
            for (std::sregex_iterator it(call[0].begin(), call[0].end(), quoted), end; it != end;
                 ++it) {
                names.insert((*it)[1].str());
            }
        }
    }
    auto keys = pf::files::readText(ZkURLUtil::appPathWithFileName("keysdefine.txt"));
    EXPECT_TRUE(keys);
    static const std::regex member(R"re("(?:image|bg_img\w*|caption_image\w*)"\s*:\s*"([^"]+)")re");
    std::string text = keys.value_or("");
    for (std::sregex_iterator it(text.begin(), text.end(), member), end; it != end; ++it) {
        names.insert((*it)[1].str());
    }
    for (const auto& item : ZkRequirementsConfig::sharedManager()->getDesktopItems()) {
        for (const std::string& name : {item->itemImg(), item->itemHimg()}) {
            if (!name.empty()) names.insert(name);
        }
    }
    for (int i = 0; i < ZkStockKeyboardView::kRows * ZkStockKeyboardView::kColumns; ++i) {
        names.insert("keyCaption_" + std::to_string(i) + ".png");
    }
    return names;
}

TEST_F(BundleTest, EveryImageAskedForByNameIsThere) {
    ImageTable table = readImageTable();
    std::set<std::string> rows;
    for (const auto& row : table.rows) rows.insert(row.name);
    const auto names = imageNamesAskedFor();
    EXPECT_GT(names.size(), 60u);
    for (const auto& name : names) {
        std::string bare = name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
        EXPECT_TRUE(rows.contains(bare)) << name << " has no row in resources/images.tsv";
        EXPECT_TRUE(ZkConfigration::getImgFile(name)) << name;
    }
}

// Whether every pixel has the colour of the first.
bool isOneFlatColor(const pf::Bitmap& bitmap) {
    const pf::Color first = bitmap.colorAt({0, 0});
    const double step = 1 / bitmap.scale();
    for (int y = 0; y < bitmap.pixelHeight(); ++y) {
        for (int x = 0; x < bitmap.pixelWidth(); ++x) {
            if (!(bitmap.colorAt({(x + 0.5) * step, (y + 0.5) * step}) == first)) return false;
        }
    }
    return true;
}

TEST_F(BundleTest, EveryPictureIsDrawnFromItsRowAndNoneIsAPlaceholder) {
    // Pictures are drawn at build time, never copied in.
    const std::filesystem::path resources = std::filesystem::path(ZK_SOURCE_ROOT) / "resources";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    }
    ImageTable table = readImageTable();
    ASSERT_FALSE(table.rows.empty());
    for (const auto& row : table.rows) {
        for (double scale : {1.0, 2.0}) {
            const std::string file = row.name + (scale > 1 ? "@2x.png" : ".png");
            auto drawn = zkimages::paint(row, scale, *table.font);
            EXPECT_FALSE(isOneFlatColor(*drawn)) << file << " is one flat colour";
            auto shipped = pf::files::readText(ZkURLUtil::appPathWithFilePath(file));
            EXPECT_TRUE(shipped && *shipped == zkimages::encodePng(*drawn))
                << file << " is not what its row in resources/images.tsv draws";
        }
    }
}

TEST_F(BundleTest, TheHotKeyTableHasItsColumnsAndRows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ZkURLUtil::appPathWithFileName("hotkey.sqlite").c_str(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM hotkey_table", -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    EXPECT_STREQ(sqlite3_column_name(statement, 0), "hotkey_code");
    int rows = 0;
    bool hasShanghaiIndex = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        auto code = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        auto target = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        // Every row is a command: one without a target would open nothing.
        ASSERT_TRUE(code && name && target && *target) << (code ? code : "<no code>");
        if (std::string(code) == "01" && std::string(target) == "SHIndexQuote")
            hasShanghaiIndex = true;
    }
    EXPECT_GT(rows, 10);
    EXPECT_TRUE(hasShanghaiIndex);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

}  // namespace

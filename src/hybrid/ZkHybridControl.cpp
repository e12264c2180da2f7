/*
 * Runs web pages inside native ones: a container owns a bridge with its web view, answers the
 * actions a page's script calls, and turns "zkpage" links into native pages. Answers go back as
 * script calls evaluated in the web view, while opening, forwarding and stock queries are handed
 * to the native page bound at that moment, which is held weakly. Link loads pass through the
 * container first and reach the bridge only when they are not its own links. A container has to
 * come from init, and its frame has to be set before it hears the web view. Settings a page wants
 * to write are all checked before the first one is stored.
 */
#include "hybrid/ZkHybridControl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "config/ZkFileCoder.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkOpenSecurity.h"
#include "frame/ZkPage.h"
#include "frame/ZkViewController.h"
#include "frame/ZkViewPage.h"
#include "home/ZkHomeParts.h"
#include "platform/base/Json.h"
#include "platform/base/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/WebContainer.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"

namespace {

// An absent entry and one that is neither text nor number both come back empty, so callers treat
// empty as "not set". A number is given as its integer in decimal text.
std::string configText(const char* key) {
    auto v = ZkConfigration::readConfigWithKey(key);
    if (!v) return {};
    if (v->isText()) return v->asText();
    if (v->isNumber()) return std::to_string(v->asInteger());
    return {};
}

// Writing the text as a JSON value adds the quotes and escapes, so the result can be placed in a
// script as a literal.
std::string jsonText(const std::string& s) {
    return pf::json::write(pf::Value(s));
}

// Decodes once, from left to right: "%2541" becomes "%41", not "A". A "+" stays a plus, and a "%"
// without two hex digits after it is kept as it stands.
std::string percentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text: in "%41" i is 0 and 2 < 3 holds, while "%4" fails
        // the test and is copied unchanged.
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::strtoul(s.substr(i + 1, 2).c_str(), nullptr, 16));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

constexpr uint32_t kMessageInfoDetail = 2017;

// The page put on top of the root controller's left stack, over the page that opened it, where
// its 返回 leads back; a pop-up that opened it closes first, as message 2003 does, so that the
// page does not open unseen behind it.
void putOnTop(const std::shared_ptr<pf::Object>& component) {
    auto page = std::dynamic_pointer_cast<ZkPage>(component);
    // Null and components that are not pages end here, before any pop-up is closed, so callers may
    // pass a failed creation straight in.
    if (!page) return;
    auto root = ZkViewController::sharedManager();
    root->dismissPopViews();
    root->addPageToTop(page);
}

void showWebPage(const std::string& address) {
    pf::Value::Dictionary params{{"webUrl", pf::Value(address)}};
    auto page = ZkComponentFactory::createAndRegComponent_withParam_ID("webpage", pf::Value(params),
                                                                       "webpage");
    // The title is set only on a page of this kind; another kind is still put on top, untitled.
    if (auto viewPage = std::dynamic_pointer_cast<ZkViewPage>(page)) viewPage->setTitle("浏览");
    putOnTop(page);
}

void sendTargetPage(uint32_t number, const std::shared_ptr<pf::Object>& page) {
    auto message = ZkMessage::create(number);
    // The message goes out even without a page, in which case "targetpage" is left out of its
    // parameters.
    if (page) message->params()["targetpage"] = pf::Value(page);
    ZkMessageCenter::sendMessage(message);
}

// Accepts ASCII digits only, with no sign or blank. The length limit is what keeps the callers'
// later conversion with stoi or stol from overflowing and throwing.
bool allDigits(const std::string& s, size_t most) {
    return !s.empty() && s.size() <= most &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A code type the market's initialisation named: an exchange's own (index) type or one of its
// security types.
bool marketKnowsType(int32_t type) {
    auto market = ZkStockInfoDataImpl::sharedManager();
    // Types above 0x7FFF turn negative here. The security types are compared in this same 16-bit
    // form, so both sides of the comparison agree.
    auto code = static_cast<int16_t>(type);
    if (!market->getMarketType(code)) return false;
    // A low byte of zero marks an exchange's own type, which needs no entry in the list: 4352
    // (0x1100) is accepted here, while 4353 (0x1101) has to be found among the security types
    // below.
    if ((type & 0xFF) == 0) return true;
    // A missing list counts as an empty one, so the type is then unknown.
    for (const auto& t :
         market->getSecuTypeList(code).value_or(ZkStockInfoDataImpl::SecuTypeList{}))
        if (t && t->stockType() == code) return true;
    return false;
}

// "type-code" entries separated by ",", as the home pages' index tiles read them: no more than
// the strip holds, each index once.
std::optional<std::string> indexListProblem(const std::string& text) {
    std::set<std::pair<long, std::string>> seen;
    for (const auto& piece : pf::text::split(text, ",")) {
        std::string entry = pf::text::trim(piece);
        if (entry.empty()) continue;
        auto parts = pf::text::split(entry, "-");
        if (parts.size() != 2) return "\"" + entry + "\" is not a code type and a code joined by -";
        std::string type = pf::text::trim(parts[0]), code = pf::text::trim(parts[1]);
        if (!allDigits(type, 5)) return "\"" + type + "\" is not a code type";
        const long typeValue = std::stol(type);
        // Five digits still allow values beyond 16 bits. Without this limit 69888 would be
        // narrowed to 4352 in the market lookup and be accepted as that type.
        if (typeValue > 0xFFFF) return "\"" + type + "\" is not a code type";
        static const std::regex kCode("^[0-9A-Za-z]{1,12}$");
        if (!std::regex_match(code, kCode)) return "\"" + code + "\" is not a code";
        if (!marketKnowsType(static_cast<int32_t>(typeValue)))
            return "the market knows no code type " + type;
        // Entries are compared by the type's number, not its spelling, so "04352-1A0001" repeats
        // "4352-1A0001". The code is compared with its letter case.
        if (!seen.emplace(typeValue, code).second) return "\"" + entry + "\" is listed twice";
        // Counted after the insertion, so a list of exactly the permitted number passes and the
        // next entry is refused.
        if (seen.size() > zkhome::kMostIndexTiles)
            return "more than " + std::to_string(zkhome::kMostIndexTiles) + " indexes";
    }
    return std::nullopt;
}

}  // namespace

std::map<std::string, std::string> KVPair::parametersWithSeparator_delimiter(
    const std::string& text, const std::string& separator, const std::string& delimiter) {
    std::map<std::string, std::string> pairs;
    // With an empty separator or delimiter there is nothing to cut by, and the result is an empty
    // map.
    if (separator.empty() || delimiter.empty()) return pairs;
    for (const auto& piece : pf::text::split(text, delimiter)) {
        auto at = piece.find(separator);
        if (at == std::string::npos) continue;
        // A key that comes twice keeps its last value. A piece starting with the separator is
        // stored under the empty key.
        pairs[piece.substr(0, at)] = piece.substr(at + 1);
    }
    return pairs;
}

// A name added here also needs its own branch in pageSettingProblem; without one every value for
// it is refused as "not a page setting".
const std::set<std::string>& ZkHybridControl::pageConfigKeys() {
    static const std::set<std::string> keys = {"home_indexs", "home_page_mode", "marquee",
                                               "hybrid_page_state"};
    return keys;
}

const std::set<std::string>& ZkHybridControl::brokerPageKeys() {
    static const std::set<std::string> keys = {"advertisement", "homeaffiche"};
    return keys;
}

// The only way to get a working container: the bridge is made here rather than in a constructor
// because its delegate has to be a shared pointer to the finished object. The web folder is named
// before setHybridControlFrame first touches the view, which is what loads the start page.
std::shared_ptr<ZkHybridControl> ZkHybridControl::init() {
    pf::HTTPCookieStorage::sharedHTTPCookieStorage().setCookieAcceptPolicy(
        pf::HTTPCookieStorage::AcceptPolicy::Always);
    pf::WebURLFilter::install();
    auto control = std::make_shared<ZkHybridControl>();
    control->bridge_ = HybridBridgeMainViewController::create();
    control->bridge_->setH2cDelegate(std::static_pointer_cast<HybridH2cDelegate>(control));
    control->bridge_->setSplashViewWithImage("hybird_bgd");
    // The start page settings name pages of the web folder: no page elsewhere gains the bridge
    // by being named there.
    control->bridge_->setWwwFolderName("www");
    return control;
}

// The bridge can outlive the container, since getBridgeMainViewController hands out shared
// ownership, so both delegate roles are withdrawn here. The bridge is null in a container that was
// not made by init.
ZkHybridControl::~ZkHybridControl() {
    if (bridge_) {
        bridge_->setH2cDelegate({});
        if (bridge_->webView()) bridge_->webView()->setDelegate({});
    }
}

void ZkHybridControl::setHybridControlFrame(const pf::Rect& rect) {
    // The first access loads the view, and with it the start page; this container hears the web
    // view from then on (its loads are told on later turns of the run loop).
    bridge_->view()->setFrame({0, 0, rect.size.width, rect.size.height});
    auto web = bridge_->webView();
    // Repeated calls, as on every new layout, leave the delegate alone once it is this container.
    // shared_from_this needs the container to be owned by a shared pointer already.
    if (web && web->delegate().lock().get() != this)
        web->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(shared_from_this()));
}

// Binding a new page replaces the previous one, and later actions go to the new page. An empty
// path binds the page but leaves the bridge's start page as it was.
void ZkHybridControl::setPageInfo_path(std::weak_ptr<ZkHybridBoundPage> page,
                                       const std::string& path) {
    page_ = std::move(page);
    if (!path.empty()) bridge_->setStartPage(path);
}

std::optional<std::string> ZkHybridControl::pathForResource_folderName(const std::string& path,
                                                                       const std::string& folder) {
    return pf::WebContainerViewController::pageURLInFolder(folder, path);
}

void ZkHybridControl::reloadWebPage() {
    bridge_->reloadStartPage();
}

// A null web view drops the script silently. No completion handler is passed, so the caller learns
// nothing of the script's result or failure.
void ZkHybridControl::evaluateIn(const std::shared_ptr<pf::WebView>& web,
                                 const std::string& script) {
    if (web) web->evaluateJavaScript(script, nullptr);
}

void ZkHybridControl::evaluate(const std::string& script) {
    evaluateIn(bridge_->webView(), script);
}

void ZkHybridControl::getClientInfo(const pf::Value& value) {
    getClientInfoIn(bridge_->webView(), value);
}

void ZkHybridControl::getConfigParam(const pf::Value& value) {
    getConfigParamIn(bridge_->webView(), value);
}

void ZkHybridControl::requestData(const pf::Value& value) {
    requestDataIn(bridge_->webView(), value);
}

// The text runs as script exactly as given, so the caller has to pass a complete statement. Empty
// text is dropped.
void ZkHybridControl::setsearchResultWithNSString(const std::string& script) {
    if (!script.empty()) evaluate(script);
}

// Gives the place of the first entry with the same code in the user's own list. Zero stands both
// for the first entry and for a code that is not in the list, so the result can't be used to test
// for membership.
int ZkHybridControl::returnOrderWithCodeInfo(const ZkCodeInfo& code) {
    auto list = ZkSysConfig::myStocks();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->getCode() == code.getCode()) return static_cast<int>(i);
    }
    return 0;
}

std::optional<std::string> ZkHybridControl::callbackScript(const std::string& name,
                                                           const std::string& json) {
    // Accepts identifiers joined by dots: "page.onData" passes, while "1x", "a..b" and "a.b()" do
    // not.
    static const std::regex kName("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$");
    // The length is tested first, so the pattern is only run on short names.
    if (name.size() > 200 || !std::regex_match(name, kName)) return std::nullopt;
    // The second argument is inserted unchanged and has to be valid JSON already.
    return name + "(" + json + ")";
}

// The names are those of the action methods of this class; an action added there is answered with
// false until it is named here too.
bool ZkHybridControl::answersHybridAction(const std::string& action) const {
    return action == "getClientInfo" || action == "getConfigParam" || action == "setConfigParam" ||
           action == "requestData" || action == "openHtmlPage" || action == "forward" ||
           action == "queryStockInfo";
}

// Text that is no known key is still answered, with an empty string, so the page's own
// getClientInfo function gets called. Only a value that is not text, or empty text, gets no
// answer.
void ZkHybridControl::getClientInfoIn(const std::shared_ptr<pf::WebView>& web,
                                      const pf::Value& value) {
    if (!value.isText() || value.asText().empty()) return;
    const std::string& key = value.asText();
    std::string answer;
    if (key == "apptype")
        answer = "iPhone";
    else if (key == "mac")
        answer = IdentifierAddition::macAddress().value_or("");
    else if (key == "version")
        answer = configText("sys_clientver");
    evaluateIn(web, "getClientInfo(" + jsonText(answer) + ")");
}

// The value is a list of names parted by commas. For "marquee, user_no" the page's getConfig
// receives an object with at most "marquee" in it: the second name is in neither permitted set and
// is only logged.
void ZkHybridControl::getConfigParamIn(const std::shared_ptr<pf::WebView>& web,
                                       const pf::Value& value) {
    if (!value.isText()) return;
    pf::Value::Dictionary found;
    for (const auto& piece : pf::text::split(value.asText(), ",")) {
        std::string key = pf::text::trim(piece);
        if (key.empty()) continue;
        if (!pageConfigKeys().count(key) && !brokerPageKeys().count(key)) {
            std::fprintf(stderr, "getConfigParam: %s is not a page setting\n", key.c_str());
            continue;
        }
        std::string v = configText(key.c_str());
        // A setting without a value is left out of the object, so the page sees a missing member
        // rather than an empty one. Numbers arrive as text, because configText has converted them.
        if (!v.empty()) found[key] = pf::Value(v);
    }
    // Called even when nothing was found, with an empty object, so the page gets an answer to each
    // list it asks for.
    evaluateIn(web, "getConfig(" + pf::json::write(pf::Value(found)) + ")");
}

void ZkHybridControl::setConfigParam(const pf::Value& value) {
    setConfigParamIn(bridge_->webView(), value);
}

std::optional<std::string> ZkHybridControl::pageSettingProblem(const std::string& name,
                                                               const pf::Value& value) {
    // Text and whole numbers are brought to one form first, so 12 and "12" are judged alike.
    std::string text;
    if (value.isText())
        text = value.asText();
    else if (value.isInteger())
        text = std::to_string(value.asInteger());
    else
        return "the value is neither text nor a whole number";
    if (name == "home_indexs") return indexListProblem(text);
    if (name == "home_page_mode") {
        // Blanks around the number are allowed in the check only: nothing is trimmed in the value
        // that setConfigParamIn stores afterwards.
        if (!allDigits(pf::text::trim(text), 3)) return "the style is not a number";
        return std::nullopt;
    }
    if (name == "marquee") {
        auto parts = pf::text::split(text, "-");
        // "1203-5" passes; "1203", "1203-" and "1203-0" are refused. The digit tests have to come
        // before stoi, which would throw on text without digits, and the limit of three digits
        // keeps its result in range.
        if (parts.size() != 2 || !allDigits(pf::text::trim(parts[0]), 6) ||
            !allDigits(pf::text::trim(parts[1]), 3) || std::stoi(pf::text::trim(parts[1])) == 0)
            return "the marquee is not a service number and a count joined by -";
        return std::nullopt;
    }
    if (name == "hybrid_page_state") {
        // The length is counted in UTF-16 units, as script strings count it, so a character
        // outside the basic plane takes two.
        if (pf::text::utf16Length(text) > kPageStateLength)
            return "the page state is longer than " + std::to_string(kPageStateLength);
        // The cast matters where char is signed: bytes of a multibyte UTF-8 character would
        // otherwise be negative and be taken for control characters.
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return "the page state holds control characters";
        return std::nullopt;
    }
    // Reached by names without a branch above; setConfigParamIn already sorts out those that are
    // not page settings before it asks.
    return "not a page setting";
}

// Expects the text of a JSON array such as [{"name":"marquee","value":"1203-5"}]. Elements without
// a text name or without a value, and names that are not page settings, are skipped and do not
// stop the rest; a permitted name with a bad value stops everything.
void ZkHybridControl::setConfigParamIn(const std::shared_ptr<pf::WebView>& web,
                                       const pf::Value& value) {
    if (!value.isText()) return;
    auto parsed = pf::json::parse(value.asText());
    if (!parsed.ok() || !parsed.value.isArray()) return;
    // Every value is checked before any is stored: a refused one leaves every setting as it was.
    std::vector<std::pair<std::string, pf::Value>> writes;
    for (const auto& element : parsed.value.asArray()) {
        if (!element.isDictionary()) continue;
        const auto& d = element.asDictionary();
        auto name = d.find("name");
        auto v = d.find("value");
        if (name == d.end() || !name->second.isText() || v == d.end()) continue;
        const std::string& key = name->second.asText();
        if (!pageConfigKeys().count(key)) {
            std::fprintf(stderr, "setConfigParam: %s is not a page setting\n", key.c_str());
            continue;
        }
        if (auto problem = pageSettingProblem(key, v->second)) {
            std::fprintf(stderr, "setConfigParam: %s refused: %s\n", key.c_str(), problem->c_str());
            pf::Value::Dictionary answer{{"name", pf::Value(key)}, {"reason", pf::Value(*problem)}};
            // The test for the function lets a page without one ignore the refusal instead of
            // raising a script error. Only the first refused value is reported.
            evaluateIn(web, "if (typeof setConfigRefused === 'function') setConfigRefused(" +
                                pf::json::write(pf::Value(answer)) + ");");
            return;
        }
        writes.emplace_back(key, v->second);
    }
    // Written in the order of the array, so a name given twice ends with its last value. Each
    // value keeps its own type: a number is stored as a number, not as the text that was checked.
    for (const auto& [key, v] : writes) ZkConfigration::writeConfigWithKey_WithValue(key, v);
}

// The value is the name of the page's callback, which receives one JSON object with the user's and
// account's fields.
void ZkHybridControl::requestDataIn(const std::shared_ptr<pf::WebView>& web,
                                    const pf::Value& value) {
    if (!value.isText() || value.asText().empty()) return;
    std::string userNo = configText("user_no");
    std::string key = configText(kDataKeySetting);
    std::string sent = userNo;
    if (!userNo.empty() && !key.empty()) {
        pf::Bytes encoded = ZkFileCoder::encode_key(pf::Bytes(userNo.begin(), userNo.end()),
                                                    pf::Bytes(key.begin(), key.end()));
        if (!encoded.empty()) sent.assign(encoded.begin(), encoded.end());
    }
    // In this order, up to the first without a value.
    std::string json = "{";
    const std::pair<const char*, std::string> fields[] = {
        {"user_no", sent},
        {"fund_account", configText("fund_account")},
        {"branch_no", configText("branch_no")},
        {"mac_addr", configText("mac_addr")}};
    bool first = true;
    for (const auto& [name, v] : fields) {
        // Ends the object instead of skipping one field: with a user number and a branch but no
        // fund account, only "user_no" is sent, and without a user number the object is empty.
        if (v.empty()) break;
        if (!first) json += ",";
        json += jsonText(name) + ":" + jsonText(v);
        first = false;
    }
    json += "}";
    // A name that callbackScript rejects gets no answer at all.
    if (auto script = callbackScript(value.asText(), json)) evaluateIn(web, *script);
}

void ZkHybridControl::openHtmlPage(const pf::Value& options) {
    // The lock keeps the native page alive until the call returns. With the page gone the action
    // is dropped, as in the two methods below.
    auto page = page_.lock();
    if (!page || !options.isDictionary() || options.asDictionary().empty()) return;
    page->openHtmlPage(options);
}

void ZkHybridControl::forward(const pf::Value& target) {
    if (auto page = page_.lock()) page->forward(target);
}

void ZkHybridControl::queryStockInfo(const pf::Value& arguments) {
    if (auto page = page_.lock()) page->queryStockInfo(arguments);
}

void ZkHybridControl::openHtmlPageWithOptions(const pf::Value& options) {
    if (!options.isDictionary()) return;
    const auto& d = options.asDictionary();
    auto url = d.find("url");
    if (url == d.end() || !url->second.isText() || url->second.asText().empty()) return;
    std::string address = url->second.asText();
    if (address.rfind("http://", 0) != 0 && address.rfind("localhost://", 0) != 0)
        address = "http://" + address;
    auto type = d.find("type");
    // A missing type counts as 0. That matches none of the kinds below, so nothing is opened.
    int64_t kind = type == d.end() ? 0 : ZkConfigration::integerOfValue(type->second);
    // Kind 1 hands the address to the application, 2 puts a web page on top of the stack, 3 sends
    // the common web page in message 2003, and 4 posts message 2028 with only a title and an
    // address, creating no page here.
    if (kind == 1) {
        pf::Application::shared().openURL(address);
    } else if (kind == 2) {
        showWebPage(address);
    } else if (kind == 3) {
        pf::Value::Dictionary params{{"webUrl", pf::Value(address)}};
        auto page = ZkComponentFactory::createAndRegComponent_withParam_ID(
            "hybirdCommonWebPage", pf::Value(params), "hybirdCommonWebPage");
        sendTargetPage(2003, page);
    } else if (kind == 4) {
        auto message = ZkMessage::create(2028);
        message->params()["contentTitle"] = pf::Value("浏览");
        message->params()["webUrl"] = pf::Value(address);
        ZkMessageCenter::postMessage(message);
    }
}

// Turns a pair of "main_id" and "function_id" into a message: the two quote functions send 2011
// with a page made here, and the others post 2012, which names a tab and a page by its id.
void ZkHybridControl::forwardToTarget(const pf::Value& target) {
    if (!target.isDictionary()) return;
    const auto& d = target.asDictionary();
    // Missing and non-text members both read as empty, which matches none of the targets.
    auto text = [&](const char* k) {
        auto it = d.find(k);
        return it != d.end() && it->second.isText() ? it->second.asText() : std::string();
    };
    std::string main = text("main_id"), function = text("function_id"), url = text("url");
    pf::Value::Dictionary tabParams;
    // The address travels only with message 2012; the quote branch below returns without using it.
    if (!url.empty()) tabParams["webUrl"] = pf::Value(url);
    if (main == "quote" && (function == "quote_sort" || function == "quote_mystock")) {
        bool sort = function == "quote_sort";
        auto page = ZkComponentFactory::createAndRegComponentWithID_params_ID(
            sort ? "1-9" : "1-7", pf::Value(), sort ? "1-9" : "1-7");
        auto message = ZkMessage::create(2011);
        // Message 2011 is sent even when the page could not be created; "marketpagetype" is then
        // its only parameter.
        if (page) message->params()["targetpage"] = pf::Value(page);
        message->params()["marketpagetype"] = pf::Value(static_cast<int64_t>(sort ? 2 : 9000));
        ZkMessageCenter::sendMessage(message);
        return;
    }
    static const std::set<std::string> kResearch = {"yb_lykp", "yb_jglhb", "yb_jgcg",
                                                    "yb_dzjy", "yb_rzrq",  "yb_ycpj"};
    int64_t tab = 0;
    std::string pageID;
    if (main == "yanbao" && kResearch.count(function)) {
        tab = 5;
        pageID = "hybirdResearchPage";
    } else if (main == "caopan" && function == "cp_tzrl") {
        tab = 4;
        pageID = "hybirdCommonWebPage";
    } else {
        // A pair that is not known sends nothing. "caopan" with "cp_tzrl" has passed by now with
        // tab 4, while "caopan" with a research function ends here.
        return;
    }
    auto message = ZkMessage::create(2012);
    message->params()["tabindex"] = pf::Value(tab);
    message->params()["pageid"] = pf::Value(pageID);
    message->params()["tabpageparams"] = pf::Value(tabParams);
    ZkMessageCenter::postMessage(message);
}

// Needs an address that starts with "zkpage:", which zkpageDecision has made sure of; substr would
// throw on one shorter than that prefix.
void ZkHybridControl::openLink(const std::string& url) {
    std::string rest = url.substr(std::string("zkpage:").size());
    std::string paramText = rest.size() > 7 ? rest.substr(7) : std::string();
    auto params = KVPair::parametersWithSeparator_delimiter(paramText, "=", "&");
    std::string operation = params.count("operation") ? params["operation"] : "";
    if (operation == "browse") {
        if (!params.count("url")) return;
        std::string address = params["url"];
        if (address.rfind("http://", 0) != 0) address = "http://" + address;
        showWebPage(address);
    } else if (operation == "colligate" || operation == "trend") {
        // Indexing the map adds an empty entry for a missing key, so a link without a code gives
        // empty text here and a missing market type gives 0.
        std::string code = percentDecoded(params["code"]);
        // A market type is 16 bits wide.
        int32_t type = static_cast<int32_t>(
            static_cast<uint16_t>(std::strtol(params["markettype"].c_str(), nullptr, 10)));
        auto info = ZkCodeInfo::initWithCode_AndType(code, type);
        int position = returnOrderWithCodeInfo(*info);
        pf::Value::Array list;
        for (const auto& c : ZkSysConfig::myStocks())
            list.push_back(pf::Value(std::static_pointer_cast<pf::Object>(c)));
        // The index is passed as text, not as a number.
        pf::Value::Dictionary p{{"codeList", pf::Value(list)},
                                {"codeIndex", pf::Value(std::to_string(position))}};
        if (auto page = ZkComponentFactory::createAndRegComponent_withParam_ID(
                "compositepage", pf::Value(p), "compositepage")) {
            putOnTop(page);
            return;
        }
        // Without a composite page in the registry the linked security opens in the quote page.
        if (code.empty()) return;
        zkopen::openSecurity(ZkStockBasicInfo::initWithName_code_andType("", code, type),
                             zkopen::kShowStock, {}, zkopen::Delivery::Now);
    } else if (operation == "info_content") {
        if (auto page = ZkComponentFactory::createAndRegComponent_withParam_ID(
                "stockinformationDetailPageEx", pf::Value(), "stockinformationDetailPageEx")) {
            sendTargetPage(2003, page);
            return;
        }
        // Without that page the article at the link's position opens in the information detail
        // page.
        auto entry = [&](const char* key, size_t at) -> std::optional<std::string> {
            auto pieces = pf::text::split(params[key], ",");
            if (at >= pieces.size()) return std::nullopt;
            return percentDecoded(pieces[at]);
        };
        // The reference stays valid although entry may add keys to the map, since inserting into a
        // std::map does not move its elements.
        const std::string& positionText = params["position"];
        char* end = nullptr;
        long at = std::strtol(positionText.c_str(), &end, 10);
        // The whole text has to be a number: "1x" leaves end at the x. Empty text needs its own
        // test, because strtol gives 0 for it with end at the terminator. An overflowing number
        // becomes the largest long and then lies beyond every list.
        if (positionText.empty() || *end != '\0' || at < 0) return;
        auto serial = entry("serial", static_cast<size_t>(at));
        // The serial number is required; a missing date or title is sent as empty text instead.
        if (!serial || serial->empty()) return;
        auto message = ZkMessage::create(kMessageInfoDetail);
        message->params()["serialNO"] = pf::Value(*serial);
        message->params()["date"] = pf::Value(entry("date", static_cast<size_t>(at)).value_or(""));
        message->params()["contentTitle"] =
            pf::Value(entry("title", static_cast<size_t>(at)).value_or(""));
        ZkMessageCenter::postMessage(message);
    }
}

// The scheme is compared exactly, in lower case. "open" and "ref" both give false, but only "open"
// can lead to an action; a zkpage address with another host gives none and is left to the caller.
std::optional<bool> ZkHybridControl::zkpageDecision(const std::string& url, bool follow) {
    auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    if (scheme != "zkpage") return std::nullopt;
    std::string afterSlashes = url.size() > colon + 3 ? url.substr(colon + 3) : std::string();
    std::string host = afterSlashes.substr(0, afterSlashes.find_first_of("/?#"));
    if (host == "open") {
        if (follow) openLink(url);
        return false;
    }
    if (host == "ref") return false;
    return std::nullopt;
}

std::optional<bool> ZkHybridControl::linkDecision(const pf::WebContainerViewController& bridge,
                                                  const std::string& url,
                                                  const pf::WebNavigationSource& source) {
    // A link whose frame is unknown is not followed.
    bool follow = !source.frameURL.empty() && bridge.frameMayUsePlugins(source.frameURL);
    auto decision = zkpageDecision(url, follow);
    // The link has been acted on, or not, by the time of this test, which only decides on logging.
    // The decision is returned unchanged, so an unfollowed link is still kept from loading.
    if (decision && !follow) {
        auto web = bridge.webView();
        std::fprintf(stderr, "zkpage link not followed: %s from frame %s in page %s\n",
                     url.substr(0, 200).c_str(),
                     source.frameURL.empty() ? "(unknown)" : source.frameURL.substr(0, 200).c_str(),
                     web ? web->url().substr(0, 200).c_str() : "");
    }
    return decision;
}

bool ZkHybridControl::webView_shouldStartLoadWithRequest_navigationType(
    pf::WebView& webView, const std::string& url, pf::WebViewNavigationType type) {
    // The empty source means an unknown frame, so "zkpage" links arriving by this call are stopped
    // without being acted on.
    return webView_shouldStartLoadWithRequest_navigationType_source(webView, url, type, {});
}

bool ZkHybridControl::webView_shouldStartLoadWithRequest_navigationType_source(
    pf::WebView& webView, const std::string& url, pf::WebViewNavigationType type,
    const pf::WebNavigationSource& source) {
    // The container's own links are settled here and the bridge does not see them; every other
    // address gets the bridge's answer.
    if (auto decision = linkDecision(*bridge_, url, source)) return *decision;
    return bridge_->webView_shouldStartLoadWithRequest_navigationType(webView, url, type);
}

void ZkHybridControl::webViewDidStartLoad(pf::WebView& webView) {
    // The container is the web view's delegate, so it has to pass load events on for the bridge to
    // receive them.
    bridge_->webViewDidStartLoad(webView);
}

void ZkHybridControl::webViewDidFinishLoad(pf::WebView& webView) {
    bridge_->webViewDidFinishLoad(webView);
}

void ZkHybridControl::webView_didFailLoadWithError(pf::WebView& webView,
                                                   const pf::WebError& error) {
    std::fprintf(stderr, "hybrid page failed to load: %s (%d)\n", error.failingURL.c_str(),
                 error.code);
    bridge_->webView_didFailLoadWithError(webView, error);
}

ZkHybirdManager& ZkHybirdManager::sharedManager() {
    static std::once_flag once;
    static ZkHybirdManager* manager = nullptr;
    // The manager is never deleted, so its containers are not torn down during the program's exit.
    // The first call creates it, even when several threads arrive together.
    std::call_once(once, [] { manager = new ZkHybirdManager(); });
    return *manager;
}

// Each container has its own bridge and web view, so a page bound to one does not disturb what the
// other shows. Both are made at the first use of the manager.
ZkHybirdManager::ZkHybirdManager()
    : hybirdctrl_(ZkHybridControl::init()), hybirdctrlTwo_(ZkHybridControl::init()) {}

/*
 * Builds a keypad from a JSON text that holds one entry for each keypad name. The constructor
 * reads the definition file or is handed the text, and build picks the entry named by defineKey_
 * and lays out its decorators, then its keys. Each description is checked before a view is made
 * from it, so a bad one is recorded by addError and skipped while the others are still laid out.
 * Trouble with the text or the entry itself ends the work with no keys. The key classes read the
 * same description and differ in the title colour and backgrounds they set around it.
 */
#include "widgets/ZkDefineKeyboardView.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "config/ZkURLUtil.h"
#include "config/ZkViewExtensions.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/base/Text.h"

namespace {

// Key types by "input_func"; any other word types text.
int keyTypeOfInputFunc(const std::string& word) {
    // Matched exactly, case included: "Shift" is not "shift" and gives a character key. keyProblem
    // checks only that the member is a text, so such a word is not reported.
    static const std::pair<const char*, int> kWords[] = {
        {"text", ZkKeyTypeCharacter},
        {"backspace", ZkKeyTypeBackspace},
        {"exit", ZkKeyTypeExit},
        {"return", ZkKeyTypeReturn},
        {"switch_keyboard", ZkKeyTypeSwitch},
        {"market_head", ZkKeyTypeCodeHead},
        {"shift", ZkKeyTypeShift},
    };
    for (const auto& [name, type] : kWords) {
        if (word == name) return type;
    }
    return ZkKeyTypeCharacter;
}

// The members a key description may hold, all texts but "tag".
constexpr const char* kKeyTextMembers[] = {
    "type",
    "input_func",
    "rect",
    "input_string",
    "caption",
    "caption_image",
    "caption_image_hi",
    "caption_image_select",
    "bg_img",
    "bg_img_hi",
    "bg_img_select",
    "text_color",
    "text_color_hi",
};

// Null stands both for a missing member and for one that is not a text. The pointer leads into the
// dictionary and is good only while that lives unchanged.
const std::string* textMember(const pf::Value::Dictionary& dic, const char* name) {
    auto it = dic.find(name);
    return it != dic.end() && it->second.isText() ? &it->second.asText() : nullptr;
}

std::shared_ptr<pf::Image> imageMember(const pf::Value::Dictionary& dic, const char* name) {
    const std::string* text = textMember(dic, name);
    return text ? ZkConfigration::getImgFile(*text) : nullptr;
}

bool isNumber(const std::string& piece) {
    const std::string t = pf::text::trim(piece);
    if (t.empty()) return false;
    // Plain decimals only: no "inf", "nan" or hexadecimal forms.
    if (t.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    // The whole piece must be used up: "1-2" gets through the character test, but strtod stops
    // after the 1. "1e999" is read to its end but overflows to infinity, so it is refused too.
    return end == t.c_str() + t.size() && std::isfinite(value);
}

bool isDigits(const std::string& text) {
    // A sign is skipped only when something follows it, so a lone "-" reaches the digit test and
    // fails there.
    size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    // The sign counts towards the ten characters: "-123456789" passes, while "-1234567890" does
    // not.
    return text.size() <= 10;
}

// Why a frame text is malformed, or nothing: up to four numbers separated by ",".
std::optional<std::string> frameTextProblem(const std::string& text) {
    const auto pieces = pf::text::split(text, ",");
    if (pieces.size() > 4) return "has more than four numbers";
    // "0, 0, 80" passes, since isNumber trims each piece and fewer than four are allowed.
    // "0,0,80,x" is refused with "x" named in the message.
    for (const auto& piece : pieces) {
        if (!isNumber(piece)) return "holds \"" + piece + "\", which is not a number";
    }
    return std::nullopt;
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Why a key description is malformed, or nothing.
std::optional<std::string> keyProblem(const pf::Value& key) {
    if (!key.isDictionary()) return std::string("is not an object");
    // Goes through what the description holds, not through the known names, so a misspelt member
    // is caught and costs the whole key. No member is required: an empty object passes and becomes
    // a plain key with tag 0. Only the first problem found is told.
    for (const auto& [member, value] : key.asDictionary()) {
        bool known = false;
        for (const char* name : kKeyTextMembers) {
            if (member == name) {
                known = true;
                if (!value.isText()) return quoted(member) + " is not a text";
            }
        }
        if (member == "tag") {
            known = true;
            // A fractional number is later cast to int, which is undefined outside the int range;
            // 2e9 lies inside the limit of 2147483647. 7.9 is accepted and becomes 7.
            const bool ok = value.isInteger() ||
                            (value.isDouble() && std::abs(value.asDouble()) < 2e9) ||
                            (value.isText() && isDigits(value.asText()));
            if (!ok) return std::string("\"tag\" is neither a number nor digits");
        }
        if (!known) return "has the unknown member " + quoted(member);
    }
    if (const std::string* rect = textMember(key.asDictionary(), "rect")) {
        if (auto problem = frameTextProblem(*rect)) return "\"rect\" " + *problem;
    }
    return std::nullopt;
}

std::optional<std::string> decoratorProblem(const pf::Value& decorator) {
    if (!decorator.isDictionary()) return std::string("is not an object");
    const auto& dic = decorator.asDictionary();
    // Unlike a key's members, both of these are required: build fetches them with at(), which
    // throws when one is missing.
    for (const char* name : {"image", "rect"}) {
        auto it = dic.find(name);
        if (it == dic.end()) return "lacks " + quoted(name);
        if (!it->second.isText()) return quoted(name) + " is not a text";
    }
    for (const auto& member : dic) {
        if (member.first != "image" && member.first != "rect") {
            return "has the unknown member " + quoted(member.first);
        }
    }
    if (auto problem = frameTextProblem(dic.at("rect").asText())) return "\"rect\" " + *problem;
    return std::nullopt;
}

// The flag tells an unreadable file from an empty one, as both give an empty text. An empty file
// goes on to the JSON parser and is reported from there.
std::string readDefinitionFile(bool* read) {
    auto text =
        pf::files::readText(ZkURLUtil::appPathWithFileName(ZkDefineKeyboardView::kFileName));
    *read = text.has_value();
    return text.value_or(std::string());
}

}  // namespace

void ZkDefineKeyboardKey::setPropertyWithDic(const pf::Value::Dictionary& dic) {
    // Without this member the key keeps the type it already has. The same holds for the frame, the
    // input text, the title and the colours below.
    if (const std::string* func = textMember(dic, "input_func")) {
        setKeyType(keyTypeOfInputFunc(*func));
    }
    if (const std::string* rect = textMember(dic, "rect")) setFrameWithString(*this, *rect);
    if (const std::string* input = textMember(dic, "input_string")) setInputStr(*input);
    // The six images are set without a test, so a member that is absent hands a null image to the
    // setter for that state.
    setImage_forState(imageMember(dic, "caption_image"), pf::ControlStateNormal);
    setImage_forState(imageMember(dic, "caption_image_hi"), pf::ControlStateHighlighted);
    setImage_forState(imageMember(dic, "caption_image_select"), pf::ControlStateSelected);
    setBackgroundImage_forState(imageMember(dic, "bg_img"), pf::ControlStateNormal);
    setBackgroundImage_forState(imageMember(dic, "bg_img_hi"), pf::ControlStateHighlighted);
    setBackgroundImage_forState(imageMember(dic, "bg_img_select"), pf::ControlStateSelected);
    if (const std::string* caption = textMember(dic, "caption")) {
        setTitle_forState(*caption, pf::ControlStateNormal);
    }
    if (const std::string* color = textMember(dic, "text_color")) {
        setTitleColor_forState(ZkStyle::uiColorFromString(*color), pf::ControlStateNormal);
    }
    if (const std::string* color = textMember(dic, "text_color_hi")) {
        setTitleColor_forState(ZkStyle::uiColorFromString(*color), pf::ControlStateHighlighted);
    }
    // The tag is written even when the description has none, so a key without the member ends with
    // 0. The text "12" and the number 12 give the same tag.
    int tag = 0;
    if (auto it = dic.find("tag"); it != dic.end()) {
        tag = it->second.isText() ? pf::text::intValue(it->second.asText())
                                  : static_cast<int>(it->second.asDouble());
    }
    setTag(tag);
}

void ZkNormalKeyboardKey::setPropertyWithDic(const pf::Value::Dictionary& dic) {
    ZkDefineKeyboardKey::setPropertyWithDic(dic);
    // Set after the base has read the description, so these replace "bg_img" and "bg_img_hi". The
    // selected state is not touched here, and "bg_img_select" keeps its effect.
    setBackgroundImage_forState(ZkConfigration::getImgFile("keyboard_btn_d"),
                                pf::ControlStateNormal);
    setBackgroundImage_forState(ZkConfigration::getImgFile("keyboard_btn_d_highlighted"),
                                pf::ControlStateHighlighted);
}

void ZkFunctionKeyboardKey::setPropertyWithDic(const pf::Value::Dictionary& dic) {
    ZkDefineKeyboardKey::setPropertyWithDic(dic);
    // Follows the same order as the normal key, with a resting background of its own but the same
    // highlighted one.
    setBackgroundImage_forState(ZkConfigration::getImgFile("keyboard_btn_e"),
                                pf::ControlStateNormal);
    setBackgroundImage_forState(ZkConfigration::getImgFile("keyboard_btn_d_highlighted"),
                                pf::ControlStateHighlighted);
}

void ZkSystemNormalKeyboardKey::setPropertyWithDic(const pf::Value::Dictionary& dic) {
    // Black comes before the base reads the description, so that "text_color" can override it. The
    // backgrounds come after and override the description instead.
    setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    ZkDefineKeyboardKey::setPropertyWithDic(dic);
    setBackgroundImage_forState(ZkConfigration::getImgFile("keyboard_system_c"),
                                pf::ControlStateNormal);
    setBackgroundImage_forState(ZkConfigration::getImgFile("keyboard_system_c_highlighted"),
                                pf::ControlStateHighlighted);
}

ZkDefineKeyboardView::ZkDefineKeyboardView(const pf::Rect& frame)
    : ZkDefineKeyboardView(frame, "stockv2") {}

ZkDefineKeyboardView::ZkDefineKeyboardView(const pf::Rect& frame, std::string defineKey)
    : ZkKeyboardView(frame), defineKey_(std::move(defineKey)) {
    // Nothing is kept between views: each one made this way reads and parses the file again.
    bool read = false;
    const std::string text = readDefinitionFile(&read);
    build(text, read);
}

ZkDefineKeyboardView::ZkDefineKeyboardView(const pf::Rect& frame, std::string defineKey,
                                           std::string_view text)
    : ZkKeyboardView(frame), defineKey_(std::move(defineKey)) {
    // True because the text is already in hand; build then goes straight to parsing and no file is
    // opened.
    build(text, true);
}

std::shared_ptr<ZkDefineKeyboardView> ZkDefineKeyboardView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkDefineKeyboardView>(frame);
}

void ZkDefineKeyboardView::addError(std::string error) {
    // The prefix is the file's name even when the text was passed to the constructor.
    error = std::string(kFileName) + ": " + error;
    std::fprintf(stderr, "%s\n", error.c_str());
    // Moved only after printing, since the string is empty or unspecified once it has been moved
    // from.
    errors_.push_back(std::move(error));
}

std::shared_ptr<ZkDefineKeyboardKey> ZkDefineKeyboardView::_keyWithKeyDic(
    const pf::Value::Dictionary& dic) {
    std::shared_ptr<ZkDefineKeyboardKey> key;
    const std::string* type = textMember(dic, "type");
    if (type && *type == "normal") {
        key = std::make_shared<ZkNormalKeyboardKey>();
    } else if (type && *type == "function") {
        key = std::make_shared<ZkFunctionKeyboardKey>();
    } else if (type && *type == "sys_normal") {
        key = std::make_shared<ZkSystemNormalKeyboardKey>();
    } else {
        // A missing or unknown "type" ends here and is not an error. This is the class that leaves
        // "bg_img" and "bg_img_hi" as the description gives them.
        key = std::make_shared<ZkDefineKeyboardKey>();
    }
    key->setPropertyWithDic(dic);
    return key;
}

void ZkDefineKeyboardView::build(std::string_view text, bool fileRead) {
    if (!fileRead) {
        addError("cannot be read; the keypad \"" + defineKey_ + "\" has no keys");
        return;
    }
    const pf::ParseResult parsed = pf::json::parse(text);
    if (!parsed.ok()) {
        addError("is not JSON (" + parsed.error + " at byte " + std::to_string(parsed.offset) +
                 "); the keypad \"" + defineKey_ + "\" has no keys");
        return;
    }
    // This pointer, and the dictionary and lists taken from it below, lead into the parsed value,
    // which must therefore live until the layout is done.
    const pf::Value* entry = nullptr;
    if (parsed.value.isDictionary()) {
        const auto& top = parsed.value.asDictionary();
        if (auto it = top.find(defineKey_); it != top.end()) entry = &it->second;
    }
    // A null entry covers two cases: the name is missing, or the top level is no object at all.
    // The text "[]" is thus reported as having no entry of that name.
    if (!entry || !entry->isDictionary()) {
        addError((entry ? "the entry \"" + defineKey_ + "\" is not an object"
                        : "has no entry \"" + defineKey_ + "\"") +
                 "; the keypad has no keys");
        return;
    }
    const auto& dic = entry->asDictionary();
    const std::string where = defineKey_ + ": ";
    // The name is optional, and a wrong one is recorded without stopping the layout.
    if (auto it = dic.find("name"); it != dic.end()) {
        if (it->second.isText()) {
            name_ = it->second.asText();
        } else {
            addError(where + "\"name\" is not a text; the name stays empty");
        }
    }
    // Null means nothing to lay out, whether the member is missing or is no array. Only the second
    // is recorded, so a keypad may leave out its decorators or its keys without an error.
    auto listOf = [&](const char* member) -> const pf::Value::Array* {
        auto it = dic.find(member);
        if (it == dic.end()) return nullptr;
        if (!it->second.isArray()) {
            addError(where + quoted(member) + " is not an array; none are laid out");
            return nullptr;
        }
        return &it->second.asArray();
    };
    // Decorators are added before the keys, so that where the two overlap the key, as the later
    // subview, lies on top.
    if (const auto* decorators = listOf("decorators")) {
        for (size_t i = 0; i < decorators->size(); ++i) {
            const pf::Value& decorator = (*decorators)[i];
            if (auto problem = decoratorProblem(decorator)) {
                addError(where + "decorator " + std::to_string(i) + " " + *problem + "; skipped");
                continue;
            }
            const auto& d = decorator.asDictionary();
            auto view = std::make_shared<pf::ImageView>();
            view->setImage(ZkConfigration::getImgFile(d.at("image").asText()));
            setFrameWithString(*view, d.at("rect").asText());
            addSubview(view);
        }
    }
    if (const auto* keys = listOf("keys")) {
        for (size_t i = 0; i < keys->size(); ++i) {
            const pf::Value& description = (*keys)[i];
            if (auto problem = keyProblem(description)) {
                // Positions count from zero, so "key 3" is the fourth description. After the
                // file's name such a message reads: stockv2: key 3 "rect" holds "a", which is not
                // a number; skipped.
                addError(where + "key " + std::to_string(i) + " " + *problem + "; skipped");
                continue;
            }
            auto key = _keyWithKeyDic(description.asDictionary());
            // Only descriptions that passed the check get this far, so a skipped key is neither
            // bound nor added.
            bindKey(*key);
            addSubview(key);
        }
    }
}

// Names the same entry as the one-argument constructor of the base, so both lay out the same
// keypad from a given file.
ZkStockV2KeyboardView::ZkStockV2KeyboardView(const pf::Rect& frame)
    : ZkDefineKeyboardView(frame, "stockv2") {}

std::shared_ptr<ZkStockV2KeyboardView> ZkStockV2KeyboardView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkStockV2KeyboardView>(frame);
}

// Differs from the other keypads only in the entry it looks up; the file, the checks and the
// layout are shared.
zkSystemKeyboardView::zkSystemKeyboardView(const pf::Rect& frame)
    : ZkDefineKeyboardView(frame, "system") {}

std::shared_ptr<zkSystemKeyboardView> zkSystemKeyboardView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<zkSystemKeyboardView>(frame);
}

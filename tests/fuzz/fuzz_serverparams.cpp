// Takes arbitrary bytes as a server parameter, KEY=VALUE, and judges it as the start-up does,
// then the value against every form of the broker's keys. Whatever a form takes must be what the
// form promises its readers: readable text within the bound, a number within its bounds, an
// address of the web, a path that stays in its folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ZkServerParams.h"
#include "platform/base/Text.h"

namespace {

using Form = ZkServerParams::Form;

void check(bool holds) {
    if (!holds) std::abort();
}

void checkTaken(const ZkServerParams::Rule& rule, std::string_view value) {
    check(value.size() <= ZkServerParams::kMaxTextBytes && pf::text::isValidUtf8(value));
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        check(byte >= 0x20 || c == '\t' || c == '\n' || c == '\r');
    }
    if (value.empty()) return;
    const std::string text(value);
    switch (rule.form) {
        case Form::Integer:
        case Form::Seconds: {
            char* end = nullptr;
            const double number = std::strtod(text.c_str(), &end);
            check(*end == '\0' && number >= rule.least && number <= rule.most);
            break;
        }
        case Form::WebAddress:
            check(value.starts_with("http://") || value.starts_with("https://"));
            break;
        case Form::PagePath:
        case Form::BundleFile: {
            check(value.front() != '/' && value.find("://") == std::string_view::npos);
            // A page's query is no part of its path; a file has none.
            const std::string_view path =
                rule.form == Form::PagePath ? value.substr(0, value.find('?')) : value;
            for (const auto& segment : pf::text::split(path, "/")) check(segment != "..");
            break;
        }
        case Form::ServerAddress:
        case Form::Sites:
            check(value.find("://") == std::string_view::npos);
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t equals = input.find('=');
    const std::string_view key = input.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : input.substr(equals + 1);

    const auto problem = ZkServerParams::problemWith(key, value);
    const ZkServerParams::Rule* rule = ZkServerParams::ruleOf(key);
    check(problem.has_value() || rule != nullptr);
    if (!problem) checkTaken(*rule, value);
    for (const auto& each : ZkServerParams::rules()) {
        if (!ZkServerParams::formProblem(each, value)) checkTaken(each, value);
    }
    for (char c : ZkServerParams::printable(key)) check(c >= 0x20 && c < 0x7F);
    return 0;
}

// Mobile-number registration on the access service (104/210) and on the management service
// (101/51210). Both take "l_action_in": 1 sends an SMS code (the simulator only records which
// code the number was given), 2 logs in with "vc_pwd" or, without one, activates the number (the
// simulator has no SMS gateway, so every valid number counts as having sent its SMS), 3 asks
// whether the number is registered. The access service's login and activation also give a
// certificate, which action 3 must bring back.
#include "sim/handlers/registration.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/StateFile.h"
#include "sim/server/Handlers.h"
#include "sim/server/Server.h"

namespace sim {

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kAccessRegistration = 210;
constexpr int32_t kManagementService = 101;
constexpr int32_t kManagementRegistration = 51210;

// FNV-1a over the seed and the number: stable across runs and platforms.
uint64_t mix(uint64_t seed, const std::string& text, const char* salt) {
    uint64_t h = 1469598103934665603ull ^ seed;
    auto feed = [&h](unsigned char c) {
        h ^= c;
        h *= 1099511628211ull;
    };
    for (const char* s = salt; *s; ++s) feed(static_cast<unsigned char>(*s));
    for (char c : text) feed(static_cast<unsigned char>(c));
    return h;
}

// What one server knows of the numbers: the codes sent and the numbers registered (with the
// certificate given, empty on the management service). The registered numbers are kept in a
// file of the data folder when the server was given one, so that a customer registered before a
// restart stays registered. The handlers run on the server's thread; the lock keeps the book
// safe wherever a copy of a handler is called.
class RegistrationBook {
public:
    explicit RegistrationBook(std::string file) : file_(std::move(file)) {
        if (file_.empty()) return;
        bool missing = false;
        std::string why;
        const auto bytes = readStateFile(file_, &missing, &why);
        if (!bytes) {
            if (!missing) std::fprintf(stderr, "zk-sim: %s\n", why.c_str());
            return;
        }
        const auto json = nlohmann::json::parse(*bytes, nullptr, false);
        if (!json.is_object()) {
            std::fprintf(stderr, "zk-sim: %s does not read; no number is registered\n",
                         file_.c_str());
            return;
        }
        for (const auto& [mobile, certificate] : json.items())
            if (certificate.is_string()) registered_[mobile] = certificate.get<std::string>();
    }
    void codeSent(const std::string& mobile, const std::string& code) {
        std::lock_guard lock(mutex_);
        codes_[mobile] = code;
    }
    std::optional<std::string> codeOf(const std::string& mobile) {
        std::lock_guard lock(mutex_);
        auto it = codes_.find(mobile);
        if (it == codes_.end()) return std::nullopt;
        return it->second;
    }
    void registered(const std::string& mobile, const std::string& certificate) {
        std::lock_guard lock(mutex_);
        registered_[mobile] = certificate;
        codes_.erase(mobile);
        if (file_.empty()) return;
        std::string why;
        if (!replaceStateFile(file_, nlohmann::json(registered_).dump(1) + "\n", &why))
            std::fprintf(stderr, "zk-sim: the registrations are not kept: %s\n", why.c_str());
    }
    std::optional<std::string> certificateOf(const std::string& mobile) {
        std::lock_guard lock(mutex_);
        auto it = registered_.find(mobile);
        if (it == registered_.end()) return std::nullopt;
        return it->second;
    }

private:
    const std::string file_;
    std::mutex mutex_;
    std::map<std::string, std::string> codes_;
    std::map<std::string, std::string> registered_;
};

std::shared_ptr<ZkBusinessTable> answerTable(const Request& r, int32_t errorNo,
                                             const std::string& errorInfo,
                                             const std::string& certificate = {}) {
    auto table = resultTable(r, errorNo, errorInfo);
    if (!certificate.empty()) {
        table->addStringColumn("vc_certificate");
        table->setStringValue_String("vc_certificate", certificate);
    }
    return table;
}

Answer registration(const Request& r, RegistrationBook& book, uint64_t seed, bool givesCertificate,
                    bool showTextMessages) {
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    ZkBusinessTable& in = *r.table;
    in.locateRow(1);
    const std::string mobile = in.getString("vc_mobile_tel");
    const int32_t action = in.findColumn("l_action_in") >= 0 ? in.getLong("l_action_in") : 0;
    auto reply = [&r](int32_t errorNo, const std::string& info, const std::string& cert = {}) {
        return Answer::withTable(answerTable(r, errorNo, info, cert));
    };
    if (!validMobile(mobile)) return reply(kRegistrationBadNumber, "手机号码格式不正确");

    switch (action) {
        case 1: {
            const std::string code = registrationCodeFor(seed, mobile);
            book.codeSent(mobile, code);
            // The text message a phone would get; a person trying the client needs its code.
            if (showTextMessages)
                std::fprintf(stderr, "zk-sim: text message to %s: code %s\n", mobile.c_str(),
                             code.c_str());
            return reply(0, "");
        }
        case 2: {
            const std::string certificate =
                givesCertificate ? registrationCertificateFor(seed, mobile) : std::string();
            if (in.findColumn("vc_pwd") < 0) {
                book.registered(mobile, certificate);
                return reply(0, "", certificate);
            }
            auto code = book.codeOf(mobile);
            if (!code) return reply(kRegistrationNoCode, "请先获取通讯码");
            if (*code != in.getString("vc_pwd")) return reply(kRegistrationWrongCode, "通讯码错误");
            book.registered(mobile, certificate);
            return reply(0, "", certificate);
        }
        case 3: {
            auto certificate = book.certificateOf(mobile);
            const bool matches = certificate && (!givesCertificate ||
                                                 *certificate == in.getString("vc_certificate"));
            if (!matches) return reply(kRegistrationNotRegistered, "该手机号尚未注册");
            return reply(0, "");
        }
        default:
            return reply(kRegistrationBadAction, "不支持的操作");
    }
}

}  // namespace

std::string registrationCodeFor(uint64_t seed, const std::string& mobile) {
    char text[8];
    std::snprintf(text, sizeof text, "%06u",
                  static_cast<unsigned>(mix(seed, mobile, "code") % 1000000u));
    return text;
}

std::string registrationCertificateFor(uint64_t seed, const std::string& mobile) {
    char text[24];
    std::snprintf(text, sizeof text, "cert%016llx",
                  static_cast<unsigned long long>(mix(seed, mobile, "certificate")));
    return text;
}

void registerRegistrationHandlers(HandlerRegistry& registry, const ServerOptions& options) {
    const uint64_t seed = options.seed;
    const bool show = options.showTextMessages;
    auto fileOf = [&](const char* name) {
        return options.dataDir.empty() ? std::string() : options.dataDir + "/" + name;
    };
    auto access = std::make_shared<RegistrationBook>(fileOf("registrations-access.json"));
    auto management = std::make_shared<RegistrationBook>(fileOf("registrations-management.json"));
    registry.on(kAccessService, kAccessRegistration, [access, seed, show](const Request& r) {
        return registration(r, *access, seed, true, show);
    });
    registry.on(kManagementService, kManagementRegistration,
                [management, seed, show](const Request& r) {
                    return registration(r, *management, seed, false, show);
                });
}

}  // namespace sim

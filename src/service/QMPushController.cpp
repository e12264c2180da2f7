/*
 * Scrambles the device token and the mobile number, sends them to the configured push server as
 * GET requests, and shows received notices as alerts. setToken and setNumber each store a
 * scrambled text, and sendInfo needs both, so it comes after them. Requests pass through one
 * queue: get() appends, startNext() sends the front one, and each answer starts the next.
 * Operations that cannot go ahead end in refuse(), which records the reason for lastError().
 */
#include "service/QMPushController.h"

#include <algorithm>
#include <cstdio>

#include "config/ZkConfigration.h"
#include "config/ZkServerParams.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"
#include "platform/net/UrlLoader.h"
#include "platform/ui/Application.h"

namespace {

// A function-local static is built at first use, so callers do not depend on the initialisation
// order of other globals.
pf::SharedInstance<QMPushController>& slot() {
    static pf::SharedInstance<QMPushController> instance;
    return instance;
}

}  // namespace

std::shared_ptr<QMPushController> QMPushController::sharedInstance() {
    return slot().get();
}

void QMPushController::resetForTesting() {
    slot().reset();
}

QMPushController::~QMPushController() {
    if (loader_) loader_->cancel();
}

std::optional<std::string> QMPushController::pushServer() {
    auto value = ZkConfigration::readConfigWithKey(kKeyServer);
    // Only a missing value leads here. An empty first value is returned as it is, and
    // validServer() then refuses it.
    if (!value) value = ZkConfigration::readConfigWithKey(kKeyServerFallback);
    if (!value) return std::nullopt;
    // A value that is no text cannot name a server.
    return value->isText() ? value->asText() : std::string();
}

std::optional<std::string> QMPushController::serverAddressFault(std::string_view address) {
    return ZkServerParams::serverAddressFault(address);
}

std::optional<QMPushController::Key> QMPushController::parseKey(std::string_view hex) {
    Key key{};
    auto bytes = pf::text::bytesOfHex(hex);
    // The size must be checked before the copy below, which writes as many bytes as it is given
    // into an array of six.
    if (!bytes || bytes->size() != key.size()) return std::nullopt;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

std::optional<QMPushController::Key> QMPushController::scramblerKey(std::string* error) {
    auto product = ZkConfigration::sharedManager()->pvConfDic();
    // The settings are searched by the name as encodeKey returns it, not by the plain constant.
    auto found = product.find(ZkConfigration::encodeKey(kKeyScramblerKey));
    if (found == product.end() || !found->second.isText()) {
        if (error) *error = "the product settings hold no push key";
        return std::nullopt;
    }
    auto key = parseKey(found->second.asText());
    if (!key && error) *error = "the push key of the product settings is not 12 hexadecimal digits";
    return key;
}

std::string QMPushController::simpleEncode(std::string_view text, const Key& key) {
    size_t n = std::min(text.size(), kMaxEncodedBytes);
    pf::Bytes scrambled(n);
    // Positions 0 to 5 use the key values 0, 3, 4, 1, 2, 5, and position 6 starts again at 0. The
    // byte 0x31 with the key value 0x0f becomes 0x3e, written "3e". The receiver needs the same
    // order to undo it.
    for (size_t i = 0; i < n; ++i) {
        // Three pairs: the pair by position mod 3, its first value at even positions.
        uint8_t k = key[(i % 3) * 2 + (i % 2)];
        scrambled[i] = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) ^ k);
    }
    return pf::text::hexOfBytes(scrambled);
}

std::string QMPushController::hexOfBytes(const pf::Bytes& bytes) {
    return pf::text::hexOfBytes(bytes);
}

int QMPushController::clientTypeForModel(std::string_view model) {
    return model == kPhoneModelName ? 1 : 2;
}

// Returns false so that callers can write "return refuse(...)". The text also goes to stderr, so a
// reason must not contain the key, token, number or address.
bool QMPushController::refuse(std::string why) {
    lastError_ = std::move(why);
    std::fprintf(stderr, "push server: %s\n", lastError_.c_str());
    return false;
}

std::optional<std::string> QMPushController::validServer() {
    auto server = pushServer();
    if (!server || server->empty()) {
        refuse("no push server is configured; nothing sent");
        return std::nullopt;
    }
    if (auto fault = serverAddressFault(*server)) {
        refuse("the push server address is not host[:port]: " + *fault + "; nothing sent");
        return std::nullopt;
    }
    return server;
}

bool QMPushController::setToken(const pf::Bytes& token) {
    // Everything is checked before the request is queued, and the token is stored last, so a
    // refusal at any step leaves the earlier token in place.
    if (token.empty()) return refuse("no device token; nothing sent");
    auto server = validServer();
    if (!server) return false;
    std::string why;
    auto key = scramblerKey(&why);
    if (!key) return refuse(why + "; nothing sent");
    // The hexadecimal text is scrambled, not the raw bytes: a token of 32 bytes gives 64
    // characters and then 128 digits. The limit of simpleEncode is thus reached at 64 token bytes,
    // and anything beyond is cut off.
    std::string scrambled = simpleEncode(hexOfBytes(token), *key);
    unsigned enabled = pf::Application::shared().enabledRemoteNotificationTypes();
    // Only the alert bit counts: with other notification types enabled but no alerts, the state is
    // 2.
    int state = (enabled & pf::RemoteNotificationTypeAlert) ? 1 : 2;
    int clientType = clientTypeForModel(deviceModelName());
    if (!get("http://" + *server + kTokenStatePath + "?token=" + scrambled +
             "&state=" + std::to_string(state) + "&client_type=" + std::to_string(clientType))) {
        return false;
    }
    // Reached once the request is queued, not once the server has answered. The move has to follow
    // the building of the URL, which still reads the text.
    tokenStr_ = std::move(scrambled);
    lastError_.clear();
    return true;
}

// Only stores the number; sendInfo() sends it.
bool QMPushController::setNumber(const std::string& number) {
    // The marker of a failed registration is no number.
    if (number.empty() || number == kUnknownNumber) return refuse("no mobile number; kept");
    std::string why;
    auto key = scramblerKey(&why);
    if (!key) return refuse(why + "; number not kept");
    numStr_ = simpleEncode(number, *key);
    lastError_.clear();
    return true;
}

// Both stored texts are already scrambled into hexadecimal digits, so no key is needed here and
// they can stand in the URL without escaping.
bool QMPushController::sendInfo() {
    if (!tokenStr_ || tokenStr_->empty()) return refuse("no device token yet; nothing sent");
    if (!numStr_ || numStr_->empty()) return refuse("no mobile number yet; nothing sent");
    auto server = validServer();
    if (!server) return false;
    int clientType = clientTypeForModel(deviceModelName());
    if (!get("http://" + *server + kRegisterPhonePath + "?phone=" + *numStr_ +
             "&token=" + *tokenStr_ + "&client_type=" + std::to_string(clientType))) {
        return false;
    }
    lastError_.clear();
    return true;
}

bool QMPushController::get(const std::string& url) {
    // The request under way has already left the queue, so up to 17 can be outstanding: one
    // running and 16 waiting.
    if (waiting_.size() >= kMaxWaitingRequests) {
        return refuse("too many push requests wait for the server; nothing sent");
    }
    waiting_.push_back(url);
    if (!loading_) startNext();
    return true;
}

// Called by get() when nothing is running and by every answer. loading_ stays true from one
// request to the next and falls only when the queue is empty, so no two requests overlap.
void QMPushController::startNext() {
    if (waiting_.empty()) {
        loading_ = false;
        return;
    }
    loading_ = true;
    if (!loader_) loader_ = pf::net::UrlLoader::create();
    pf::net::UrlRequest request;
    request.url = std::move(waiting_.front());
    request.timeoutSeconds = kRequestTimeOut;
    waiting_.pop_front();
    // The controller owns the loader, so a strong pointer in the loader's callback could keep both
    // alive. With a weak one, an answer that comes after the controller is gone does nothing.
    std::weak_ptr<Object> weak = weak_from_this();
    // The answer is not read: success, an error status or a failure all let the next one go.
    loader_->load(request, [weak](const pf::net::UrlResponse&) {
        if (auto self = std::static_pointer_cast<QMPushController>(weak.lock())) self->startNext();
    });
}

void QMPushController::showInfo(const pf::Value& payload) {
    if (payload.isNull()) return;
    const pf::Value& alert = payload.get("aps").get("alert");
    // An alert that is not text still brings up the view, with an empty message.
    std::string message = alert.isText() ? alert.asText() : std::string();
    auto view = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        kAlertTitle, message, std::static_pointer_cast<pf::AlertViewDelegate>(shared_from_this()),
        kAlertButton, {});
    view->show();
}

void QMPushController::showInfoWhenLaunch(const pf::Value& launchOptions) {
    if (launchOptions.isNull()) return;
    showInfo(launchOptions.get(pf::Application::kLaunchOptionsRemoteNotificationKey));
}

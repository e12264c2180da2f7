/*
 * Turns the configuration's server text into entries and back, keeping ports as text throughout.
 * Parsing and checking are separate: initWithString and serverListWithString give an entry even
 * for malformed text, so a caller that needs usable entries asks validate or isValidateAddressList
 * first.
 */
#include "net/ZkNetworkAddr.h"

#include "platform/base/Text.h"

std::shared_ptr<ZkNetworkAddr> ZkNetworkAddr::initWithString(const std::string& text) {
    auto entry = std::make_shared<ZkNetworkAddr>();
    std::vector<std::string> fields = pf::text::split(text, ":");
    // A text with five fields, such as "a:80:81:443:444", leaves here with all six members empty;
    // the result is still an object, not null.
    if (fields.size() != kFieldCount) return entry;
    entry->addr_ = fields[0];
    entry->httpPort_ = fields[1];
    entry->socketPort_ = fields[2];
    entry->httpsPort_ = fields[3];
    entry->sslPort_ = fields[4];
    entry->serverName_ = fields[5];
    return entry;
}

bool ZkNetworkAddr::validate(const std::string& text) {
    std::vector<std::string> fields = pf::text::split(text, ":");
    return fields.size() == kFieldCount && !fields[0].empty();
}

bool ZkNetworkAddr::isValidateAddressList(const std::string& list) {
    if (list.empty()) return false;
    for (const std::string& member : pf::text::split(list, ",")) {
        if (!validate(member)) return false;
    }
    return true;
}

std::vector<std::shared_ptr<ZkNetworkAddr>> ZkNetworkAddr::serverListWithString(
    const std::string& list) {
    std::vector<std::shared_ptr<ZkNetworkAddr>> entries;
    for (const std::string& member : pf::text::split(list, ",")) {
        entries.push_back(initWithString(member));
    }
    return entries;
}

std::string ZkNetworkAddr::toString() const {
    return addr_ + ":" + httpPort_ + ":" + socketPort_ + ":" + httpsPort_ + ":" + sslPort_ + ":" +
           serverName_;
}

bool ZkNetworkAddr::isEqualTo(const ZkNetworkAddr& other) const {
    // Compares text, so ports "80" and "080" differ, while two entries made from malformed strings
    // are equal.
    return addr_ == other.addr_ && httpPort_ == other.httpPort_ &&
           socketPort_ == other.socketPort_ && httpsPort_ == other.httpsPort_ &&
           sslPort_ == other.sslPort_ && serverName_ == other.serverName_;
}

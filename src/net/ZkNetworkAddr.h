#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

// One server entry of the configuration: "address:HTTP port:socket port:HTTPS port:TLS port:name".
// A string that does not split into exactly six ":" fields gives an entry whose fields are all
// empty. Immutable once made, so any thread may read it.
class ZkNetworkAddr : public pf::Object {
public:
    static constexpr size_t kFieldCount = 6;

    static std::shared_ptr<ZkNetworkAddr> initWithString(const std::string& text);

    const std::string& addr() const { return addr_; }
    const std::string& httpPort() const { return httpPort_; }
    const std::string& socketPort() const { return socketPort_; }
    const std::string& httpsPort() const { return httpsPort_; }
    const std::string& sslPort() const { return sslPort_; }
    const std::string& serverName() const { return serverName_; }

    // True when the text splits into exactly six ":" fields and the address is not empty.
    static bool validate(const std::string& text);
    // True when the "," list is not empty and every member passes validate.
    static bool isValidateAddressList(const std::string& list);
    // An entry for every member of a "," list, valid or not.
    static std::vector<std::shared_ptr<ZkNetworkAddr>> serverListWithString(
        const std::string& list);

    // The six fields joined by ":".
    std::string toString() const;
    bool isEqualTo(const ZkNetworkAddr& other) const;

private:
    std::string addr_;
    std::string httpPort_;
    std::string socketPort_;
    std::string httpsPort_;
    std::string sslPort_;
    std::string serverName_;
};

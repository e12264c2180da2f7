#include "config/IdentifierAddition.h"

#include <cstdint>

#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"

namespace IdentifierAddition {

std::optional<std::string> macAddressOfIdentifier(std::string_view deviceId) {
    if (deviceId.empty()) return std::nullopt;
    // FNV-1a folded to 48 bits: stable everywhere, and the identifier cannot be read back from it.
    uint64_t hash = 1469598103934665603ull;
    for (char c : deviceId) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    const uint64_t address = (hash ^ (hash >> 48)) & 0xFFFFFFFFFFFFull;
    return pf::text::format("%012llX", static_cast<unsigned long long>(address));
}

std::string deviceIdentifier() {
    return pf::UserDefaults::standard().stringForKey(kDefaultsDeviceId);
}

std::optional<std::string> macAddress() {
    return macAddressOfIdentifier(deviceIdentifier());
}

}  // namespace IdentifierAddition

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The device's locus in operation records and the web pages' client information: 12 upper-case
// hexadecimal digits. The client never reads hardware addresses; the text is made from the
// generated device identifier kept in the user defaults under "deviceId" (the one the start-up
// stores and the connect authentication sends), so it stays the same across starts and says
// nothing about the machine. Any thread.
namespace IdentifierAddition {

inline constexpr const char* kDefaultsDeviceId = "deviceId";

// The stored device identifier; empty while none is stored.
std::string deviceIdentifier();

// None while no device identifier is stored: making one here would let the start-up take the
// device as activated without asking the server.
std::optional<std::string> macAddress();

// The locus of a given device identifier; none for the empty text.
std::optional<std::string> macAddressOfIdentifier(std::string_view deviceId);

}  // namespace IdentifierAddition

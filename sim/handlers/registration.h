#pragma once

#include <cstdint>
#include <string>

namespace sim {

// What the registration handlers hand out, made from the server's seed and the mobile number, so
// that a test reads the SMS code a number was sent (no SMS leaves the simulator) and the
// certificate a login gives it.
std::string registrationCodeFor(uint64_t seed, const std::string& mobile);
std::string registrationCertificateFor(uint64_t seed, const std::string& mobile);

// The answers' error numbers.
inline constexpr int32_t kRegistrationBadNumber = 1001;
inline constexpr int32_t kRegistrationNoCode = 1002;
inline constexpr int32_t kRegistrationWrongCode = 1003;
inline constexpr int32_t kRegistrationNotRegistered = 1004;
inline constexpr int32_t kRegistrationBadAction = 1005;

}  // namespace sim

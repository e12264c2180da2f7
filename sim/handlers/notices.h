#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/server/HandlerRegistry.h"

namespace sim {

// The management service's notices (101/52808 a page of them, 101/52811 one's text), kept per
// registered user: every valid mobile number has its own notices, made from the number, newest
// first. A text is given only on a connection that was shown that notice in a list of its user.
struct Notice {
    std::string serialNo;
    std::string title;
    std::string createTime;  // "yyyyMMddHHmmss", with a one-digit hour before 10 o'clock
    std::string content;
};

inline constexpr int32_t kNoticeBadRequest = 3101;
inline constexpr int32_t kNoticeNotYours = 3102;
inline constexpr size_t kNoticesPerUser = 20;

// The notices of a number, newest first; none for a number that is not eleven digits.
std::vector<Notice> noticesOf(const std::string& mobile);

void registerNoticeHandlers(HandlerRegistry& registry);

}  // namespace sim

#pragma once

#include <cstdint>
#include <string>

// Why bytes from the wire did not read, and where (the byte offset in what was being read).
struct ZkReadError {
    std::string reason;
    int64_t offset = 0;
};

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkBusinessTable.h"
#include "net/ZkByteData.h"

namespace sim {

// Which listener a request came in on.
enum class Transport { Tcp, Tls, Http, Https };

const char* transportName(Transport transport);

// One received request: its envelope and its body. Column-table bodies are read for the handler;
// the binary quote bodies (sub-systems 107 to 109) stay raw.
struct Request {
    Transport transport = Transport::Tcp;
    // The connection's number within the server, for the log and for per-connection state.
    uint64_t connection = 0;

    int32_t subSystemNo = 0;
    int32_t functionId = 0;
    int32_t eventId = 0;
    std::optional<int32_t> senderId;  // absent when the request has no tag 12
    int32_t branchNo = 0;
    std::map<std::string, std::string> reserved;  // the pairs of tag 69
    std::string token;                            // the reserved pair "vtk"

    std::shared_ptr<ZkByteData> body;        // tag 8 as received, or none
    std::shared_ptr<ZkBusinessTable> table;  // the body read as a column table, or none
    std::optional<std::string> bodyError;    // why a table body did not read

    std::string reservedValue(const std::string& key) const {
        auto it = reserved.find(key);
        return it == reserved.end() ? std::string() : it->second;
    }
};

// A request the server keeps back on purpose, named as its answer would name it.
struct WithheldRequest {
    int32_t subSystemNo = 0;
    int32_t functionId = 0;
    int32_t eventId = 0;
    bool held = false;  // its answer waits for Server::releaseHeld
};

// What a handler gives back. An answer echoes the request's sub-system, function id, event id
// and sender id; it carries a table or a binary body, an envelope error (return code, error
// number and text), reserved pairs, or, for the few answers that are no envelope at all, a frame
// sent as it is. A silent answer sends nothing.
struct Answer {
    int32_t returnCode = 0;
    int32_t errorNo = 0;
    std::string errorInfo;
    std::shared_ptr<ZkBusinessTable> table;
    std::shared_ptr<ZkByteData> binary;
    std::map<std::string, std::string> reserved;
    std::optional<ZkByteData> frame;
    bool silent = false;
    // The body goes out deflated, with the compression flag (tag 43) set, as a server sends a
    // long answer.
    bool compressed = false;
    // The body is a zlib stream already: it goes out as it is, with the compression flag set.
    bool bodyCompressed = false;

    static Answer ok() { return {}; }
    static Answer withTable(std::shared_ptr<ZkBusinessTable> table) {
        Answer a;
        a.table = std::move(table);
        return a;
    }
    static Answer withBinary(std::shared_ptr<ZkByteData> body) {
        Answer a;
        a.binary = std::move(body);
        return a;
    }
    static Answer envelopeError(int32_t errorNo, const std::string& text, int32_t returnCode = 1) {
        Answer a;
        a.returnCode = returnCode;
        a.errorNo = errorNo;
        a.errorInfo = text;
        return a;
    }
    static Answer rawFrame(ZkByteData bytes) {
        Answer a;
        a.frame = std::move(bytes);
        return a;
    }
    static Answer compressedTable(std::shared_ptr<ZkBusinessTable> table) {
        Answer a = withTable(std::move(table));
        a.compressed = true;
        return a;
    }
    static Answer none() {
        Answer a;
        a.silent = true;
        return a;
    }
};

}  // namespace sim

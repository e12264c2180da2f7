/*
 * Builds the text of a request's log line and writes finished lines to a sink or standard error.
 * describe() goes through the envelope, the reserved pairs and then the table or the raw body.
 * Text values pass through pair(), which asks isSecret() before showing them, and byte cells get
 * the same test in tableText(). One mutex guards the sink while it is replaced and while it is
 * called.
 */
#include "sim/server/RequestLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace sim {

namespace {

constexpr size_t kMaxValue = 80;
constexpr int32_t kMaxRows = 20;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// Control bytes would break the one-line form; long values are cut.
std::string shown(std::string_view value) {
    std::string out;
    // The limit counts bytes of the value, not of the output: 80 control bytes come out as 320
    // characters.
    for (unsigned char c : value.substr(0, kMaxValue)) {
        if (c < 0x20 || c == 0x7F) {
            // A backslash, an x, two digits and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (value.size() > kMaxValue) out += "...";
    return out;
}

std::string pair(const std::string& name, std::string_view value) {
    return name + "=" + (RequestLog::isSecret(name) ? std::string("***") : shown(value));
}

std::string tableText(ZkBusinessTable& table) {
    std::string out = "[";
    int32_t saved = table.getRow();
    // Row 0 is left out, though the row count includes it. With a count of 22, rows 1 to 20 are
    // printed and the tail says "21 rows".
    for (int32_t row = 1; row < table.getRowCount() && row <= kMaxRows; ++row) {
        table.locateRow(row);
        if (row > 1) out += "; ";
        for (int32_t i = 0; i < table.getColumnCount(); ++i) {
            if (i) out += ", ";
            ZkCell cell = table.getObjectWithIndex(i);
            if (auto* raw = std::get_if<std::shared_ptr<ZkByteData>>(&cell)) {
                std::string name = table.getColumnName(i);
                out +=
                    RequestLog::isSecret(name)
                        ? name + "=***"
                        : name + "=<" + std::to_string(*raw ? (*raw)->getDatalen() : 0) + " bytes>";
            } else {
                out += pair(table.getColumnName(i), table.getStringWithIndex(i));
            }
        }
    }
    if (table.getRowCount() - 1 > kMaxRows) {
        out += "; ... " + std::to_string(table.getRowCount() - 1) + " rows";
    }
    // The table is the request's own, so its current row goes back to where it was found.
    table.locateRow(saved);
    return out + "]";
}

}  // namespace

void RequestLog::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void RequestLog::write(const std::string& line) {
    // The sink runs under this lock, so it must not call write() or setSink() on the same log.
    std::lock_guard lock(mutex_);
    if (sink_) {
        sink_(line);
        return;
    }
    std::fprintf(stderr, "zk-sim: %s\n", line.c_str());
    std::fflush(stderr);
}

bool RequestLog::isSecret(std::string_view name) {
    std::string n = lower(name);
    if (has(n, "password") || has(n, "pwd") || has(n, "passw")) return true;
    if (has(n, "certificate")) return true;
    // "sms" alone masks nothing; the name must also hold "code" or "verify".
    if (has(n, "sms") && (has(n, "code") || has(n, "verify"))) return true;
    // A device token addresses notices to one device.
    if (has(n, "devicetoken")) return true;
    // The counters' session numbers let anyone who reads them act in the session.
    if (n == "sessionno" || n == "session_no") return true;
    return n == "vtk";
}

std::string RequestLog::describe(const Request& request) {
    std::string out = std::to_string(request.subSystemNo) + "/" +
                      std::to_string(request.functionId) +
                      " event=" + std::to_string(request.eventId);
    if (request.senderId) out += " sender=" + std::to_string(*request.senderId);
    if (!request.reserved.empty()) {
        out += " {";
        bool first = true;
        for (const auto& [key, value] : request.reserved) {
            if (!first) out += ", ";
            first = false;
            out += pair(key, value);
        }
        out += "}";
    }
    // The raw body is described only when no table was read from it.
    if (request.table) {
        out += " " + tableText(*request.table);
    } else if (request.body) {
        out += " <" + std::to_string(request.body->getDatalen()) + " body bytes";
        if (request.bodyError) out += ", not a table: " + *request.bodyError;
        out += ">";
    }
    return out;
}

}  // namespace sim

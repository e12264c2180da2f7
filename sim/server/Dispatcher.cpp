/*
 * Turns one request frame into one answer frame, or into a decision not to send one, and can
 * damage answers on purpose to test clients. handle reads the frame, picks the answer from the
 * password check, the registry or an error, then applies a fault and packs the result. Body faults
 * change the Answer before it is packed; the other kinds travel in the Result for the caller to
 * act on. Alongside, withheld_ lists requests left without an answer, and spoilt_ holds, by
 * connection, those whose answer would be lost if that connection closed. One lock guards both.
 */
#include "sim/server/Dispatcher.h"

#include <zlib.h>

#include <exception>
#include <optional>
#include <vector>

#include "net/ZkCommonBizPacket.h"
#include "net/ZkNetEvent.h"

namespace sim {

namespace {

// A password belongs only in requests of the trade counters, which travel over TLS: a request of
// any other sub-system that carries one is refused in its body, as a counter refuses.
std::optional<Answer> plainPasswordRefusal(const Request& r) {
    if (r.subSystemNo == 103 || r.subSystemNo == 111 || r.subSystemNo == 112 || !r.table)
        return std::nullopt;
    bool carries = false;
    for (int32_t i = 0; i < r.table->getColumnCount(); ++i)
        carries = carries || r.table->getColumnName(i) == "password";
    if (!carries) return std::nullopt;
    // The refusal is an ordinary one-row table under the request's own numbers, so the client
    // meets it where it looks for a business error, not as an error of the envelope.
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addStringColumn("error_no");
    table->addStringColumn("error_info");
    table->appendRow();
    table->setStringValue_String("error_no", std::to_string(kErrorPlainPassword));
    table->setStringValue_String("error_info", kPlainPasswordText);
    return Answer::withTable(table);
}

}  // namespace

// Gives nullopt only when the frame itself cannot be read. A body that does not unpack still
// yields a request, with bodyError set and no table, so that it can be answered.
std::optional<Request> Dispatcher::readRequest(std::string_view frame, std::string* why) {
    // Read where it lies: the event keeps copies of what it needs.
    auto event = ZkNetEvent::initWithDataStream_WithHead(frame, true);
    if (event->readError()) {
        if (why) {
            *why = event->readError()->reason + " at byte " +
                   std::to_string(event->readError()->offset);
        }
        return std::nullopt;
    }
    Request r;
    r.subSystemNo = event->getSubSystemNo();
    r.functionId = event->getFunctionId();
    r.eventId = event->getEventID();
    // senderId stays unset when the tag is absent, which lets answerFrame return the field only to
    // those who sent it.
    if (event->message().getStringTag(ZkNetEvent::kTagSenderId)) r.senderId = event->getSenderId();
    r.branchNo = event->getBranchNo();
    r.reserved = event->message().mobileReservedDict();
    r.token = event->getToken();
    r.body = event->getMessageBody();
    // Quote packets are not unpacked into a table; their handlers get the raw body.
    if (r.body && !ZkCommonBizPacket::isQuotePacket(r.subSystemNo)) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        auto copy = std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(*r.body));
        if (table->unpack_unData(r.functionId, copy)) {
            // Most requests hold one row: stand on it, so that handlers read it at once.
            if (table->getRowCount() > 1) table->locateRow(1);
            r.table = std::move(table);
        } else {
            r.bodyError = table->readError() ? table->readError()->reason : "unreadable";
        }
    }
    return r;
}

// Changes the answer in place, before answerFrame packs it. Whichever body form is chosen here,
// the other one is cleared or outranked, since answerFrame prefers a table to binary data.
void Dispatcher::spoilBody(Answer& answer, const Fault& fault) {
    const Fault::Kind kind = fault.kind;
    if (kind == Fault::Kind::LongList) {
        // Row 1 is the first data row, so a count below 2 means there is nothing to repeat and the
        // answer stays as it is.
        if (!answer.table || answer.table->getRowCount() < 2) return;
        // The first row over and over: far more rows than asked for, in a body that stays small
        // once deflated.
        auto source = answer.table;
        auto longer =
            std::make_shared<ZkBusinessTable>(source->getSubSystemNo(), source->getFunctionId());
        for (int32_t i = 0; i < source->getColumnCount(); ++i)
            longer->addColumn_columnType(source->getColumnName(i), source->getColumnType(i));
        source->locateRow(1);
        // The cells are read once, then written into each new row. A count of 50000 gives 50000
        // equal rows under the original columns.
        std::vector<ZkCell> row;
        for (int32_t i = 0; i < source->getColumnCount(); ++i)
            row.push_back(source->getObjectWithIndex(i));
        for (int32_t r = 0; r < fault.count; ++r) {
            longer->appendRow();
            for (int32_t i = 0; i < static_cast<int32_t>(row.size()); ++i)
                longer->setObjectForIndex_Object(i, row[static_cast<size_t>(i)]);
        }
        answer.table = std::move(longer);
        answer.compressed = true;
        return;
    }
    if (kind == Fault::Kind::InflateBomb) {
        answer.table.reset();
        answer.binary = inflateBomb();
        // The data is already deflated. bodyCompressed makes answerFrame set the compression mark,
        // while compressed stays false so that it is not deflated again.
        answer.compressed = false;
        answer.bodyCompressed = true;
        return;
    }
    std::shared_ptr<ZkByteData> body = answer.binary;
    // Packs the table now, because the damage is done to bytes. The result goes back as binary,
    // and the table is dropped so that it cannot win over it.
    if (answer.table) body = answer.table->pack();
    answer.table.reset();
    if (!body) return;
    std::string bytes(body->view());
    if (kind == Fault::Kind::ShortBody) {
        // Keeps the first half, rounded down: 11 bytes become 5. The cut comes before any
        // compression, so a compressed answer still inflates and then ends too early.
        bytes.resize(bytes.size() / 2);
    } else {
        // Noise that is the same on every run, so that a failure can be replayed.
        uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(bytes.size());
        for (char& c : bytes) {
            // A linear congruential step, wrapping at 32 bits. The top byte is used because the
            // low bits of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            c = static_cast<char>(state >> 24);
        }
    }
    answer.binary = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes));
}

std::shared_ptr<ZkByteData> Dispatcher::inflateBomb() {
    // Made once, a piece of zeros at a time, so that no answer waits for it after the first.
    static const std::shared_ptr<ZkByteData> bomb = [] {
        // Deflates 64 pieces of 1 MiB, 64 MiB of zeros in all. Deflate reaches at most about 1032
        // to 1, so the stream kept in memory is around 65 KB.
        z_stream zs{};
        std::vector<uint8_t> out;
        if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK) return std::shared_ptr<ZkByteData>();
        std::vector<uint8_t> zeros(size_t{1} << 20, 0);
        uint8_t piece[64 * 1024];
        for (int i = 0; i < 64; ++i) {
            zs.next_in = zeros.data();
            zs.avail_in = static_cast<uInt>(zeros.size());
            // Only the last piece finishes the stream; ending it sooner would leave the later
            // zeros out.
            const int flush = i == 63 ? Z_FINISH : Z_NO_FLUSH;
            // A full output buffer may mean that more is waiting, so deflate is called again until
            // it leaves room. Stopping after one call could lose output.
            do {
                zs.next_out = piece;
                zs.avail_out = sizeof piece;
                deflate(&zs, flush);
                out.insert(out.end(), piece, piece + (sizeof piece - zs.avail_out));
            } while (zs.avail_out == 0);
        }
        deflateEnd(&zs);
        return std::make_shared<ZkByteData>(
            ZkByteData::initWith_Length(out.data(), static_cast<int32_t>(out.size())));
    }();
    // Each answer gets its own object, so the shared one stays unchanged. If zlib could not start,
    // the result is null and the answer goes out without a body.
    return bomb ? std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(*bomb)) : nullptr;
}

std::shared_ptr<ZkByteData> Dispatcher::deflated(const ZkByteData& body) {
    // compressBound gives the worst case, so data that does not shrink still fits. compress2 then
    // overwrites size with the length really used, which is what gets copied below.
    uLongf size = compressBound(static_cast<uLong>(body.getDatalen()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, body.data(), static_cast<uLong>(body.getDatalen()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return nullptr;
    }
    return std::make_shared<ZkByteData>(
        ZkByteData::initWith_Length(out.data(), static_cast<int32_t>(size)));
}

// The request's numbers, event id and sender id are sent back so that the client can match the
// answer to its question. An empty string means that the answer could not be framed, and handle
// treats it as silence.
std::string Dispatcher::answerFrame(const Request& request, const Answer& answer) {
    // A ready-made frame goes out as it is: return code, body, reserved fields and compression
    // settings of the answer are not looked at.
    if (answer.frame) return std::string(answer.frame->view());
    ZkNetEvent e;
    e.setSubSystemNo(request.subSystemNo);
    e.setFunctionId(request.functionId);
    e.setEventID(request.eventId);
    if (request.senderId) e.setSenderId(*request.senderId);
    e.setRetunCode(answer.returnCode);
    e.setErrorNO(answer.errorNo);
    if (!answer.errorInfo.empty()) e.setErrorInfo(answer.errorInfo);
    std::shared_ptr<ZkByteData> body = answer.binary;
    if (answer.table) body = answer.table->pack();
    if (body && answer.compressed) body = deflated(*body);
    if (body) e.setMessageBody_charSet(body, pf::kEncodingUtf8);
    // Set only when there is a body, so a failed compression does not announce compressed data
    // that is not there.
    if (body && (answer.compressed || answer.bodyCompressed)) e.setCompressId(1);
    for (const auto& [key, value] : answer.reserved) e.setResveredData_forKey(value, key);
    return std::string(e.pack().view());
}

std::vector<WithheldRequest> Dispatcher::withheld() const {
    std::lock_guard guard(withheldLock_);
    return withheld_;
}

void Dispatcher::heldReleased() {
    std::lock_guard guard(withheldLock_);
    // Entries with held false stay, because their answers will not come when held ones are let go.
    std::erase_if(withheld_, [](const WithheldRequest& w) { return w.held; });
}

void Dispatcher::connectionClosed(uint64_t connection) {
    std::lock_guard guard(withheldLock_);
    // Moves what was noted for this connection over to the withheld list. The entry is erased, so
    // a second call for the same connection adds nothing.
    auto it = spoilt_.find(connection);
    if (it == spoilt_.end()) return;
    withheld_.insert(withheld_.end(), it->second.begin(), it->second.end());
    spoilt_.erase(it);
}

void Dispatcher::keepBack(const Request& request, bool held) {
    // Takes withheldLock_ itself, so it must be called without that lock; handle closes the scope
    // of its own guard before it gets here.
    std::lock_guard guard(withheldLock_);
    withheld_.push_back({request.subSystemNo, request.functionId, request.eventId, held});
}

Dispatcher::Result Dispatcher::handle(std::string_view frame, Transport transport,
                                      uint64_t connection, const std::string& where) {
    Result result;
    std::string why;
    auto request = readRequest(frame, &why);
    if (!request) {
        result.kind = Result::Kind::Refused;
        result.why = "unreadable request: " + why;
        log_.write(where + " refused: " + result.why);
        return result;
    }
    // Set before the handler runs, since a frame does not tell which transport or connection it
    // came by.
    request->transport = transport;
    request->connection = connection;
    std::string line = where + " " + RequestLog::describe(*request) + " -> ";

    Answer answer;
    auto handler = registry_.find(request->subSystemNo, request->functionId);
    std::string route =
        std::to_string(request->subSystemNo) + "/" + std::to_string(request->functionId);
    // Checked ahead of the handler, so a refused request does not reach it and changes nothing
    // there.
    if (auto refusal = plainPasswordRefusal(*request)) {
        answer = *refusal;
    } else if (!handler) {
        answer = silentUnknown_ ? Answer::none()
                                : Answer::envelopeError(kErrorNoHandler, "no handler for " + route);
    } else {
        // A handler that throws a standard exception costs the client an error answer, not the
        // simulator its run.
        try {
            answer = (*handler)(*request);
        } catch (const std::exception& e) {
            answer = Answer::envelopeError(kErrorNoHandler,
                                           "handler for " + route + " failed: " + e.what());
        }
    }
    // Each request is logged before it is kept back: whoever sees it withheld (a test letting its
    // clock move) then finds its line in the log too.
    if (answer.silent) {
        log_.write(line + "no answer");
        keepBack(*request, false);
        return result;
    }
    result.kind = Result::Kind::Answer;
    // Asked for only once there is an answer to send, so unreadable and silent requests do not use
    // up a planned fault.
    result.fault = faults_.take(request->subSystemNo, request->functionId);
    if (result.fault && result.fault->spoilsBody()) spoilBody(answer, *result.fault);
    result.frame = answerFrame(*request, answer);
    if (result.frame.empty()) {
        result.kind = Result::Kind::Silent;
        log_.write(line + "answer too long to frame");
        keepBack(*request, false);
        return result;
    }
    std::optional<bool> keptBack;  // whether held, when the answer is kept back
    if (result.fault) {
        const Fault::Kind kind = result.fault->kind;
        // Over HTTP a held answer goes out at once: one body per request.
        const bool streamed = transport == Transport::Tcp || transport == Transport::Tls;
        // A header announcing more than follows: the rest never comes either.
        if (kind == Fault::Kind::Drop || kind == Fault::Kind::Close || kind == Fault::Kind::Reset ||
            (kind == Fault::Kind::LongHeader && streamed)) {
            // These answers are lost for good, so the request is listed with held false and
            // survives heldReleased. LongHeader counts only on TCP and TLS, where the client waits
            // for the announced rest.
            keptBack = false;
        } else if (kind == Fault::Kind::CloseLater || kind == Fault::Kind::ResetLater) {
            // Answered whole and at once: only the connection goes, later.
        } else if (kind == Fault::Kind::Hold && streamed) {
            keptBack = true;
        } else if (streamed) {
            // Late or in pieces, the answer is lost when its connection closes first.
            std::lock_guard guard(withheldLock_);
            // Body faults such as LongList also end up here on TCP and TLS. The request is not yet
            // withheld; connectionClosed makes it so.
            spoilt_[connection].push_back(
                {request->subSystemNo, request->functionId, request->eventId, false});
        }
    }
    line += answer.frame ? "frame" : "rc=" + std::to_string(answer.returnCode);
    if (answer.errorNo != 0) {
        line += " error " + std::to_string(answer.errorNo) + " " + answer.errorInfo;
    }
    if (result.fault) line += std::string(" (fault: ") + faultName(result.fault->kind) + ")";
    log_.write(line);
    if (keptBack) keepBack(*request, *keptBack);
    return result;
}

}  // namespace sim

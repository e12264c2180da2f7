// zk-sim: the servers the client talks to, on loopback. Prints one JSON line with its ports when
// it is ready and serves until SIGINT or SIGTERM.
#include <glib-unix.h>
#include <glib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/fixture/Customers.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/notify.h"
#include "sim/server/Server.h"

namespace {

// The defaults and ranges in this text are typed by hand. Whoever changes a check or a default,
// such as the push interval of 3 or the limit of 8 tickets in main, must change it here too.
const char* kUsage =
    "usage: zk-sim [options]\n"
    "  --host ADDRESS          loopback address to listen on (127.0.0.1)\n"
    "  --tcp-port N            framed protocol over TCP (0: a free port)\n"
    "  --tls-port N            framed protocol over TLS (0: a free port)\n"
    "  --http-port N           POST /orvo, the push server and the broker's web pages\n"
    "                          (/advert, /affiche) over HTTP (0: a free port)\n"
    "  --https-port N          the same over HTTPS (0: a free port)\n"
    "  --data-dir DIR          where the authority, the certificates, the users' my-stocks\n"
    "                          lists, the registered mobile numbers and the counters'\n"
    "                          customers go (a fresh temporary folder, removed at exit);\n"
    "                          on a folder kept from an earlier run the market goes on\n"
    "                          from the moment it was left at\n"
    "  --seed N                seed of every random choice (1)\n"
    "  --date YYYYMMDD         the market's first trading day (today in Beijing time); a\n"
    "                          Saturday or Sunday, given or today, stands for the Friday\n"
    "                          before it; after each day's close it plays on into the next\n"
    "                          weekday\n"
    "  --push-interval SECONDS how often the market plays 15 seconds of trading and pushes\n"
    "                          what each connection subscribed (3; 0: the market stands still)\n"
    "  --push-key-file FILE    the push server's key, as the client's bundle ships it (a build\n"
    "                          tree's keys/pushkey.hex); without it the push paths answer 503\n"
    "  --require-client-cert   the TLS port takes only clients with a certificate from the\n"
    "                          run's authority\n"
    "  --tls-tickets N         after each handshake the TLS port sends N TLS 1.3 session\n"
    "                          tickets (0 to 8), as common servers do (default: none)\n"
    "  --tls-version 1.2       the TLS port speaks TLS 1.2 only (default: 1.2 and 1.3)\n"
    "  --silent-unknown        requests without a handler get no answer (default: return\n"
    "                          code 1 naming the sub-system and function)\n"
    "  --fault SPEC            misbehave, repeatable: delay:SECONDS, drop, bad-check,\n"
    "                          split[:PIECES], merge[:FRAMES], close (instead of the\n"
    "                          answer), close:SECONDS (answer, close that much later),\n"
    "                          reset, reset:SECONDS (the same with a reset, RST),\n"
    "                          silence, silence:SECONDS (the same, but the link falls\n"
    "                          silent for good: nothing more goes out or comes in, and the\n"
    "                          socket stays open),\n"
    "                          spoil-body, short-body, long-header[:BYTES],\n"
    "                          long-list[:ROWS], inflate-bomb, speak-first; add\n"
    "                          @SUB/FN to limit it to one function (delay:0.5@104/302),\n"
    "                          #TIMES to its first answers (long-header@109/5000#1)\n"
    "  --server-param KEY=VALUE\n"
    "                          a server parameter of the start-up (104/300), repeatable; it\n"
    "                          replaces a default row of that key (reg_support_show=true shows\n"
    "                          the registration panel)\n"
    "  --server-param-starts N the --server-param rows go to the first N start-ups only,\n"
    "                          later ones get the default rows (default: every start-up)\n"
    "  --demo-password TEXT    the trade, fund and communication password of the counters'\n"
    "                          demo customers, when the data folder holds no counter state\n"
    "                          yet (135790)\n"
    "  --demo-holdings         the first demo customer's stock and credit accounts start\n"
    "                          with shares bought on an earlier day, sellable today\n"
    "  --counter-fault SPEC    a counter misbehaves, repeatable: session-invalid,\n"
    "                          counter-error, envelope-error, order-timeout; add @SUB/FN to\n"
    "                          limit it to one function of a counter (order-timeout@103/302)\n"
    "  --help, -h              this text\n"
    "When ready it prints {\"tcp\": N, \"tls\": N, \"http\": N, \"https\": N, \"ca\": PATH,\n"
    "\"site\": ENTRY}; ENTRY (address:http:tcp:https:tls:name) is the first of the carrier site\n"
    "lists that the start-up's server parameters hand the client, all naming these ports.\n";

// The counters' demo customers, as the trade login takes them.
void printDemoLogins() {
    std::printf(
        "Demo customers of the trade counters (stock 103, margin 112, futures 111; on TLS).\n"
        "Log in with a fund account (or the client number) and the demo password; the bank\n"
        "password of their banks is %s:\n",
        sim::kDemoBankPassword);
    // Heading and rows use the same column widths and must be changed together. The name comes
    // last and has no width, so its length cannot push another column out of line.
    std::printf("  %-8s %-7s %-11s %-11s %-11s %s\n", "client", "branch", "stock", "margin",
                "futures", "name");
    for (const auto& d : sim::demoLogins()) {
        std::printf("  %-8s %-7s %-11s %-11s %-11s %s\n", d.clientId.c_str(), d.branchNo.c_str(),
                    d.stockAccount.c_str(), d.marginAccount.c_str(), d.futuresAccount.c_str(),
                    d.name.c_str());
    }
}

// Reads a whole decimal number from 0 to 65535 and writes *out only on success. The end pointer
// must reach the end of the text, so "80x" is refused. An empty text needs its own test, because
// strtol would stop at its end at once and give 0, which is a valid port here. A number too large
// for long comes back as the largest long and fails the range check.
bool port(const std::string& text, uint16_t* out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 65535) return false;
    *out = static_cast<uint16_t>(v);
    return true;
}

// The key file holds twelve hexadecimal digits and perhaps a line end.
bool readPushKey(const std::string& path, std::string* key) {
    std::ifstream in(path);
    std::string text;
    // Only the first line counts, and a file that cannot be opened or is empty fails here. getline
    // drops the line feed, and the loop below removes what blanks remain, such as a carriage
    // return.
    if (!in || !std::getline(in, text)) return false;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    // The push server takes only the form the build writes; refusing another here says so at once.
    if (!sim::NotifyService::parsePushKey(text)) return false;
    *key = text;
    // The key is stored only after it has parsed, so each failure above leaves the caller's text
    // as it was.
    return true;
}

// Prints the reason and the full usage on stderr, which keeps stdout free for the ready line. The
// 2 is main's exit code for a bad command line; a server that cannot start gives 1.
int usageError(const std::string& why) {
    std::fprintf(stderr, "zk-sim: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// GLib runs this from the main loop and not inside the signal handler proper, so calling
// g_main_loop_quit is allowed. Continuing keeps the source installed, so a second signal during
// shutdown does not fall back to the default of killing the process.
gboolean onSignal(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
}

}  // namespace

// Reads all options first, then builds the server, adds the faults, starts it, prints the ready
// line and waits in the main loop for a signal. Any bad option ends the run before a port is
// opened.
int main(int argc, char** argv) {
    sim::ServerOptions options;
    options.showTextMessages = true;
    // 0 stands for no fixed day, in which case brokerPageDay takes today's date in Beijing.
    options.tradeDate = 0;
    // Kept apart from the options because the server is told the interval by a call of its own
    // after the start.
    double pushInterval = 3;
    // Fault specs are only collected here, since the objects that parse them belong to the server,
    // which does not exist yet. A mistake in one therefore shows up only after all other options
    // have been read.
    std::vector<std::string> faults;
    std::vector<std::string> counterFaults;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option. At the end of the line it returns false and leaves *out
        // alone. It does not look at the text, so a value may begin with dashes.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        // Ends the run at once with code 0; options after it are not looked at, but a mistake
        // before it has already been reported.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            printDemoLogins();
            return 0;
        } else if (arg == "--require-client-cert") {
            options.requireClientCert = true;
        } else if (arg == "--silent-unknown") {
            options.silentUnknown = true;
        } else if (arg == "--tls-tickets") {
            char* end = nullptr;
            // With a missing or empty value strtol is not called and end stays null. The check
            // below must therefore test end before it looks at what end points to.
            const long n = value(&v) && !v.empty() ? std::strtol(v.c_str(), &end, 10) : -1;
            if (!end || *end != '\0' || n < 0 || n > 8) {
                return usageError("--tls-tickets needs a number from 0 to 8");
            }
            options.tlsTickets = static_cast<int>(n);
        } else if (arg == "--tls-version") {
            // 1.2 is the only value taken; leaving the option out keeps both versions.
            if (!value(&v) || v != "1.2") return usageError("--tls-version takes 1.2");
            options.tls12Only = true;
        } else if (arg == "--demo-holdings") {
            options.demoHoldings = true;
        } else if (arg == "--host") {
            if (!value(&options.host)) return usageError("--host needs an address");
        } else if (arg == "--data-dir") {
            if (!value(&options.dataDir)) return usageError("--data-dir needs a folder");
        } else if (arg == "--fault") {
            if (!value(&v)) return usageError("--fault needs a SPEC");
            faults.push_back(v);
        } else if (arg == "--demo-password") {
            // The value goes straight into the options, and an empty text is refused just like a
            // missing one.
            if (!value(&options.demoPassword) || options.demoPassword.empty()) {
                return usageError("--demo-password needs a text");
            }
        } else if (arg == "--counter-fault") {
            if (!value(&v)) return usageError("--counter-fault needs a SPEC");
            counterFaults.push_back(v);
        } else if (arg == "--push-key-file") {
            if (!value(&v)) return usageError("--push-key-file needs a file");
            if (!readPushKey(v, &options.pushKey)) {
                return usageError("--push-key-file " + v + " holds no hexadecimal key");
            }
        } else if (arg == "--server-param") {
            // A missing value is treated as a text without an equals sign, so one check covers
            // both, and position 0 would mean an empty key.
            const size_t equals = value(&v) ? v.find('=') : std::string::npos;
            if (equals == std::string::npos || equals == 0) {
                return usageError("--server-param needs KEY=VALUE");
            }
            // Only the first equals sign splits, so "a=b=c" gives the key "a" and the value "b=c".
            // The value may be empty, and repeated options are kept in the order given.
            options.serverParams.emplace_back(v.substr(0, equals), v.substr(equals + 1));
        } else if (arg == "--server-param-starts") {
            char* end = nullptr;
            if (!value(&v) || v.empty()) return usageError("--server-param-starts needs a number");
            const long starts = std::strtol(v.c_str(), &end, 10);
            // The upper bound also makes sure that the number fits the int it is cast to below.
            if (*end != '\0' || starts < 0 || starts > 1000000) {
                return usageError("--server-param-starts needs a number, not \"" + v + "\"");
            }
            options.serverParamStarts = static_cast<int>(starts);
        } else if (arg == "--seed") {
            char* end = nullptr;
            if (!value(&v) || v.empty()) return usageError("--seed needs a number");
            options.seed = std::strtoull(v.c_str(), &end, 10);
            // Anything left after the digits is refused, so "12x" does not quietly become 12.
            if (*end != '\0') return usageError("--seed needs a number, not \"" + v + "\"");
        } else if (arg == "--date") {
            char* end = nullptr;
            // The length is checked first because a shorter or longer number could not be split
            // into year, month and day. Eight digits make at most 99999999, which fits uint32_t.
            if (!value(&v) || v.size() != 8) return usageError("--date needs YYYYMMDD");
            const unsigned long date = std::strtoul(v.c_str(), &end, 10);
            if (*end != '\0' || !sim::Market::validDate(static_cast<uint32_t>(date))) {
                return usageError("--date needs a calendar date YYYYMMDD, not \"" + v + "\"");
            }
            options.tradeDate = static_cast<uint32_t>(date);
        } else if (arg == "--push-interval") {
            char* end = nullptr;
            if (!value(&v) || v.empty()) return usageError("--push-interval needs seconds");
            pushInterval = std::strtod(v.c_str(), &end);
            // Written as a negated comparison so that "nan", which strtod accepts, is refused too:
            // each comparison with it is false, and a plain test for below 0 would let it pass.
            // Infinity fails the upper bound, while a fraction such as 0.5 is fine.
            if (*end != '\0' || !(pushInterval >= 0) || pushInterval > 86400) {
                return usageError("--push-interval needs seconds (0 to 86400), not \"" + v + "\"");
            }
        } else if (arg == "--tcp-port" || arg == "--tls-port" || arg == "--http-port" ||
                   arg == "--https-port") {
            // The four port options differ only in where the number goes, so they share one check
            // and one message. A 0 passes and asks for a free port.
            uint16_t* target = arg == "--tcp-port"    ? &options.tcpPort
                               : arg == "--tls-port"  ? &options.tlsPort
                               : arg == "--http-port" ? &options.httpPort
                                                      : &options.httpsPort;
            if (!value(&v) || !port(v, target)) return usageError(arg + " needs a port (0-65535)");
        } else {
            // A stray word without dashes ends up here as well, since each value is consumed
            // together with its option.
            return usageError("unknown option \"" + arg + "\"");
        }
    }
    // Checked after the loop so that it covers the default host as well as a given one, and before
    // a server is built.
    if (!sim::Server::isLoopbackHost(options.host)) {
        return usageError("--host " + options.host + " is not a loopback address");
    }

    // The options must be complete by now, as nothing below changes them.
    sim::Server server(options);
    // Added before the start, so that the faults are in place for the very first connection. The
    // first bad spec ends the run with the usage text.
    for (const auto& spec : faults) {
        std::string why;
        if (!server.faults().addSpec(spec, &why)) return usageError(why);
    }
    // The counters keep a fault list of their own, separate from the server's, so a spec has to
    // come in through the matching option.
    for (const auto& spec : counterFaults) {
        std::string why;
        if (!server.counters().faults().addSpec(spec, &why)) return usageError(why);
    }
    std::string why;
    // A failure here is no mistake in the command line, so only the reason is printed, without the
    // usage.
    if (!server.start(&why)) {
        std::fprintf(stderr, "zk-sim: %s\n", why.c_str());
        return 1;
    }
    server.setQuotePushInterval(pushInterval);
    // A null context means GLib's default one. g_unix_signal_add attaches its sources to that same
    // context, which is how this loop gets to see the signals.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Both handlers are in place before the ready line goes out. A parent process that sends
    // SIGTERM as soon as it has read the line thus still gets a shutdown through server.stop().
    g_unix_signal_add(SIGINT, onSignal, loop);
    g_unix_signal_add(SIGTERM, onSignal, loop);

    // Read after the start, when a port given as 0 has become a real number. The path and the site
    // go through the JSON library's dump, which adds the quotes and escapes, so a quote or
    // backslash in a folder name does not break the line.
    sim::Ports p = server.ports();
    // The site is the entry that the start-up's carrier lists name this server with, so that a
    // client pointed at it finds its row among them.
    std::printf(
        "{\"tcp\": %u, \"tls\": %u, \"http\": %u, \"https\": %u, \"ca\": %s, \"site\": %s}\n",
        unsigned{p.tcp}, unsigned{p.tls}, unsigned{p.http}, unsigned{p.https},
        nlohmann::json(server.caPath()).dump().c_str(),
        nlohmann::json(server.site()).dump().c_str());
    // When stdout is a pipe it is buffered in blocks, and the loop below does not return until a
    // signal comes. Without the flush a waiting reader would not see the line before the program
    // ends.
    std::fflush(stdout);

    // Blocks here until onSignal quits the loop, so the servers stay up until then and are stopped
    // only afterwards.
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    server.stop();
    return 0;
}

/*
 * Starts the simulator and the client as child processes and reads back what they print, save and
 * draw. A test calls startSimulator first, because runScript builds its settings from the site and
 * certificate file that the simulator reports in its first output line. runScript then writes the
 * script to a file, starts the client on it, waits with a limit and hands back the status and both
 * outputs. Reader threads fill those outputs while the child runs, so they share one mutex with
 * the test's thread. The remaining functions work on what was left behind: log text, files and
 * screenshots.
 */
#include "e2e/ClientRun.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"

namespace zktest {

namespace {

using Clock = std::chrono::steady_clock;

// Builds the whole command line in one expression, which the Simulator needs because its child is
// started in the member initialiser list.
std::vector<std::string> withExtra(std::vector<std::string> args,
                                   const std::vector<std::string>& extra) {
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// A screenshot drawn into a bitmap of the window's points; blank when the file is no image.
bool drawShot(const std::string& path, pf::Bitmap& into) {
    auto image = pf::Image::imageWithContentsOfFile(path);
    if (!image) return false;
    pf::Graphics g(into);
    // The target is the whole window, so callers give window points whatever the image's own pixel
    // size.
    g.drawImage(*image, {0, 0, 1024, 768});
    return true;
}

}  // namespace

// Nothing searches PATH, so argv[0] must be a path. A failed exec shows as exit code 127, not
// through started(), which tells only that the fork worked.
Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int out[2], err[2];
    // Close-on-exec keeps these descriptors out of this child's program and of those started
    // later. The copies dup2 makes as 1 and 2 lack the flag, so they survive the exec.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The environment is made before the fork: the child only calls what is safe there.
    std::vector<std::string> environment;
    // An inherited entry is dropped when env names it, with or without a value: given
    // "TZ=Asia/Shanghai", an inherited "TZ=UTC" goes here and the new entry is added below.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const auto& change : env) changed |= change.substr(0, change.find('=')) == name;
        if (!changed) environment.push_back(entry);
    }
    for (const auto& change : env) {
        if (change.find('=') != std::string::npos) environment.push_back(change);
    }
    // These pointers lead into the strings of environment, which must not change from here to the
    // exec.
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    // _exit leaves without running the test program's exit handlers or flushing its copied stdio
    // buffers a second time.
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are closed by now. If one stayed open, the readers would never see
    // the end of the output and joining them would hang.
    outReader_ = std::thread([this, fd = out[0]] { drain(fd, &out_); });
    errReader_ = std::thread([this, fd = err[0]] { drain(fd, &err_); });
}

// The kill comes before the joins, since a reader finishes only once the child's ends of the pipes
// are closed. After a wait that got the status, nothing is left to kill or join.
Child::~Child() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
}

void Child::signal(int sig) {
    // Once the status is known the child has been reaped and its number may belong to another
    // process, so no signal is sent.
    if (pid_ > 0 && !status_) ::kill(pid_, sig);
}

// Polls every 10 ms and keeps the status, so a later call returns it at once. A child killed by
// SIGKILL (9) gives 128 + 9 = 137.
std::optional<int> Child::wait(double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!status_) {
        int raw = 0;
        pid_t got = ::waitpid(pid_, &raw, WNOHANG);
        if (got == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (Clock::now() > end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Joining the readers before returning makes out() and err() complete once a status is
    // returned; after a timeout they hold only what has come so far.
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
    return status_;
}

// The line is copied, not taken out, so out() still begins with it. A child that ends without a
// complete line is waited for until the time is up.
std::optional<std::string> Child::firstLine(double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        {
            std::lock_guard guard(mutex_);
            auto nl = out_.find('\n');
            if (nl != std::string::npos) return out_.substr(0, nl);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::string Child::out() {
    std::lock_guard guard(mutex_);
    return out_;
}

std::string Child::err() {
    std::lock_guard guard(mutex_);
    return err_;
}

// Runs on a reader thread and closes the descriptor it was given.
void Child::drain(int fd, std::string* into) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        // Locked only for the append: holding the mutex over a blocking read would stall out(),
        // err() and firstLine().
        std::lock_guard guard(mutex_);
        into->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
}

Simulator::Simulator(const std::string& dataDir, const std::vector<std::string>& extra)
    : child(withExtra({ZK_SIM_EXE, "--data-dir", dataDir, "--push-key-file", ZK_PUSH_KEY_FILE},
                      extra)) {
    auto line = child.firstLine(30);
    if (!line) return;
    // The false turns parse exceptions off. A line that is not JSON gives a discarded value, the
    // ports stay 0 and ok() is false.
    auto ready = nlohmann::json::parse(*line, nullptr, false);
    if (ready.is_discarded()) return;
    tcp = ready.value("tcp", 0);
    tls = ready.value("tls", 0);
    http = ready.value("http", 0);
    https = ready.value("https", 0);
    ca = ready.value("ca", std::string());
    servingSite = ready.value("site", std::string());
}

bool Simulator::ok() const {
    return tcp != 0 && tls != 0 && http != 0 && https != 0 && !ca.empty() && !servingSite.empty();
}

bool Simulator::serves(const std::string& entry) const {
    const std::string ports = "127.0.0.1:" + std::to_string(http) + ":" + std::to_string(tcp) +
                              ":" + std::to_string(https) + ":" + std::to_string(tls) + ":";
    return entry.rfind(ports, 0) == 0 && entry.size() > ports.size();
}

void ClientRun::SetUp() {
    ASSERT_TRUE(dir.ok());
}

// Goes up two levels from the executable: build/bin/client gives build/bundle.
std::string ClientRun::shippedBundle() {
    return pf::files::join(
        pf::files::deletingLastPathComponent(pf::files::deletingLastPathComponent(ZK_CLIENT_EXE)),
        "bundle");
}

std::vector<std::string> ClientRun::client(std::vector<std::string> args) {
    std::vector<std::string> argv{ZK_CLIENT_EXE, "--headless", "--data-dir", dir.path("data")};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

::testing::AssertionResult ClientRun::startSimulator(const std::vector<std::string>& extra) {
    // emplace destroys a simulator already held, killing its process, before it starts the new one
    // on the same folder.
    sim.emplace(dir.path("sim"), extra);
    if (sim->ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the simulator did not start\n" << sim->child.err();
}

// The start's steps wait as long as the shipped settings have them wait: a simulator on a loaded
// machine can take longer to answer than the shortest wait the setting allows.
std::vector<std::string> ClientRun::onTheSimulator(const std::vector<std::string>& given) {
    // Reads sim without a check, so startSimulator must have succeeded first.
    std::vector<std::string> args{"--set", "site_current=" + sim->site(), "--set",
                                  "ssl-trust-file=" + sim->ca};
    for (const auto& setting : given) {
        args.push_back("--set");
        args.push_back(setting);
    }
    return args;
}

Ran ClientRun::runScript(const std::vector<std::string>& given, const std::string& script,
                         const std::vector<std::string>& more) {
    std::vector<std::string> args = onTheSimulator(given);
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("--script");
    args.push_back(writeScript(dir, "script.txt", script));
    // In the market's time zone, as the demo runs it, so that the client's today is the
    // simulator's trading day.
    Child child(client(args), {"TZ=Asia/Shanghai"});
    Ran ran;
    // A client still running after 90 seconds leaves the status empty and is killed when child
    // goes out of scope.
    ran.status = child.wait(90);
    ran.out = child.out();
    ran.err = child.err();
    return ran;
}

pf::Value::Dictionary ClientRun::settings() {
    auto dict = pf::plist::readDictionary(pf::files::join(dir.path("data"), "data.plist"));
    return dict ? *dict : pf::Value::Dictionary();
}

// The text is searched because the status alone is not enough: the undefined behaviour sanitizer
// by default reports a "runtime error" and lets the program go on to exit with 0.
bool crashed(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos ||
           err.find("runtime error") != std::string::npos ||
           err.find("terminate called") != std::string::npos;
}

::testing::AssertionResult passed(const Ran& ran) {
    // An empty status never equals 0, so a run that timed out fails here too.
    if (ran.status == 0 && !crashed(ran.err)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "status " << (ran.status ? std::to_string(*ran.status) : "none: still running")
           << (crashed(ran.err) ? ", crashed" : "") << "\n"
           << ran.err << ran.out;
}

::testing::AssertionResult holds(const std::string& out, const std::string& text) {
    if (out.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" in\n" << out;
}

std::string writeScript(TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.path(name);
    // An ASSERT cannot be used in a function that returns a value, so a failed write is recorded
    // and the path is returned all the same.
    EXPECT_TRUE(pf::files::writeAtomically(path, std::string_view(text))) << path;
    return path;
}

std::string tradeLogin(const std::string& picked, const std::string& account,
                       const std::string& password) {
    return "expect 行情\ntap 交易\nexpect 请输入账号\n" + picked + "tap 请输入账号\ntype " +
           account + "\ntap 请输入密码\ntype " + password + "\ntap 确定\n";
}

std::string pickTradeType(const std::string& rowY) {
    return "tap 交易类型\nwait 1\ntap-at 701 " + rowY + "\nwait 1\ntap-at 701 424\nwait 1\n";
}

// This one waits for the page after the login. The margin and futures logins end with the
// confirming tap, so a script that follows them has to begin by expecting its page.
const std::string kStockLogin =
    tradeLogin("", "310001001") + "expect-none 交易类型\nexpect 证券交易\n";
const std::string kMarginLogin = tradeLogin(pickTradeType("376"), "310001002");
const std::string kFuturesLogin = tradeLogin(pickTradeType("400"), "310001003");

// Ends with the order confirmed but its answer not awaited, which lets a test press again while
// the order is out.
const std::string kMarginOrderOf600000 =
    std::string("tap 请输入证券代码\ntype 600000\nexpect 浦江银行\n") + kPriceFilledIn +
    "tap-id entrust-enter\ntype 100\ntap-id entrust-confirm\nexpect 交易确认\ntap 确定\n";

const std::vector<std::string> kStockTrade{"trade_secu_safety=0", "trade_secu_centertrade=true"};
// The trade types are the shipped product settings'.
const std::vector<std::string> kMarginTrade{"trade_margin_safety=0"};
const std::vector<std::string> kFuturesTrade{"trade_futs_safety=0"};

// The " event=" after the route ends the number: "/32" finds "101/32 event=" but not "101/320
// event=".
std::vector<std::string> requestLines(const std::string& log, const std::string& route) {
    std::vector<std::string> lines;
    const std::string needle = route + " event=";
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        // A last line without a newline is taken too; start then passes the end of the log and the
        // loop stops.
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        if (line.find(needle) != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// From "[a=12, b=3]", the name "a" gives "12".
std::string fieldOf(const std::string& line, const std::string& name) {
    size_t at = line.find(name + "=");
    if (at == std::string::npos) return {};
    at += name.size() + 1;
    size_t end = line.find_first_of(",]} ", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The space after the function keeps "112/70" from counting "112/704". Occurrences are counted,
// not lines.
size_t requestsLogged(const std::string& log, const std::string& function) {
    size_t count = 0;
    for (size_t at = log.find(function + " "); at != std::string::npos;
         at = log.find(function + " ", at + 1))
        ++count;
    return count;
}

namespace {

// The connections ("tcp#3", "tls#4") a simulator's log names under the prefix.
size_t connectionsNamed(const std::string& log, const std::string& prefix) {
    // A connection is named in the log many times but counts once: tcp#3, tcp#3 and tcp#12 make 2.
    // Reading all the digits keeps tcp#1 and tcp#12 apart.
    std::set<std::string> seen;
    for (size_t at = log.find(prefix); at != std::string::npos;
         at = log.find(prefix, at + prefix.size())) {
        size_t end = at + prefix.size();
        while (end < log.size() && std::isdigit(static_cast<unsigned char>(log[end]))) ++end;
        seen.insert(log.substr(at, end - at));
    }
    return seen.size();
}

}  // namespace

size_t connectionsOpened(const std::string& log) {
    return connectionsNamed(log, "tcp#");
}

size_t tlsConnectionsOpened(const std::string& log) {
    return connectionsNamed(log, "tls#");
}

std::set<std::string> connectionsAsking(const std::string& log, const std::string& request) {
    std::set<std::string> seen;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("tcp#");
        // The text is looked for only after the connection's name in the line.
        if (at == std::string::npos || line.find(request, at) == std::string::npos) continue;
        seen.insert(line.substr(at, line.find(' ', at) - at));
    }
    return seen;
}

// Binds to port 0, for which the system picks a free port, and never listens on it. Returns 0 when
// that fails.
int deadPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

std::optional<mode_t> modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // The mask drops the file type and keeps the set-id and sticky bits along with the
    // permissions.
    return st.st_mode & 07777;
}

std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& path) {
    auto data = pf::files::readAll(path);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20.
    if (!data || data->size() < 24 || !std::equal(kSignature, kSignature + 8, data->begin())) {
        return std::nullopt;
    }
    auto be = [&](size_t at) {
        // Numbers are big-endian: 0, 0, 4, 0 gives 1024. Each byte is widened first, because
        // shifting one of 128 or more by 24 would not fit a signed int.
        return uint32_t{(*data)[at]} << 24 | uint32_t{(*data)[at + 1]} << 16 |
               uint32_t{(*data)[at + 2]} << 8 | uint32_t{(*data)[at + 3]};
    };
    return std::make_pair(be(16), be(20));
}

pf::Color screenColorAt(const std::string& path, pf::Point p) {
    pf::Bitmap bitmap({1024, 768});
    if (!drawShot(path, bitmap)) return {};
    return bitmap.colorAt(p);
}

int differingPoints(const std::string& a, const std::string& b, const pf::Rect& area) {
    pf::Bitmap one({1024, 768}), two({1024, 768});
    // -1 rather than 0, so that a missing screenshot does not pass for an unchanged one.
    if (!drawShot(a, one) || !drawShot(b, two)) return -1;
    int points = 0;
    // Samples the middle of each point, away from the edges between pixels: x from 0 with width
    // 276 runs from 0.5 to 275.5, which is 276 samples. Any difference in colour counts.
    for (double y = area.minY() + 0.5; y < area.maxY(); y += 1) {
        for (double x = area.minX() + 0.5; x < area.maxX(); x += 1) {
            if (one.colorAt({x, y}) != two.colorAt({x, y})) ++points;
        }
    }
    return points;
}

}  // namespace zktest

// zk-client: the client as the user runs it, in a desktop window or headless.
#include <glib-unix.h>
#include <glib.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClientScript.h"
#include "config/ZkConfigration.h"
#include "frame/ZkAppDelegate.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/backend/DesktopWindow.h"
#include "platform/backend/HeadlessScreen.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/TextLayout.h"
#include "platform/net/Prepare.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace {

const char* kUsage =
    "usage: zk-client [options]\n"
    "  --bundle DIR          the client's shipped resources (the build tree's bundle/)\n"
    "  --data-dir DIR        the user's documents: settings file and saved data\n"
    "                        (zk-client in the XDG data home)\n"
    "  --set KEY=VALUE       store a setting in the user's settings file at start, as if the\n"
    "                        user had set it; repeatable\n"
    "  --window              show a desktop window (fails without a display)\n"
    "  --headless            draw off screen (the default without a display)\n"
    "  --scale 1|2           pixels per point (1)\n"
    "  --screenshot FILE     write the screen as PNG when the client quits\n"
    "  --quit-after SECONDS  quit cleanly after that many seconds\n"
    "  --script FILE         work through the user steps of FILE, one a line, then quit\n"
    "                        (tap TEXT, tap-id IDENTIFIER, tap-at X Y, drag X Y TO-X TO-Y,\n"
    "                        type TEXT,\n"
    "                        expect TEXT, expect-none TEXT, wait SECONDS, patience SECONDS,\n"
    "                        dump, screenshot FILE, audit [SCREEN]: every text that cannot\n"
    "                        be read whole, named under SCREEN); a step that fails quits\n"
    "                        with status 1\n"
    "  --help                this text\n"
    "SIGINT and SIGTERM quit cleanly, saving the settings file and the user defaults.\n"
    "A data folder in use by another zk-client is left alone: the client says so and quits\n"
    "with status 1.\n";

const char* const kUnwritableDataNotice = "数据目录无法写入，本次的设置和数据将不会保存";
const char* const kSaveFailedNotice = "设置和数据保存失败，请检查存储空间";
const char* const kSettingsResetNotice = "设置文件已损坏无法读取，已恢复默认设置（原文件已另存）";
const char* const kFolderInUseTitle = "数据文件夹正在使用";
// Seconds the web engine stays once no web page shows.
const char* const kKeyWebEngineRest = "web_engine_rest_seconds";
const char* const kQuitTitle = "退出";

std::string folderInUseText(const std::string& folder) {
    return "另一个客户端正在使用数据文件夹 " + folder + "。请先退出那个客户端再启动。";
}

struct Options {
    std::optional<std::string> bundle;
    std::optional<std::string> dataDir;
    std::vector<ZkAppDelegate::Setting> settings;
    std::optional<std::string> backendFlag;  // "--window" or "--headless"
    double scale = 1;
    std::optional<std::string> screenshot;
    std::optional<double> quitAfter;
    std::optional<std::string> script;
    bool help = false;
};

// Parses the command line; false with *why set on a mistake.
bool parse(int argc, char** argv, Options* options, std::string* why) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        }
        auto value = [&](const char* what, std::string* out) {
            if (inlineValue) {
                *out = *inlineValue;
            } else if (i + 1 < argc) {
                *out = argv[++i];
            } else {
                *why = arg + " needs " + what;
                return false;
            }
            if (out->empty()) {
                *why = arg + " needs " + what + ", not an empty text";
                return false;
            }
            return true;
        };
        auto flag = [&]() {
            if (!inlineValue) return true;
            *why = arg + " takes no value";
            return false;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            if (!flag()) return false;
            options->help = true;
        } else if (arg == "--bundle") {
            if (!value("a folder", &v)) return false;
            options->bundle = v;
        } else if (arg == "--data-dir") {
            if (!value("a folder", &v)) return false;
            options->dataDir = v;
        } else if (arg == "--set") {
            if (!value("KEY=VALUE", &v)) return false;
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                *why = "--set needs KEY=VALUE, not \"" + v + "\"";
                return false;
            }
            options->settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (arg == "--window" || arg == "--headless") {
            if (!flag()) return false;
            if (options->backendFlag && *options->backendFlag != arg) {
                *why = "--window and --headless exclude each other";
                return false;
            }
            options->backendFlag = arg;
        } else if (arg == "--scale") {
            if (!value("1 or 2", &v)) return false;
            if (v != "1" && v != "2") {
                *why = "--scale needs 1 or 2, not \"" + v + "\"";
                return false;
            }
            options->scale = v == "1" ? 1 : 2;
        } else if (arg == "--screenshot") {
            if (!value("a file", &v)) return false;
            options->screenshot = v;
        } else if (arg == "--quit-after") {
            if (!value("a number of seconds", &v)) return false;
            char* end = nullptr;
            errno = 0;
            double seconds = std::strtod(v.c_str(), &end);
            // A day is far beyond any run that is meant to end by itself.
            if (*end != '\0' || errno != 0 || !std::isfinite(seconds) || seconds < 0 ||
                seconds > 86400) {
                *why = "--quit-after needs seconds from 0 to 86400, not \"" + v + "\"";
                return false;
            }
            options->quitAfter = seconds;
        } else if (arg == "--script") {
            if (!value("a file", &v)) return false;
            options->script = v;
        } else {
            *why = "unknown option \"" + std::string(argv[i]) + "\"";
            return false;
        }
    }
    return true;
}

int usageError(const std::string& why) {
    std::fprintf(stderr, "zk-client: %s\n(zk-client --help lists the options)\n", why.c_str());
    return 2;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "zk-client: %s\n", why.c_str());
    return 1;
}

// Ends the process once the application has launched. Its shared objects live as long as the
// process: their destructors at exit would run in an order nothing controls (a network manager
// outliving the platform's reachability registry, a splash worker still waiting), and by now
// everything worth keeping has been saved.
[[noreturn]] void finish(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

// A signal or the --quit-after timer ends the main loop (and with it the desktop window's run);
// main() then quits as the user closing the window does.
gboolean quitOnSignal(gpointer) {
    pf::RunLoop::main().quit();
    return G_SOURCE_CONTINUE;
}

gboolean quitOnTimer(gpointer) {
    pf::RunLoop::main().quit();
    return G_SOURCE_REMOVE;
}

// The notice of a refused start: the title, the text and a button that quits, on a dimmed screen.
std::shared_ptr<pf::Window> folderInUseWindow(const std::string& folder) {
    auto window = pf::Window::create();
    window->setBackgroundColor(pf::Color::white(0.25));
    const double width = 560, height = 250;
    auto box = pf::View::withFrame({(window->bounds().width() - width) / 2,
                                    (window->bounds().height() - height) / 2, width, height});
    box->setBackgroundColor(pf::Color::white(1));
    box->layer().cornerRadius = 10;
    box->layer().masksToBounds = true;
    window->addSubview(box);

    auto title = pf::Label::withFrame({24, 24, width - 48, 32});
    title->setText(kFolderInUseTitle);
    title->setFont(pf::Font::boldSystemFontOfSize(22));
    title->setTextAlignment(pf::TextAlignment::Center);
    title->setBackgroundColor(pf::Color::clear());
    box->addSubview(title);

    // A long folder path wraps inside it rather than running off the box.
    auto text = pf::Label::withFrame({32, 70, width - 64, 100});
    text->setText(folderInUseText(folder));
    text->setFont(pf::Font::systemFontOfSize(17));
    text->setTextColor(pf::Color::white(0.15));
    text->setNumberOfLines(0);
    text->setLineBreakMode(pf::LineBreakMode::CharWrap);
    text->setBackgroundColor(pf::Color::clear());
    box->addSubview(text);

    auto quit = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
    quit->setFrame({(width - 140) / 2, height - 68, 140, 44});
    quit->setTitle_forState(kQuitTitle, pf::ControlStateNormal);
    quit->titleLabel()->setFont(pf::Font::boldSystemFontOfSize(17));
    quit->addTarget_action_forControlEvents(
        [](pf::Control&, const pf::TouchEvent*) { pf::RunLoop::main().quit(); },
        pf::ControlEventTouchUpInside);
    box->addSubview(quit);
    return window;
}

// Every save rewrites its whole file from memory, so a second client on a folder in use would
// lose the first one's changes or its own: it says so and quits before it reads or writes
// anything there. In a window the user sees why until the window is closed or 退出 is touched.
[[noreturn]] void refuseFolderInUse(const std::string& folder, pf::Backend backend,
                                    const Options& options) {
    std::fprintf(stderr,
                 "zk-client: the data folder %s is in use by another zk-client; quitting without "
                 "touching it\n",
                 folder.c_str());
    if (backend != pf::Backend::Desktop) finish(1);
    auto window = folderInUseWindow(folder);
    if (options.quitAfter) {
        g_timeout_add(static_cast<guint>(std::lround(*options.quitAfter * 1000)), quitOnTimer,
                      nullptr);
    }
    pf::HeadlessScreen screen(window);
    pf::DesktopWindow desktop(window);
    if (!desktop.show()) finish(fail(pf::DesktopWindow::kNoDisplayMessage));
    desktop.run();
    desktop.close();
    if (options.screenshot && !screen.writePng(*options.screenshot)) {
        fail("cannot write the screenshot " + *options.screenshot);
    }
    finish(1);
}

// Whether a request is out on either connection: while its manager holds it.
bool requestOut() {
    const auto network = ZkNetworkController::getInstance();
    for (const auto& manager : {network->managerTCP(), network->managerSSL()}) {
        if (manager && manager->pendingCountForTesting() > 0) return true;
    }
    return false;
}

// Whether an answer is on its way that was not when last asked: a request is out, and bytes
// went out or came in since (an answer that came in and the next request sent on it alike).
bool newAnswerAwaited() {
    static int64_t traffic = -1;
    const int64_t now = ZkNetworkManager::getNetworkTraffic();
    const bool moved = now != traffic;
    traffic = now;
    return moved && requestOut();
}

// Kept to the end of the process: its timer refers to it.
std::unique_ptr<ClientScript> script;
std::string scriptFailure;

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit fails the write that passes it, as a full disk does, and is told as
    // that; it does not end the client. Set before anything else: opening the display and the
    // threads that read the fonts and the proxy settings write their caches.
    std::signal(SIGXFSZ, SIG_IGN);

    Options options;
    std::string why;
    if (!parse(argc, argv, &options, &why)) return usageError(why);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // The backend first: a refused --window must not leave a half-started client.
    std::vector<char*> backendArgs{argv[0]};
    if (options.backendFlag) backendArgs.push_back(options.backendFlag->data());
    backendArgs.push_back(nullptr);
    int backendArgc = static_cast<int>(backendArgs.size()) - 1;
    pf::BackendChoice backend = pf::DesktopWindow::chooseBackend(backendArgc, backendArgs.data());
    if (!backend.ok()) return fail(backend.error);
    // On a display the pages' web views run the web engine, which starts with the first of them;
    // headless they show text only.
    if (backend.backend == pf::Backend::Desktop) pf::WebView::startEngineWithFirstView();

    if (options.bundle) {
        if (!pf::files::isDirectory(*options.bundle)) {
            return usageError("--bundle " + *options.bundle + " is not a folder");
        }
        pf::files::setBundleDir(*options.bundle);
    } else if (!pf::files::isDirectory(pf::files::bundleDir())) {
        return usageError("no bundle at " + pf::files::bundleDir() + " (give --bundle DIR)");
    }
    if (options.dataDir) {
        if (!pf::files::makeDirectories(*options.dataDir, &why)) {
            return usageError("--data-dir " + *options.dataDir + " cannot be made: " + why);
        }
        pf::files::setDataDir(*options.dataDir);
    }
    pf::Screen::setScale(options.scale);
    // A script that cannot be worked through is refused before anything starts.
    if (options.script) {
        auto loaded = ClientScript::load(*options.script, &why);
        if (!loaded) return usageError(why);
        script = std::make_unique<ClientScript>(std::move(*loaded));
    }

    // The fonts and the proxy settings take a good part of the launch to read: read on the side
    // while the bundle and the first answers are. Only from here on, where every way out ends
    // the process at once: a return from main would tear down what those threads still use.
    pf::textlayout::prepareInBackground();
    pf::net::prepareInBackground();

    // Caught from before the launch, which already writes the settings file.
    g_unix_signal_add(SIGINT, quitOnSignal, nullptr);
    g_unix_signal_add(SIGTERM, quitOnSignal, nullptr);

    // Held to the end of the process, taken before the write probe or anything else touches the
    // folder. A folder that cannot be locked for another reason is used as before: the client
    // copes with one it cannot write into, and says that below.
    const std::string dataDir = pf::files::dataDir();
    const auto dataLock = pf::files::FolderLock::tryLock(dataDir, &why);
    if (dataLock.state() == pf::files::FolderLock::State::InUse) {
        refuseFolderInUse(dataDir, backend.backend, options);
    }
    if (!dataLock.held()) {
        std::fprintf(stderr, "zk-client: %s; going on without keeping other zk-clients out\n",
                     why.c_str());
        std::fflush(stderr);
    }
    // What is saved goes into the folder held, or nowhere: removed or moved while the client
    // runs, it is not made again at quit for a few of the settings.
    pf::files::holdDataDir(dataLock);

    // Nothing the user changes could be saved: said before anything is lost, not at quit.
    const bool dataWritable = pf::files::canWriteInto(dataDir, &why);
    if (!dataWritable) {
        std::fprintf(stderr, "zk-client: %s; settings and saved data are lost at quit\n",
                     why.c_str());
        std::fflush(stderr);
    }

    // A save that fails (a full disk, a folder made read-only) is said once a run, in the
    // window; after the start-up's own notice there is nothing new to say.
    static std::atomic<bool> saveFailureTold{!dataWritable};
    pf::files::setWriteFailureObserver([](const std::string& failure) {
        std::fprintf(stderr, "zk-client: %s\n", failure.c_str());
        std::fflush(stderr);
        if (saveFailureTold.exchange(true)) return;
        pf::RunLoop::performOnMain([] { ZkConfigration::MessageBox(kSaveFailedNotice); });
    });

    auto& app = pf::Application::shared();
    auto delegate = std::make_shared<ZkAppDelegate>();
    delegate->setLaunchSettings(options.settings);
    app.launch(delegate);
    if (!delegate->launchError().empty()) finish(fail(delegate->launchError()));
    // How long the web engine stays once no web page shows, where a deployment wants another.
    if (auto rest = ZkConfigration::readConfigIntegerWithKey(kKeyWebEngineRest); rest && *rest > 0)
        pf::WebView::setEngineRestSeconds(static_cast<double>(*rest));
    if (!dataWritable) ZkConfigration::MessageBox(kUnwritableDataNotice);
    // A settings file that did not read was kept aside and the defaults taken: said in the
    // window, or the user meets only its effects (no site chosen, no account remembered).
    if (!pf::plist::takeSettingsReset().empty()) ZkConfigration::MessageBox(kSettingsResetNotice);

    if (options.quitAfter) {
        g_timeout_add(static_cast<guint>(std::lround(*options.quitAfter * 1000)), quitOnTimer,
                      nullptr);
    }

    if (script) {
        script->setBusy(requestOut);
        script->start([](const std::string& failure) {
            scriptFailure = failure;
            pf::RunLoop::main().quit();
        });
    }

    pf::HeadlessScreen screen;
    if (backend.backend == pf::Backend::Desktop) {
        pf::DesktopWindow desktop;
        desktop.setAnswerAwaited(newAnswerAwaited);
        if (!desktop.show()) finish(fail(pf::DesktopWindow::kNoDisplayMessage));
        desktop.run();
        desktop.close();
    } else {
        pf::RunLoop::main().run();
    }

    // The picture is of the screen as it was when the client was asked to quit.
    int status = scriptFailure.empty() ? 0 : fail(scriptFailure);
    if (options.screenshot && !screen.writePng(*options.screenshot)) {
        status = fail("cannot write the screenshot " + *options.screenshot);
    }
    // Quitting is leaving for the background: the settings file and the user defaults are saved
    // on the way.
    app.enterBackground();
    app.terminate();
    finish(status);
}

// telvane-console: a demo host for the call-list control.
//
// It registers the module (libtelvane.so, by default the one built beside
// it) into the registry, creates the control by its ProgID, restores the
// control's rows and settings from its state file, and shows it with a log
// of its events. On the way out (its window closed, or SIGINT, SIGTERM or
// SIGHUP) it saves them again. --help lists the
// options and the exit codes.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>

#include "telvane/automation/loader.h"
#include "telvane/automation/server_exports.h"
#include "telvane/typelib/telvane_type_library.h"
#include "tools/telvane-console/console_options.h"
#include "tools/telvane-console/console_state.h"
#include "tools/telvane-console/console_window.h"
#include "tools/telvane-console/quit_signals.h"
#include "tools/telvane-console/state_file.h"

namespace {

using telvane::automation::Variant;
using telvane::console::ConsoleState;
using telvane::console::ConsoleWindow;
using telvane::console::StateFile;
namespace dispid = telvane::dispid;

// A few calls in the life of an operator's console, at a quick pace, from an
// empty list: with a ringing timeout of two seconds the first calls time out
// before the screenshot, while the later ones still ring under the arrow.
void PlayScript(ConsoleWindow& window) {
    window.ClearList();
    window.Log("> script: ringing timeout 8 ticks, own extension 201");
    window.Call(dispid::kSetRingingTimeout, {Variant::I2(8)});
    window.Call(dispid::kSetThisExtension, {Variant::Text("201")});
    window.Ring(false);  // 31
    window.Ring(true);   // 32, urgent
    window.Ring(false);  // 33
    window.Answer();     // 31
    QTimer::singleShot(1000, &window, [&window] {
        window.Call(dispid::kKBSelStart, {});
        window.Call(dispid::kKBSelFinish, {Variant::Bool(false)});
    });
    QTimer::singleShot(2200, &window, [&window] {
        window.Ring(true);   // 34, urgent
        window.Ring(false);  // 35
        window.Hold();       // 31
    });
    QTimer::singleShot(2400, &window, [&window] { window.Call(dispid::kKBSelStart, {}); });
}

// Restores what the state file holds. A file that is missing leaves the
// defaults quietly; one that cannot be read or that the console or the
// control refuses leaves them with a message, and is overwritten on exit.
void RestoreState(const StateFile& file, ConsoleWindow& window) {
    if (!file.Exists()) {
        return;
    }
    std::string error;
    const auto bytes = file.Read(error);
    if (!bytes) {
        std::fprintf(stderr, "telvane-console: cannot read the state file %s (%s); starting from the defaults\n",
                     file.Path().c_str(), error.c_str());
        return;
    }
    const auto state = ConsoleState::Decode(*bytes);
    const telvane::automation::HRESULT restored =
        state ? window.RestoreState(*state) : telvane::automation::kInvalidData;
    if (telvane::automation::Failed(restored)) {
        std::fprintf(stderr,
                     "telvane-console: the state file %s is damaged or not a console state (%s); starting from "
                     "the defaults\n",
                     file.Path().c_str(), telvane::automation::DescribeResult(restored).c_str());
        return;
    }
    window.Log("> restored " + std::to_string(state->lines.size()) + " lines from " + file.Path());
}

bool SaveState(const StateFile& file, ConsoleWindow& window) {
    ConsoleState state;
    if (const auto saved = window.SaveState(state); telvane::automation::Failed(saved)) {
        std::fprintf(stderr, "telvane-console: the control could not save its state: %s\n",
                     telvane::automation::DescribeResult(saved).c_str());
        return false;
    }
    std::string error;
    if (!file.Write(state.Encode(), error)) {
        std::fprintf(stderr, "telvane-console: cannot save the state file: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Saves the window's picture as a PNG file: whole, through a temporary
// file renamed over the old one, or not at all. A path that is not a
// regular file (a link, a device, a FIFO) is written in place and never
// replaced or removed.
bool SaveScreenshot(const QPixmap& picture, const std::string& path) {
    const QString name = QString::fromLocal8Bit(path.c_str());
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.flush();
    }
    QSaveFile file(name);
    return file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
}

// The exit code once standard output is flushed: rows or help that did not
// all reach it (a full disk, a closed pipe) are a failure, said on standard
// error.
int Finished(int code) {
    std::cout.flush();
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && std::cout.good()) {
        return code;
    }
    std::fprintf(stderr, "telvane-console: cannot write to standard output: %s\n",
                 errno != 0 ? std::strerror(errno) : "a write failed");
    return code == telvane::console::kExitSuccess ? telvane::console::kExitFailure : code;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace telvane::console;
    ConsoleOptions options;
    options.module = TELVANE_DEFAULT_MODULE;
    options.state = StateFile::DefaultPath();
    if (const auto stop = ParseCommandLine(argc, argv, options, std::cout, std::cerr)) {
        return Finished(*stop);
    }
    if (!options.registry.empty()) {
        setenv("TELVANE_REGISTRY", options.registry.c_str(), 1);
    }
    if (options.state.empty()) {
        std::fprintf(stderr, "telvane-console: neither XDG_STATE_HOME nor HOME is set; the state is not kept\n");
    }
    QApplication application(argc, argv);
    QuitSignals quitSignals;
    if (std::string error; !quitSignals.Install(error)) {
        std::fprintf(stderr, "telvane-console: %s; a signal ends the console without saving its state\n",
                     error.c_str());
    }

    using namespace telvane::automation;
    const HRESULT registered = Loader::CallModuleFunction(options.module, kDllRegisterServerName);
    if (Failed(registered)) {
        std::fprintf(stderr, "telvane-console: cannot register %s: %s\n", options.module.c_str(),
                     DescribeResult(registered).c_str());
        return kExitFailure;
    }
    void* object = nullptr;
    const HRESULT created =
        Loader().CreateInstance(std::string(telvane::kProgIdPBXlistviewCtrl), kIidIDispatch, &object);
    if (Failed(created)) {
        std::fprintf(stderr, "telvane-console: cannot create %s: %s\n", telvane::kProgIdPBXlistviewCtrl,
                     DescribeResult(created).c_str());
        return kExitFailure;
    }
    ConsoleWindow window(static_cast<IDispatch*>(object));
    window.Log(std::string("> created ") + telvane::kProgIdPBXlistviewCtrl);
    const StateFile stateFile(options.state);
    if (!options.state.empty()) {
        stateFile.RemoveLeftovers();
        RestoreState(stateFile, window);
    }
    if (options.printRows) {
        for (const std::string& row : window.ShownRows()) {
            std::printf("%s\n", row.c_str());
        }
        return Finished(kExitSuccess);
    }
    window.show();

    if (options.script) {
        PlayScript(window);
    }
    if (!options.screenshot.empty()) {
        QTimer::singleShot(2600, &window, [&] {
            const bool saved = SaveScreenshot(window.grab(), options.screenshot);
            if (!saved) {
                std::fprintf(stderr, "telvane-console: cannot write %s\n", options.screenshot.c_str());
            }
            QApplication::exit(saved ? kExitSuccess : kExitFailure);
        });
    }
    int result = QApplication::exec();
    if (!options.state.empty() && !SaveState(stateFile, window)) {
        result = kExitFailure;
    }
    return result;
}

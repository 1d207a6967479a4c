// telvane-console: a demo host for the call-list control.
//
//   telvane-console [--module PATH] [--registry PATH] [--script]
//                   [--screenshot FILE.png]
//
// It registers the module (libtelvane.so, by default the one built beside
// it) into the registry (--registry, else the usual registry path), creates
// the control by its ProgID and shows it with a log of its events. --script
// plays a short sequence of calls; --screenshot saves the window once the
// script has run and exits.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QTimer>

#include "telvane/automation/loader.h"
#include "telvane/automation/server_exports.h"
#include "telvane/typelib/telvane_type_library.h"
#include "tools/telvane-console/console_window.h"

namespace {

using telvane::automation::Variant;
using telvane::console::ConsoleWindow;
namespace dispid = telvane::dispid;

struct Options {
    std::string module = TELVANE_DEFAULT_MODULE;
    std::string registry;
    std::string screenshot;
    bool script = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--module" && hasValue) {
            options.module = argv[++i];
        } else if (arg == "--registry" && hasValue) {
            options.registry = argv[++i];
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
            options.script = true;
        } else if (arg == "--script") {
            options.script = true;
        } else {
            return false;
        }
    }
    return true;
}

// A few calls in the life of an operator's console, at a quick pace: with
// a ringing timeout of two seconds the first calls time out before the
// screenshot, while the later ones still ring under the selection arrow.
void PlayScript(ConsoleWindow& window) {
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--module PATH] [--registry PATH] [--script] "
                     "[--screenshot FILE.png]\n",
                     argv[0]);
        return 2;
    }
    if (!options.registry.empty()) {
        setenv("TELVANE_REGISTRY", options.registry.c_str(), 1);
    }
    QApplication application(argc, argv);

    using namespace telvane::automation;
    const HRESULT registered = Loader::CallModuleFunction(options.module, kDllRegisterServerName);
    if (Failed(registered)) {
        std::fprintf(stderr, "cannot register %s: %s\n", options.module.c_str(), DescribeResult(registered).c_str());
        return 1;
    }
    void* object = nullptr;
    const HRESULT created =
        Loader().CreateInstance(std::string(telvane::kProgIdPBXlistviewCtrl), kIidIDispatch, &object);
    if (Failed(created)) {
        std::fprintf(stderr, "cannot create %s: %s\n", telvane::kProgIdPBXlistviewCtrl,
                     DescribeResult(created).c_str());
        return 1;
    }
    ConsoleWindow window(static_cast<IDispatch*>(object));
    window.Log(std::string("> created ") + telvane::kProgIdPBXlistviewCtrl);
    window.show();

    if (options.script) {
        PlayScript(window);
    }
    if (!options.screenshot.empty()) {
        QTimer::singleShot(2600, &window, [&] {
            const bool saved = window.grab().save(QString::fromLocal8Bit(options.screenshot.c_str()));
            if (!saved) {
                std::fprintf(stderr, "cannot write %s\n", options.screenshot.c_str());
            }
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}

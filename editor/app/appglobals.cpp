#include "editor/app/appglobals.h"
#include "editor/designview/designhooks.h"
#include "editor/commandframe/designmessages.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "editor/designview/edit/editcommands.h"
#include "editor/app/helpfile.h"
#include "editor/designview/draw/recentparts.h"
#include "runtime/usersettings.h"
#include "editor/draw/colornames.h"
#include "editor/draw/devices/printer.h"
#include "editor/draw/pictures/pictures.h"
#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/progressdlg.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgclass.h"
#include "editor/report/errhandler.h"
#include "editor/tools/tooldesc.h"
#include "editor/window/autopan.h"
#include "platform/base/system.h"
#include "platform/base/winmsg.h"
#include "platform/ui/msgbox.h"
#include "runtime/pathname.h"
#include "runtime/filequeries.h"
#include "runtime/settingsfile.h"

const char* const appVersionText = "16.6.0";

appVersion parseVersionText(const char* text) {
    appVersion v;
    if (!text) return v;
    v.major = std::atoi(text);
    const char* dot = std::strchr(text, '.');
    if (!dot) return v;
    const char* digits = dot + 1;
    const char* end = digits;
    while (std::isdigit(static_cast<unsigned char>(*end))) ++end;
    if (end != digits) v.minor = std::atoi(std::string(digits, end).c_str());
    return v;
}

namespace {

bool isAbsoluteName(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return true;  // this system's root, or a network path
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

// The objects the program makes at start-up and lets go at exit.
struct sessionObjects {
    std::unique_ptr<screenInfo> screen;
    std::unique_ptr<cursorMgr> cursor;
    std::unique_ptr<modelessDialogs> modeless;
    std::unique_ptr<progressDlg> progress;
    std::unique_ptr<helpFile> help;
    std::unique_ptr<autoPan> edgeScroll;
    bool printer = false;
    bool toolDescriptions = false;
    bool packageClasses = false;
};

sessionObjects& session() {
    static sessionObjects s;
    return s;
}

std::vector<std::string>& log() {
    static std::vector<std::string> steps;
    return steps;
}

void settingsFileMissing(const std::string& path) {
    const std::string text = "The settings file " + (path.empty() ? std::string("Kelbor.ini") : path) +
                             " was not found; the editor starts with its default settings.";
    MessageBox(0, text.c_str(), productName, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void settingsFileUnusable(const std::string& text) {
    MessageBox(0, text.c_str(), productName, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

}  // namespace

bool settingsFileExists(const std::string& name, std::string& resolved) {
    if (isAbsoluteName(name)) {
        resolved = pathName(name).path;
    } else {
        const std::string folder = plat::userConfigFolder();
        resolved = pathName(name.c_str(), folder.c_str()).path;
    }
    return !resolved.empty() && fileSpec(resolved).isFile();
}

settingsChoice chooseSettingsFile(const std::string& commandLinePath, const std::string& defaultPath) {
    settingsChoice c;
    c.path = defaultPath;
    const bool defaultExists = !defaultPath.empty() && fileSpec(defaultPath).isFile();
    // A file that is there but cannot serve (random bytes, a folder in its place) is named for what
    // it is, not as missing; a damaged file in use reads as empty and is never written (profile.h).
    auto note = [&c](const std::string& path) {
        std::string warning = settingsFileWarning(path);
        if (warning.empty()) return false;
        c.unusable.push_back(std::move(warning));
        return true;
    };
    if (!commandLinePath.empty()) {
        std::string resolved;
        if (settingsFileExists(commandLinePath, resolved)) {
            c.path = resolved;
            note(resolved);
        } else {
            if (resolved.empty() || !note(resolved)) c.missing.push_back(resolved);
            if (!defaultExists) c.missing.push_back(defaultPath);
            else note(defaultPath);
        }
        // The path is one argument, whatever blanks or quotes it holds.
        c.bridgeArguments = {"-i", c.path};
    } else if (!defaultExists) {
        c.missing.push_back(defaultPath);
    } else {
        note(defaultPath);
    }
    return c;
}

draftwellGlobals& globals() {
    static draftwellGlobals g;
    return g;
}

bool globalInit(const std::string& commandLineSettingsPath) {
    log().clear();
    draftwellGlobals& g = globals();
    setDefaultCaption(productName);
    g.version = parseVersionText(appVersionText);

    std::string suiteSettings = kelborIniPath();
    if (suiteSettings.empty() && commandLineSettingsPath.empty()) {
        // The first start: the user's own file is made from the installation's defaults, so the
        // shipped libraries are configured and what the user sets is kept. Something else in its
        // place (a folder) is named for what it is and left there.
        if (const std::string unusable = settingsFileWarning(userSettingsFilePath()); !unusable.empty()) {
            settingsFileUnusable(unusable);
        } else {
            const userSettingsOutcome made = makeUserSettingsFile(userSettingsFilePath(), shippedFilesFolder());
            suiteSettings = made.path;
            if (made.path.empty()) settingsFileMissing(userSettingsFilePath() + " (" + made.error + ")");
        }
    }
    settingsChoice choice = chooseSettingsFile(commandLineSettingsPath, suiteSettings);
    if (commandLineSettingsPath.empty() && suiteSettings.empty()) choice.missing.clear();  // said above
    for (const std::string& unusable : choice.unusable) settingsFileUnusable(unusable);
    for (const std::string& missing : choice.missing) settingsFileMissing(missing);
    g.settingsFilePath = choice.path;
    g.bridgeArguments = choice.bridgeArguments;

    theCfgStore.load(g.settingsFilePath.c_str(), productName);
    theLayers().load(g.settingsFilePath.c_str());
    setRecentParts(new recentParts);
    // Pictures on pages (Insert Picture, pages read) through the drawing system's readers.
    installPictureCodec();

    sessionObjects& s = session();
    s.screen = std::make_unique<screenInfo>();
    s.cursor = std::make_unique<cursorMgr>();
    s.modeless = std::make_unique<modelessDialogs>();
    s.cursor->setKind(curWait);  // for the rest of the start-up
    // Edge scrolling: one controller follows whichever editing window the mouse is in; each window
    // sets its band and delay again from the settings when it becomes the current one.
    s.edgeScroll = std::make_unique<autoPan>(cfg_AutoPanSize.value, cfg_AutoPanSensitivity.value, 2, 0);
    setEdgeScroller(s.edgeScroll.get());

    thePackageClassIndex().clear();
    s.packageClasses = true;
    loadToolDescriptions();
    s.toolDescriptions = true;
    // Every subsystem reports through the one handler from here on.
    startErrorReporting();
    installErrorReporters();
    designmessages::install();
    // The design window's dialogs and receivers behind the libraries' hooks, once for the run.
    installDesignWindowHooks();
    g.initialised = true;
    return true;
}

bool createSessionObjects(HWND main) {
    sessionObjects& s = session();
    installPrinterSettings(main);
    s.printer = true;
    s.help = std::make_unique<helpFile>(main, "draftwell.hlp");
    s.progress = std::make_unique<progressDlg>(productName, main);
    thePackageClassIndex().load(theCfgStore);
    return true;
}

int globalTeardown() {
    draftwellGlobals& g = globals();
    sessionObjects& s = session();
    if (!g.initialised) return 1;
    auto step = [](const char* what) { log().emplace_back(what); };

    theCfgStore.saveChanged();
    step("configuration written");
    if (s.packageClasses) {
        thePackageClassIndex().save(theCfgStore);
        thePackageClassIndex().clear();
        s.packageClasses = false;
        step("package classes written");
    }
    if (s.toolDescriptions) {
        freeToolDescriptions();
        s.toolDescriptions = false;
        step("tool descriptions freed");
    }
    if (s.help) {
        s.help->close();
        s.help.reset();
        step("help closed");
    }
    if (s.progress) {
        s.progress.reset();
        step("progress box deleted");
    }
    if (s.printer) {
        setAppPrinterSettings(nullptr);
        s.printer = false;
        step("printer settings released");
    }
    // The recent parts go back into the settings file; the copies of the clipboard set refer to
    // the libraries' symbols.
    delete theRecentParts();
    setRecentParts(nullptr);
    clearClipboardSet();
    // The libraries hold files of the pool: they go before it.
    theSymbolLibraries().clear();
    thePackageLibraries().clear();
    step("libraries released");
    theLayers().saveAndRelease();
    step("display properties written");
    setCurrentDevice(nullptr);
    step("drawing device cleared");
    uninstallDesignWindowHooks();
    if (theErrHandler) {
        designmessages::uninstall();
        endErrorReporting();
        step("error handler deleted");
    }
    // The controller goes before the cursor it sets back (its destructor lets go of it too).
    if (s.edgeScroll) s.edgeScroll->stop();
    s.edgeScroll.reset();
    if (s.cursor) {
        s.cursor->setKind(curArrow);
        s.cursor.reset();
        step("cursor deleted");
    }
    s.modeless.reset();
    step("modeless dialog list deleted");
    zfilePool::destroyAll();
    step("files closed");
    s.screen.reset();
    g.initialised = false;
    return 1;
}

const std::vector<std::string>& teardownLog() { return log(); }

void endStartupCursor() {
    if (session().cursor) session().cursor->setKind(curArrow);
}

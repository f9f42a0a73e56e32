/*
 * Tells the message code about the running program. The program's file name yields both the
 * profile's name and the fallback title. One window handle is held for the process:
 * msgSetMainWindow stores it, and msgAppMessageBox fetches it through msgMainWindow to own its
 * box.
 */
#include "messages/application.h"

#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

constexpr UINT appTitleString = 57344;

std::string programName() {
    std::string path = plat::programPath();
    // What follows the last slash counts: "/opt/bin/draftwell" gives "draftwell", while a path
    // ending in a slash leaves nothing and takes the fixed name.
    auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? std::string("kelbor") : name;
}

HWND& mainWindow() {
    static HWND window = 0;
    return window;
}

}  // namespace

std::string msgAppProfileFile() { return programName() + ".ini"; }

std::string msgAppGetProfileString(const char* section, const char* key, const char* defaultValue) {
    if (!section || !key) return defaultValue ? defaultValue : "";
    return plat::profileGet(msgAppProfileFile(), section, key, defaultValue ? defaultValue : "");
}

bool msgAppWriteProfileString(const char* section, const char* key, const char* value) {
    if (!section || !key || !value) return false;
    return plat::profileSet(msgAppProfileFile(), section, key, value) == 0;
}

std::string msgAppTitle() {
    char buffer[256];
    if (LoadString(0, appTitleString, buffer, sizeof buffer) > 0) return buffer;
    return programName();
}

void msgSetMainWindow(HWND window) { mainWindow() = window; }

HWND msgMainWindow() {
    HWND window = mainWindow();
    // Destroying the window does not clear the stored handle, so it is tested at each call.
    return (window && IsWindow(window)) ? window : 0;
}

int msgAppMessageBox(const char* text, UINT style, UINT /*helpId*/) {
    const std::string caption = msgAppTitle();
    return MessageBox(msgMainWindow(), text ? text : "", caption.c_str(), style);
}

/*
 * Answers a checkpoint dialog's numbered requests about designs and settings, starts that dialog,
 * and keeps its two options. Requests 1 to 4 look a design up by path in the editor's list and act
 * on it through the registered editor; 5 and 6 hand back text in the caller's buffer. The editor
 * and the dialog runner must be set first, otherwise requests answer checkpointOk with nothing
 * done and the dialog does not start. The options are cached for the process, so the settings file
 * is read at most once until they are forgotten.
 */
#include "editor/designview/file/checkpointcmd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/document/schematiclist.h"
#include "editor/document/schematic.h"
#include "platform/base/profile.h"

namespace {

checkpointEditor* g_editor = nullptr;
std::function<void(const std::string&)> g_runner;

struct checkpointOptions {
    bool known = false;
    int autoLoad = 0;
    int plotOption = 3;
};
checkpointOptions g_options;

constexpr const char* kOptionsSection = "OSTLE CHECKPOINT";

// Copies the text into the caller's buffer of `size` bytes: cut to fit, always ended.
void deliver(const std::string& text, char* buffer, unsigned size) {
    if (!buffer || size == 0) return;
    // One byte is kept for the terminator: "abcdef" into a buffer of 4 gives n = 3, so "abc" and a
    // zero at index 3.
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

void setCheckpointEditor(checkpointEditor* editor) { g_editor = editor; }

int checkpointEditorCallback(const char* path, int command, char* buffer, unsigned outSize) {
    if (command < 1 || command > 6 || !g_editor) return checkpointOk;
    const std::string file = path ? path : "";
    schematicListMgr& list = g_editor->designs();
    // Commands 5 and 6 ignore the path, so no lookup is made for them.
    schematic* design = command <= 4 ? list.findByPath(file, nullptr) : nullptr;
    switch (command) {
    case 1:
        if (design) {
            g_editor->activateWindowOf(design);
            return checkpointOk;
        }
        // A zero result alone is not enough: the design must also be in the list under this path
        // afterwards.
        if (g_editor->openInWindow(file) != 0 || !list.findByPath(file, nullptr)) return checkpointOpenFailed;
        return checkpointOk;
    case 2:
        if (!design) return checkpointOk;
        if (design->needsSave()) return checkpointModified;
        return g_editor->hasModifiedView(design) ? checkpointModified : checkpointUnchanged;
    case 3:
        if (!design) return checkpointOk;
        // Closing can leave the design open, so the outcome is read from a fresh lookup by path;
        // the old pointer is not used again.
        g_editor->closeDocument(design);
        // The working folder stays where it is: the dialog and the editor name files by full path.
        return list.findByPath(file, nullptr) ? checkpointCloseRefused : checkpointOk;
    case 4:
        // A design that is not open, or is open without a window, is reported as ok with nothing
        // saved.
        if (!design || !g_editor->hasWindow(design)) return checkpointOk;
        return g_editor->saveDesign(design) == 0 ? checkpointOk : checkpointSaveFailed;
    case 5: {
        if (!buffer || outSize == 0) return checkpointOk;
        char command5[1024] = {};
        const std::string settings = g_editor->settingsFile();
        GetPrivateProfileString("Kelbor", "TEXTEDITCMD", "", command5, sizeof command5, settings.c_str());
        deliver(command5, buffer, outSize);
        return checkpointOk;
    }
    default: deliver(g_editor->settingsFile(), buffer, outSize); return checkpointOk;
    }
}

std::string checkpointDesignPath(const schematic* current) { return current ? current->filePath() : std::string(); }

void setCheckpointDialogRunner(std::function<void(const std::string&)> runner) { g_runner = std::move(runner); }

int runCheckpointDialog(const schematic* current) {
    const std::string path = checkpointDesignPath(current);
    if (path.empty() || !g_runner) return 0;
    g_runner(path);
    return 1;
}

void writeCheckpointOptions(const std::string& settingsFile, int autoLoad, int plotOption) {
    // Marking the cache known makes later reads return these values without going to the file.
    g_options.known = true;
    g_options.autoLoad = autoLoad;
    g_options.plotOption = plotOption;
    char text[80];
    std::snprintf(text, sizeof text, "%d", autoLoad);
    WritePrivateProfileString(kOptionsSection, "AutoLoad", text, settingsFile.c_str());
    std::snprintf(text, sizeof text, "%d", plotOption);
    WritePrivateProfileString(kOptionsSection, "PlotOption", text, settingsFile.c_str());
}

void readCheckpointOptions(const std::string& settingsFile, int* autoLoad, int* plotOption) {
    if (!g_options.known) {
        char text[80] = {};
        GetPrivateProfileString(kOptionsSection, "AutoLoad", "", text, sizeof text, settingsFile.c_str());
        g_options.autoLoad = std::atoi(text);
        GetPrivateProfileString(kOptionsSection, "PlotOption", "", text, sizeof text, settingsFile.c_str());
        g_options.plotOption = std::atoi(text);
        // A missing key reads as empty text, which atoi turns into 0; that is outside 1..3 and so
        // becomes 3. AutoLoad has no such range, and a missing key leaves it 0.
        if (g_options.plotOption < 1 || g_options.plotOption > 3) g_options.plotOption = 3;
        g_options.known = true;
    }
    if (autoLoad) *autoLoad = g_options.autoLoad;
    if (plotOption) *plotOption = g_options.plotOption;
}

void forgetCheckpointOptions() { g_options = checkpointOptions(); }

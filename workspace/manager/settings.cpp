/*
 * Moves the one shared settings object between memory and the application's profile. eachInt names
 * every integer key once and hands it to a callback, so load and save differ only in that callback
 * and cannot disagree about a key. The window rectangle and the workspace path are stored as
 * strings beside it. save writes whatever the object holds, so saving before load has run would
 * replace the stored values with the initial ones.
 */
#include "workspace/manager/settings.h"

#include "platform/ui/frame.h"
#include "workspace/engine/enums.h"

#include <cstdio>
#include <cstdlib>
#include <cerrno>

namespace mgr {

namespace {

// Indexed by EditAction, so the order must match the enum. The names become part of the stored
// keys, as in "Edit Local. LocVal", and renaming one would orphan the saved value.
const char* const kEditNames[4] = {"Copy", "Cut", "Del", "Local."};
const char* const kWksNames[4] = {"Copy", "Move", "Del", "Arc"};

// Reads or writes every integer key; `io` gets (section, key, value).
template <typename Settings, typename Io>
void eachInt(Settings& s, Io io) {
    io(kSectionSettings, "Show State", s.showState);
    io(kSectionSettings, "View Maximized", s.viewMaximized);
    io(kSectionOptions, "Status Bar", s.statusBar);
    io(kSectionOptions, "Toolbar", s.toolbar);
    io(kSectionOptions, "AppToolbar", s.appToolbar);
    io(kSectionOptions, "Initial View", s.initialView);
    io(kSectionOptions, "Reload Last Wks", s.reloadLastWks);
    io(kSectionOptions, "Remote Wks Open", s.remoteWksOpen);
    io(kSectionOptions, "Open Dest Copy", s.openDestCopy);
    for (int i = 0; i < 4; ++i) {
        const std::string n = kEditNames[i];
        auto& a = s.edit[static_cast<std::size_t>(i)];
        io(kSectionOptions, "Edit " + n + " LocVal", a.locVal);
        io(kSectionOptions, "Edit " + n + " Checkpoints", a.checkpoints);
        io(kSectionOptions, "Edit " + n + " Outputs", a.outputs);
    }
    io(kSectionOptions, "Edit Confirm Loc", s.editConfirmLoc);
    io(kSectionOptions, "Edit Confirm Del", s.editConfirmDel);
    io(kSectionOptions, "Edit Confirm Move", s.editConfirmMove);
    for (int i = 0; i < 4; ++i) {
        const std::string n = kWksNames[i];
        auto& a = s.wks[static_cast<std::size_t>(i)];
        io(kSectionOptions, "Wks " + n + " LocVal", a.locVal);
        io(kSectionOptions, "Wks " + n + " Checkpoints", a.checkpoints);
        io(kSectionOptions, "Wks " + n + " Outputs", a.outputs);
    }
    io(kSectionOptions, "Wks Include Val", s.wksIncludeVal);
    io(kSectionOptions, "Wks Compression", s.wksCompression);
    io(kSectionOptions, "Wks Confirm Del", s.wksConfirmDel);
    io(kSectionOptions, "Wks Confirm Move", s.wksConfirmMove);
    // The count is capped at the table size, which keeps the index below inside categoryItems.
    const int n = topLevelCategoryCount();
    for (int i = 0; i < n; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "WksCatItem%d", i);
        io(kSectionOptions, key, s.categoryItems[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

ProfileSettings& settings() {
    static ProfileSettings s;
    return s;
}

int topLevelCategoryCount() {
    int n = 0;
    // Counts top-level categories only, so key numbers are positions from 0 to n - 1 and not enum
    // values.
    for (int v = 0; v < DME_fileCategoryEnum::invalid; ++v) n += DME_fileCategoryEnum(v).topLevel() ? 1 : 0;
    return n < kCategoryTableSize ? n : kCategoryTableSize;
}

bool parseShowRect(const std::string& text, RECT& rect) {
    long v[4];
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        errno = 0;
        v[i] = std::strtol(p, &end, 10);
        // Rejects a missing number, an overflow and anything outside plus or minus 2147483647.
        if (end == p || errno != 0 || v[i] < -2147483647L || v[i] > 2147483647L) return false;
        p = end;
        while (*p == ' ') ++p;
        if (i < 3) {
            if (*p != ',') return false;
            ++p;
        }
    }
    while (*p == ' ') ++p;
    // Trailing text fails too: "0,0,640,480x" is refused, and rect has not been touched yet.
    if (*p != '\0') return false;
    rect = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
    return true;
}

void ProfileSettings::load(const ui::Application& app) {
    eachInt(*this, [&app](const std::string& section, const std::string& key, int& value) {
        // The current value is passed as the default, so a missing key changes nothing.
        value = app.getProfileInt(section, key, value);
    });
    const std::string rect = app.getProfileString(kSectionSettings, "Show Rect", "");
    // The result can be ignored: an absent or damaged text leaves showRect as it was.
    parseShowRect(rect, showRect);
    openWorkspace = app.getProfileString(kSectionSettings, "Open Workspace", openWorkspace);
}

void ProfileSettings::save(const ui::Application& app) const {
    // The cast is needed because eachInt passes int&; this callback only reads the value.
    eachInt(const_cast<ProfileSettings&>(*this), [&app](const std::string& section, const std::string& key,
                                                        int& value) { app.writeProfileInt(section, key, value); });
    // Four numbers of up to 11 characters, three commas and the terminator need 48 bytes.
    char rect[64];
    std::snprintf(rect, sizeof rect, "%d,%d,%d,%d", static_cast<int>(showRect.left), static_cast<int>(showRect.top),
                  static_cast<int>(showRect.right), static_cast<int>(showRect.bottom));
    app.writeProfileString(kSectionSettings, "Show Rect", rect);
    app.writeProfileString(kSectionSettings, "Open Workspace", openWorkspace);
}

void ProfileSettings::setCategoryItems(const int* values, int count) {
    // Entries from count onwards keep their old values, and a count of zero or less copies
    // nothing.
    for (int i = 0; i < count && i < kCategoryTableSize; ++i) categoryItems[static_cast<std::size_t>(i)] = values[i];
}

}  // namespace mgr

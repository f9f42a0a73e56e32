/*
 * Runs library operations from a command line through one modal dialog. runGlyphkeep parses the
 * arguments, loads the settings, registers the resources and then builds the dialog, in that
 * order, because each step relies on the ones before it. Files on the command line make the run
 * automatic: the dialog posts itself a Process File command, works through the names and closes.
 * Without files the user picks one library at a time. Both ways end in processLibrary, which
 * chooses the operation by mode; the lines it reports go to the list box, and failures collect in
 * one flag that decides the exit code.
 */
#include "libutil/glyphkeep.h"

#include <algorithm>
#include <cstdio>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/foundation/cfgstore.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/help.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "runtime/filequeries.h"
#include "runtime/pathname.h"
#include "runtime/settingsfile.h"
#include "runtime/tokenizer.h"

namespace {

// The settings the utility reads (section "KELBOR", no program-name prefix). Only LIBPATH changes
// what it does; the others are read and kept.
cfgstr libPathSetting("LIBPATH", "", "KELBOR");
cfgstr resourcePathSetting("RESOURCEPATH", "", "KELBOR");
cfgstr textEditSetting("TEXTEDITCMD", "", "KELBOR");
cfgstr backupSetting("BACKUP", "", "KELBOR");
cfgint tabSizeSetting("TABSIZE", 8, "KELBOR");

// Built on the first call and kept until the program ends, so every caller gets the same store.
cfgStore& utilityStore() {
    static cfgStore store;
    return store;
}

// One library type as the Open dialog offers it. The filter is kept with "|" as separator and
// turned into the NUL-separated form only when used; the extension keeps its dot.
struct fileKind {
    UINT stringId;
    const char* filter;
    const char* extension;
};
// The position in this table is the kind number chooseFile receives, so the order matters: 0
// symbols, 1 packages, 2 footprints. Each filter names its own type first, so filter index 1
// preselects it. The bound in chooseFile and the string registration both count on three entries.
constexpr fileKind kFileKinds[] = {
    {32267,
     "Symbol Libraries (*.slb)|*.slb|Package Libraries (*.plb)|*.plb|Footprint Libraries (*.flb)|*.flb|All Files "
     "(*.*)|*.*|",
     ".slb"},
    {32266,
     "Package Libraries (*.plb)|*.plb|Footprint Libraries (*.flb)|*.flb|Symbol Libraries (*.slb)|*.slb|All Files "
     "(*.*)|*.*|",
     ".plb"},
    {32268,
     "Footprint Libraries (*.flb)|*.flb|Symbol Libraries (*.slb)|*.slb|Package Libraries (*.plb)|*.plb|All Files "
     "(*.*)|*.*|",
     ".flb"},
};
constexpr UINT kOpenTitle = 32233;
constexpr UINT kAboutEntry = 101;
// The About box's picture of the program's icon.
constexpr int kAboutIcon = 1001;
// The system-menu command of the About entry (16 to 31 all open the About box).
constexpr UINT kAboutCommand = 16;

// Gives an empty string when getcwd fails, for instance when the folder was removed or its path
// does not fit the buffer.
std::string currentFolder() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Command line

namespace {

// "-x" is always a flag. "/x" is one too, unless it is a path of this system: an absolute path
// has a second "/" or names something that exists ("/x" as a file in the root folder).
bool isFlag(const std::string& arg) {
    // A lone "-" or "/" is too short to be a flag, so parse takes it as a file name.
    if (arg.size() < 2) return false;
    if (arg[0] == '-') return true;
    if (arg[0] != '/') return false;
    if (arg.find('/', 1) != std::string::npos) return false;
    struct stat st {};
    // The answer depends on the disk: "/tmp" is a path where that folder exists, while "/c" is a
    // flag as long as the root folder holds nothing called "c".
    return ::stat(arg.c_str(), &st) != 0;
}

}  // namespace

// Walks the arguments once from left to right. When several of f, x and c are given, the last one
// wins: "-x -c" compresses.
void glyphkeepCommandLine::parse(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (isFlag(arg)) {
            const std::string flag = arg.substr(1);
            const char letter = flag.empty() ? '\0' : flag[0];
            switch (letter) {
            case 'i':
                // Three forms are accepted: "-imy.ini" gives "my.ini", "-i my.ini" takes the next
                // argument, and "-i" as the last argument gives the name "i". The next argument is
                // consumed even if it looks like a flag, and then loses its first character, so
                // "-i -my.ini" also gives "my.ini".
                if (flag.size() > 1) {
                    settingsFile = flag.substr(1);
                } else if (i + 1 < args.size()) {
                    const std::string& next = args[++i];
                    settingsFile = isFlag(next) ? next.substr(1) : next;
                } else {
                    settingsFile.assign(1, 'i');
                }
                break;
            case 'f': mode = modeFix; break;
            case 'x': mode = modeExpand; break;
            case 'c': mode = modeCompress; break;
            case 'n': keepMembers = true; break;
            default: unknownFlags.push_back(arg); break;
            }
            continue;
        }
        // Only "*" and "?" start a search, so a name whose only special characters are brackets is
        // taken as written.
        if (arg.find_first_of("*?") != std::string::npos) {
            // Matched by the library's own pattern search, never by a shell.
            glob_t found{};
            // GLOB_NOESCAPE makes a backslash an ordinary character. glob's own sorting is off
            // because the names are sorted below, after they became full paths. A pattern that
            // matches nothing adds no name.
            if (::glob(arg.c_str(), GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &found) == 0) {
                std::vector<std::string> names;
                // The strings are copied out here because globfree releases the ones glob
                // returned.
                for (std::size_t k = 0; k < found.gl_pathc; ++k) names.push_back(pathName(found.gl_pathv[k]).path);
                std::sort(names.begin(), names.end());
                for (auto& n : names) files.push_back(n);
            }
            ::globfree(&found);
            continue;
        }
        files.push_back(arg);
    }
}

// Puts one line for each unknown flag, spelled as it was given, ahead of the usage text; an empty
// list gives the usage text alone.
std::string glyphkeepUsage(const std::vector<std::string>& unknownFlags) {
    std::string text;
    for (const std::string& flag : unknownFlags) text += "glyphkeep: unknown flag \"" + flag + "\"\n";
    text +=
        "Usage: glyphkeep [-i settings-file] [-f | -x | -c] [-n] [library ...]\n"
        "  -f  fix the index of each library (expand, then compress): the default\n"
        "  -x  expand each library into member files and a list file\n"
        "  -c  compress each library's list file and members back into the library\n"
        "  -n  keep the member files after a compress\n"
        "  -i  read the settings from the file named (else the suite's settings file)\n"
        "Flags may begin with \"/\" instead of \"-\"; only their first letter counts, in lower case.\n"
        "Without a library the dialog asks for one.\n";
    return text;
}

// ---------------------------------------------------------------------------------------------
// Settings

std::string utilitySettingsPath() { return kelborIniPath(); }

// Must run before the dialog is used, since enterLibraryDirectory reads LIBPATH through
// glyphkeepLibPath.
void loadConfiguration(const std::string& settingsFile, const char* programName) {
    // A settings file named on the command line is found from the current folder.
    const std::string full = settingsFile.empty() ? settingsFile : pathName(settingsFile).path;
    utilityStore().load(full.c_str(), programName);
}

std::string glyphkeepLibPath() { return libPathSetting.value; }

// ---------------------------------------------------------------------------------------------
// Resources

void registerGlyphkeepResources() {
    using namespace glyphkeepIds;
    // The name "#102" is the text form of the integer resource 102, which run asks for with
    // MAKEINTRESOURCE. WS_GROUP on the first radio button opens the group and WS_GROUP on the
    // Process File button ends it, so checking one of the three clears only the other two.
    ui::DialogTemplate main(
        "#102", "Library Expand/Compress", {0, 0, 280, 190},
        {
            ui::groupBox("Action", -1, 7, 4, 96, 56),
            ui::autoRadioButton("Fix &Index", fixIndex, 14, 16, 80, 10, WS_GROUP | WS_TABSTOP),
            ui::autoRadioButton("&Expand", expand, 14, 30, 80, 10),
            ui::autoRadioButton("&Compress", compress, 14, 44, 80, 10),
            ui::defPushButton("&Process File...", processFile, 120, 8, 70, 14, WS_GROUP | WS_TABSTOP),
            ui::pushButton("Close", closeButton, 200, 8, 70, 14, WS_TABSTOP),
            ui::pushButton("Help", help, 200, 28, 70, 14, WS_TABSTOP),
            ui::ltext("Messages:", -1, 7, 64, 100, 8),
            ui::listBox(messages, 7, 74, 266, 110, WS_VSCROLL | WS_TABSTOP),
        });
    ui::registerDialog(main);
    // The icon is owner-drawn, so aboutProc paints it on WM_DRAWITEM. Its id, 1001, is also that
    // of the main dialog's Process File button; the two never meet because each dialog has its own
    // procedure.
    ui::DialogTemplate about("#100", "About glyphkeep", {0, 0, 180, 50},
                             {
                                 ui::control("", kAboutIcon, WC_STATIC, SS_OWNERDRAW, 10, 8, 22, 22),
                                 ui::ltext("glyphkeep Version 8.0", -1, 40, 10, 120, 8),
                                 ui::defPushButton("OK", IDOK, 65, 28, 50, 14, WS_GROUP),
                             });
    ui::registerDialog(about);
    ui::registerStrings({
        {kAboutEntry, "&About glyphkeep..."},
        {kOpenTitle, "Open"},
        {kFileKinds[0].stringId, kFileKinds[0].filter},
        {kFileKinds[1].stringId, kFileKinds[1].filter},
        {kFileKinds[2].stringId, kFileKinds[2].filter},
    });
}

// ---------------------------------------------------------------------------------------------
// The dialog

libraryUtilityDialog::libraryUtilityDialog(const glyphkeepCommandLine& options) {
    // A mode other than expand or compress falls back to fix, so the member always holds one of
    // the three values the radio buttons stand for.
    mode = (options.mode == glyphkeepCommandLine::modeExpand || options.mode == glyphkeepCommandLine::modeCompress)
               ? options.mode
               : glyphkeepCommandLine::modeFix;
    if (!options.files.empty()) {
        automatic_ = true;
        files_ = options.files;
        keepMembers_ = options.keepMembers;
    }
    // Taken before anything changes the current folder, because onProcessFile resolves relative
    // names against the folder the program was started in.
    startFolder_ = currentFolder();
    // The callback holds this, and the dialog procedure keeps the same pointer, so the object must
    // stay at its address while operations or the dialog run.
    ops_.report = [this](const std::string& line) {
        addLine(line);
        // An automatic run closes its dialog when it ends, so whoever started it learns of a
        // failure from the terminal and the exit code.
        if (automatic_ && isFailureLine(line)) {
            failed_ = true;
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    };
}

// Recognises a failure by its text, so it depends on the wording the operations report. A summary
// must both begin with "Compress: " and end in " error(s)", nine characters, as "Compress: 2
// error(s)" does; the length test keeps the subtraction from wrapping.
bool libraryUtilityDialog::isFailureLine(const std::string& line) {
    return line.find("fatal error:") != std::string::npos || line.find("internal error:") != std::string::npos ||
           (line.rfind("Compress: ", 0) == 0 && line.size() > 9 && line.compare(line.size() - 9, 9, " error(s)") == 0);
}

namespace {

INT_PTR aboutProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_DRAWITEM && wParam == static_cast<WPARAM>(kAboutIcon)) {
        // The program's icon, as the desktop shows it for the program.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The image list is made at the first paint and kept for the rest of the process, so later
        // paints and later openings of the box reuse it.
        static const HIMAGELIST programIcon = ui::suiteImageList({"program-glyphkeep"}, 32);
        // The background is filled first because the icon is drawn transparently and would
        // otherwise leave old pixels showing around it.
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_3DFACE));
        if (programIcon)
            ImageList_Draw(programIcon, 0, item->hDC, item->rcItem.left, item->rcItem.top, ILD_TRANSPARENT);
        return TRUE;
    }
    // IDCANCEL is accepted although the box has no Cancel button, because Esc and the window's
    // close command arrive under that id.
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Hands this to proc as the init parameter and blocks until EndDialog, whose value it returns.
INT_PTR libraryUtilityDialog::run(HWND owner) {
    return DialogBoxParam(0, MAKEINTRESOURCE(glyphkeepIds::dialog), owner, &libraryUtilityDialog::proc,
                          reinterpret_cast<LPARAM>(this));
}

INT_PTR libraryUtilityDialog::proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The pointer is null until WM_INITDIALOG has stored it, so messages that arrive earlier must
    // not use it.
    auto* self = reinterpret_cast<libraryUtilityDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        self = reinterpret_cast<libraryUtilityDialog*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        // The handle has to be set before initDialog, which addresses the controls and posts its
        // messages through it.
        self->dialog_ = dialog;
        self->initDialog();
        return TRUE;
    // Win32 keeps the low four bits of this command code for itself, so they are masked off before
    // the comparison: 0x10 to 0x1F all become 0x10, whereas SC_CLOSE, 0xF060, does not match.
    case WM_SYSCOMMAND:
        // The entries the dialog adds to its system menu (16 to 31) open the About box; the
        // system's own commands take their default path.
        if ((wParam & 0xFFF0) == kAboutCommand) {
            DialogBoxParam(0, MAKEINTRESOURCE(glyphkeepIds::aboutDialog), dialog, &aboutProc, 0);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        if (!self) return FALSE;
        const int id = LOWORD(wParam);
        switch (id) {
        // These three cases serve the user's clicks and also the click initDialog posts, so both
        // set the mode the same way.
        case glyphkeepIds::fixIndex: self->mode = glyphkeepCommandLine::modeFix; return TRUE;
        case glyphkeepIds::expand: self->mode = glyphkeepCommandLine::modeExpand; return TRUE;
        case glyphkeepIds::compress: self->mode = glyphkeepCommandLine::modeCompress; return TRUE;
        case glyphkeepIds::processFile: self->onProcessFile(); return TRUE;
        case glyphkeepIds::help:
            if (ui::HelpProvider* h = ui::helpProvider()) h->showContents(dialog);
            return TRUE;
        case glyphkeepIds::closeButton:
        case IDCANCEL: EndDialog(dialog, id); return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}

void libraryUtilityDialog::initDialog() {
    using namespace glyphkeepIds;
    if (HMENU system = GetSystemMenu(dialog_, FALSE)) {
        char entry[64] = "&About glyphkeep...";
        LoadString(0, kAboutEntry, entry, sizeof entry);
        AppendMenu(system, MF_SEPARATOR, 0, nullptr);
        AppendMenu(system, MF_STRING, kAboutCommand, entry);
    }
    // Translates the mode into the id of its radio button, which is a different number: modeExpand
    // is 1, its button 9.
    const int button = mode == glyphkeepCommandLine::modeExpand     ? expand
                       : mode == glyphkeepCommandLine::modeCompress ? compress
                                                                    : fixIndex;
    CheckDlgButton(dialog_, fixIndex, button == fixIndex ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog_, expand, button == expand ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog_, compress, button == compress ? BST_CHECKED : BST_UNCHECKED);
    // Posted messages are handled in order once the message loop runs, so the mode is set before
    // the Process File command that may follow.
    PostMessage(dialog_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button), BN_CLICKED), 0);
    // Posted instead of called, so the work, which ends by closing the dialog, starts from the
    // message loop and not inside WM_INITDIALOG.
    if (automatic_) PostMessage(dialog_, WM_COMMAND, MAKEWPARAM(processFile, BN_CLICKED), 0);
}

void libraryUtilityDialog::addLine(const std::string& line) {
    // Without a window the line is dropped here; the report callback still sends failures of an
    // automatic run to standard error.
    if (!dialog_) return;
    const LRESULT at =
        SendDlgItemMessage(dialog_, glyphkeepIds::messages, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // Selecting the new line scrolls it into view. LB_ADDSTRING gives a negative value when it
    // fails, and then the selection stays as it was.
    if (at >= 0) SendDlgItemMessage(dialog_, glyphkeepIds::messages, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // The operations run inside a command handler, so the message loop is idle meanwhile; painting
    // is forced here to show progress.
    UpdateWindow(dialog_);
}

void libraryUtilityDialog::clearLines() {
    if (dialog_) SendDlgItemMessage(dialog_, glyphkeepIds::messages, LB_RESETCONTENT, 0, 0);
}

bool libraryUtilityDialog::enterLibraryDirectory() {
    const std::string libPath = glyphkeepLibPath();
    if (libPath.empty()) return false;
    // Only the first folder counts: "/a;/b" tries /a, and /b is not tried even if /a cannot be
    // entered. Double quotes are the tokenizer's quote characters.
    tokenizer pieces(libPath.c_str(), ";", 1, "\"");
    std::string first;
    if (pieces.count < 1 || !pieces.getToken(0, first) || first.empty()) return false;
    return ::chdir(pathName(first).path.c_str()) == 0;
}

bool libraryUtilityDialog::chooseFile(std::string& path, int kind) {
    // A kind outside 0 to 2 is treated as 0, the symbol libraries.
    const fileKind& k = kFileKinds[kind >= 0 && kind < 3 ? kind : 0];
    pathName start(path);
    std::string folder, name, ext;
    // A trailing separator marks a folder without a file: "/work/" opens the dialog there with an
    // empty name, while a path without one is split into folder, name and extension.
    const bool onlyFolder = !path.empty() && pathName::isSeparator(path.back());
    if (onlyFolder) {
        folder = start.path;
    } else {
        start.directory(folder);
        start.fileName(name);
        start.extension(ext);
    }
    // "a|b|" becomes "a\0b\0\0".
    std::string filter = k.filter;
    for (char& c : filter)
        if (c == '|') c = '\0';
    filter.push_back('\0');
    char title[64] = "Open";
    LoadString(0, kOpenTitle, title, sizeof title);
    // Adding 1 skips the dot, since lpstrDefExt expects the extension without it: ".slb" gives
    // "slb".
    const std::string defExt = ext.empty() ? std::string(k.extension + 1) : ext;
    char file[1024] = {0};
    // At most 1023 characters are copied. copy adds no terminator, so the zeroed buffer supplies
    // it.
    name.copy(file, sizeof file - 1);
    // The structure holds bare pointers into filter, title, folder, defExt and file, so these must
    // stay alive and unchanged until GetOpenFileName returns. The chosen name comes back in file.
    OPENFILENAME ofn;
    ofn.hwndOwner = dialog_;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = defExt.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN;
    // A cancel returns before path is written, so the caller's value survives.
    if (!GetOpenFileName(&ofn)) return false;
    fileSpec chosen(file);
    int message = 0;
    path = chosen.isValidName(&message) ? pathName(file).path : std::string();
    return true;
}

void libraryUtilityDialog::onProcessFile() {
    if (automatic_) {
        // All names become full paths before the chdir below, which would otherwise change what
        // the relative ones mean. Started in /work, "a.slb" becomes /work/a.slb, while a name that
        // begins with a separator keeps its own folder.
        std::vector<std::string> full;
        for (const auto& f : files_)
            full.push_back(pathName(pathName::isSeparator(f.empty() ? 'x' : f[0]) ? f : startFolder_ + "/" + f).path);
        if (!full.empty()) {
            std::string dir;
            pathName(full.front()).directory(dir);
            // The folder of the first library becomes the current one for the whole run, also for
            // libraries that lie elsewhere.
            if (!dir.empty() && ::chdir(dir.c_str()) != 0) {
                // The folder is gone: each library reports what it cannot open.
            }
        }
        for (const auto& f : full) processLibrary(f);
        files_.clear();
        EndDialog(dialog_, IDOK);
        return;
    }
    std::string start = lastPath_;
    if (start.empty()) {
        enterLibraryDirectory();
        // The added "/" tells chooseFile that this is a folder and not a file to preselect. If
        // LIBPATH gave no folder, the current one is used.
        start = currentFolder() + "/";
    }
    std::string chosen = start;
    if (!chooseFile(chosen, ops_.lastKind)) return;
    char caption[512] = {0};
    GetWindowText(dialog_, caption, sizeof caption);
    std::string text = caption;
    // Cuts off the name added by an earlier run, so names do not pile up. In "Library
    // Expand/Compress - a" the dash is at position 24 and the space before it at 23, so the first
    // 23 characters remain.
    if (auto dash = text.find('-'); dash != std::string::npos && dash > 0 && text[dash - 1] == ' ')
        text.resize(dash - 1);
    std::string base;
    pathName(chosen).baseName(base);
    SetWindowText(dialog_, (text + " - " + base).c_str());
    processLibrary(chosen);
    // The next Open dialog starts from this file, whether or not the operation succeeded.
    lastPath_ = chosen;
}

// Expand and fix empty the message list first, whereas compress adds to what is there. The member
// choice is passed in opposite senses: compressLibrary is told whether to delete the members,
// fixIndex whether to keep them.
void libraryUtilityDialog::processLibrary(const std::string& libraryPath) {
    const std::string listPath = libraryOperations::listFileFor(libraryPath);
    int rc = 0;
    switch (mode) {
    case glyphkeepCommandLine::modeExpand:
        clearLines();
        rc = ops_.expandLibrary(libraryPath);
        break;
    case glyphkeepCommandLine::modeCompress: rc = ops_.compressLibrary(listPath, libraryPath, !keepMembers_); break;
    default:
        clearLines();
        rc = ops_.fixIndex(libraryPath, keepMembers_);
        break;
    }
    // The flag is only ever set, so one failed library marks the whole run even if later ones
    // succeed.
    if (rc != 0) failed_ = true;
}

int runGlyphkeep(const std::vector<std::string>& args) {
    glyphkeepCommandLine options;
    options.parse(args);
    if (!options.unknownFlags.empty()) {
        // A mistyped flag must not run something else on the libraries named with it.
        std::fputs(glyphkeepUsage(options.unknownFlags).c_str(), stderr);
        return 2;
    }
    const std::string settings = options.settingsFile.empty() ? utilitySettingsPath() : options.settingsFile;
    loadConfiguration(settings, "glyphkeep");
    registerGlyphkeepResources();
    // A damaged settings file (or a folder in its place) is named, on standard error and, when
    // someone works the dialog, in a box: the run goes on with the defaults and leaves the file.
    const std::string full = settings.empty() ? settings : pathName(settings).path;
    if (const std::string warning = settingsFileWarning(full); !warning.empty()) {
        std::fprintf(stderr, "glyphkeep: %s\n", warning.c_str());
        if (options.files.empty()) MessageBox(0, warning.c_str(), "glyphkeep", MB_OK | MB_ICONEXCLAMATION);
    }
    libraryUtilityDialog dialog(options);
    dialog.run();
    // The exit code comes from the failure flag alone; the dialog's own result, which tells how it
    // was closed, is ignored.
    return dialog.failed() ? 1 : 0;
}

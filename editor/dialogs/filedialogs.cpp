/*
 * Wraps the system's open and save file choosers in one class. The constructor and the setters
 * just store strings; run builds the chooser's structure from them, so they must be set before it.
 * A successful run replaces the stored file name, and a cancelled one leaves it.
 */
#include "editor/dialogs/filedialogs.h"

#include <cstdio>
#include <vector>

#include "platform/ui/commdlg.h"
#include "platform/ui/resources.h"

namespace {

std::string pairsOf(const char* filter) {
    // "Name|*.ext|Name|*.ext||" -> NUL-separated pairs with a final NUL.
    std::string out = filter ? filter : "";
    for (char& c : out)
        if (c == '|') c = '\0';
    // "A|*.a" becomes A, NUL, *.a and two NULs, the end mark the chooser needs. A null filter
    // gives two NULs alone.
    if (out.empty() || out.back() != '\0') out.push_back('\0');
    out.push_back('\0');
    return out;
}

std::string& sharedTitle() {
    // The title loaded by setTitleId lives for the rest of the run; the last loaded one stays.
    static std::string title;
    return title;
}

}  // namespace

// One leading dot of the default extension is dropped, ".lib" becoming "lib", since the chooser
// adds the dot itself.
XFileOpen::XFileOpen(const char* fileName, const char* defaultExtension, const char* filter, DWORD flags, HWND parent,
                     bool open)
    : open_(open),
      file_(fileName ? fileName : ""),
      defaultExtension_(defaultExtension ? defaultExtension + (defaultExtension[0] == '.' ? 1 : 0) : ""),
      filter_(pairsOf(filter)),
      flags_(flags),
      parent_(parent) {}

XFileOpen::~XFileOpen() = default;

void XFileOpen::setTitle(const char* text) { title_ = text ? text : ""; }

void XFileOpen::setTitleId(unsigned id) {
    const std::string* text = ui::findString(0, id);
    if (!text) return;
    sharedTitle() = *text;
    title_ = sharedTitle();
}

void XFileOpen::setInitialDir(const char* folder) { initialDir_ = folder ? folder : ""; }

int XFileOpen::run() {
    // The buffer carries the suggested name in and the chosen path out, hence its size; a longer
    // suggestion is cut.
    std::vector<char> buffer(4096, '\0');
    std::snprintf(buffer.data(), buffer.size(), "%s", file_.c_str());
    OPENFILENAME ofn;
    ofn.hwndOwner = parent_;
    // A size of 2 is the empty filter, which is passed as null.
    ofn.lpstrFilter = filter_.size() > 2 ? filter_.c_str() : nullptr;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
    ofn.lpstrInitialDir = initialDir_.empty() ? nullptr : initialDir_.c_str();
    ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
    ofn.Flags = flags_;
    const BOOL ok = open_ ? GetOpenFileName(&ofn) : GetSaveFileName(&ofn);
    if (!ok) return IDCANCEL;
    file_ = buffer.data();
    return IDOK;
}

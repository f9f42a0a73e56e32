/*
 * Turns typed text, the lines of a model library and configured values into paths, text ranges and
 * argument vectors for the wizard's pages. Nothing is kept between calls, so the functions can be
 * used in any order. Of those that reach outside their arguments, one makes a file, one starts a
 * process and one asks whether a folder exists. Starting the editor rests on the argument
 * splitter, whose empty result means there is nothing to start.
 */
#include "editor/symbols/wizards/modelpages.h"

#include <cctype>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/dialogs/modeltext.h"
#include "platform/base/process.h"
#include "platform/base/system.h"

namespace {

// The casts keep characters above 127 from reaching tolower as negative values, for which its
// behaviour is undefined.
bool startsNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() ||
            std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && startsNoCase(a, b.c_str());
}

}  // namespace

std::string libraryFieldPath(const std::string& text, const char* extension, std::size_t maxChars) {
    // The text is cut before the extension is looked at, so the result can be longer than
    // `maxChars` by the appended extension.
    std::string path = text.substr(0, maxChars);
    if (path.empty()) return path;
    std::size_t slash = path.find_last_of("/\\");
    std::size_t dot = path.rfind('.');
    std::string ext;
    // A dot before the last slash belongs to a folder: "lib.d/models" has no extension and becomes
    // "lib.d/models.lib".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = path.substr(dot + 1);
    if (!equalNoCase(ext, extension)) path += std::string(".") + extension;
    return path;
}

subcktTextRange subcktText(const std::vector<std::string>& fileLines, const std::string& name) {
    subcktTextRange r;
    const std::string head = ".subckt " + name;
    std::size_t at = 0;
    // The name whole: "AM" does not find the subcircuit AMP.
    auto isHeader = [&head](const std::string& line) {
        return startsNoCase(line, head.c_str()) &&
               (line.size() == head.size() || std::isspace(static_cast<unsigned char>(line[head.size()])));
    };
    while (at < fileLines.size() && !isHeader(fileLines[at])) ++at;
    if (at == fileLines.size()) return r;
    std::size_t start = 0;
    // Walks back from the header to the end of the preceding entry, so comment lines directly
    // above the ".subckt" line are shown with it. Without such a boundary `start` stays 0.
    for (std::size_t i = at; i-- > 0;) {
        if (startsNoCase(fileLines[i], "*$") || startsNoCase(fileLines[i], ".end")) {
            start = i + 1;
            while (start < at && fileLines[start].empty()) ++start;
            break;
        }
    }
    r.first = start;
    for (std::size_t i = start; i < fileLines.size() && r.lines.size() < 512; ++i) {
        r.lines.push_back(fileLines[i]);
        // The prefix ".end" covers ".ends" as well.
        if (i > at && startsNoCase(fileLines[i], ".end")) break;
    }
    return r;
}

std::vector<std::string> textEditorArguments(const std::string& command, int line, const std::string& file) {
    std::vector<std::string> argv;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            // A quote opens a word even with nothing inside, so "" yields an empty argument.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) argv.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) argv.push_back(word);
    if (argv.empty() || argv[0].empty()) return {};
    // These are added after the splitting, so blanks in the file's path can't break it into
    // several arguments.
    argv.push_back("/g" + std::to_string(line));
    argv.push_back(file);
    return argv;
}

int startTextEditor(const std::string& command, int line, const std::string& file) {
    plat::StartOptions options;
    options.arguments = textEditorArguments(command, line, file);
    if (options.arguments.empty()) return EINVAL;
    plat::Process editor;
    return editor.start(options);  // the editor goes on alone when `editor` is dropped
}

std::string makeWizardTempFile() {
    // mkstemp replaces the X's in place and creates the file. Only the name is kept, and removing
    // the file is left to the caller.
    std::string templ = plat::tempFolder() + "/symwiz-XXXXXX";
    int fd = ::mkstemp(templ.data());
    if (fd < 0) return {};
    ::close(fd);
    return templ;
}

std::vector<std::string> configureModelLibrary(const std::vector<std::string>& values, const std::string& modelLibPath,
                                               std::vector<std::string>* refused) {
    // Every entry the lines name goes back in its order, so an include or stimulus line stays in
    // its key and the library lines around it keep theirs.
    using namespace modeltext;
    std::vector<globalEntry> entries = readGlobalLines(values);
    bool listed = false;
    // The path is compared exactly, case included.
    for (const auto& e : entries) listed = listed || (e.kind == globalKind::library && e.file == modelLibPath);
    if (!listed) entries.push_back({globalKind::library, modelLibPath});
    return rewriteGlobalLines(values, entries, refused);
}

int checkSetupLibraryPath(const std::string& text, const char* defaultExtension, std::string* path) {
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return 3224;  // "No file name "
    std::string p = text.substr(b, text.find_last_not_of(" \t") + 1 - b);
    const std::size_t slash = p.find_last_of('/');
    const std::size_t dot = p.rfind('.');
    // Here the extension is passed with its dot, unlike in libraryFieldPath. A file name that has
    // some other extension keeps it.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) p += defaultExtension;
    *path = p;
    if (slash == std::string::npos) return 0;  // the current folder
    // For "/parts.slb" the part before the slash is empty, so the root folder is named outright.
    const std::string folder = slash == 0 ? "/" : p.substr(0, slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : 821;
}

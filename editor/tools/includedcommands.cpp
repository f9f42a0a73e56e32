// Commands in the files a simulator run reads (see includedcommands.h).
#include "editor/tools/includedcommands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(" \t\r\n") + 1 - b);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool startsNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A line as ngspice takes it: up to its first NUL byte (its reader keeps C strings), without the
// blanks it drops before the first word, and without the end of line.
std::string cardOf(const std::string& line) { return trimmed(line.substr(0, line.find('\0'))); }

// A comment: "*" not followed by "#" ("*#" lines are commands wherever they stand).
bool isComment(const std::string& card) { return card[0] == '*' && (card.size() < 2 || card[1] != '#'); }

// Where ngspice would take commands from a card: a control block opened by any card beginning
// ".control" (or ".exec"), a "*#" command line, and a backquote, which runs a command wherever the
// command reader meets it. The circuit's own control block is the editor's; the circuit gives
// commands only by a "*#" line or a first line that makes the whole file a command script.
bool givesCommands(const std::string& card, bool isCircuit, int number) {
    if (startsNoCase(card, "*#")) return true;
    if (isCircuit) return number == 1 && startsNoCase(card, "*ng_script");
    if (isComment(card)) return false;
    return startsNoCase(card, ".control") || startsNoCase(card, ".exec") || startsNoCase(card, "shell") ||
           card.find('`') != std::string::npos;
}

// The names a ".inc..." or ".lib..." card may give: ngspice takes the word after the keyword, in
// double quotes or up to a blank, once end-of-line comments (";", "$", "//") are cut. Every
// reading it might make is a candidate, so that no file ngspice opens is left unread.
std::vector<std::string> namesOn(const std::string& card) {
    std::vector<std::string> names;
    std::size_t at = card.find_first_of(" \t");
    if (at == std::string::npos || (at = card.find_first_not_of(" \t", at)) == std::string::npos) return names;
    std::string word;
    if (card[at] == '"') {
        const std::size_t close = card.find('"', at + 1);
        word = card.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
    } else {
        word = card.substr(at, card.find_first_of(" \t", at) - at);
    }
    auto add = [&names](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const std::string& whole : {word, card.substr(at)}) {
        add(whole);
        for (std::size_t cut = 0; cut < whole.size(); ++cut)
            if (whole[cut] == ';' || whole[cut] == '$' || whole.compare(cut, 2, "//") == 0 || whole[cut] == ' ' ||
                whole[cut] == '\t')
                add(trimmed(whole.substr(0, cut)));
        if (whole.size() >= 2 && (whole[0] == '\'' || whole[0] == '"'))
            add(whole.substr(
                1, whole.find(whole[0], 1) == std::string::npos ? std::string::npos : whole.find(whole[0], 1) - 1));
    }
    return names;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home ? std::string(home) : std::string();
}

// The things a name in `from` may lead to as ngspice looks for it (existing paths of any kind).
std::vector<std::string> locate(const std::string& name, const std::string& from, const std::string& runFolder) {
    std::vector<std::string> tried;
    if (name.rfind("~/", 0) == 0) {
        if (!homeFolder().empty()) tried.push_back(homeFolder() + name.substr(1));
    } else if (name[0] == '/') {
        tried.push_back(name);
    } else {
        tried.push_back(folderOf(from) + "/" + name);
        tried.push_back(runFolder + "/" + name);
    }
    std::vector<std::string> found;
    struct stat st {};
    for (const std::string& path : tried)
        if (::stat(path.c_str(), &st) == 0) found.push_back(path);
    return found;
}

struct scan {
    std::string runFolder;
    std::set<std::string> seen;
    std::vector<includedCommand> found;

    void report(const std::string& file, int line, const std::string& text) { found.push_back({file, line, text}); }

    void file(const std::string& path, bool isCircuit, int depth) {
        const std::string real = realPath(path);
        if (depth > 64 || !seen.insert(real).second) return;
        std::ifstream in(real, std::ios::binary);
        std::string line;
        bool reported = false;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string card = cardOf(line);
            if (card.empty()) continue;
            if (!reported && givesCommands(card, isCircuit, number)) {
                report(real, number, card);
                reported = true;
            }
            if (isComment(card) || !(startsNoCase(card, ".inc") || startsNoCase(card, ".lib"))) continue;
            for (const std::string& name : namesOn(card))
                for (const std::string& target : locate(name, real, runFolder)) {
                    struct stat st {};
                    if (::stat(target.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
                    if (S_ISREG(st.st_mode)) {
                        file(target, false, depth + 1);
                    } else if (!reported) {
                        // A pipe or a device gives what it will when ngspice reads it: what it
                        // holds cannot be looked at beforehand.
                        report(real, number, card);
                        reported = true;
                    }
                }
        }
    }

    // ngspice reads a ".spiceinit" in the folder it runs in (else the user's own in the home
    // folder) as commands, every line of it: one that came with a design gives the simulator
    // commands as soon as it holds a line that is not a comment.
    void startupFile() {
        const std::string path = runFolder + "/.spiceinit";
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
        if (!S_ISREG(st.st_mode)) {
            report(realPath(path), 1, ".spiceinit");
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string card = cardOf(line);
            if (card.empty() || isComment(card)) continue;
            report(realPath(path), number, card);
            return;
        }
    }
};

// What a file was when the user let it run: inode, size and modification time.
struct fileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const fileState& o) const {
        return device == o.device && inode == o.inode && size == o.size && seconds == o.seconds &&
               nanoseconds == o.nanoseconds;
    }
};

bool stateOf(const std::string& path, fileState* out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    *out = {st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec)};
    return true;
}

std::mutex allowedLock;
std::map<std::string, fileState>& allowedFiles() {
    static std::map<std::string, fileState> files;
    return files;
}

}  // namespace

std::vector<includedCommand> commandsInIncludedFiles(const std::string& circuit, const std::string& runFolder) {
    scan s;
    s.runFolder = runFolder.empty() ? folderOf(circuit) : runFolder;
    s.file(circuit, true, 0);
    s.startupFile();
    return s.found;
}

std::string includedCommandQuestion(const includedCommand& found) {
    return "The simulator would run commands from " + found.file + ", line " + std::to_string(found.line) + ": \"" +
           found.text +
           "\".\nCommands there run when the circuit is read, and \"shell\" starts any program: a file received "
           "from elsewhere can do harm this way.\nSimulate with this file's commands?";
}

bool includedCommandAllowed(const includedCommand& found) {
    fileState now;
    if (!stateOf(found.file, &now)) return false;
    std::lock_guard<std::mutex> hold(allowedLock);
    const auto it = allowedFiles().find(found.file);
    return it != allowedFiles().end() && it->second == now;
}

void allowIncludedCommand(const includedCommand& found) {
    fileState now;
    if (!stateOf(found.file, &now)) return;
    std::lock_guard<std::mutex> hold(allowedLock);
    allowedFiles()[found.file] = now;
}

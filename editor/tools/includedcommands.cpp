// Commands in the files a simulator run reads (see includedcommands.h).
#include "editor/tools/includedcommands.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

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

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The first word of a line and the file name after it (in double or single quotes, or up to the
// next blank).
struct lineWords {
    std::string keyword;
    std::string name;
    int count = 0;  // words after the keyword
};

lineWords wordsOf(const std::string& line) {
    lineWords w;
    std::size_t at = line.find_first_of(" \t");
    w.keyword = lower(line.substr(0, at));
    while (at != std::string::npos && at < line.size()) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) break;
        std::string word;
        if (line[at] == '"' || line[at] == '\'') {
            const std::size_t close = line.find(line[at], at + 1);
            word = line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? std::string::npos : close + 1;
        } else {
            const std::size_t end = line.find_first_of(" \t", at);
            word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end;
        }
        if (w.count++ == 0) w.name = word;
    }
    return w;
}

// The file a name in `from` leads to as ngspice looks for it; "" when there is none.
std::string locate(const std::string& name, const std::string& from, const std::string& runFolder) {
    if (name.empty()) return std::string();
    if (name.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        return home && isRegularFile(home + name.substr(1)) ? home + name.substr(1) : std::string();
    }
    if (name[0] == '/') return isRegularFile(name) ? name : std::string();
    for (const std::string& folder : {folderOf(from), runFolder})
        if (isRegularFile(folder + "/" + name)) return folder + "/" + name;
    return std::string();
}

struct scan {
    std::string runFolder;
    std::set<std::string> seen;
    std::vector<includedCommand> found;

    void file(const std::string& path, bool isCircuit, int depth) {
        const std::string real = realPath(path);
        if (depth > 64 || !seen.insert(real).second) return;
        std::ifstream in(real, std::ios::binary);
        std::string line;
        bool reported = false;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string text = trimmed(line);
            if (text.empty() || text[0] == '*') continue;
            const lineWords w = wordsOf(text);
            // A control block (".exec" runs before the circuit is read) and the command that
            // starts programs; the circuit's own block is the editor's.
            const bool commands = w.keyword == ".control" || w.keyword == ".exec" || w.keyword == "shell";
            if (commands && !isCircuit && !reported) {
                found.push_back({real, number, text});
                reported = true;
            }
            // ".lib name" alone inside a library opens a section, unless the name is a file.
            const bool includes = w.keyword == ".include" || w.keyword == ".inc" || w.keyword == ".lib";
            if (!includes || w.count == 0) continue;
            const std::string target = locate(w.name, real, runFolder);
            if (!target.empty()) file(target, false, depth + 1);
        }
    }

    // ngspice reads a ".spiceinit" in the folder it runs in as commands: setting options there is
    // what such a file is for; anything else is a command.
    void startupFile() {
        const std::string path = runFolder + "/.spiceinit";
        if (!isRegularFile(path)) return;
        std::ifstream in(path, std::ios::binary);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string text = trimmed(line);
            if (text.empty() || text[0] == '*' || text[0] == '#') continue;
            const std::string keyword = wordsOf(text).keyword;
            if (keyword == "set" || keyword == "unset" || keyword == "option" || keyword == "echo") continue;
            found.push_back({realPath(path), number, text});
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

#include "runtime/shellutil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/registry.h"
#include "runtime/tokenizer.h"

namespace {

// Starts argv[0] (looked up along PATH) as a grandchild in its own session, so that it outlives
// nothing of ours and leaves no zombie behind. The grandchild reports a failed exec through a
// close-on-exec pipe: end of file on the pipe means the program started.
int startDetached(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty()) return 1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return 1;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return 1;
    }
    if (child == 0) {
        close(fds[0]);
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv.data());
            int err = errno;
            (void)!write(fds[1], &err, sizeof err);
            _exit(127);
        }
        if (grandchild < 0) {
            int err = errno;
            (void)!write(fds[1], &err, sizeof err);
        }
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int err = 0;
    ssize_t n;
    do {
        n = read(fds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    close(fds[0]);
    return n == 0 ? 0 : 1;
}

documentLauncher& launcherSlot() {
    static documentLauncher launcher;
    return launcher;
}

documentWarningBox& warningBoxSlot() {
    static documentWarningBox box;
    return box;
}

}  // namespace

void quotePath(std::string& out, const std::string& in) {
    if (!in.empty() && in[0] == '"') {
        out = in;
    } else {
        out = "\"" + in + "\"";
    }
}

void splitCommandLine(const std::string& commandLine, std::string* program, std::string* arguments) {
    std::string prog;
    std::string args;
    tokenizer tokens(commandLine.c_str(), " \t\n", 1, "\"");
    if (tokens.count > 0) tokens.getToken(0, prog);
    if (tokens.count > 1) {
        // From the delimiter that separates the second token, so the text starts with it.
        int start = tokens.tokenStart(1);
        if (start > 0) args = commandLine.substr(static_cast<size_t>(start - 1));
    }
    if (!prog.empty()) prog = "\"" + prog + "\"";
    if (program) *program = prog;
    if (arguments) *arguments = args;
}

int extensionShownInTitles(const char* extension) {
    // A file's title on this desktop is its whole name, so every extension shows.
    (void)extension;
    return 1;
}

documentLauncher setDocumentLauncher(documentLauncher launcher) {
    documentLauncher old = launcherSlot();
    launcherSlot() = std::move(launcher);
    return old;
}

int openDocument(const char* path) {
    if (!path || !*path) return 1;
    std::string target(path);
    for (char& c : target) {
        if (c == '\\') c = '/';
    }
    // A name beginning with "-" would read as an option of the program that opens it.
    if (target[0] == '-') target = "./" + target;
    const documentLauncher& launcher = launcherSlot();
    auto launch = [&launcher](const std::vector<std::string>& argv) {
        return launcher ? launcher(argv) : startDetached(argv);
    };
    if (launch({"xdg-open", target}) == 0) return 0;

    // Otherwise the program registered for web pages, given the path as one argument. Its
    // command is split as a command line (double quotes group), up to its "%1".
    std::string command;
    if (plat::regGetString(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "", command) != ERROR_SUCCESS) {
        return 1;
    }
    if (command.size() > 1023) command.resize(1023);
    std::string::size_type placeholder = command.find("%1");
    if (placeholder != std::string::npos) command.resize(placeholder);
    std::vector<std::string> argv;
    tokenizer tokens(command.c_str(), " \t\n", 1, "\"");
    for (int i = 0; i < tokens.count; ++i) {
        std::string word = tokens.getToken(i);
        if (!word.empty()) argv.push_back(word);
    }
    if (argv.empty()) return 1;
    argv.push_back(target);
    return launch(argv) == 0 ? 0 : 1;
}

documentWarningBox setDocumentWarningBox(documentWarningBox box) {
    documentWarningBox old = warningBoxSlot();
    warningBoxSlot() = std::move(box);
    return old;
}

int openDocumentOrWarn(const char* path, unsigned stringId) {
    if (openDocument(path) == 0) return 0;
    const documentWarningBox& box = warningBoxSlot();
    return box ? box(stringId, openDocumentWarningStyle) : 1;
}

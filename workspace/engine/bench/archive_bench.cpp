// Archives and restores a 200 MB workspace through the engine (the copy into a private folder,
// then the archive writer; the reader, then the copy into the target workspace), and packs and
// unpacks the same folder with `tar -cz` / `tar -xz` in the same run. Also times the archive
// writer and reader alone on the folder. The workspace is made in a private temporary folder and
// removed at the end.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "workspace/engine/archive.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;

namespace {

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 200 files of 1 MB: schematic-like text with numbers that vary, and a tenth of noisy binary.
void makeWorkspace(const std::string& dir) {
    fs::create_directories(dir + "/sub");
    std::mt19937 rng(42);
    for (int i = 0; i < 200; ++i) {
        std::string body;
        body.reserve(1u << 20);
        if (i % 10 == 9) {
            while (body.size() < (1u << 20)) body += static_cast<char>(rng() & 0x3f);
        } else {
            body = "*version 16.6 0\n";
            while (body.size() < (1u << 20))
                body += "W " + std::to_string(rng() % 4000) + " " + std::to_string(rng() % 3000) + " " +
                        std::to_string(rng() % 4000) + " " + std::to_string(rng() % 3000) + " N" +
                        std::to_string(rng() % 500) + "\n";
        }
        body.resize(1u << 20);
        const std::string path =
            dir + (i % 2 ? "/sub/part" : "/design") + std::to_string(i) + (i % 10 == 9 ? ".dat" : ".sch");
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(body.data(), 1, body.size(), f);
            std::fclose(f);
        }
    }
}

int run(const std::vector<std::string>& args, const std::string& folder) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::uint64_t treeBytes(const std::string& dir) {
    std::uint64_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) n += e.file_size();
    return n;
}

}  // namespace

int main() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/archive-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const std::string root = pattern;
    const std::string ws = root + "/ws";
    makeWorkspace(ws);
    const double mb = treeBytes(ws) / 1048576.0;

    // The engine's operations. Files below sub/ are no workspace items of their own until a
    // design names them, so the whole tree is selected through the items of its files.
    DME_Status status;
    std::unique_ptr<workspace> source(OpenWorkspace(status, ws.c_str()));
    auto* dw = dynamic_cast<DesignWorkspace*>(source.get());
    for (const auto& e : fs::directory_iterator(ws + "/sub")) dw->addItem(e.path().c_str(), nullptr);
    source->selectAll();
    copyOptions options{DME_localizeEnum::IncludeLocal};
    dummyCallback quiet;
    auto t = std::chrono::steady_clock::now();
    source->archiveSelected(&quiet, (root + "/ws.arc").c_str(), &options);
    const double archiveOp = seconds(t);
    std::unique_ptr<workspace> target(CreateWorkspace(status, (root + "/restored").c_str()));
    t = std::chrono::steady_clock::now();
    target->restoreArchive(&quiet, (root + "/ws.arc").c_str(), &options);
    const double restoreOp = seconds(t);
    const bool same = treeBytes(root + "/restored") == treeBytes(ws);

    // The archive writer and reader alone.
    archiveFile a;
    t = std::chrono::steady_clock::now();
    const int w = createArchive(a, ws.c_str(), (root + "/plain.arc").c_str());
    const double writer = seconds(t);
    fs::create_directories(root + "/plain");
    t = std::chrono::steady_clock::now();
    const int r = extractArchive(a, (root + "/plain.arc").c_str(), (root + "/plain").c_str());
    const double reader = seconds(t);

    // tar with gzip on the same folder.
    t = std::chrono::steady_clock::now();
    const int tc = run({"tar", "-czf", root + "/ws.tgz", "ws"}, root);
    const double tarPack = seconds(t);
    fs::create_directories(root + "/untar");
    t = std::chrono::steady_clock::now();
    const int tx = run({"tar", "-xzf", root + "/ws.tgz", "-C", root + "/untar"}, root);
    const double tarUnpack = seconds(t);

    std::printf("workspace: %.0f MB in 200 files\n", mb);
    std::printf("archive operation (copy + write): %6.2f s  archive %6.1f MB\n", archiveOp,
                fs::file_size(root + "/ws.arc") / 1048576.0);
    std::printf("restore operation (read + copy):  %6.2f s  restored whole: %s\n", restoreOp, same ? "yes" : "NO");
    std::printf("archive writer alone:             %6.2f s  (result %d)\n", writer, w);
    std::printf("archive reader alone:             %6.2f s  (result %d)\n", reader, r);
    std::printf("tar -cz:                          %6.2f s  archive %6.1f MB (exit %d)\n", tarPack,
                fs::file_size(root + "/ws.tgz") / 1048576.0, tc);
    std::printf("tar -xz:                          %6.2f s  (exit %d)\n", tarUnpack, tx);
    std::printf("ratios: writer / tar -cz %.2f, reader / tar -xz %.2f\n", writer / tarPack, reader / tarUnpack);

    source.reset();
    target.reset();
    std::error_code ec;
    fs::remove_all(root, ec);  // the folder this run made
    return same && w == 0 && r == 0 ? 0 : 1;
}

// The analysis setups of a design for its netlist's commands. A file of its own: the netlister's
// headers and the file layer's both name a message "cannot open file".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/designview/designnetlist.h"
#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/ngspicedeck.h"
#include "editor/tools/tessary.h"

namespace {

// A private scratch file in the temporary folder, removed when it goes.
struct scratchFile {
    // Stays empty when the file could not be created; every user of this struct tests that before
    // opening anything and returns msgTempFile.
    std::string path;
    scratchFile() {
        const char* dir = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset, so the file then goes to "/tmp". mkstemp replaces the
        // six X characters inside this string, which is why it must be writable and why it holds
        // the real name afterwards.
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/draftwell-setups-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            path = pattern;
        }
    }
    ~scratchFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

// A file that cannot be opened gives an empty string, the same result as an empty file, so callers
// cannot tell the two apart.
std::string readWhole(const std::string& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

// The lines of a text (a carriage return before a line end dropped).
std::vector<std::string> linesOf(const std::string& text) {
    // "a\r\n\nb" gives "a", "" and "b": blank lines inside the text are kept, while a line end at
    // the very end adds no extra empty line.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(at, end - at);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
        // When the last line has no line end, end equals the text's size, so this steps past it
        // and the loop stops.
        at = end + 1;
    }
    return lines;
}

}  // namespace

// Works on the root design whichever design of the hierarchy is passed. The kept lines go through
// a scratch file because the section reader takes a zfile. With no lines kept, the set is left as
// the caller gave it and 0 is returned.
int readDesignSetups(schematic& design, analysisSetupSet& set) {
    schematic& root = *design.root();
    if (root.analysisLines.empty()) return 0;
    const analysisReportContext context{nullptr, root.filePath()};
    scratchFile section;
    if (section.path.empty()) return msgTempFile;
    {
        zfile f(pathName(section.path), "w");
        // The kept lines begin with the section's own "@analysis" line, which the reader is
        // handed as the line in hand.
        for (std::size_t i = 0; i < root.analysisLines.size(); ++i)
            if (i > 0 || root.analysisLines[0].rfind("@analysis", 0) != 0)
                f.printf("%s\n", root.analysisLines[i].c_str());
        // Must come before the second zfile opens the same path, so that the reader finds the
        // complete section.
        f.close();
    }
    zfile f(pathName(section.path), "r");
    std::string line = "@analysis";
    int status = 0;
    set.readSection(f, line, status, context);
    return 0;
}

// The reverse of readDesignSetups. The root's lines are replaced only after the whole section was
// written, so a failure returns with the old lines still in place.
int storeDesignSetups(schematic& design, analysisSetupSet& set) {
    schematic& root = *design.root();
    scratchFile section;
    if (section.path.empty()) return msgTempFile;
    {
        zfile f(pathName(section.path), "w");
        if (const int rc = set.writeSection(f)) return rc;
        f.close();
    }
    const std::vector<std::string> lines = linesOf(readWhole(section.path));
    root.analysisLines = lines;
    return 0;
}

// Settings keep the caller's values when the root has no such section, so a fresh tessarySettings
// comes back with its defaults and 0.
int readDesignTessary(schematic& design, tessarySettings& settings) {
    schematic& root = *design.root();
    if (root.tessaryLines.empty()) return 0;
    scratchFile section;
    if (section.path.empty()) return msgTempFile;
    {
        zfile f(pathName(section.path), "w");
        for (const std::string& l : root.tessaryLines) f.printf("%s\n", l.c_str());
        f.close();
    }
    zfile f(pathName(section.path), "r");
    char first[256] = {};
    // Unlike the setups, the section's first line is taken from the file itself and handed over
    // without its line end; a null result becomes an empty line.
    std::string line = f.readLine(first, sizeof first) ? first : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    int status = 0;
    settings.read(f, line, status);
    return 0;
}

int storeDesignTessary(schematic& design, tessarySettings& settings) {
    schematic& root = *design.root();
    scratchFile section;
    if (section.path.empty()) return msgTempFile;
    {
        zfile f(pathName(section.path), "w");
        if (const int rc = settings.write(f)) return rc;
        f.close();
    }
    const std::vector<std::string> lines = linesOf(readWhole(section.path));
    if (lines.empty()) return 0;  // nothing differs from the defaults: the section stays as it was
    root.tessaryLines = lines;
    // Set together with the lines, and only when there are some.
    root.hasTessary = 1;
    return 0;
}

// Builds the simulator commands as text in `out`. Failing to read the setups or to make the
// scratch file leaves `out` untouched; an error from the command writer does not, since whatever
// was written is still read back and the error is returned beside it.
int designAnalysisCommands(schematic& design, aliasClient& aliases, std::string& out, bool forNgspice) {
    schematic& root = *design.root();
    analysisSetupSet setups;
    const analysisReportContext context{nullptr, root.filePath()};
    if (const int rc = readDesignSetups(root, setups)) return rc;
    scratchFile commands;
    if (commands.path.empty()) return msgTempFile;
    int rc = 0;
    {
        zfile f(pathName(commands.path), "w");
        if (forNgspice) {
            // For a root at "/work/amp.sch" this is "/work"; a path without a folder gives an
            // empty string.
            const std::string folder = std::filesystem::path(root.filePath()).parent_path().string();
            rc = writeNgspiceCommands(setups, f, &aliases, context, folder);
        } else {
            rc = setups.writeCommands(f, &aliases, context);
        }
        // Closed on failure too, before the text is read back below.
        f.close();
    }
    out = readWhole(commands.path);
    return rc;
}

// The diagnostic trace (see trace.h).
#include "editor/foundation/gui/trace.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/mgr3buttons.h"
#include "editor/foundation/timestamp.h"

diagTrace theTrace;

namespace {

constexpr int kReportSize = 4096;
// The answers are button ids counted up from firstButton, so these two must follow the order of
// the labels passed to mgr3Buttons in debugTrace.
constexpr int kAnswerNo = mgr3Buttons::firstButton + 1;
constexpr int kAnswerYesToAll = mgr3Buttons::firstButton + 2;

void standardDebugOutput(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// Never null, because setDebugOutput replaces null with the standard function; debugTrace
// therefore calls it unchecked.
debugOutputFn debugOutput = standardDebugOutput;

// Appends the time line and the report to the log file; false when it cannot be opened, written
// or closed.
bool appendToLog(const char* report) {
    std::FILE* log = std::fopen(cfg_CIVLog2FileName.value, "a");
    if (!log) return false;
    const std::tm calendar = timeStamp().calendar();
    // asctime ends its text with a line feed, so the time stands on its own line above the report.
    bool ok = std::fputs(std::asctime(&calendar), log) >= 0;
    ok = ok && std::fputs(report, log) >= 0;
    ok = ok && std::fflush(log) == 0;
    // The file is closed even after a failed write, and a failing close also counts, since
    // buffered data may only fail at that point.
    if (std::fclose(log) != 0) ok = false;
    return ok;
}

}  // namespace

debugOutputFn setDebugOutput(debugOutputFn fn) {
    const debugOutputFn previous = debugOutput;
    debugOutput = fn ? fn : standardDebugOutput;
    return previous;
}

int debuggerAttached() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    int attached = 0;
    while (std::fgets(line, sizeof line, status)) {
        // The label is 10 characters long and atoi skips the blank after it; a tracer id of 0
        // means that nobody is tracing.
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            attached = std::atoi(line + 10) != 0 ? 1 : 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

int diagTrace::debugTrace(int level, const char* format, ...) {
    if (!cfg_CIVTraceEachErr.value && !cfg_CIVAssertOnEachErr.value && !cfg_CIVLog2File.value) return 0;
    if (level > cfg_CIVLevel.value) return 0;

    char report[kReportSize];
    int n = std::snprintf(report, sizeof report, "%d - ", level);
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(report + n, sizeof report - static_cast<std::size_t>(n), format, args);
        va_end(args);
    }
    // Measured again because vsnprintf returns the untruncated length, which could point past the
    // buffer.
    n = static_cast<int>(std::strlen(report));
    // Level 2 with "bad" gives "2 - bad" and n becomes 8 with the line feed. A report already
    // filling all 4095 characters stays without one.
    if (n + 1 < kReportSize) {
        report[n++] = '\n';
        report[n] = '\0';
    }

    if (cfg_CIVTraceEachErr.value) debugOutput(report);
    if (cfg_CIVLog2File.value && !appendToLog(report)) return 0;
    if (cfg_CIVAssertOnEachErr.value) {
        static const char question[] = " -  Continue? ";
        // sizeof counts the terminator, so the suffix of 14 characters is added up to n = 4081; a
        // longer report is still asked about, just without it.
        if (n + static_cast<int>(sizeof question) <= kReportSize) std::strcat(report, question);
        mgr3Buttons ask("Assertion", report, 1, "Yes", "No", "Yes to All");
        const int answer = ask.runModalHwnd(0);
        if (answer == kAnswerNo) {
            // Breaking without a debugger would end the program: only a debugger gets the break.
            if (debuggerAttached()) std::raise(SIGTRAP);
        } else if (answer == kAnswerYesToAll) {
            // Switches off only the question; later reports still reach the other outputs that are
            // on.
            cfg_CIVAssertOnEachErr.setValue(0);
        }
    }
    return 1;
}

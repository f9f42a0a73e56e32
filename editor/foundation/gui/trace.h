// The editor's diagnostic trace: the checks the editor makes of its own data report through one
// levelled trace, steered by configuration items of the store's own section (cfgcatalogue.h):
//   "CIVLevel"            highest level traced (default 0)
//   "CIVTraceEachErr"     each report to the debugger's output (default on)
//   "CIVLog2File"         each report appended to the log file (default off)
//   "CIVLog2FileName"     the log file (default "trace.dbg")
//   "CIVAssertOnEachErr"  ask at each report whether to go on (default off)
// By default nothing is traced, since every report has a level of at least 1.
#pragma once

class diagTrace {
public:
    // 1 when the report was handled; 0 when it was ignored (no output switched on, or the level is
    // above "CIVLevel") or the log file could not be opened, written or closed (no question then).
    // The report is "<level> - <message>" and a line end, at most 4095 characters. The outputs
    // come in the order debugger, log file (after a line with the local time), question.
    int debugTrace(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

// The program's trace object; it holds no state.
extern diagTrace theTrace;

// Where the debugger's output goes (the standard error stream unless replaced); returns the
// previous receiver. Null puts the standard one back.
using debugOutputFn = void (*)(const char* text);
debugOutputFn setDebugOutput(debugOutputFn fn);

// 1 while a debugger traces the process.
int debuggerAttached();

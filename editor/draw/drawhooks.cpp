/*
 * Packs each report into one drawReport and hands it, during the call, to the single receiver kept
 * in reporter.
 */
#include "editor/draw/drawhooks.h"

namespace {
drawReportFn reporter = nullptr;

void send(const drawReport& r) {
    if (reporter) reporter(r);
}
}  // namespace

drawReportFn setDrawReporter(drawReportFn fn) {
    drawReportFn previous = reporter;
    reporter = fn;
    return previous;
}

void drawMessage(unsigned number, const char* extra) {
    send({drawReport::stringMessage, number, nullptr, extra, nullptr});
}

void drawTextBox(const char* text) { send({drawReport::textBox, 0, nullptr, text, nullptr}); }

void drawCatalogueMessage(const char* module, unsigned number, const char* p1, const char* p2) {
    send({drawReport::catalogueMessage, number, module, p1, p2});
}

// A negative level reaches the receiver as a large unsigned number; casting back to int restores
// it.
void drawTrace(int level, const char* text) { send({drawReport::trace, unsigned(level), nullptr, text, nullptr}); }

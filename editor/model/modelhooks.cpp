/*
 * Keeps the program-wide slots through which the page model reaches traces, messages and dialogs,
 * and the list of watchers told when an item goes. Each setter returns the receiver it replaces,
 * so a caller can put it back later. The slots are plain pointers without a lock, while the
 * watcher list is changed and walked under a mutex.
 */
#include "editor/model/modelhooks.h"

#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <mutex>
#include <vector>

namespace {
checkTraceFn traceReceiver = nullptr;
messageReportFn messageReceiver = nullptr;
attributeDialogs* dialogsReceiver = nullptr;
}  // namespace

checkTraceFn setCheckTrace(checkTraceFn fn) {
    checkTraceFn previous = traceReceiver;
    traceReceiver = fn;
    return previous;
}

void checkTrace(int level, const char* format, ...) {
    if (!traceReceiver) return;
    // A longer text is cut to fit the buffer, terminator included.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    traceReceiver(level, text);
}

messageReportFn setMessageReporter(messageReportFn fn) {
    messageReportFn previous = messageReceiver;
    messageReceiver = fn;
    return previous;
}

void reportMessage(unsigned message, const char* extra) {
    // The receiver gets an empty string in place of null.
    if (messageReceiver) messageReceiver(message, extra ? extra : "");
}

attributeDialogs* setAttributeDialogs(attributeDialogs* dialogs) {
    attributeDialogs* previous = dialogsReceiver;
    dialogsReceiver = dialogs;
    return previous;
}

attributeDialogs* currentAttributeDialogs() { return dialogsReceiver; }

namespace {
refdesDialogHook* refdesDialogNow = nullptr;
optimizerDialogHook* optimizerDialogNow = nullptr;
subschematicHook* subschematicNow = nullptr;
}  // namespace

refdesDialogHook* setRefdesDialog(refdesDialogHook* dialog) { return swapHook(refdesDialogNow, dialog); }
refdesDialogHook* currentRefdesDialog() { return refdesDialogNow; }

optimizerDialogHook* setOptimizerDialog(optimizerDialogHook* dialog) { return swapHook(optimizerDialogNow, dialog); }
optimizerDialogHook* currentOptimizerDialog() { return optimizerDialogNow; }

subschematicHook* setSubschematicHook(subschematicHook* hook) { return swapHook(subschematicNow, hook); }
subschematicHook* currentSubschematicHook() { return subschematicNow; }

namespace {
viewChoiceDialogHook* viewChoiceNow = nullptr;
}  // namespace
viewChoiceDialogHook* setViewChoiceDialog(viewChoiceDialogHook* dialog) { return swapHook(viewChoiceNow, dialog); }
viewChoiceDialogHook* currentViewChoiceDialog() { return viewChoiceNow; }

namespace {
std::mutex watchersLock;
// Built on first call, so registration does not depend on the order of static initialisation.
std::vector<itemWatcher*>& watchers() {
    static std::vector<itemWatcher*> all;
    return all;
}
}  // namespace

// Mirrors the list size, so announceItemGone can skip the lock while nobody watches.
std::atomic<int> itemWatcherCount{0};

// The watcher must be non-null and stay alive until unwatchItems takes it out.
void watchItems(itemWatcher* watcher) {
    std::lock_guard<std::mutex> hold(watchersLock);
    watchers().push_back(watcher);
    itemWatcherCount = static_cast<int>(watchers().size());
}

void unwatchItems(itemWatcher* watcher) {
    std::lock_guard<std::mutex> hold(watchersLock);
    std::erase(watchers(), watcher);
    itemWatcherCount = static_cast<int>(watchers().size());
}

// The mutex is held during the calls and is not recursive, so itemGone must not add or remove
// watchers or delete another item.
void tellWatchersItemGone(schitem* item) {
    std::lock_guard<std::mutex> hold(watchersLock);
    for (itemWatcher* w : watchers()) w->itemGone(item);
}

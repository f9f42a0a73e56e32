// The text commands the editor sends through its tool link, and the cross-selection it receives
// from the layout tool. Commands are one-way records; several kinds are collected in the link's
// batch and sent in records of fewer than recordTextLimit characters.
#include "editor/tools/toollink.h"

#include "editor/tools/toolsmessages.h"
#include "runtime/tokenizer.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Turns editor actions into command texts for the waveform viewer, stimulus editor, model editor
// and other tools, and posts them to the program id found for a tool's bit. Trace, stimulus and
// layout commands share the one batch_, so one kind has to be flushed before another is begun.
// Traces and stimulus edits go out at once when no batch is open, and otherwise collect until
// their flush or until the record would grow too long. openInViewer also decides multiFile_, which
// makes later trace names carry their data file. In the other direction, selectFromLayout splits a
// selection text from the layout tool and applies it item by item through the host.
std::string text(const char* s) { return s ? s : ""; }

bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The file with the extension of `like` in place of its own.
std::string withExtensionOf(const std::string& file, const std::string& like) {
    // Gives the position of the extension's dot, or the length of the name when it has none. A dot
    // before the last slash belongs to a folder: "run.1/amp" has no extension.
    auto ext = [](const std::string& f) {
        const std::size_t dot = f.rfind('.');
        const std::size_t slash = f.find_last_of("/\\");
        return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? f.size() : dot;
    };
    // "d/amp.sch" with the extension of "x.dat" gives "d/amp.dat". An empty `like` just strips the
    // extension, which openInViewer uses.
    return file.substr(0, ext(file)) + like.substr(ext(like));
}

}  // namespace

// With several files loaded, V(1) from a.dat in red becomes V(1)@"a.dat";;red; with one file it is
// V(1);;red. A null or empty file or colour adds nothing.
std::string toolLink::traceName(const char* expression, const char* file, const char* colour, bool multiFile) {
    std::string name = text(expression);
    if (multiFile && file && *file) name += "@\"" + std::string(file) + "\"";
    if (colour && *colour) name += ";;" + std::string(colour);
    return name;
}

// Splits at the first ";;", so "V(1);;red" gives "V(1)" and "red". Without a separator the whole
// text is the expression and the colour is empty. A file part stays with the expression.
void toolLink::splitTraceName(const char* traceText, std::string& expression, std::string& colour) {
    const std::string t = text(traceText);
    const std::size_t sep = t.find(";;");
    expression = t.substr(0, sep);
    colour = sep == std::string::npos ? std::string() : t.substr(sep + 2);
}

long toolLink::post(int bit, WORD code, const std::string& message) { return postTo(linkFor(bit), code, message); }

// Text still waiting in an open batch is dropped, so callers flush first.
void toolLink::openBatch() {
    if (!batch_) batch_ = std::make_unique<std::string>();
    batch_->clear();
}

// From here on addTrace, deleteTrace and sendStimulusEdit collect their commands; the caller must
// end with the flush of the same kind.
void toolLink::beginBatch() { openBatch(); }

// ---- Waveform viewer ----------------------------------------------------------------------------

long toolLink::sendFileOpen(const char* file, int bit) {
    const DWORD id = linkFor(bit);
    return id ? postTo(id, IPC_COMMAND, "File Open\n" + text(file) + "\nOK") : 1;
}

// The return value is that of the first post, or 0 without a viewer; posts for checkpoint data do
// not change it.
long toolLink::openInViewer(const char* dataFile, bool allSections) {
    const DWORD viewer = linkFor(bitViewer);
    if (!viewer) return 0;
    // Values other than 1 and 2 count as 3. Option 1 sends Open_Append and then Append for
    // checkpoint data, 2 sends Open and then Append, and 3 sends Open for each file.
    const int plot =
        settings_.viewerPlotOption == 1 || settings_.viewerPlotOption == 2 ? settings_.viewerPlotOption : 3;
    const std::string sections = allSections ? "\nAll Sections\nOK" : "";
    const std::string sent = text(dataFile);
    long result = postTo(viewer, IPC_COMMAND,
                         std::string("File ") + (plot == 1 ? "Open_Append" : "Open") + "\n" + sent + "\nOK" + sections);
    // Reset on each open, before the early return, so trace names carry a file again only after
    // the loop below has appended one.
    multiFile_ = false;
    if (result == 0 || settings_.viewerAutoLoad == 0) return result;

    // The data of the design's checkpoints: designs named after the data file, or lying in its
    // folder of checkpoints.
    std::string base = withExtensionOf(sent, "");
    // Searching from 1 keeps mark - 1 from falling below zero. That step also drops the separator:
    // "d/amp/chkpoint.1/tran" has its mark at 6 and becomes "d/amp", so the design is "d/amp.sch"
    // and the folder "d/amp/".
    const std::size_t mark = base.find("chkpoint.", 1);
    if (mark != std::string::npos) base = base.substr(0, mark - 1);
    const std::string prefix = base + "/";
    const std::string baseDesign = base + ".sch";
    for (const std::string& design : host_.openDesignFiles()) {
        if (!sameText(design, baseDesign) && design.find(prefix) == std::string::npos) continue;
        // The design's data is expected beside it under the same name: when a .dat file was sent,
        // "d/amp/chkpoint.2/tran.sch" leads to "d/amp/chkpoint.2/tran.dat".
        const std::string data = withExtensionOf(design, sent);
        // Leaves out the file just sent and files the viewer already holds, which would otherwise
        // be loaded twice.
        if (sameText(data, sent) || port_.fileHolder(data) == viewer) continue;
        const long r = postTo(viewer, IPC_COMMAND,
                              std::string("File ") + (plot == 3 ? "Open" : "Append") + "\n" + data + "\nOK" + sections);
        if (r == 0) break;
        if (plot != 3) multiFile_ = true;
    }
    return result;
}

long toolLink::closeInViewer(const char* file) {
    return post(bitViewer, IPC_COMMAND, "File Close\n" + text(file) + "\nOK");
}

long toolLink::selectViewerWindow(const char* file) {
    // addTrace hands its file on unchecked, so a trace without a file sends no window command.
    if (!file) return 0;
    return post(bitViewer, IPC_COMMAND, "WINDOW SELECT_BY_FILE\n" + text(file));
}

// A null name asks for the last session; an empty one is sent as it is.
long toolLink::restoreViewerDisplay(const char* name) {
    return post(bitViewer, IPC_COMMAND,
                "Tools Display_Control\nRestore\n" + (name ? text(name) : std::string("LAST SESSION")) + "\nExit");
}

// In a batch, 0 means only that the trace was collected; another value comes from flushing the
// record before it.
long toolLink::addTrace(const char* expression, const char* file, const char* colour) {
    const std::string name = traceName(expression, file, colour, multiFile_);
    if (!batch_) {
        if (!linkFor(bitViewer)) return 0;
        selectViewerWindow(file);
        return post(bitViewer, IPC_COMMAND, "Trace Add\n" + name + "\nOK");
    }
    // Names of one "Trace Add" are joined by '!'; an expression beginning with '-' has a record
    // of its own.
    long result = 0;
    // rfind with position 0 is a test for a leading '-'. For a name that joins others, the 5
    // covers the '!' and the closing "\nOK", four characters in all, so the sum stays under the
    // limit.
    if (text(expression).rfind('-', 0) != 0 && batch_->size() + name.size() + 5 < recordTextLimit) {
        // The window command goes out at once, ahead of the collected record, and only for the
        // name that starts the record.
        if (batch_->empty()) {
            selectViewerWindow(file);
            *batch_ = "Trace Add\n" + name;
        } else {
            *batch_ += "!" + name;
        }
        return 0;
    }
    // The flush gives up the batch, so openBatch has to follow before anything is written to
    // *batch_.
    result = flushTraceAdd();
    openBatch();
    selectViewerWindow(file);
    *batch_ = "Trace Add\n" + name;
    return result;
}

// The colour is left out because the trace is searched for by name. A batch grows as one Select,
// then Shift_Select for further names, and the flush adds a single Edit Delete for all of them.
long toolLink::deleteTrace(const char* expression, const char* file) {
    const std::string name = traceName(expression, file, nullptr, multiFile_);
    if (!batch_)
        return linkFor(bitViewer) ? post(bitViewer, IPC_COMMAND, "Trace Select\nSearch\n" + name + "\nEdit Delete") : 0;
    long result = 0;
    if (batch_->empty()) {
        *batch_ = "Trace Select\nSearch\n" + name + "\n";
        return 0;
    }
    // The name as sent (with its file) counts, so that no record reaches the limit.
    if (name.size() + batch_->size() + 40 >= recordTextLimit) {
        // The 40 in the test covers what surrounds a name: 26 characters of "Trace
        // Shift_Select\nSearch\n", one line end, and 11 for the "Edit Delete" of the flush, 38 in
        // all.
        result = flushTraceDelete();
        openBatch();
    }
    *batch_ += "Trace Shift_Select\nSearch\n" + name + "\n";
    return result;
}

// The batch ends here even when there was nothing to send or the viewer has gone, so its text is
// not kept for a later try.
long toolLink::flushTraceAdd() {
    long result = 0;
    if (batch_ && !batch_->empty() && linkFor(bitViewer)) result = post(bitViewer, IPC_COMMAND, *batch_ + "\nOK");
    freeBatch();
    return result;
}

long toolLink::flushTraceDelete() {
    long result = 0;
    if (batch_ && !batch_->empty() && linkFor(bitViewer))
        result = post(bitViewer, IPC_COMMAND, *batch_ + "Edit Delete");
    freeBatch();
    return result;
}

long toolLink::replaceTrace(const char* oldExpression, const char* oldColour, const char* newExpression,
                            const char* newColour, const char* file) {
    if (!linkFor(bitViewer)) return 0;
    // Nothing to do when neither changed. Expressions are compared without regard to case but
    // colours exactly, so going from "v(1)" to "V(1)" in the same colour sends nothing.
    if (sameText(text(oldExpression), text(newExpression)) && text(oldColour) == text(newColour)) return 0;
    return post(bitViewer, IPC_COMMAND,
                "Trace Select\nSearch\n" + traceName(oldExpression, file, nullptr, multiFile_) +
                    "\nEdit Delete\nTrace Add\n" + traceName(newExpression, file, newColour, multiFile_) + "\nOK");
}

// ---- Stimulus editor ----------------------------------------------------------------------------

long toolLink::openInStimulusEditor(const char* file) {
    if (!file) return 0;
    DWORD id = linkFor(bitStimulusEditor);
    // An editor that is already linked is used as it is; otherwise one is started, and startTool
    // fills in the id when it returns 0.
    if (!id &&
        startTool(settings_.stimulusEditorCommand.c_str(), bitStimulusEditor, msgStartingStimulusEditor, &id) != 0)
        return 0;
    // A negative time means that there is no such file yet, so the editor is told to create it.
    const char* word = host_.fileTime(file) < 0 ? "New" : "Open";
    return postTo(id, IPC_COMMAND, std::string("File ") + word + "\n" + file + "\nOK");
}

// Returns 0 on every path, so a caller cannot tell from it whether the command was sent.
long toolLink::sendStimulusEdit(const char* stimulus, int width, const char* kind, const char* file, bool create) {
    DWORD id = linkFor(bitStimulusEditor);
    if (!id &&
        startTool(settings_.stimulusEditorCommand.c_str(), bitStimulusEditor, msgStartingStimulusEditor, &id) != 0)
        return 0;
    const std::string fileWord = host_.fileTime(text(file)) < 0 ? "New" : "Open";
    std::string command = "File " + fileWord + "\n" + text(file) + "\nOK\nStimulus " + (create ? "New" : "Get") + "\n";
    // A width below 2 names a single signal, as in "clk" followed by its kind; a width of 8 gives
    // "data[8] bus", and the kind is not used.
    command += width < 2 ? text(stimulus) + " " + text(kind) + "\nOK"
                         : text(stimulus) + "[" + std::to_string(width) + "] bus\nOK\n";
    if (!batch_) {
        postTo(id, IPC_COMMAND, command);
        return 0;
    }
    // Flushes before appending, so a command is not divided between two records by the limit.
    if (command.size() + batch_->size() + 5 >= recordTextLimit) {
        flushStimulusEdit();
        openBatch();
    }
    *batch_ += command;
    return 0;
}

long toolLink::flushStimulusEdit() {
    long result = 0;
    if (batch_ && !batch_->empty()) {
        if (const DWORD id = linkFor(bitStimulusEditor)) {
            // One record for each file's commands.
            const std::string& all = *batch_;
            std::size_t start = 0;
            while (start < all.size()) {
                // Commands are joined without a separator, and each starts with "File ". The
                // search begins one character on, so that it finds the next command and not the
                // current one; the last piece runs to the end of the batch.
                std::size_t next = all.find("File ", start + 1);
                if (next == std::string::npos) next = all.size();
                result = postTo(id, IPC_COMMAND, all.substr(start, next - start));
                start = next;
            }
        }
    }
    freeBatch();
    return result;
}

bool toolLink::isModifiedInStimulusEditor(const char* file) {
    if (!file) return false;
    const DWORD id = linkFor(bitStimulusEditor);
    // Without a linked editor the port is not asked and the file counts as unmodified.
    return id != 0 && (port_.fileFlags(file, 1, id) & 1) != 0;
}

long toolLink::saveAndCloseInStimulusEditor(const char* file) {
    if (!file) return 0;
    const DWORD id = linkFor(bitStimulusEditor);
    if (!id) return 0;
    if (isModifiedInStimulusEditor(file)) {
        postTo(id, IPC_COMMAND, "File Save\n" + text(file) + "\nOK");
        // Wait for the save to show in the file's time: twenty turns of 500 ms at most, measured
        // by the clock, however long each turn's messages take.
        const std::int64_t before = host_.fileTime(file);
        const std::int64_t deadline = clock_.nowMs() + 20 * 500;
        // Both limits matter. Turns of exactly 500 ms end after twenty, but if messages stretch
        // each turn to 2000 ms, the 10000 ms deadline stops the loop after five.
        for (int turn = 0; turn < 20 && clock_.nowMs() < deadline; ++turn) {
            clock_.sleepMs(500);
            // Any change of the time counts, not only a later one.
            if (host_.fileTime(file) != before) break;
        }
    }
    // This pause comes even when there was nothing to save. The close follows whether or not the
    // save was seen.
    clock_.sleepMs(100);
    return postTo(id, IPC_COMMAND, "File Close\n" + text(file) + "\nOK");
}

// ---- Model editor -------------------------------------------------------------------------------

long toolLink::sendFileOpenLib(const char* library, int bit) {
    const DWORD id = linkFor(bit);
    return id ? postTo(id, IPC_COMMAND, "File OpenLib\n" + text(library) + "\nOK") : 1;
}

long toolLink::sendGetPart(const char* part, int bit) {
    const DWORD id = linkFor(bit);
    // Part commands go only to the model editor; for another bit, or without a link, nothing is
    // sent and the result is 1.
    return id && bit == bitModelEditor ? postTo(id, IPC_COMMAND, "PART GET_PART\n" + text(part) + "\nOK") : 1;
}

long toolLink::sendCopyPart(const char* newPart, const char* sourceLibrary, const char* part, int bit) {
    const DWORD id = linkFor(bit);
    return id && bit == bitModelEditor
               ? postTo(id, IPC_COMMAND,
                        "PART COPY_PART\n" + text(newPart) + "\n" + text(sourceLibrary) + "\n" + text(part) + "\nOK")
               : 1;
}

long toolLink::sendCreatePart(const char* part, int bit) {
    const DWORD id = linkFor(bit);
    return id && bit == bitModelEditor ? postTo(id, IPC_COMMAND, "PART CREATE_PART\n" + text(part) + "\nOK") : 1;
}

// Takes the program's id from the caller and looks up no link.
long toolLink::sendSaveAsLib(const char* library, DWORD programId) {
    return postTo(programId, IPC_COMMAND, "File SaveAsLib\n" + text(library) + "\nOK");
}

// ---- Synthesis tool, converter, text editor, simulator, the editor itself -------------------------

long toolLink::sendMakeDatabase(const std::vector<std::string>& pldFiles, const char* designFile, int changed) {
    const DWORD id = findAndWatch(bitSynthesis);
    if (!id) return 0;
    // The compile commands are posted ahead of MakeDatabase, one for each file, so the tool
    // receives them first.
    for (const std::string& f : pldFiles) postTo(id, IPC_COMMAND, "Compile \"" + f + "\"");
    postTo(id, IPC_COMMAND, "MakeDatabase \"" + text(designFile) + "\" " + std::to_string(changed) + " ");
    return 0;
}

long toolLink::sendPldAbort(const char* file) {
    const DWORD id = findAndWatch(bitSynthesis);
    return id ? postTo(id, IPC_COMMAND, "Abort \"" + text(file) + "\"") : 0;
}

long toolLink::openInSynthesis(const char* file) {
    const DWORD id = findAndWatch(bitSynthesis);
    return id ? postTo(id, IPC_COMMAND, "File Open\n" + text(file) + "\nOK") : 0;
}

// The file name goes without quotes here, unlike in sendPldAbort. The result is 0 whether or not
// the converter was found.
long toolLink::sendXnfAbort(const char* file) {
    if (const DWORD id = findAndWatch(bitXnfConverter)) postTo(id, IPC_COMMAND, "Abort " + text(file));
    return 0;
}

// A file already held by the text editor only needs a jump in that running program; in other
// cases, a holder of another name included, the editor is started on the file.
long toolLink::openInTextEditor(const char* file, unsigned line) {
    if (const DWORD holder = port_.fileHolder(text(file))) {
        std::string name;
        if (port_.appName(holder, name)) {
            name = name.substr(0, 100);
            // Cuts the instance off the registered name, so "TextEdit;2" compares as "TextEdit".
            const std::size_t semi = name.rfind(';');
            if (semi != std::string::npos) name.resize(semi);
            if (sameText(name, "TextEdit")) {
                postTo(holder, IPC_COMMAND, "GOTO " + std::to_string(line));
                return 0;
            }
        }
    }
    // The file and the line are arguments of their own.
    return startTool(settings_.textEditorCommand.c_str(), bitTextEditor, msgStartingTextEditor, nullptr,
                     {text(file), "/G" + std::to_string(line)});
}

// The circuit joins running_ only when a simulator is linked.
long toolLink::sendSimulate(const char* command, const char* circuit) {
    const DWORD id = linkFor(bitSimulator);
    if (!id) return 0;
    const long result = postTo(id, IPC_COMMAND, text(command));
    running_.push_back(text(circuit));
    return result;
}

long toolLink::requestBackAnnotation(const char* designFile, const char* tool, const char* changeFile) {
    if (!designFile || !tool || !changeFile || ownId_ == 0) return 1;
    const std::string command =
        "backannotate \"" + text(designFile) + "\" " + text(tool) + " \"" + text(changeFile) + "\" ";
    // Posted to the editor's own id, so the request comes back to it as a record like one from
    // another program. The result is turned round: 0 means posted and 1 means failed, as for
    // missing arguments.
    return port_.post(ownId_, IPC_COMMAND, command) != 0 ? 0 : 1;
}

// ---- Cross-selection with the layout tool --------------------------------------------------------

long toolLink::addLayoutSelection(const char* designFile) {
    const std::string design = text(designFile);
    // With no batch open this begins a new selection, so the layout tool is told to clear the old
    // one before the names arrive.
    if (!batch_) {
        openBatch();
        if (const DWORD id = linkFor(bitLayout)) postTo(id, IPC_COMMAND, "Clear_Selection \"" + design + "\"");
    }
    batch_->clear();
    // The quoted design comes first, which keeps a path with spaces in one token and lets
    // appendLayoutSelection read it back.
    if (design.size() < batchCapacity) *batch_ = "\"" + design + "\"";
    return 0;
}

long toolLink::appendLayoutSelection(const char* name) {
    if (!batch_) openBatch();
    const std::string item = text(name);
    if (batch_->size() + item.size() + 5 >= recordTextLimit) {
        // The design has to be read before the flush, which gives up the batch; the next record
        // then starts with the same design.
        const std::vector<std::string> tokens = splitCommandText(*batch_);
        flushLayoutSelection();
        if (!tokens.empty()) addLayoutSelection(tokens[0].c_str());
        if (!batch_) openBatch();
    }
    *batch_ += " " + item;
    return 0;
}

long toolLink::flushLayoutSelection() {
    long result = 0;
    if (batch_ && !batch_->empty()) {
        if (const DWORD id = linkFor(bitLayout)) {
            // One token is the design alone, with nothing to select. A batch of "a.sch" followed
            // by R1 has two and is sent.
            if (splitCommandText(*batch_).size() > 1) result = postTo(id, 33, *batch_);
        }
    }
    freeBatch();
    return result;
}

// The text is a design followed by items, separated by blanks, tabs or commas, with quotes round
// names that contain them. An empty text or a design that is not open is turned down before
// anything changes on screen.
long toolLink::selectFromLayout(const std::string& selection) {
    tokenizer t(selection.c_str(), " \t,", 1, "\"");
    if (t.count == 0) return msgInvalidIpcText;
    const std::string design = t.getToken(0);
    if (!host_.isDesignOpen(design)) return msgLayoutDesignNotOpen;
    // Set only after the checks, so the early returns need no matching busy(false).
    host_.busy(true);
    host_.bringToFront();
    // Items count as nets until a "component" word, and each such word holds until the next: after
    // the design, "U1.3 component R5" selects the net at pin 3 of U1 and then the component R5.
    bool netMode = true;
    long result = 0;
    for (int i = 1; i < t.count; ++i) {
        const std::string item = t.getToken(i);
        if (sameText(item, "component")) {
            netMode = false;
            continue;
        }
        if (sameText(item, "net")) {
            netMode = true;
            continue;
        }
        // Only the first dot divides reference and pin. Without a dot, substr takes the whole item
        // and the pin stays empty.
        const std::size_t dot = item.find('.');
        const std::string reference = item.substr(0, dot);
        const std::string pin = dot == std::string::npos ? std::string() : item.substr(dot + 1);
        // A net is named through a pin, so a bare reference ends the loop. Items selected before
        // it stay selected, and the status and busy(false) below still follow.
        if (netMode && pin.empty()) {
            result = msgInvalidIpcText;
            break;
        }
        // A failed item is reported and the loop goes on, so the value returned belongs to the
        // last item handled.
        result = host_.selectFromLayoutItem(design, reference, pin, netMode);
        if (result != 0)
            host_.reportSelectionError(static_cast<int>(result), pin.empty() ? reference : reference + ":" + pin);
    }
    // Start at zero so that the status text has defined numbers even if the host sets neither.
    int items = 0, pages = 0;
    host_.showLayoutSelection(&items, &pages);
    // The loop leaves by break, not return, so this line also ends the busy state after a bad
    // item.
    host_.busy(false);
    char status[128];
    // The catalogue text of msgItemsSelected.
    std::snprintf(status, sizeof status, "%d item(s) selected on %d page(s).", items, pages);
    host_.statusText(status);
    return result;
}

// One design's message list: its messages in arrival order, the counts by severity, the programs
// that sent to it, the order its rows are shown in, the selected message, and its ".MVL" files.
#pragma once

#include "viewer/message.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Answers of the save-error box: true = Retry, false = Cancel. The arguments are the file name and
// the cause's text.
using saveRetryQuestion = std::function<bool(const std::string& file, const std::string& cause)>;

// The file name of an automatic save of `stem`: stem + ".MVL"; empty when it holds '<' or '>'. On a
// volume whose longest name is `maxComponent` (12 or less) a longer file part keeps its first 8
// and last 4 characters.
std::string autoSaveFileName(const std::string& stem, long maxComponent);
// The longest file name the volume of `file` takes (pathconf of its folder; 255 when unknown).
long volumeMaxComponent(const std::string& file);
// The cause text of an errno value (strings 61467..61480 of the file-error causes, a blank for others).
std::string fileCauseText(int error);

class messageList {
public:
    messageList();

    // The title is the design key; setting it also sets stem and shortName.
    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    const std::string& stem() const { return stem_; }
    const std::string& shortName() const { return shortName_; }
    const std::string& pathName() const { return pathName_; }
    void setPathName(const std::string& path) { pathName_ = path; }

    // Appends: total + 1 becomes its sequence, its severity is counted, the update hook is told
    // (hint = total). Returns 1.
    int addMessage(std::unique_ptr<mwMsg> message);
    // Deletes every message (also those a reload held back); counts to 0; senders stay.
    void clearMessages();
    int addSender(const std::string& name);
    int removeSender(const std::string& name);
    const std::vector<std::string>& senders() const { return senders_; }

    // "  N Message(s):   E Error, W Warning, I Info" (fatal messages count in the total only).
    std::string countsLine() const;
    int total() const { return total_; }
    int infos() const { return infos_; }
    int warnings() const { return warnings_; }
    int errors() const { return errors_; }
    int fatals() const { return fatals_; }

    std::array<int, 4>& columnWidths() { return widths_; }
    const std::array<int, 4>& columnWidths() const { return widths_; }

    std::size_t size() const { return messages_.size(); }
    mwMsg& message(std::size_t index) { return *messages_[index]; }
    const mwMsg& message(std::size_t index) const { return *messages_[index]; }

    // Rows: row r shows message rowMessage(r). New messages are added at the end; sortRows orders
    // the rows by the Origin (column 1: sender) or Message Text (column 3) text without regard to
    // case, keeping the order of equal ones.
    std::size_t rowMessage(std::size_t row) const { return rows_[row]; }
    // The row of message `index`; -1 when none.
    long rowOf(std::size_t index) const;
    void sortRows(int column);

    // The selected message (index into the messages, -1 none). Selecting another one clears the
    // located mark of the one before.
    long selected() const { return selected_; }
    mwMsg* selectedMessage() { return selected_ >= 0 ? messages_[static_cast<std::size_t>(selected_)].get() : nullptr; }
    void select(long index);
    void selectRow(long row) {
        select(row >= 0 && static_cast<std::size_t>(row) < rows_.size()
                   ? static_cast<long>(rows_[static_cast<std::size_t>(row)])
                   : -1);
    }

    // Files. The body form (File > Save As) and the automatic form (the stem + ".MVL").
    std::string bodyBytes();
    // Reads a body-form file into this (empty) list; the column widths read are the list's.
    mvlStatus loadBody(std::string_view bytes);
    // Messages the list keeps for its file: everything shown but its own notes, and what a reload
    // held back, in order.
    std::vector<const mwMsg*> savedMessages() const;

    // The automatic save: nothing for a name with '<' or '>' or the file a failed reload left
    // alone; without messages the file is removed; else written in the automatic form. A failure
    // asks `retry` (Cancel leaves the old file as it was). Returns 0 when the file is as the list
    // says (or nothing was to be saved), else the last errno value.
    int autoSave(const saveRetryQuestion& retry, long maxComponent = -1);

    // Reload of the automatic file: the messages are appended; past `cap` the rest is held back
    // (kept for the file, not shown) behind two notes. Returns mvlStatus::ok also when there is
    // no file; on any other status nothing is listed and later automatic saves leave that file
    // alone. `widths` receives the file's column widths when it was read.
    mvlStatus reload(std::size_t cap, std::array<int, 4>* widths = nullptr);
    static constexpr std::size_t reloadCap = 500;
    // A file the automatic save must neither replace nor remove (the file a list was opened from:
    // its automatic name can be that very file).
    void leaveFileAlone(const std::string& file) { leaveAlone_ = file; }

    // Told after a message was appended (hint = total) and after the list was emptied (hint 0).
    std::function<void(messageList&, int hint)> onUpdate;

private:
    void takeContent(mvlContent& content, std::size_t cap, const std::string& file);

    std::string title_;
    std::string stem_;
    std::string shortName_;
    std::string pathName_;
    std::vector<std::string> senders_;
    std::vector<std::unique_ptr<mwMsg>> messages_;
    std::vector<std::size_t> rows_;
    std::vector<std::unique_ptr<mwMsg>> heldBack_;
    std::size_t heldBackAt_ = 0;  // the held-back messages belong after this many saved ones
    std::string leaveAlone_;      // a damaged automatic file that saves must not overwrite
    long selected_ = -1;
    int total_ = 0, infos_ = 0, warnings_ = 0, errors_ = 0, fatals_ = 0;
    std::array<int, 4> widths_{-1, -1, -1, -1};
};

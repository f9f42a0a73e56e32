/*
 * Keeps a design's messages, the order of their rows and the counts, and saves them to and reloads
 * them from the automatic ".MVL" file. Messages stay in arrival order in one vector, while rows
 * are indexes into it, so sorting disturbs neither the selection nor the saved order. A reload
 * lists messages up to a cap and holds the rest back; `savedMessages` puts these in their place
 * again, so the next save does not lose them. The file name comes from the stem, so `setTitle`
 * decides which file is reloaded and saved.
 */
#include "viewer/messagelist.h"

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "runtime/pathname.h"
#include "viewer/strings.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

std::string autoSaveFileName(const std::string& stem, long maxComponent) {
    std::string name = stem + ".MVL";
    if (name.find_first_of("<>") != std::string::npos) return {};
    if (maxComponent >= 0 && maxComponent <= 12) {
        const std::size_t slash = name.find_last_of('/');
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        const std::string part = name.substr(start);
        // Keeps the extension whole while shortening: "longdrawing.MVL" has 15 characters and
        // becomes "longdraw.MVL". The folder part is left as it is, and a `maxComponent` of -1
        // shortens nothing.
        if (part.size() > 12) name = name.substr(0, start) + part.substr(0, 8) + part.substr(part.size() - 4);
    }
    return name;
}

long volumeMaxComponent(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    // A name without a slash lies in the current folder, and one directly under the root needs "/"
    // because the cut would leave an empty string.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    const long n = pathconf(folder.c_str(), _PC_NAME_MAX);
    return n > 0 ? n : 255;
}

std::string fileCauseText(int error) {
    // The file-error causes: 1 generic, 2 not found, 3 bad path, 4 too many open files,
    // 5 access denied, 6 invalid file, 7 current folder, 8 directory full, 9 bad seek,
    // 10 hardware, 11 sharing, 12 lock, 13 disk full, 14 end of file.
    int cause = 1;
    switch (error) {
    case ENOENT: cause = 2; break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: cause = 3; break;
    case EMFILE:
    case ENFILE: cause = 4; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: cause = 5; break;
    case EBADF:
    case EINVAL: cause = 6; break;
    case EBUSY: cause = 7; break;
    case EMLINK: cause = 8; break;
    case ESPIPE: cause = 9; break;
    case EIO: cause = 10; break;
    case ETXTBSY: cause = 11; break;
    case EDEADLK:
    case ENOLCK: cause = 12; break;
    case ENOSPC:
    case EDQUOT: cause = 13; break;
    case 0: return " ";
    default: break;
    }
    // The cause texts have consecutive numbers, so cause 1 is the first string and cause 13, a
    // full disk, the one 12 further on.
    return viewerString(viewerText::fileCauseFirst + static_cast<unsigned>(cause - 1));
}

messageList::messageList() {
    pathName_ = viewerString(viewerText::unnamed);
    setTitle(pathName_);
}

void messageList::setTitle(const std::string& title) {
    title_ = title;
    const ::pathName path{title};
    path.withoutExtension(stem_);
    path.baseName(shortName_);
}

// Overwrites any sequence number the message brought from a file. A severity outside 0 to 3 counts
// in the total alone. The hook runs last, when the message, its row and the counts are all in
// place.
int messageList::addMessage(std::unique_ptr<mwMsg> message) {
    message->sequence = total_ + 1;
    ++total_;
    switch (message->severity) {
    case 0: ++infos_; break;
    case 1: ++warnings_; break;
    case 2: ++errors_; break;
    case 3: ++fatals_; break;
    default: break;
    }
    // Must come before the `push_back` below: the size at this point is the index the new message
    // will get.
    rows_.push_back(messages_.size());
    messages_.push_back(std::move(message));
    if (onUpdate) onUpdate(*this, total_);
    return 1;
}

void messageList::clearMessages() {
    messages_.clear();
    rows_.clear();
    // Without this the next save would write messages from the file back into a list the user has
    // emptied.
    heldBack_.clear();
    heldBackAt_ = 0;
    selected_ = -1;
    total_ = infos_ = warnings_ = errors_ = fatals_ = 0;
    if (onUpdate) onUpdate(*this, 0);
}

int messageList::addSender(const std::string& name) {
    if (std::find(senders_.begin(), senders_.end(), name) != senders_.end()) return 0;
    senders_.push_back(name);
    return 1;
}

int messageList::removeSender(const std::string& name) {
    auto it = std::find(senders_.begin(), senders_.end(), name);
    if (it == senders_.end()) return 0;
    senders_.erase(it);
    return 1;
}

std::string messageList::countsLine() const {
    const std::string format =
        std::string("  %d Message") + (total_ == 1 ? ":" : "s:") + "   %d Error, %d Warning, %d Info";
    return viewerFormat(format.c_str(), total_, errors_, warnings_, infos_);
}

long messageList::rowOf(std::size_t index) const {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r] == index) return static_cast<long>(r);
    return -1;
}

// Reorders the row indexes and not the messages. The order is not kept up afterwards: a message
// added later goes to the last row until the next sort.
void messageList::sortRows(int column) {
    if (column != 1 && column != 3) return;
    std::stable_sort(rows_.begin(), rows_.end(), [&](std::size_t a, std::size_t b) {
        const mwMsg& x = *messages_[a];
        const mwMsg& y = *messages_[b];
        return column == 1 ? plat::lessNoCase(x.sender, y.sender) : plat::lessNoCase(x.text, y.text);
    });
}

void messageList::select(long index) {
    if (index < -1 || index >= static_cast<long>(messages_.size())) index = -1;
    // Selecting the same message again keeps its located mark; moving to another, or to none,
    // clears it.
    if (selected_ >= 0 && selected_ != index) messages_[static_cast<std::size_t>(selected_)]->located = 0;
    selected_ = index;
}

// Leaves out the notes and puts the held-back messages in after `heldBackAt_` saved ones. With 500
// listed, 120 held back and one that arrived later, the order is the 500, the 120, then the new
// one.
std::vector<const mwMsg*> messageList::savedMessages() const {
    std::vector<const mwMsg*> out;
    out.reserve(messages_.size() + heldBack_.size());
    std::size_t kept = 0;
    for (const auto& m : messages_) {
        if (m->note) continue;
        if (kept++ == heldBackAt_)
            for (const auto& h : heldBack_) out.push_back(h.get());
        out.push_back(m.get());
    }
    // The loop inserts them when it meets a saved message at that position; if no message came
    // after the reload, it never does, and they go at the end.
    if (kept <= heldBackAt_)
        for (const auto& h : heldBack_) out.push_back(h.get());
    return out;
}

// Clears the located marks in the list itself, not just in the bytes, so saving changes what is in
// memory.
std::string messageList::bodyBytes() {
    for (auto& m : messages_) m->located = 0;
    return mvlWriteBody(pathName_, widths_, senders_, savedMessages());
}

void messageList::takeContent(mvlContent& content, std::size_t cap, const std::string& file) {
    widths_ = content.columnWidths;
    for (const auto& s : content.senders) addSender(s);
    std::size_t i = 0;
    for (; i < content.messages.size(); ++i) {
        if (messages_.size() >= cap) break;
        addMessage(std::move(content.messages[i]));
    }
    if (i < content.messages.size()) {
        // Taken before the notes are added, so that they do not shift the place. For a file of 620
        // messages and a cap of 500 this is 500, and the notes become numbers 501 and 502.
        heldBackAt_ = messages_.size();
        for (std::size_t j = i; j < content.messages.size(); ++j) heldBack_.push_back(std::move(content.messages[j]));
        const std::string notes[2] = {viewerFormat(viewerString(viewerText::tooManyMessages), file.c_str()),
                                      viewerFormat(viewerString(viewerText::listingOnly), static_cast<int>(cap))};
        for (const auto& text : notes) {
            auto m = std::make_unique<mwMsg>();
            m->text = text;
            // Notes go through `addMessage` like others, so they count as information messages and
            // in the total.
            m->setSeverity(0);
            m->stampTime();
            m->note = true;
            addMessage(std::move(m));
        }
    }
}

mvlStatus messageList::loadBody(std::string_view bytes) {
    mvlContent content;
    const mvlStatus status = mvlReadBody(bytes, content);
    if (status != mvlStatus::ok) return status;
    pathName_ = content.pathName;
    // The cap is the largest possible size, so nothing is held back and the empty file name is not
    // used.
    takeContent(content, static_cast<std::size_t>(-1), {});
    return status;
}

mvlStatus messageList::reload(std::size_t cap, std::array<int, 4>* widths) {
    const std::string file = autoSaveFileName(stem_, -1);
    if (file.empty() || access(file.c_str(), F_OK) != 0) return mvlStatus::ok;
    std::string bytes;
    mvlContent content;
    // Starts as damaged so that a file that exists but cannot be read is treated like one with bad
    // content: it is left alone by later saves.
    mvlStatus status = mvlStatus::damaged;
    if (plat::readWholeFile(file, bytes) == 0) status = mvlReadAutomatic(bytes, content);
    if (status != mvlStatus::ok) {
        leaveAlone_ = file;
        return status;
    }
    if (widths) *widths = content.columnWidths;
    takeContent(content, cap, file);
    return status;
}

int messageList::autoSave(const saveRetryQuestion& retry, long maxComponent) {
    std::string file = autoSaveFileName(stem_, -1);
    if (file.empty()) return 0;
    // The full name is needed first to find the folder whose limit applies; the name is then built
    // again with that limit.
    file = autoSaveFileName(stem_, maxComponent >= 0 ? maxComponent : volumeMaxComponent(file));
    if (file == leaveAlone_) return 0;
    const bool empty = messages_.empty() && heldBack_.empty();
    // Built once before the loop, so a retry writes the same bytes.
    const std::string bytes = empty ? std::string() : mvlWriteAutomatic(bodyBytes());
    for (;;) {
        int error = 0;
        if (empty) {
            // A file that is already gone is the wanted result, so ENOENT is no error.
            if (unlink(file.c_str()) != 0 && errno != ENOENT) error = errno;
        } else {
            error = plat::writeFileAtomic(file, bytes);
        }
        if (error == 0) return 0;
        // Without a `retry` function the first failure ends the save; with one, the loop goes on
        // until a try succeeds or the answer is false.
        if (!retry || !retry(file, fileCauseText(error))) return error;
    }
}

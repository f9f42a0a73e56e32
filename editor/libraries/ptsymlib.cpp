// ptSymLib (subcktsym.h): a symbol library file edited as text. Bodies are read whole from their
// place however long they are, and the library is written through a temporary file beside it that
// is renamed over it (platform/base/atomicfile.h), so a failed write leaves the old file as it was.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "editor/libraries/genericlib.h"
#include "platform/base/nocase.h"
#include "editor/libraries/libformat.h"
#include "editor/libraries/subcktsym.h"
#include "platform/base/atomicfile.h"

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool isNumber(const std::string& s) {
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

struct fileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

}  // namespace

ptSymLib::ptSymLib(const std::string& path) : path_(path) {
    std::size_t slash = path_.find_last_of('/');
    directory_ = slash == std::string::npos ? std::string(".") : path_.substr(0, slash);
    std::string bytes;
    int err = plat::readWholeFile(path_, bytes);
    if (err == ENOENT) {
        if (plat::writeFileAtomic(path_, "*version 8.0 0\n") != 0) {
            report("Cannot open file: " + path_);
            state_ = -1;
        }
        return;
    }
    state_ = readIndex();
}

void ptSymLib::report(const std::string& text) { reportLibraryProblem({0, text, path_}); }

int ptSymLib::readIndex() {
    nodes_.clear();
    cursor_ = 0;
    std::string bytes;
    if (plat::readWholeFile(path_, bytes) != 0) {
        reportLibraryProblem({805, path_, path_});
        return -1;
    }
    std::size_t pos = 0;
    auto nextLine = [&](std::string& line) {
        if (pos >= bytes.size()) return false;
        std::size_t eol = bytes.find('\n', pos);
        std::size_t end = eol == std::string::npos ? bytes.size() : eol;
        line.assign(bytes, pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = eol == std::string::npos ? bytes.size() : eol + 1;
        return true;
    };
    std::string line;
    if (!nextLine(line)) return -1;
    auto version = words(line.substr(0, 1024));
    if (version.size() < 3 || version[0] != "*version" || !isNumber(version[2])) return -1;

    std::size_t lineStart = pos;
    bool atBodies = false;
    while (nextLine(line)) {
        const bool indexLine = line.size() >= 6 && plat::equalNoCase(line.substr(0, 6), "symloc");
        // The bodies begin at the first "*symbol" line, or at a line after the index that is
        // neither an index line nor the section line: a "symloc" line inside a damaged body
        // written back as it was is not taken for an index line on the next reading.
        const bool otherLine = !indexLine && !line.empty() && line != "@index";
        if (line.compare(0, 7, "*symbol") == 0 || (!nodes_.empty() && otherLine)) {
            atBodies = true;
            break;
        }
        lineStart = pos;
        if (!indexLine) continue;
        auto w = words(line);
        if (w.size() < 4) continue;
        node n;
        n.name = w[1];
        n.offset = readIndexNumber(w[2]);
        n.length = readIndexNumber(w[3]);
        n.hidden = w.size() > 4 && (w[4][0] == 'b' || w[4][0] == 'B');
        if (n.length <= 0) continue;  // a damaged negative length names no body
        nodes_.push_back(std::move(n));
    }
    // Where the index's offsets each lead to a "*symbol" line inside the file (as every library this
    // class writes), they place the bodies; so a body that holds a "*symbol" line of its own does
    // not shift the ones after it.
    const bool offsetsHold = atBodies && std::all_of(nodes_.begin(), nodes_.end(), [&](const node& n) {
                                 const std::size_t at = lineStart + static_cast<std::size_t>(n.offset);
                                 return n.offset >= 0 && at + static_cast<std::size_t>(n.length) <= bytes.size() &&
                                        bytes.compare(at, 7, "*symbol") == 0;
                             });
    if (offsetsHold) {
        for (auto& n : nodes_) n.position = static_cast<long>(lineStart) + n.offset;
        return 0;
    }
    // Otherwise the bodies lie in index order, each at a "*symbol" line.
    std::size_t next = 0;
    std::size_t at = lineStart;
    while (atBodies && next < nodes_.size()) {
        nodes_[next++].position = static_cast<long>(at);
        std::size_t found = std::string::npos;
        for (std::size_t p = bytes.find('\n', at); p != std::string::npos; p = bytes.find('\n', p + 1))
            if (bytes.compare(p + 1, 7, "*symbol") == 0) {
                found = p + 1;
                break;
            }
        if (found == std::string::npos) break;
        at = found;
    }
    return 0;
}

ptSymLib::node* ptSymLib::find(const std::string& name) {
    for (auto& n : nodes_)
        if (plat::equalNoCase(n.name, name)) return &n;
    return nullptr;
}

const ptSymLib::node* ptSymLib::find(const std::string& name) const {
    for (const auto& n : nodes_)
        if (plat::equalNoCase(n.name, name)) return &n;
    return nullptr;
}

bool ptSymLib::contains(const std::string& name) const { return state_ == 0 && find(name) != nullptr; }

int ptSymLib::add(const std::string& name, const std::string& secondName, const std::string& body) {
    if (state_ != 0 || find(name)) return -1;
    node n;
    n.name = name;
    n.secondName = secondName;
    n.offset = nodes_.empty() ? 0 : nodes_.back().offset + nodes_.back().length;
    n.length = static_cast<long>(body.size());
    n.body = body;
    nodes_.push_back(std::move(n));
    return 0;
}

int ptSymLib::remove(const std::string& name) {
    if (state_ != 0) return -1;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (!plat::equalNoCase(nodes_[i].name, name)) continue;
        const long removed = nodes_[i].length;
        for (std::size_t j = i + 1; j < nodes_.size(); ++j) nodes_[j].offset -= removed;
        nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(i));
        if (cursor_ > i) --cursor_;
        return 0;
    }
    return -1;
}

int ptSymLib::replace(const std::string& name, const std::string& body) {
    if (state_ != 0) return -1;
    const node* old = find(name);
    const bool hidden = old && old->hidden;
    remove(name);
    if (add(name, "", body) != 0) return -1;
    nodes_.back().hidden = hidden;
    return 0;
}

bool ptSymLib::loadBody(node& n, bool internalCheck) {
    if (n.body) return true;
    if (n.position < 0) return false;
    std::unique_ptr<std::FILE, fileCloser> fp(std::fopen(path_.c_str(), "rb"));
    if (!fp) {
        reportLibraryProblem({805, path_, path_});
        return false;
    }
    // A length from a damaged index may reach past the file: nothing is allocated for it.
    if (std::fseek(fp.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(fp.get());
    if (n.length < 0 || size < 0 || n.position > size || n.length > size - n.position) return false;
    if (std::fseek(fp.get(), n.position, SEEK_SET) != 0) return false;
    std::string text(static_cast<std::size_t>(n.length), '\0');
    std::size_t got = std::fread(text.data(), 1, text.size(), fp.get());
    if (got != text.size()) return false;
    if (text.compare(0, 7, "*symbol") != 0) {
        report((internalCheck ? "INTERNAL ERROR: while reading symbol " : "Error reading symbol ") + n.name + " from " +
               path_);
    }
    n.body = std::move(text);
    return true;
}

std::optional<std::string> ptSymLib::body(const std::string& name) {
    if (state_ != 0) return std::nullopt;
    node* n = find(name);
    if (!n || !loadBody(*n, true)) return std::nullopt;
    return n->body;
}

std::optional<std::string> ptSymLib::firstName() {
    cursor_ = 0;
    return nextName();
}

std::optional<std::string> ptSymLib::nextName() {
    if (state_ != 0 || cursor_ >= nodes_.size()) return std::nullopt;
    return nodes_[cursor_++].name;
}

std::optional<std::string> ptSymLib::lastName() const {
    if (state_ != 0 || nodes_.empty()) return std::nullopt;
    return nodes_.back().name;
}

int ptSymLib::writeBack() {
    if (state_ != 0) return -1;
    // Every body is in hand before anything is written: a body that cannot be read keeps the
    // library as it is rather than dropping the record.
    for (auto& n : nodes_) {
        if (!loadBody(n, false)) {
            report("Error reading symbol " + n.name + " from " + path_);
            return -1;
        }
    }
    std::string out = "*version 8.0 0\n@index\n";
    long offset = 0;
    for (auto& n : nodes_) {
        n.offset = offset;
        n.length = static_cast<long>(n.body->size());
        out += "symloc " + n.name + " " + std::to_string(n.offset) + " " + std::to_string(n.length) +
               (n.hidden ? " b" : "") + "\n";
        offset += n.length;
    }
    for (const auto& n : nodes_) out += *n.body;
    // The library is the user's file under its own name: a link there stays a link.
    if (plat::writeFileAtomic(path_, out, plat::NewFile::followUmask, plat::Flush::toDisk, plat::Links::followed) !=
        0) {
        report("Cannot modify symbol library \"" + path_ +
               "\", it is either Read-Only, or currently used by another application");
        return -1;
    }
    state_ = readIndex();
    return state_ == 0 ? 0 : -1;
}

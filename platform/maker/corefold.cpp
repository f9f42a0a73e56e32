/*
 * Byte strings, an owning list and the process-wide product name. Positions arrive as int and are
 * checked or clamped before they reach the standard containers, so a bad one gives -1, null or the
 * empty text instead of an exception. The product name is the only state shared between callers:
 * kvoUtilInit replaces it and productName hands out a reference to it.
 */
#include "platform/maker/corefold.h"

#include <algorithm>
#include <cstring>

SBObject::~SBObject() = default;

SBString::SBString(const char* text) : text_(text ? text : "") {}

void SBString::append(const char* text) {
    if (text) text_ += text;
}

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int SBString::find(const char* text, int start, bool ignoreCase) const {
    if (!text || !*text) return -1;
    if (start < 0) start = 0;
    // A start equal to the length passes, and the search then finds nothing, since the text holds
    // at least one byte here.
    if (static_cast<std::size_t>(start) > text_.size()) return -1;
    const std::size_t n = std::strlen(text);
    if (!ignoreCase) {
        std::size_t at = text_.find(text, static_cast<std::size_t>(start), n);
        return at == std::string::npos ? -1 : static_cast<int>(at);
    }
    // The bound keeps text_[i + k] inside the string: with 5 bytes and a 3-byte text, the last i
    // tried is 2.
    for (std::size_t i = static_cast<std::size_t>(start); i + n <= text_.size(); ++i) {
        std::size_t k = 0;
        while (k < n && lowerAscii(text_[i + k]) == lowerAscii(text[k])) ++k;
        if (k == n) return static_cast<int>(i);
    }
    return -1;
}

void SBString::substring(int start, int end, SBString& out) const {
    const int length = getLength();
    // With length 5, the pair (-2, 9) becomes (0, 5), and (7, 9) becomes (5, 5), which is empty.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    if (end <= start) {
        out.text_.clear();
        return;
    }
    // `out` may be this very string: take the part before assigning.
    std::string part = text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    out.text_ = std::move(part);
}

SBList::SBList() = default;
SBList::~SBList() = default;

const SBObject* SBList::getAt(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

void SBList::append(std::unique_ptr<SBObject> item) {
    if (item) items_.push_back(std::move(item));
}

namespace {

std::string& product() {
    static std::string name;
    return name;
}

}  // namespace

int SBKvoUtil::kvoUtilInit(const char* name) {
    if (!name || !*name) return 1;
    std::string n = name;
    // The name becomes a single folder of the catalogue path. A refused name leaves the earlier
    // one in force.
    if (n == "." || n == ".." || n.find_first_of("/\\") != std::string::npos) return 1;
    product() = n;
    return 0;
}

const std::string& SBKvoUtil::productName() { return product(); }

// The texts of the netlister's records: attribute names and values, pin names and numbers. A
// large design repeats a handful of them on every part (REFDES, VALUE, "1", "2", a template, a
// symbol name), so a record keeps a pointer to one copy held for the process instead of a copy of
// its own; a text met only once (a reference designator) keeps a copy of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A record's text: one word, pointing at a shared copy or at a copy of its own (the low bit of
// the word tells which). It reads like a constant std::string (`str`, implicit `const
// std::string&` and `std::string_view`, `c_str`, `empty`, `size`, `[]`, `==`, `+`); assigning
// gives it a new text and never changes a shared copy, so no other record sees the change.
// The reads of a text held behind a handle, alike for every such handle of the records: the
// holder gives `str()`, these read through it as a constant std::string would.
template <class holder>
class readsAsText {
public:
    operator const std::string&() const { return text(); }
    operator std::string_view() const { return text(); }
    const char* c_str() const { return text().c_str(); }
    bool empty() const { return text().empty(); }
    std::size_t size() const { return text().size(); }
    char operator[](std::size_t i) const { return text()[i]; }
    std::string::const_iterator begin() const { return text().begin(); }
    std::string::const_iterator end() const { return text().end(); }

private:
    const std::string& text() const { return static_cast<const holder*>(this)->str(); }
};

class recordText : public readsAsText<recordText> {
public:
    recordText() = default;
    recordText(const std::string& text) { assign(text); }
    recordText(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }
    recordText(const recordText& other) { copyFrom(other); }
    recordText(recordText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
    ~recordText() { release(); }
    recordText& operator=(const recordText& other) {
        // The text it holds already stays as it is (a record made again over its own room assigns
        // each text anew): a copy of its own is not given back only to be made again. The same
        // text shared is told here, without a call (a copy of a block's record assigns every text).
        if (bits_ != other.bits_) assignOther(other);
        return *this;
    }
    recordText& operator=(recordText&& other) noexcept {
        if (this != &other) {
            release();
            bits_ = other.bits_;
            other.bits_ = 0;
        }
        return *this;
    }
    recordText& operator=(const std::string& text) {
        recordText made(text);
        return *this = std::move(made);
    }
    recordText& operator=(const char* text) {
        recordText made(text);
        return *this = std::move(made);
    }

    const std::string& str() const {
        return bits_ ? *reinterpret_cast<const std::string*>(bits_ & ~ownedBit) : emptyText();
    }
    // The other's text, given without the comparisons of an assignment: for a text just made (a new
    // record's pair or pin member), where taking a shared copy is one word.
    void takeCopyOf(const recordText& other) {
        release();
        copyFrom(other);
    }
    // An empty text holds no copy at all (neither kind is ever made of an empty text): told by
    // the word alone.
    bool empty() const { return bits_ == 0; }
    std::size_t find(char c, std::size_t from = 0) const { return str().find(c, from); }
    std::size_t find(const char* s, std::size_t from = 0) const { return str().find(s, from); }
    std::string substr(std::size_t from, std::size_t count = std::string::npos) const {
        return str().substr(from, count);
    }
    // Whether the text is the process's shared copy (for the tests of the sharing).
    bool shared() const { return bits_ != 0 && !(bits_ & ownedBit); }
    // A text many records are about to carry (a symbol's pin names, given to every part of it
    // from one copy): shared at its first meeting rather than its second, within the same bounds.
    static recordText recurring(std::string_view text);
    // A text met once (a part's reference designator): a copy of its own at once, neither looked
    // for among the shared copies nor noted for sharing at its next meeting.
    static recordText single(std::string_view text);

private:
    static constexpr std::uintptr_t ownedBit = 1;
    void assign(std::string_view text);
    // A shared copy is one word: copied here, in place, as records copy texts by the thousand.
    void copyFrom(const recordText& other) {
        if (other.bits_ & ownedBit) assign(other.str());
        else bits_ = other.bits_;
    }
    void assignOther(const recordText& other);
    void release() {
        if (bits_ & ownedBit) dropOwnCopy(reinterpret_cast<std::string*>(bits_ & ~ownedBit));
        bits_ = 0;
    }
    static const std::string& emptyText();
    static std::string* ownCopy(std::string_view text);
    static void dropOwnCopy(std::string* text);
    std::uintptr_t bits_ = 0;
};

inline bool operator==(const recordText& a, const recordText& b) { return a.str() == b.str(); }
inline bool operator==(const recordText& a, const std::string& b) { return a.str() == b; }
inline bool operator==(const std::string& a, const recordText& b) { return a == b.str(); }
inline bool operator==(const recordText& a, const char* b) { return a.str() == b; }
inline bool operator!=(const recordText& a, const recordText& b) { return a.str() != b.str(); }
inline bool operator!=(const recordText& a, const std::string& b) { return a.str() != b; }
inline bool operator!=(const recordText& a, const char* b) { return a.str() != b; }
inline bool operator<(const recordText& a, const recordText& b) { return a.str() < b.str(); }
inline std::string operator+(const recordText& a, const std::string& b) { return a.str() + b; }
inline std::string operator+(const recordText& a, const char* b) { return a.str() + b; }
inline std::string operator+(const recordText& a, char b) { return a.str() + b; }
inline std::string operator+(const std::string& a, const recordText& b) { return a + b.str(); }
inline std::string operator+(std::string&& a, const recordText& b) { return std::move(a) + b.str(); }
inline std::string operator+(const char* a, const recordText& b) { return a + b.str(); }
inline std::string operator+(char a, const recordText& b) { return a + b.str(); }

namespace recordtexts {
// Bounds of the process's shared copies: a design of endless distinct texts costs no more than
// copies of their own would.
constexpr std::size_t sharedLimit = 8192;
constexpr std::size_t sharedMaxLength = 128;
// How many texts are shared now (for the tests of the bounds).
std::size_t sharedCount();
// How many texts hold a copy of their own now (for the tests: none is lost).
std::size_t ownCount();
}  // namespace recordtexts

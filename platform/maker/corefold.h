// corefold: the maker's base library of strings and lists under the message catalogues
// (notecat.h), as this system provides it: what the message subsystem calls, and no more.
//
// Texts are bytes (the suite's 8-bit text); nothing here looks at an encoding.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Base of the library's objects: what a list holds and what a status hands out.
class SBObject {
public:
    SBObject() = default;
    SBObject(const SBObject&) = default;
    SBObject& operator=(const SBObject&) = default;
    virtual ~SBObject();
};

class SBString : public SBObject {
public:
    SBString() = default;
    SBString(const SBString&) = default;
    SBString& operator=(const SBString&) = default;
    // The text of a C string (null: empty).
    explicit SBString(const char* text);

    // The text, NUL-terminated; valid until the string changes.
    const char* getChar() const { return text_.c_str(); }
    operator const char*() const { return text_.c_str(); }
    int getLength() const { return static_cast<int>(text_.size()); }

    // Appends a C string (null appends nothing).
    void append(const char* text);
    // The index of the first match of `text` at or after `start` (a negative start counts as 0),
    // compared byte for byte, or without regard to ASCII case when `ignoreCase` is true. -1 when
    // there is no match, `text` is null or empty, or `start` lies past the end.
    int find(const char* text, int start, bool ignoreCase) const;
    // out = the characters from index `start` up to, not including, index `end`; both are first
    // brought into 0..length, and an end before the start gives the empty text.
    void substring(int start, int end, SBString& out) const;

private:
    std::string text_;
};

// Where a walk through a status stands. A null position means the status's own.
struct SBPosition {
    int index = 0;
};

// A read-only sequence of objects that the list owns. Filled by the library's own classes.
class SBList : public SBObject {
public:
    SBList();
    ~SBList() override;
    SBList(const SBList&) = delete;
    SBList& operator=(const SBList&) = delete;

    int getCount() const { return static_cast<int>(items_.size()); }
    // The object at `index`; null outside 0..count-1.
    const SBObject* getAt(int index) const;
    // Takes ownership of `item` and puts it at the end (null is not added).
    void append(std::unique_ptr<SBObject> item);

private:
    std::vector<std::unique_ptr<SBObject>> items_;
};

// Per-process set-up of the maker's libraries.
class SBKvoUtil {
public:
    // Names the product whose catalogues the process reads ("kelbor" for this suite); the
    // catalogue folder is <install root>/catalogs/<product> (notecat.h). 0 when it was taken;
    // 1 for a null, empty or unusable name (one holding a folder separator, or "." or "..").
    static int kvoUtilInit(const char* product);
    // The product named by the last successful kvoUtilInit; empty before it.
    static const std::string& productName();
};

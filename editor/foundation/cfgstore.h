// The editor's settings: typed configuration items, each naming one key of one section of the
// settings file, and the one program-wide store in which every item registers when it is
// constructed. The store reads every registered item once at start-up and, at exit, writes back
// the items whose value differs from the one loaded. Between the two the editor reads and changes
// the values as ordinary variables. The store also gives plain section and key access to the same
// file for sections that are not items.
//
// Every read goes through kelborIniGetString and every write through kelborIniWriteString
// (runtime/profilepaths.h), so values pass through their path-list and macro handling.
//
// New kinds of item derive from cfgItem and give fromString, formatValue and restoreDefault.
#pragma once

#include <string>

class cfgStore;

class cfgItem {
public:
    // Set when the value was changed in the program and differs from the value loaded (or the
    // default, when the file had none); cleared when the item is written. Code that stores a value
    // directly sets it to 1; the store writes the item at exit only if the value then still differs.
    int changed = 0;
    const char* key;      // static text, not owned
    const char* section;  // null: the store's own section; static text, not owned
    int prefixed;         // 1: the section is named by the store name, a blank and `section`
    // The key an older settings file held the item under; read when `key` is missing. The item is
    // always written under `key`. Null: none.
    const char* formerKey = nullptr;

    // Registers the item with the store (cfgStore::registerItem).
    cfgItem(const char* key, const char* section, int prefixed);
    virtual ~cfgItem() = default;
    cfgItem(const cfgItem&) = delete;
    cfgItem& operator=(const cfgItem&) = delete;

    // Sets the value from its text form; 0.
    virtual int fromString(const char* text) = 0;
    // The text form into the buffer; clears `changed`; 0.
    int toString(char* buffer, int size);
    // For the integer kinds: when the argument differs from the value, stores it and marks the
    // item changed when the new value differs from the loaded one (unchanged when it is that value
    // again). Other kinds ignore it.
    virtual void setValue(int value);

    // The section that holds the item in the file.
    std::string sectionName(const cfgStore& store) const;

    // The value differs from the one the file holds (as loaded or as last written).
    int differsFromLoaded() const;
    // The current value is what the file holds now.
    void markLoaded();
    // Back to the default, unchanged, as after construction (tests).
    virtual void restoreDefault() = 0;

protected:
    // The text form, without side effects.
    virtual void formatValue(char* buffer, int size) const = 0;

private:
    std::string loadedText_;
};

// A 32-bit integer: decimal text, leading blanks and a sign allowed, reading stops at the first
// other character; a text without digits is 0. Written "%d".
class cfgint : public cfgItem {
public:
    int value;
    const int defaultValue;

    cfgint(const char* key, int defaultValue, const char* section = nullptr, int prefixed = 0);
    int fromString(const char* text) override;
    void setValue(int v) override;
    void restoreDefault() override;

protected:
    void formatValue(char* buffer, int size) const override;
};

// A switch, 0 or 1: "ON", "YES", "TRUE" (any case) or exactly "1" read as 1, every other text as 0.
// Written "ON" or "OFF".
class cfgbool : public cfgItem {
public:
    int value;
    const int defaultValue;

    cfgbool(const char* key, int defaultValue, const char* section = nullptr, int prefixed = 0);
    int fromString(const char* text) override;
    void setValue(int v) override;  // any non-zero value is 1
    void restoreDefault() override;

protected:
    void formatValue(char* buffer, int size) const override;
};

// A text of at most 511 characters; longer texts are cut.
class cfgstr : public cfgItem {
public:
    static constexpr int capacity = 512;
    char value[capacity] = {};
    const char* const defaultValue;  // static text, not owned

    cfgstr(const char* key, const char* defaultValue, const char* section = nullptr, int prefixed = 0);
    // Takes the first 511 characters; leaves `changed` alone.
    int fromString(const char* text) override;
    // Takes the first 511 characters (null: empty) and marks the item changed when the new text
    // differs from the one loaded.
    void assign(const char* text);
    void restoreDefault() override;

protected:
    void formatValue(char* buffer, int size) const override;
};

class cfgStore {
public:
    static constexpr int maxItems = 1000;

    // The registered items in the order their constructors ran; never removed. Process-wide: every
    // store object sees the one table, which exists before any store is constructed.
    static int count;
    static cfgItem* items[maxItems];

    std::string name;          // "Draftworks" in the editor: also the store's own section
    std::string settingsPath;  // the settings file given to load

    cfgStore() = default;

    // Appends the item while fewer than maxItems are registered; later items are ignored.
    static void registerItem(cfgItem* item);

    // Takes the name and path (the path becomes the settings file of every store's reads and writes)
    // and reads every registered item; an item whose key is missing or empty (and its former key,
    // when it has one) keeps its default.
    // Nothing is marked changed.
    void load(const char* settingsFile, const char* storeName);
    // Writes every changed item whose value differs from the one loaded, in registration order.
    // 0 when all were written; 801 when one or more could not be (those stay changed, so that a
    // later save tries again).
    int saveChanged();
    // Writes the item's text into its section at once: 1 written, 0 not (the item stays changed).
    int writeItem(cfgItem* item);

    // The value of key (section named as for items: null is the store's own, prefixed puts the
    // store name and a blank before it); null when the key is missing or its value empty.
    char* getString(const char* section, const char* key, char* buffer, int size, int prefixed = 0) const;
    // The key names of the section, each ended by a NUL, the list by an empty name; 0 when
    // nothing was read.
    int getSectionKeys(const char* section, char* buffer, int size, int prefixed = 0) const;
    // 1 written, 0 not.
    int writeString(const char* section, const char* key, const char* value, int prefixed = 0) const;
    // A value that is no path list (a library list entry such as "\"name\" [.slb,.plb]"): read
    // and written as it stands, without the expansion and the quote handling of path lists, so
    // that it reads back as written. Same results as getString and writeString.
    char* getPlainString(const char* section, const char* key, char* buffer, int size) const;
    int writePlainString(const char* section, const char* key, const char* value) const;
    // Removes the whole section: 1, or 0 when the file could not be written.
    int deleteSection(const char* section, int prefixed = 0) const;

    // The section name built by the rule of the items.
    std::string sectionFor(const char* section, int prefixed) const;

    // The settings file of every store's reads and writes ("" before any load: the suite's
    // settings file).
    static const std::string& activeSettingsPath();

    // Back to the state before load: every item at its default and unchanged, no settings file,
    // the global store without name or path. Registrations after `keepCount` are forgotten (for
    // items a test made for a moment); -1 keeps them all.
    static void reset(int keepCount = -1);
};

// The editor's store.
extern cfgStore theCfgStore;

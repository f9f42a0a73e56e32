// Named colours. The registry knows the 145 colour names the user may write in the settings file
// and in colour choosers (exact upper-case names). A colour table is a small bounded list of
// distinct named colours with use counts, shared by the colour configuration items made on it
// (the waveform viewer's trace colours, the page reader's marker colours): each item holds the
// index of its entry, and changing one item's colour never changes another's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor/foundation/cfgstore.h"
#include "platform/base/types.h"

class namedColorRegistry {
public:
    static namedColorRegistry* get();  // built on first use
    static void destroy();             // the next get builds it again
    // The value of a name (exact), or 0xFFFFFFFF when the registry does not know it.
    COLORREF valueOf(const char* name) const;
    static int entryCount();  // 145

private:
    std::map<std::string, COLORREF> map_;
};

class colorTable {
public:
    explicit colorTable(int capacity);
    colorTable(const colorTable&) = delete;
    colorTable& operator=(const colorTable&) = delete;

    int capacity() const { return capacity_; }
    int count() const { return int(names_.size()); }
    // Entry i; "" / 0 / 0 outside the table.
    const std::string& nameAt(int i) const;
    COLORREF colorAt(int i) const;
    int useCountAt(int i) const;

    // 1 when text is a registry name (name = text) or three integers separated by blanks (name =
    // the numbers rewritten as "%d %d %d"); otherwise value 0 and 0.
    static int resolveColorName(const char* text, std::string* name, COLORREF* value);
    // Appends an entry with use count 1; its index, or 0 when the text is not a colour or the
    // table is full ("Too many colors defined." is shown then).
    int addColor(const char* text);
    // Lowers the use count of entry i (never below 0). The entry keeps its name until it is
    // reused.
    void release(int i);
    // Moves an item's reference to the entry of a new colour, given by text (value 0) or by value
    // (text null), sharing an entry of the same colour, reusing the old entry when nothing else
    // uses it, else a free or new one. 1 when done; 0 when the table is full (*index becomes 0) or
    // the text is not a colour (the item keeps its entry; catalogue message 1524 is shown).
    int changeColor(int* index, const char* text, COLORREF value);

private:
    int capacity_;
    std::vector<std::string> names_;
    std::vector<COLORREF> colors_;
    std::vector<int> useCounts_;
};

// A colour configuration item: its value is an entry of a colour table.
class cfgcolor : public cfgItem {
public:
    colorTable* table;  // not owned; outlives the item
    int index = 0;
    const char* const defaultText;  // static text, not owned

    cfgcolor(const char* key, colorTable* table, const char* defaultText, const char* section = nullptr,
             int prefixed = 0);
    ~cfgcolor() override;

    COLORREF color() const { return table ? table->colorAt(index) : 0; }
    // Changes the colour by value; 1 when done.
    int setColor(COLORREF c);
    int fromString(const char* text) override;  // by text: a name or three numbers
    void restoreDefault() override;

protected:
    void formatValue(char* buffer, int size) const override;
};

// strEx: the suite's string (bytes, std::string) with in-place search, deletion and clean-up
// operations. It adds no fields, so a std::string converts to and from it freely.
#pragma once

#include <string>
#include <utility>

class strEx : public std::string {
public:
    using std::string::basic_string;
    strEx() = default;
    strEx(const std::string& s) : std::string(s) {}
    strEx(std::string&& s) : std::string(std::move(s)) {}

    // Index of the first occurrence at or after start; -1 when empty, start negative or none.
    int findCharFrom(int start, char c) const;
    // -1 also when the text is null or empty.
    int findStrFrom(int start, const char* text) const;
    // Index of the first character at or after start that is in the set; -1 when the string is
    // empty, start is negative or not below the length, or there is none.
    int findOneOfFrom(int start, const char* set) const;

    // Removes count characters from pos: 0 (also, changing nothing, on an empty string); -1 and
    // no change when count is 0 or the range passes the end.
    int deleteAt(int count, int pos);
    void replaceChar(char from, char to);
    void removeChar(char c);
    void removeChars(std::string set);
    void removeSpaces();   // every space, tab, line feed, vertical tab, form feed, carriage return
    void squeezeSpaces();  // trims, and turns each inner run of white space into one blank

    // The program's string-table text of the id; empty when the id has no text.
    static strEx fromResource(unsigned id);

    // Operations of the small text utilities; their definitions live with those utilities.
    void slashesToBackslashes();
    int comparePathNoCase(const char* other) const;
};

// The program's string table. The program (or the layer that holds its resources) installs the
// reader; without one every id reads as empty. The reader answers false for an unknown id.
using stringTableReader = bool (*)(unsigned id, std::string& text);
void setStringTableReader(stringTableReader reader);

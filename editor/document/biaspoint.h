// Bias-point results: the simulator's solution of the design's operating point, read from the
// binary ".1op" file beside the design into a table from node, pin and digital-net names to the
// texts the page shows (voltages on wires, currents on pins, levels on digital nets).
//
// The file is little-endian: three header words, a counted title, then records of one letter and
// a counted name: 'n'/'N' with a double (volts), 'p'/'P' with a double (amperes), 's'/'S' with a
// level byte; 'w' records (a counted string and a double) are skipped; any other letter is a
// damaged file. A counted string is a length byte (1 to 127) and that many bytes; a length byte
// of 0 or above 127 carries no text and reads as "NULL".
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct biasPointItem {
    int isCurrent = 0;
    std::string note;  // never filled by the reader
    std::string kind;  // "V", "I" or "LVL"
    std::string value;
    double amount = 0;  // the volts or amperes read ("V" and "I")
};

struct biasPointEntry {
    std::string name;
    std::vector<biasPointItem> items;  // in file order
};

class biasPointResults {
public:
    // Reads the file at once; `loaded` says whether the whole file was read.
    biasPointResults(const std::string& path, int digits);

    // Claims the file (another program that holds it keeps it: 0, nothing read), reads it, lets
    // it go. 1 when the whole file was read.
    int load(const std::string& path);
    // The records of an open stream; 1 when they end cleanly at the end of the file.
    int read(std::FILE* stream);
    // 1 and a copy of the entry of that name (without regard to case); 0 when there is none.
    int find(const std::string& name, biasPointEntry* out) const;
    // The values written again with another number of significant digits (the design's own, when
    // the table was read with the settings').
    void setDigits(int digits);

    int loaded = 0;
    int digits = 3;
    std::size_t size() const { return entries_.size(); }

private:
    struct lessNoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, biasPointEntry, lessNoCase> entries_;
};

// One counted string: 1 when read, -1 when its length byte says "NULL" (out is "NULL"), 0 when the
// length byte or the text could not be read whole.
int readCountedString(std::FILE* stream, std::string& out);

// Reference-designator counters: each template with question marks ("R?", "U?A?", "HB?") maps to
// the next number a new part of the design gets. A design keeps one table, saved in its file's
// header as lines "<template> <next number>".
#pragma once

#include <memory>
#include <string>
#include <vector>

class zfile;

class refdesCounters {
public:
    struct counter {
        std::string templ;  // as first asked for
        int next = 1;
    };

    // The template with every '?' replaced by its counter's next number (the counter moves on);
    // a template without '?' unchanged, with no counter made. Templates match without regard to
    // case. The result also goes into `out` when one is given.
    std::string expand(const char* templ, std::string* out = nullptr);
    // Every counter's next number, and the start of counters made later, become `value`.
    void resetAll(int value);
    // Reads counter lines up to the first "@" line (answered: the caller goes on with that section)
    // or the end of the file (null). A line that is not "<template> <number>" ends the counters.
    // Templates longer than 100 characters are kept whole.
    char* read(zfile& file, char* line, int size, int* status);
    // One line a counter; the first write error or 0.
    int write(zfile& file) const;

    int defaultStart() const { return start_; }
    const std::vector<counter>& counters() const { return counters_; }

private:
    int start_ = 1;
    std::vector<counter> counters_;
};

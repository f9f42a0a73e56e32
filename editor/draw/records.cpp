/*
 * Splits record lines into owned fields, converts fields to integers, and fetches the next line of
 * a file for the shape parsers.
 */
#include "editor/draw/records.h"

#include <cerrno>
#include <cstdlib>

#include "editor/foundation/zfile.h"

namespace primrecord {

std::vector<std::string> fields(const char* line) {
    std::vector<std::string> out;
    if (!line) return out;
    const char* s = line;
    for (;;) {
        while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') ++s;
        if (!*s) break;
        const char* start = s;
        while (*s && *s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') ++s;
        out.emplace_back(start, std::size_t(s - start));
    }
    return out;
}

// Refuses empty text, trailing characters as in "12x", and values beyond int such as 2147483648;
// *out then stays unchanged.
bool number(const std::string& text, int* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end || errno || v < -2147483647LL - 1 || v > 2147483647LL) return false;
    if (out) *out = int(v);
    return true;
}

// Stops at the first field that is no number: "v 0 10 x" from field 1 gives 2. The array needs
// room for `want` values.
int numbers(const std::vector<std::string>& f, std::size_t first, int want, int* out) {
    int n = 0;
    while (n < want && first + std::size_t(n) < f.size() && number(f[first + std::size_t(n)], &out[n])) ++n;
    return n;
}

int readNext(zfile* f, char* line, int len) {
    if (!f || !line || len <= 0) return 0;
    int err = 0;
    return f->readLine(line, len, &err) ? 1 : 0;
}

int readNext(zfile* f, char* line, int len, int* err) {
    if (!f || !line || len < 2) return 0;
    int e = 0;
    char* got = f->readLine(line, len, &e);
    // Keeps an earlier error, so the caller must start *err at 0.
    if (e && err && !*err) *err = e;
    return got ? 1 : 0;
}

}  // namespace primrecord

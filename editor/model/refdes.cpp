#include "editor/model/refdes.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "editor/foundation/zfile.h"
#include "platform/base/nocase.h"

std::string refdesCounters::expand(const char* templ, std::string* out) {
    std::string text = templ ? templ : "";
    if (text.find('?') == std::string::npos) {
        if (out) *out = text;
        return text;
    }
    counter* found = nullptr;
    for (counter& c : counters_)
        if (plat::equalNoCase(c.templ, text)) {
            found = &c;
            break;
        }
    if (!found) {
        counters_.push_back({text, start_});
        found = &counters_.back();
    }
    const int n = found->next;
    if (found->next < INT_MAX) ++found->next;
    const std::string number = std::to_string(n);
    std::string result;
    for (char ch : text) {
        if (ch == '?') result += number;
        else result += ch;
    }
    if (out) *out = result;
    return result;
}

void refdesCounters::resetAll(int value) {
    for (counter& c : counters_) c.next = value;
    start_ = value;
}

namespace {

// "<template> <number>": the template is the first word, of any length (a long template must not
// make the rest of the design unreadable), the number the next word.
bool parseCounter(const char* line, std::string& templ, int& next) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
    if (p == start) return false;
    templ.assign(start, p);
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(p, &end, 10);
    if (end == p) return false;
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) value = value < 0 ? INT_MIN : INT_MAX;
    next = static_cast<int>(value);
    return true;
}

}  // namespace

char* refdesCounters::read(zfile& file, char* line, int size, int* status) {
    if (status) *status = 0;
    // Counter lines are read whole into a buffer of our own: a template longer than the caller's
    // buffer must neither end the counters nor spill into the next section.
    std::vector<char> buffer(8192);
    int error = 0;
    while (char* text = file.readLine(buffer.data(), static_cast<int>(buffer.size()), &error)) {
        if (text[0] == '@') {
            if (!line || size <= 0) return nullptr;
            std::snprintf(line, static_cast<std::size_t>(size), "%s", text);
            return line;
        }
        std::string templ;
        int next = 0;
        if (!parseCounter(text, templ, next)) return nullptr;
        counters_.push_back({templ, next});
    }
    if (status && error) *status = error;
    return nullptr;
}

int refdesCounters::write(zfile& file) const {
    for (const counter& c : counters_)
        if (int rc = file.printf("%s %d\n", c.templ.c_str(), c.next)) return rc;
    return 0;
}

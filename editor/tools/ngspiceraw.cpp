/*
 * Loads the whole raw file into memory and cuts it into plots, with one position that the header
 * lines and the binary numbers both advance. A header is read line by line up to its data marker,
 * then the points are read in the marker's form and spread into one list per variable. A header
 * without a marker, or with a variable list that does not match its count, ends the reading, and
 * the plots already read are returned.
 */
#include "editor/tools/ngspiceraw.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string lower(std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

bool startsWith(const std::string& text, const char* word) { return text.rfind(word, 0) == 0; }

}  // namespace

int ngspicePlot::find(const std::string& variable) const {
    const std::string wanted = lower(variable);
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (lower(variables[i]) == wanted) return static_cast<int>(i);
    return -1;
}

std::vector<ngspicePlot> readNgspiceRaw(const std::string& path) {
    std::vector<ngspicePlot> plots;
    std::ifstream in(path, std::ios::binary);
    if (!in) return plots;
    std::ostringstream all;
    all << in.rdbuf();
    const std::string data = all.str();
    std::size_t at = 0;
    // Steps past the newline and drops a carriage return. After a last line without a newline `at`
    // stands one past the end, so the end tests compare sizes and not for equality.
    auto line = [&](std::string& out) {
        if (at >= data.size()) return false;
        std::size_t end = data.find('\n', at);
        if (end == std::string::npos) end = data.size();
        out = data.substr(at, end - at);
        if (!out.empty() && out.back() == '\r') out.pop_back();
        at = end + 1;
        return true;
    };
    std::string l;
    while (at < data.size()) {
        ngspicePlot plot;
        std::size_t variables = 0, points = 0;
        bool binary = false, values = false;
        while (line(l)) {
            if (startsWith(l, "Plotname:")) plot.name = l.substr(l.find_first_not_of(' ', 9));
            else if (startsWith(l, "Flags:")) plot.complex = l.find("complex") != std::string::npos;
            else if (startsWith(l, "No. Variables:")) variables = std::strtoul(l.c_str() + 14, nullptr, 10);
            else if (startsWith(l, "No. Points:")) points = std::strtoul(l.c_str() + 11, nullptr, 10);
            else if (startsWith(l, "Variables:")) {
                // The count must already have come from "No. Variables:". A list placed before it
                // would read no names, and the check after the header would end the reading.
                for (std::size_t v = 0; v < variables && line(l); ++v) {
                    std::istringstream words(l);
                    std::string index, name;
                    words >> index >> name;
                    plot.variables.push_back(name);
                }
            } else if (startsWith(l, "Binary:")) {
                binary = true;
                break;
            } else if (startsWith(l, "Values:")) {
                values = true;
                break;
            }
        }
        if (!binary && !values) break;
        if (plot.variables.size() != variables || variables == 0) break;
        plot.values.assign(variables, {});
        if (plot.complex) plot.imaginary.assign(variables, {});
        const std::size_t width = plot.complex ? 2 : 1;
        for (std::size_t p = 0; p < points; ++p) {
            for (std::size_t v = 0; v < variables; ++v) {
                double part[2] = {0, 0};
                if (binary) {
                    // A point cut in the middle keeps the values read so far, so the first
                    // variables can hold one value more than the last ones.
                    if (at + 8 * width > data.size()) return plots.push_back(plot), plots;
                    // Copied as bytes in the machine's own order, since data after a text header
                    // need not be aligned for a double.
                    std::memcpy(part, data.data() + at, 8 * width);
                    at += 8 * width;
                } else {
                    // "index<tab>value" for the first variable, "<tab>value" for the others;
                    // a complex value is "re,im".
                    if (!line(l)) return plots.push_back(plot), plots;
                    std::istringstream words(l);
                    std::string word;
                    if (v == 0) words >> word;
                    words >> word;
                    const char* text = word.c_str();
                    char* end = nullptr;
                    part[0] = std::strtod(text, &end);
                    // For "1.5,-2" the first strtod stops at the comma, leaving 1.5 as the real
                    // part; the text after it gives -2.
                    if (plot.complex && end && *end == ',') part[1] = std::strtod(end + 1, nullptr);
                }
                plot.values[v].push_back(part[0]);
                if (plot.complex) plot.imaginary[v].push_back(part[1]);
            }
        }
        plots.push_back(std::move(plot));
        // A text file has a blank line between plots; a binary one starts the next title at once.
        while (at < data.size() && (data[at] == '\n' || data[at] == '\r')) ++at;
    }
    return plots;
}

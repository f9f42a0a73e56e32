// A model that is a kind of another ("ako:BASE" after its name) sets only the parameters in which it
// differs from its base. Expanding it writes into the edited text every parameter of its base (and
// of the base's own base, and so on) that the text does not set yet, the nearer base first, so that
// the model reads whole without its bases. Plain functions on the edit control's text, so that the
// Edit Model Text dialog stays thin.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace akomodel {

// Where a model is defined: its library and the 1-based line of its ".model" / ".subckt" statement
// (0: not found).
struct definitionPlace {
    std::string file;
    int line = 0;
};
using lookup = std::function<definitionPlace(const std::string& name)>;

// The base named by the text's AKO reference: the word "ako" (any case) directly before a ":",
// outside comments (a line beginning with "*", or what follows a ";"), and the name after the ":".
// Empty when there is none.
std::string akoReference(const std::string& text);

// Whether the text sets the parameter: the name (any case) as a word of its own, followed by "="
// or a blank, outside comments.
bool setsParameter(const std::string& text, const std::string& name);

// The parameter pieces ("NAME=value" with what follows on its line) of a .MODEL statement shown
// one piece a line, in order.
std::vector<std::string> parameterPieces(const std::string& text);

// The text with the pieces added, each on a line of its own, before the statement's closing ")"
// (after the last statement line when there is none).
std::string insertParameters(const std::string& text, const std::vector<std::string>& pieces);

struct expansion {
    bool expanded = false;   // at least one base's parameters were looked at
    std::string text;        // the text with the bases' parameters
    std::string missing;     // a base found nowhere (or not a model), else empty
    std::string unreadable;  // a base's library that could not be read, else empty
};

// Expands the text's AKO reference through `find`, then each base's own reference in turn. A base
// named twice in the chain ends it (a circle of bases adds nothing more).
expansion expand(const std::string& text, const lookup& find);

// The default look-up: the simulator's model and include files of the settings section
// "KELBOR NETLIST" and the files they reference, along the library search path ("LIBPATH").
definitionPlace findAlongLibraryPath(const std::string& name);

}  // namespace akomodel

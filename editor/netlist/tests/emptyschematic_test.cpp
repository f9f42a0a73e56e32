// An empty schematic document for the tests of the document's netlist design. The document's own
// header and the netlister's design interface both name the setup flags and the cross-reference
// messages, so the document is made here, apart from the netlist headers.
#include <functional>

#include "editor/document/schematic.h"

namespace nltest {

void withEmptySchematic(const std::function<void(schematic&)>& use) {
    schematic doc;
    use(doc);
}

}  // namespace nltest

/*
 * Builds the records from C strings, and keeps triples unique by comparing a candidate with the
 * list's entries one after another before adding it.
 */
#include "editor/netlist/netlistrecords.h"

#include <cstring>

nameValueRec::nameValueRec(const char* n, const char* v, int num) : namedItem(n), value(v ? v : ""), number(num) {}

nameValueRec::nameValueRec(const nameValueRec& o) : namedItem(o.name), value(o.value), number(o.number) {}

pairRec::pairRec(const char* text, int num) : namedItem(text), number(num) {}

// No separator is put between the two texts: path "/A/" and refdes "R1" give the name "/A/R1". A
// null counts as empty in both the name and the members.
refPathRec::refPathRec(const char* p, const char* r, long v)
    : namedItem((std::string(p ? p : "") + (r ? r : "")).c_str()), path(p ? p : ""), refdes(r ? r : ""), value(v) {}

wordTriple::wordTriple(const char* a, const char* b, const char* c)
    : namedItem(a ? a : ""), second(b ? b : ""), third(c ? c : "") {}

int addUniqueTriple(itemList& list, wordTriple* triple) {
    if (!triple) return 0;
    itemListIter it(&list);
    for (namedItem* item = it.first(); item; item = it.next()) {
        // The cast is unchecked, so the list must hold nothing but wordTriple items.
        const auto* t = static_cast<const wordTriple*>(item);
        if (std::strcmp(t->name, triple->name) == 0 && t->second == triple->second && t->third == triple->third)
            return 0;
    }
    list.add(triple);
    return 1;
}

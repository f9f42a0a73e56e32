// The netlist name of the net a wire, a bus or a view point lies on, read from its junctions.
#include <cstring>

#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/netwalk_internal.h"
#include "editor/model/pageservices.h"
#include "editor/model/symitems.h"

// Finds one name for the net at an item by asking in turn the wire or bus itself, then what its
// junctions join it to, and last a pin reached through a joined item that has no label. The
// junctions are first flattened into a list of connections, so the later passes need not read them
// again. Those passes share one netNameState, which hierarchicalNetName finally turns into text
// behind the caller's path. The helpers that read symbol types and attributes answer a null item
// with zero or empty text.
std::vector<joinedConnection> joinedConnections(schitem* self, int ownPin) {
    std::vector<joinedConnection> out;
    jnlist* list = self ? self->junctions() : nullptr;
    if (!list) return out;
    pageItemListIter it(list);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* j = static_cast<junction*>(item);
        connRef other;
        // The answer is 0 when the junction does not join the item by this pin and -1 when no
        // single connection can be paired with it; both are left out.
        if (j->getConnectionPair(&other, connRef{self, ownPin, -1}) != 1 || !other.item) continue;
        joinedConnection c;
        c.item = other.item;
        c.pin = other.pin;
        c.signal = other.signal;
        // Called only for its second answer, whether the connection is a pin.
        other.item->signalName(other.pin, &c.isPin);
        c.at = j->anchor;
        c.via = j;
        out.push_back(c);
    }
    return out;
}

int symbolTypeOf(const schitem* item) {
    const symdef* s = item ? const_cast<schitem*>(item)->symbolDef() : nullptr;
    return s ? s->typeLetter() : 0;
}

std::string attributeText(const schitem* item, int id) {
    const char* v = item && item->attributes ? item->attributes->getValueById(id) : nullptr;
    return v ? v : "";
}

int hasAttribute(const schitem* item, int id) {
    return item && item->attributes && item->attributes->findById(id) ? 1 : 0;
}

// An attribute owned by the symbol is replaced in the item's list by a clone without that flag,
// which moves to the list's end. Callers must go on with the returned pointer, not the one they
// passed.
attribute* changeableAttribute(schitem* item, attribute* a) {
    if (!a || !item->attributes || !item->attributes->contains(a)) return nullptr;
    if (!(a->flags & ATTR_SYMBOL_OWNED)) return item->ownAttributeFor(a);
    attribute* copy = a->cloneAttribute();
    copy->flags &= ~ATTR_SYMBOL_OWNED;
    item->attributes->remove(a);
    item->attributes->append(copy);
    return copy;
}

std::string legalNetSymbols(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 8);
    bool overbar = false;
    for (char c : name) {
        if (c == '<') out += "lt";
        else if (c == '=') out += "eq";
        else if (c == '>') out += "gt";
        else if (c == '\\') {
            if (overbar) out += "bar";
            overbar = !overbar;
        } else {
            out += c;
        }
    }
    return out;
}

std::string withoutBrackets(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '[' && c != ']') out += c;
    return out;
}

namespace {

// What the walk has found so far.
struct netNameState {
    std::string name;
    std::string part;
    bool global = false;
    bool portName = false;
};

// The name a pin gives under the rules of the net names; false when the pin names no net.
bool namePin(schitem* item, int pin, netNameState& st) {
    st.portName = false;
    st.global = false;
    const int type = symbolTypeOf(item);
    if (namesNoNet(type)) return false;
    const char* pinName = item->signalName(pin, nullptr);
    st.name = pinName ? pinName : "";
    if (type == 'h') st.portName = true;
    if (type == 'g' || type == 'o') {
        // A label that is present but empty still replaces the pin name, and the pin then names
        // nothing.
        if (hasAttribute(item, ATTR_LABEL)) st.name = attributeText(item, ATTR_LABEL);
        if (type == 'g') st.global = true;
    }
    if (!st.name.empty() && st.name[0] == '*') {
        char shown[256];
        if (item->pinDisplayName(pin, shown, sizeof shown)) st.name = shown;
    }
    st.part = hasAttribute(item, ATTR_REFDES) ? attributeText(item, ATTR_REFDES) : std::string();
    return !st.name.empty();
}

}  // namespace

// Returns -1 without a junction list and 0 with the name in out. When no name is found, out stays
// empty and the answer depends on kind; it can be 0 too, so callers must test out.
int schitem::hierarchicalNetName(int kind, const char* prefix, std::string& out) {
    out.clear();
    if (!junctions()) return -1;
    const std::string path = prefix ? prefix : "";
    int result = kind == 3 ? 2736 : 2845;
    const int ownPin = ownerCopper() ? -1 : 0;
    const std::vector<joinedConnection> joined = joinedConnections(this, ownPin);

    netNameState st;
    // Done before naming, so that a wire with a name of its own still comes out without the path
    // when a 'g' symbol is joined to it.
    for (const joinedConnection& c : joined) {
        if (c.isPin && symbolTypeOf(c.item) == 'g') {
            st.global = true;
            break;
        }
    }

    bool found = false;
    // Only a wire or bus names its net itself; a view point's pin name is not a net name.
    if (ownerCopper()) {
        const char* own = signalName(0, nullptr);
        if (own && *own) {
            st.name = own;
            found = true;
        }
    }
    schitem* fallback = nullptr;
    point fallbackAt;
    for (size_t i = 0; !found && i < joined.size(); ++i) {
        const joinedConnection& c = joined[i];
        if (!c.isPin) {
            const char* label = c.item->signalName(-1, nullptr);
            if (label && *label) {
                st.name = label;
                // An earlier pin that gave no name may have left its part here, which would
                // otherwise prefix the label.
                st.part.clear();
                found = true;
            } else {
                // The search goes on, so a later connection can still name the net; of several
                // unlabelled items the last one is kept.
                fallback = c.item;
                fallbackAt = c.at;
                result = kind == 0 ? 2847 : 0;
            }
            continue;
        }
        found = namePin(c.item, c.pin, st);
    }
    if (!found && fallback) {
        schitem* item = nullptr;
        int pin = -1, signal = -1;
        fallback->nearestPinDistance(&fallbackAt, &item, &pin, &signal);
        if (item) {
            const char* pinName = item->signalName(pin, nullptr);
            st.name = pinName ? pinName : "";
            st.portName = symbolTypeOf(item) == 'h';
            if (!st.name.empty() && st.name[0] == '*') {
                char shown[256];
                if (item->pinDisplayName(pin, shown, sizeof shown)) st.name = shown;
            }
            st.part = hasAttribute(item, ATTR_REFDES) ? attributeText(item, ATTR_REFDES) : std::string();
            found = !st.name.empty();
        }
    }
    if (!found) return result;

    std::string name = legalNetSymbols(st.name);
    if (!st.part.empty()) {
        out = path + st.part + ":" + name;
    } else if (st.portName && !path.empty()) {
        // The path's last character gives way to the colon: path "/top/" and port A give "/top:A",
        // whereas part U1 with pin A gives "/top/U1:A".
        out = path.substr(0, path.size() - 1) + ":" + name;
    } else {
        if (bitRangeCount(name.c_str()) == 1) name = withoutBrackets(name);
        out = st.global ? name : path + name;
    }
    return 0;
}

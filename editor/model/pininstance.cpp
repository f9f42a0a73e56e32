// The pin-instance records of placed items: the attributes a pin carries on the page (copies of
// its definition's free attributes and the bias values a simulation attaches), placed at the pin's
// inner end; and the operations of the items that forward to them.
#include <cmath>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"

namespace {

// Pin attributes stand in page coordinates: they are drawn unturned about the page origin.
point pageOrigin{0, 0};

// A bias attribute that is hidden has valueLayer 0 and is then known only by its savedLayer, so
// both layers are tested.
bool isBias(const attribute* a) {
    return a->savedLayer == LAYER_SIM_CURRENTS || a->savedLayer == LAYER_SIM_VOLTAGES ||
           a->valueLayer == LAYER_SIM_CURRENTS || a->valueLayer == LAYER_SIM_VOLTAGES;
}

// Deletes an attribute the record owns (not one shared with an older version's record).
void release(attrList* list, attribute* a) {
    // Asked before the removal, because the answer depends on the list still holding the attribute
    // and on reading its flags while it is alive.
    const bool shared = list->isShared(a) || (a->flags & ATTR_BORROWED);
    list->remove(a);
    if (!shared) delete a;
}

}  // namespace

// Copies the other record into this one. The pin definition is shared by pointer, while the
// attributes are cloned, so a later change of a value here leaves the other record's attribute as
// it was. This record's appended attributes are dropped first; otherwise the copies would be added
// to the old ones.
void pinInstance::assign(const pinInstance& other) {
    pin = other.pin;
    at = other.at;
    setPinNumber(other.pinNumber);
    if (attributes) attributes->dropAppended();
    if (other.attributes) {
        for (list2pNode* n = other.attributes->head; n; n = n->next)
            attributeList()->append(other.attributes->at(n)->cloneAttribute());
    }
}

// Frees what the record holds and sets the pointers to null, so a second call finds nothing left
// to free. The pin definition is not touched, as the record only points to it.
void pinInstance::destroy() {
    delete[] pinNumber;
    pinNumber = nullptr;
    if (attributes) {
        attributes->dropAppended();
        delete attributes;
        attributes = nullptr;
    }
}

void pinInstance::addAttributeCopy(const attribute* a) {
    if (a) attributeList()->append(a->cloneAttribute());
}

// Gives the pin the value of a. An attribute of the same name already on the pin keeps its place
// and its layers and takes only the new text; otherwise a clone is appended and set at the pin's
// inner end. The result is 1 on each path, also for a null a, so it tells the caller nothing about
// which case applied.
int pinInstance::setAttributeValue(const attribute* a, point offset, point origin, int angle, int mirror) {
    if (!a) return 1;
    if (attribute* have = attributeList()->findByName(a->name())) {
        // Without this flag release() no longer takes the attribute for a borrowed one.
        have->flags &= ~ATTR_BORROWED;
        have->setValue(a->value);
        have->updateExtent();
        return 1;
    }
    attribute* copy = a->cloneAttribute();
    // The list can be used directly here because the look-up above already went through
    // attributeList().
    attributes->append(copy);
    placeAtPin(copy, offset, origin, angle, mirror);
    return 1;
}

// Moves the attribute to the pin's inner end and chooses its justification from the pin's
// direction. The direction is judged against at, so at must hold the pin's current position before
// this is called. Without a pin definition there is no inner end to find, and the attribute stays
// where it is.
void pinInstance::placeAtPin(attribute* a, point offset, point origin, int angle, int mirror) {
    if (!a || !pin) return;
    point inner, connection;
    // The difference is the shift from symbol to page coordinates: an offset of (300, 200) with an
    // origin of (10, 20) gives (290, 180).
    pin->placedEnds(point{offset.x - origin.x, offset.y - origin.y}, origin, angle, mirror, &inner, &connection);
    // The text runs along the pin line from its inner end, away from the connection point.
    if (inner.y == at.y) {
        a->vJust = 'n';
        // With at (100, 50) and the inner end at (120, 50) the text gets 'r', with the inner end
        // at (80, 50) it gets 'l'. A pin of no length also comes here and gets 'r'. A pin that is
        // neither level nor upright matches no branch and keeps the justification it had.
        a->hJust = inner.x < at.x ? 'l' : 'r';
    } else if (inner.x == at.x) {
        a->hJust = 'l';
        a->vJust = inner.y > at.y ? 'n' : 't';
    }
    a->moveTo(&inner);
    a->updateExtent();
}

// Places the attributes one by one at the same inner end, whatever position they had before. A
// record without attributes is left alone.
void pinInstance::placeAllAtPin(point offset, point origin, int angle, int mirror) {
    if (!attributes) return;
    for (list2pNode* n = attributes->head; n; n = n->next) placeAtPin(attributes->at(n), offset, origin, angle, mirror);
}

attribute* pinInstance::findAttribute(const attribute* a) const {
    return attributes && a ? attributes->findMatch(a) : nullptr;
}

attribute* pinInstance::findAttributeByName(const char* name) const {
    return attributes && name ? attributes->findByName(name) : nullptr;
}

// Returns 1 when old is not on this pin; the replacement is then not taken and remains the
// caller's. Returns 0 once old is gone; a null replacement makes this a plain removal.
int pinInstance::replaceAttribute(attribute* old, attribute* replacement) {
    if (!attributes || !old || !attributes->contains(old)) return 1;
    release(attributes, old);
    if (replacement) attributes->add(replacement);
    return 0;
}

// Takes an ordinary attribute off the pin, but only hides a bias value: it stays in the list with
// its layer, in the same way as setLayerVisible() hides one, and can be shown again.
void pinInstance::removeAttribute(attribute* a) {
    if (!attributes || !a || !attributes->contains(a)) return;
    if (isBias(a)) {
        a->resetDisplay();
        return;
    }
    release(attributes, a);
}

// Empties the texts but leaves the attributes in the list, so that the next setAttributeValue()
// finds them by name and reuses them with their placement.
void pinInstance::clearBiasValues() {
    if (!attributes) return;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        if (!isBias(a)) continue;
        a->flags &= ~ATTR_BORROWED;
        a->setValue("");
    }
}

// Takes the bias attributes off the list without deleting them, unlike removeAttribute(), which
// keeps them and hides them.
void pinInstance::detachBiasValues() {
    if (!attributes) return;
    std::vector<attribute*> bias;
    for (list2pNode* n = attributes->head; n; n = n->next)
        if (isBias(attributes->at(n))) bias.push_back(attributes->at(n));
    // Removal waits until the walk is over, since taking an entry out would pull the node from
    // under the loop.
    for (attribute* a : bias) attributes->remove(a);
}

void pinInstance::updateAttributeExtents() {
    if (!attributes) return;
    for (list2pNode* n = attributes->head; n; n = n->next) attributes->at(n)->updateExtent();
}

// Shows or hides the attributes that belong to the layer and returns how many changed; those
// already in the wanted state are not counted. The layer is compared with savedLayer, because
// valueLayer is 0 while an attribute is hidden.
int pinInstance::setLayerVisible(int layer, int visible) {
    if (!attributes) return 0;
    int changed = 0;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        if (a->savedLayer != layer) continue;
        const int shown = a->valueLayer != 0;
        if (visible && !shown) {
            a->valueLayer = a->savedLayer;
            ++changed;
        } else if (!visible && shown) {
            // The same call as in eraseAttribute(), but with no device. It comes before
            // resetDisplay(), while the attribute still has the display settings it was shown
            // with.
            a->draw(nullptr, &pageOrigin, nullptr, 0, 0, nullptr, 0);
            a->resetDisplay();
            ++changed;
        }
    }
    return changed;
}

int pinInstance::attributeBounds(box* out) const {
    return attributes ? attributes->unionBox(&pageOrigin, nullptr, 0, 0, out) : 0;
}

// Counts the attributes of the layer and, when state is given, sums up their visibility: -1 for
// none met yet, 0 for hidden, 1 for shown, 2 for mixed. The caller starts with -1 and may pass the
// same variable on from pin to pin. A shown attribute followed by a hidden one takes it from -1 to
// 1 to 2, and 2 is never left again.
int pinInstance::countAttributesOnLayer(int layer, int* state) const {
    if (!attributes) return 0;
    int count = 0;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        const attribute* a = attributes->at(n);
        if (a->savedLayer != layer) continue;
        ++count;
        const int shown = a->valueLayer != 0 ? 1 : 0;
        if (!state) continue;
        if (*state == -1) *state = shown;
        else if (*state != shown) *state = 2;
    }
    return count;
}

// Returns the best hit among the pin's attributes. An earlier hit is kept unless a later one is
// better, and out is written only when something was hit.
attribute* pinInstance::hitAttribute(point* p, pickRecord* out) const {
    if (!attributes || !p) return nullptr;
    attribute* best = nullptr;
    pickRecord bestRecord;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        pickRecord r;
        if (!a->hitTest(p, &pageOrigin, nullptr, 0, 0, &r)) continue;
        if (!best || isPickBetter(r, bestRecord)) {
            best = a;
            bestRecord = r;
        }
    }
    if (best && out) *out = bestRecord;
    return best;
}

void pinInstance::ownAttributes() {
    if (attributes) attributes->ownAll();
}

// The shift is in page coordinates and applies as it stands, however the part is turned, because
// the attribute is moved with no rotation or mirroring.
void pinInstance::moveAttribute(attribute* a, int dx, int dy) {
    if (!a) return;
    a->moveBy(dx, dy, &pageOrigin, nullptr, 0, 0);
    a->updateExtent();
}

void pinInstance::attributePlacement(attribute* a, point* out) const {
    if (a && out) a->placement(out, &pageOrigin, nullptr, 0, 0);
}

void pinInstance::drawAttributeInverted(drawenv* dev, attribute* a, point offset) {
    if (a) a->drawInverted(dev, &offset, nullptr, 0, 0);
}

// Pin attribute values cannot be edited. A caller that passes flag is only asking and gets 0 in it
// without a message; one that passes none is trying to edit, and the user is told.
int pinInstance::refuseAttributeEdit(attribute* a, int* flag) {
    if (flag) {
        *flag = 0;
        return 0;
    }
    reportMessage(msgAttributeValueFixed, a ? a->name() : "");
    return 0;
}

void pinInstance::drawAttribute(drawenv* dev, attribute* a, int obsolete) {
    if (!a) return;
    const bool bias = isBias(a);
    // The layer of the value itself decides, even when the value is about to be drawn on the
    // obsolete layer below; switching the bias layer off therefore hides obsolete values too.
    if (bias && a->valueLayer != 0 && !theLayers().isVisible(a->savedLayer)) return;
    if (!(obsolete && bias && a->valueLayer != 0)) {
        a->draw(dev, &pageOrigin, nullptr, 0, 0, nullptr, 1);
        return;
    }
    // A bias value of results no longer loaded is shown on the layer of obsolete values, in the
    // font of its own layer.
    a->drawObsolete(dev, &pageOrigin, LAYER_OBSOLETE_SIM_CURRENT);
}

// Erases whatever the layer's visibility, so a text drawn before its layer was switched off can
// still be removed.
void pinInstance::eraseAttribute(drawenv* dev, attribute* a) {
    if (a) a->draw(dev, &pageOrigin, nullptr, 0, 0, nullptr, 0);
}

int pinInstance::drawAttributes(drawenv* dev, int obsolete) {
    if (attributes)
        for (list2pNode* n = attributes->head; n; n = n->next) drawAttribute(dev, attributes->at(n), obsolete);
    return 1;
}

int pinInstance::eraseAttributes(drawenv* dev) {
    if (attributes)
        for (list2pNode* n = attributes->head; n; n = n->next) eraseAttribute(dev, attributes->at(n));
    return 1;
}

// --- the items' forwarding operations -------------------------------------------------------------

void epart::updateAttributeExtents() {
    schitem::updateAttributeExtents();
    for (int i = 0; i < pinCount; ++i) pins[i].updateAttributeExtents();
}

// Clears the part and its older versions, so that stepping back to one does not bring old results
// into view. The walk ends at the first version that is not an epart.
void epart::clearBiasValues() {
    for (schitem* v = this; v; v = v->older) {
        auto* e = dynamic_cast<epart*>(v);
        if (!e) break;
        // The qualified call clears this one version's own attributes; an unqualified one would
        // come back into this function and walk the chain again.
        e->schitem::clearBiasValues();
        for (int i = 0; i < e->pinCount; ++i) e->pins[i].clearBiasValues();
    }
}

int epart::setLayerVisible(int layer, int visible, int a, int b) {
    int changed = schitem::setLayerVisible(layer, visible, a, b);
    for (int i = 0; i < pinCount; ++i) changed += pins[i].setLayerVisible(layer, visible);
    return changed;
}

int epart::countAttributesOnLayer(int layer, int* state) {
    int count = schitem::countAttributesOnLayer(layer, state);
    // The same state variable runs through the part's attributes and then its pins', so it ends at
    // 2 if any two of them differ.
    for (int i = 0; i < pinCount; ++i) count += pins[i].countAttributesOnLayer(layer, state);
    return count;
}

void epart::detachPinBiasValues() {
    for (int i = 0; i < pinCount; ++i) pins[i].detachBiasValues();
}

// Once the part stands apart from its older versions, its pins may not go on sharing attributes
// with them, so the pins' lists take ownership as well.
int epart::detachFromHistory() {
    const int result = schitem::detachFromHistory();
    for (int i = 0; i < pinCount; ++i) pins[i].ownAttributes();
    return result;
}

// Picks among the part's own attributes and those of its pins. The part's own hit is the one to
// beat: a pin's attribute replaces it only when isPickBetter() says so.
attribute* epart::pickAttribute(point* p, schitem** owner, int a, pickRecord* out) {
    pickRecord best;
    attribute* found = basepart::pickAttribute(p, owner, a, &best);
    pinInstance* picked = nullptr;
    for (int i = 0; i < pinCount; ++i) {
        pickRecord r;
        attribute* hit = pins[i].hitAttribute(p, &r);
        if (!hit || (found && !isPickBetter(r, best))) continue;
        found = hit;
        best = r;
        picked = &pins[i];
    }
    // Called with null too, when nothing was hit or the part's own attribute won, so that a pin
    // from an earlier pick is not taken for the owner of this attribute.
    rememberPickedPin(picked);
    if (found && owner) *owner = this;
    if (found && out) *out = best;
    return found;
}

int epart::replacePinAttribute(pinInstance* pin, attribute* oldAttribute, attribute* newAttribute) {
    if (pin) pin->replaceAttribute(oldAttribute, newAttribute);
    return 0;
}

int epart::removePinAttribute(pinInstance* pin, attribute* a) {
    if (pin) pin->removeAttribute(a);
    return 0;
}

int epart::applyPinAttribute(pinInstance* pin, attribute* a, int* flag) {
    if (pin) pin->refuseAttributeEdit(a, flag);
    return 0;
}

void epart::movePinAttribute(pinInstance* pin, attribute* a, int dx, int dy) {
    if (pin) pin->moveAttribute(a, dx, dy);
}

void epart::pinAttributePlacement(pinInstance* pin, attribute* a, point* out) {
    if (pin) pin->attributePlacement(a, out);
}

void epart::drawPinAttribute(drawenv* dev, pinInstance* pin, attribute* a, int mode) {
    if (pin) pin->drawAttribute(dev, a, mode);
}

void epart::erasePinAttribute(drawenv* dev, pinInstance* pin, attribute* a) {
    if (pin) pin->eraseAttribute(dev, a);
}

void epart::drawPinAttributeInverted(drawenv* dev, pinInstance* pin, attribute* a, point* offset) {
    if (pin && offset) pin->drawAttributeInverted(dev, a, *offset);
}

void epart::drawPinAttributeInvertedAgain(drawenv* dev, pinInstance* pin, attribute* a, point* offset) {
    if (pin && offset) pin->drawAttributeInverted(dev, a, *offset);
}

// Results count as obsolete also when the part is on no page or the page has no design.
int epart::resultsAreObsolete() {
    page* pg = placedOn();
    return !(pg && pg->design && pg->design->hasSimulationResults());
}

int epart::draw(drawenv* dev, int mode) {
    const int result = basepart::draw(dev, mode);
    const int obsolete = resultsAreObsolete();
    for (int i = 0; i < pinCount; ++i) pins[i].drawAttributes(dev, obsolete);
    return result;
}

int epart::erase(drawenv* dev, int mode) {
    const int result = basepart::erase(dev, mode);
    for (int i = 0; i < pinCount; ++i) pins[i].eraseAttributes(dev);
    return result;
}

// Looks for a name in two places: the part's attribute named after the pin, such as "pin(A0)" for
// a pin A0, then the pin number of the definition. An empty text counts as missing in both, and
// null means neither was found. The result is not a copy made for the caller, who must neither
// change nor free it.
char* epart::pinNetName(int pin) {
    const pinInstance* record = pinInstanceConst(pin);
    if (!record || !record->pin) return nullptr;
    std::string key = std::string("pin(") + record->pin->getName() + ")";
    const char* assigned = attributes ? attributes->getValueByName(key.c_str()) : nullptr;
    if (assigned && *assigned) return const_cast<char*>(assigned);
    const char* number = record->pin->getPinNumber();
    return number && *number ? const_cast<char*>(number) : nullptr;
}

// --- leader lines -------------------------------------------------------------------------------

namespace {
int leaderLength(const point& from, const point& to) {
    // Squaring in double keeps a long line from overflowing an int. The length is cut to a whole
    // number: steps of 3 and 4 give 5, steps of 1 and 1 give 1.
    const double dx = from.x - to.x, dy = from.y - to.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}
}  // namespace

point pinInstance::innerEnd(point offset, point origin, int angle, int mirror) const {
    // Without a pin definition the record's own position serves as the inner end.
    point inner = at, connection;
    if (pin)
        pin->placedEnds(point{offset.x - origin.x, offset.y - origin.y}, origin, angle, mirror, &inner, &connection);
    return inner;
}

// Draws the line from an attribute's anchor to its pin's inner end, or erases it. Both ends are
// worked out afresh, so erasing must happen before the attribute or the part moves, or it would
// miss the line drawn earlier.
void pinInstance::drawLeader(drawenv* dev, attribute* a, point offset, point origin, int angle, int mirror, int erase) {
    drawenv* d = dev;
    if (!a || !d) return;
    point from = a->anchor;
    point to = innerEnd(offset, origin, angle, mirror);
    const int length = leaderLength(from, to);
    // The arrow head grows with the line: a length of 30 gives 11, and a length of 0 still gives
    // 1.
    const int head = length / 3 + 1;
    const COLORREF colour = erase ? d->backgroundColor() : theLayers().layer(LAYER_SELECTION).info.LineColor;
    const COLORREF oldPen = d->setPenColor(colour);
    d->drawArrow(&from, &to, head, head, 1, 2, 1);
    const int oldStyle = d->setLineStyle(2);
    const int oldOp = d->setRasterOp(ROP_COPY);
    const int oldWidth = d->setLineWidth(0);
    if (erase) d->eraseLine(from.x, from.y, to.x, to.y);
    else d->drawLine(from.x, from.y, to.x, to.y);
    // The setters returned the device's former settings; they are put back so that later drawing
    // is not affected.
    d->setLineStyle(oldStyle);
    d->setRasterOp(oldOp);
    d->setLineWidth(oldWidth);
    d->setPenColor(oldPen);
}

void pinInstance::invalidateLeader(drawenv* dev, attribute* a, point offset, point origin, int angle, int mirror) {
    if (!a || !dev) return;
    const point to = innerEnd(offset, origin, angle, mirror);
    box b{a->anchor.x, a->anchor.y, to.x, to.y};
    b.normalize();
    // A level or upright leader makes a box with no height or width, and the arrow head reaches
    // beyond the line, so the box is widened. With a length of 30 and a line width of 2 the margin
    // is 2 + 1 + 10 = 13, which covers the head of 11.
    b.inflate(theLayers().layer(LAYER_PIN).info.LineWidth + 1 + leaderLength(a->anchor, to) / 3);
    dev->invalidate(&b, 0);
}

void epart::drawPinLeader(drawenv* dev, pinInstance* pin, attribute* a, point*, int) {
    // The leader follows the part's own anchor and turning; the point and the number passed in are
    // not used.
    if (pin) pin->drawLeader(dev, a, anchor, symbol ? symbol->origin() : point{}, rotation, mirrored, 0);
}

void epart::erasePinLeader(drawenv* dev, pinInstance* pin, attribute* a, point*, int) {
    if (pin) pin->drawLeader(dev, a, anchor, symbol ? symbol->origin() : point{}, rotation, mirrored, 1);
}

void epart::invalidatePinLeader(drawenv* dev, pinInstance* pin, attribute* a) {
    if (pin) pin->invalidateLeader(dev, a, anchor, symbol ? symbol->origin() : point{}, rotation, mirrored);
}

char* epart::expandTemplate(const char* instancePath, char* out, int outLen) {
    if (!out || outLen <= 0) return out;
    const char* templ = attributes ? attributes->getValueById(ATTR_TEMPLATE) : nullptr;
    // Only a missing template falls back to the symbol's default; an empty one set on the part is
    // kept.
    if (!templ && symbol) templ = symbol->defaultValue(ATTR_TEMPLATE);
    std::string prefix = "_";
    // Dots in the path become underscores: "top.u1" gives the prefix "_top_u1", and a null path
    // gives just "_".
    for (const char* c = instancePath ? instancePath : ""; *c; ++c) prefix += *c == '.' ? '_' : *c;
    return expandNameTemplate(prefix.c_str(), templ, getRefdes(), out, outLen);
}

// The deletion record of a part: it stands in the page's part list for the step in which a part
// stopped existing, and does nothing visible, movable, editable or connectable.
#include "editor/model/symitems.h"

char* delPart::describe(char*, int) { return nullptr; }

schitem* delPart::clone() { return new delPart; }

int delPart::moveBy(point) { return 0; }
int delPart::rotate(point*) { return 0; }
int delPart::mirror(point*) { return 0; }
int delPart::canRotateAt(point*, point*) { return 0; }
int delPart::canMirrorAt(point*, point*) { return 0; }
int delPart::showSelected(drawenv* dev, int) { return 0; }
int delPart::invalidate(drawenv* dev) { return 0; }
int delPart::drawSelectedAt(drawenv* dev, int, int) { return 0; }
int delPart::drawUnselectedAt(drawenv* dev, int, int) { return 0; }
int delPart::drawAttribute(drawenv* dev, attribute*, box*) { return 0; }
int delPart::eraseAttribute(drawenv* dev, attribute*) { return 0; }
int delPart::edit(schematic*, page*) { return 0; }

char* delPart::read(zfile*, char*, int, int* message) {
    if (message) *message = 0;
    return nullptr;
}

int delPart::connect(drawenv* dev, int) { return 0; }
int delPart::disconnect(drawenv* dev, int) { return 0; }
char* delPart::pinDisplayName(int, char*, int) { return nullptr; }
void delPart::bounds(box* out) { (void)out; }

int delPart::copyIdFrom(page*, const part* source) {
    if (!source) return 1;
    itemId = source->itemId;
    return 0;
}

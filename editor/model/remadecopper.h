// A wire or bus made again from new segments (a drop that stretched or carried it) and the
// attributes of the one it replaces.
#pragma once

class attrList;
class copper;

// Copies of the attributes of `w`, taken before it goes, each shown as the window shows it: a
// label one of its segments shows (the wire's own copy hidden) is shown on the copy, since the
// wire made again has new segments. The caller owns the list.
attrList* attributesAsShown(const copper* w);

// `now` takes copies of the attributes in `from` it lacks (not simulation results), each shown as
// it was; a label of the whole wire shows again on one of its segments when none shows one.
void takeReplacedAttributes(copper* now, const attrList* from);

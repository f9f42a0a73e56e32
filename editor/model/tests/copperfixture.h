// A page inside an open edit step, for the tests that join, split and relabel wires and buses:
// the step is committed when the test ends, so that retired items go as they would in the editor.
#pragma once

#include <gtest/gtest.h>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/testing/pagefixture.h"

class copperStepTest : public ::testing::Test {
protected:
    modeltest::testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    modeltest::pageBuilder build{pg};
    pageEditScope scope{&pg};
    list2p changes;

    void SetUp() override { scope.begin(); }
    void TearDown() override { scope.commit(); }

    // The item's attribute list, made as its first attribute makes it (a wire, a bus and a
    // segment have none until then).
    static attrList* listOf(schitem* item) {
        if (!item->attributes) item->attributes = new attrList;
        return item->attributes;
    }

    // A segment of the copper's kind from a to b with a fresh id, appended to the copper.
    segment* addTo(copper* c, point a, point b) {
        segment* s = c->newSegment(&a);
        s->endPoint = b;
        s->itemId = pg.nextItemId();
        c->addSegment(s);
        return s;
    }
};

// A bus the user names in the window, headless: a bus drawn alone picked and named with Edit >
// Label, or named by a double click on it, and a named bus given another name. The name shows on
// the bus, the design is marked modified, and after Save and a new run of the program the name is
// still there.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/tests/pagewindowtest.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/window/edstate.h"

namespace {

constexpr unsigned editLabelCommand = 4360;  // Edit > Label

class NamedBus : public PageWindowTest {
protected:
    // The names the window shows on the page's buses: a segment's LABEL with a value that shows.
    static std::string shownNames(page* pg) {
        std::string names;
        pageItemListIter it(&pg->buses);
        for (schitem* item = it.first(); item; item = it.next()) {
            auto* b = static_cast<copper*>(item);
            for (list2pNode* n = b->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                const attribute* a = s->attributes ? s->attributes->findById(ATTR_LABEL) : nullptr;
                if (a && a->valueLayer != 0 && a->value) names += std::string(names.empty() ? "" : " ") + a->value;
            }
        }
        return names;
    }
    struct nameCase {
        point at;
        bool doubleClick;
        const char* name;
        const char* gone;  // a name no longer shown, or none
    };
    // Named in the window, saved, and opened again by a new run of the program.
    void nameAndReopen(const nameCase& c) {
        design = fixture("buses/buses.sch");
        schState* st = open(design);
        ASSERT_NE(st, nullptr);
        ASSERT_EQ(0, st->pg->state & PAGE_MODIFIED);
        responder->onDialog("DLGEDIT1").setText(301, c.name).press(IDOK);
        if (c.doubleClick) {
            doubleClick(c.at);
        } else {
            click(c.at);
            ASSERT_TRUE(app->frame()->routeCommand(editLabelCommand));
        }
        const std::string shown = shownNames(st->pg);
        EXPECT_NE(shown.find(c.name), std::string::npos) << "shown: " << shown;
        if (c.gone) {
            EXPECT_EQ(shown.find(c.gone), std::string::npos) << "shown: " << shown;
        }
        EXPECT_NE(0, st->pg->state & PAGE_MODIFIED);
        app->frame()->routeCommand(ID_FILE_SAVE);
        const std::string saved = sandbox.read("buses.sch");
        EXPECT_NE(saved.find(std::string("LABEL=") + c.name), std::string::npos) << saved;
        if (c.gone) {
            EXPECT_EQ(saved.find(std::string("LABEL=") + c.gone), std::string::npos) << saved;
        }
        stop();

        st = open(design);
        ASSERT_NE(st, nullptr);
        EXPECT_NE(shownNames(st->pg).find(c.name), std::string::npos) << "opened again: " << shownNames(st->pg);
    }

    std::string design;
};

// The bus at y = 100 is drawn alone and unnamed; the one at y = 300 is named D[0-3].
TEST_F(NamedBus, ABusAloneNamedWithEditLabelARangeWithAColon) { nameAndReopen({{200, 100}, false, "E[0:3]", nullptr}); }

TEST_F(NamedBus, ABusAloneNamedByADoubleClickARangeWithADash) { nameAndReopen({{200, 100}, true, "A[0-3]", nullptr}); }

TEST_F(NamedBus, ABusAloneNamedWithEditLabelAPlainName) { nameAndReopen({{200, 100}, false, "DBUS", nullptr}); }

TEST_F(NamedBus, ANamedBusRenamedWiderShowsAndKeepsTheNewName) {
    nameAndReopen({{200, 300}, false, "D[0-7]", "D[0-3]"});
}

}  // namespace

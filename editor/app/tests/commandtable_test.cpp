// The command tables of both windows walked over a real window of the program: every command a
// window offers has a body somewhere along its routing, a command without one is declared with the
// reason it is greyed (and is greyed, the reason in its prompt), and the declarations agree with
// the menus the program registers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/designview/editdesignview.h"
#include "editor/symbols/window/symbolcommands.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/app/tests/apprun.h"
#include "editor/designview/viewcommands.h"
#include "editor/commandframe/viewrouting.h"
#include "editor/window/edstate.h"
#include "platform/ui/resources.h"

namespace {

class CommandTables : public AppRunTest {
protected:
    ui::View* open(const std::string& path) {
        if (!start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")})) return nullptr;
        if (!app->openDocumentFile(path)) return nullptr;
        return app->frame()->activeView();
    }
    // Walks a table: what each command answers and whether someone has its body.
    void walk(ui::View& view, const viewCommand* table, int count) {
        for (int i = 0; i < count; ++i) {
            const viewCommand& c = table[i];
            const bool body = routeHasBody(view, c.id);
            const ui::CommandState s = app->frame()->routeUpdate(c.id);
            EXPECT_FALSE(s.enabled && !body) << c.id << " is offered without a body";
            if (!body) {
                EXPECT_NE(c.noBody, nullptr) << c.id << " has no body and no reason";
            } else {
                EXPECT_EQ(c.noBody, nullptr) << c.id << " has a body but is declared without";
            }
            if (c.noBody) {
                EXPECT_FALSE(s.enabled) << c.id;
                const std::string* prompt = ui::findString(0, c.id);
                ASSERT_NE(prompt, nullptr) << c.id;
                EXPECT_NE(prompt->find(c.noBody), std::string::npos) << c.id << ": the reason is in the prompt";
            }
        }
    }
};

TEST_F(CommandTables, NoCommandOfTheDesignWindowIsOfferedWithoutABody) {
    fixture("designs/parts.slb");
    auto* view = dynamic_cast<editDesignView*>(open(fixture("designs/a.sch")));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->editState(), nullptr);
    int count = 0;
    const viewCommand* table = viewCommandTable(&count);
    walk(*view, table, count);
    // With everything selected the selection's rules answer too.
    app->frame()->routeCommand(cmd::editSelectAll);
    walk(*view, table, count);
}

TEST_F(CommandTables, NoCommandOfTheSymbolWindowIsOfferedWithoutABody) {
    auto* view = dynamic_cast<CSymView*>(open(fixture("designs/parts.slb")));
    ASSERT_NE(view, nullptr);
    int count = 0;
    const viewCommand* table = symbolCommandTable(&count);
    walk(*view, table, count);
}

// Each number is declared once per window, and a command on the menu has its text.
TEST(CommandDeclarations, EachNumberOnceWithTextWhereOnTheMenu) {
    using tableFn = const viewCommand* (*)(int*);
    for (tableFn tableOf : {tableFn{viewCommandTable}, tableFn{symbolCommandTable}}) {
        int count = 0;
        const viewCommand* table = tableOf(&count);
        std::set<UINT> seen;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(seen.insert(table[i].id).second) << table[i].id;
            EXPECT_EQ(table[i].menu != nullptr, table[i].text != nullptr) << table[i].id;
        }
    }
}

TEST(CommandDeclarations, TheReasonFollowsThePromptBeforeTheTip) {
    const viewCommand plain{1, 0, 0, nullptr, nullptr, "Do it\nDo", nullptr};
    const viewCommand greyed{1, 0, 0, nullptr, nullptr, "Do it\nDo", "not available: why"};
    const viewCommand noTip{1, 0, 0, nullptr, nullptr, "Do it", "not available: why"};
    EXPECT_EQ("Do it\nDo", promptOf(plain));
    EXPECT_EQ("Do it (not available: why)\nDo", promptOf(greyed));
    EXPECT_EQ("Do it (not available: why)", promptOf(noTip));
    const viewCommand noPrompt{1, 0, 0, nullptr, nullptr, nullptr, "not available: why"};
    EXPECT_EQ("not available: why", promptOf(noPrompt));
}

}  // namespace

// Marker traces against a fake tool link: add, replace only when the name or alias differs, the
// half-placed pair that says nothing, the stale-results warning, and the one notice of a run
// without a link.
#include "editor/report/markertraces.h"
#include "editor/model/symitems.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Writes each call as one line of text, so a test can compare the order of calls and their
// arguments in a single check.
class fakeTraceLink : public markerTraceLink {
public:
    std::vector<std::string> calls;
    void beginTraceBatch() override { calls.push_back("begin"); }
    void sendTraceAdds() override { calls.push_back("sendAdds"); }
    void sendTraceDeletes() override { calls.push_back("sendDeletes"); }
    void addTrace(const std::string& name, const std::string& dataSet, const std::string& colour,
                  const std::string& label, unsigned itemId, int kind) override {
        calls.push_back("add " + name + " " + dataSet + " " + colour + " " + label + " " + std::to_string(itemId) +
                        " " + std::to_string(kind));
    }
    // Old and new traces are written as name;;alias, so an empty alias still shows its separator,
    // as in "V(IN);;". The item id and kind are left unnamed and do not appear in the line.
    void replaceTrace(const std::string& oldName, const std::string& oldAlias, const std::string& newName,
                      const std::string& colour, const std::string& newAlias, const std::string& label, unsigned,
                      int) override {
        calls.push_back("replace " + oldName + ";;" + oldAlias + " -> " + newName + ";;" + newAlias + " " + colour +
                        " " + label);
    }
    void selectDeleteTrace(const std::string& name, const std::string& dataSet, const std::string& label, unsigned,
                           int) override {
        calls.push_back("delete " + name + " " + dataSet + " " + label);
    }
};

// Plays the program around the markers. Tests set the fields as its answers, and what the code
// under test does to the user or the item goes into one events list, which keeps the order across
// colours, boxes and status texts.
class fakeContext : public markerTraceContext {
public:
    markerTraceQuery answer;
    bool mainWindow = true;
    char type = 'e';
    std::string colour = "Red";
    // No value means that the item has no recorded trace; an empty string is a record that exists
    // but names nothing. The update test uses both.
    std::optional<std::string> recorded;
    bool stale = false;
    bool partnerSelected = false;
    unsigned expression = 0;
    std::vector<std::string> events;

    markerTraceQuery query(schitem*) override { return answer; }
    // Without a main window it returns false and leaves both outputs untouched. The value is blue
    // because a COLORREF holds red in its low byte: 0xFF0000 has only the blue byte set.
    bool selectedTraceColour(std::string* name, COLORREF* value) override {
        if (!mainWindow) return false;
        *name = "Blue";
        *value = 0xFF0000;
        return true;
    }
    void nextTraceColour() override { events.push_back("next colour"); }
    char symbolType(schitem*) override { return type; }
    // Stores the name as well as logging it, so a later colourOf returns the new colour, as it
    // would for a real item.
    void setMarkerColour(schitem*, COLORREF, const std::string& name) override {
        colour = name;
        events.push_back("colour " + name);
    }
    std::string colourOf(schitem*) override { return colour; }
    std::optional<std::string> recordedTrace(schitem*) override { return recorded; }
    // Only logs the removal; recorded keeps its value, so a test that goes on must set it again
    // itself.
    void removeRecordedTrace(schitem*) override { events.push_back("removed OSTLEVAR"); }
    bool selectedLabelMatches(schitem*, const std::string&) override { return partnerSelected; }
    bool resultsStale() override { return stale; }
    std::string dataSet() override { return "/d/amp"; }
    void statusText(unsigned number) override { events.push_back("status " + std::to_string(number)); }
    void showMessage(unsigned number) override { events.push_back("box " + std::to_string(number)); }
    void showText(const std::string& text) override { events.push_back("text " + text); }
    unsigned buildMarkerExpression(schitem*) override { return expression; }
};

class MarkerTraces : public ::testing::Test {
protected:
    // The link and the told-once state outlive a single test, so both are set afresh here. The
    // answer describes a complete marker, and each test changes just the part it is about.
    void SetUp() override {
        markerTraces::resetRun();
        setMarkerTraceLink(&link);
        context.answer.label = "M1";
        context.answer.traceName = "V(OUT)";
        context.answer.itemId = 12;
        context.answer.kind = 0;
    }
    // The link is a member of this fixture, so the pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override {
        setMarkerTraceLink(nullptr);
        markerTraces::resetRun();
    }
    fakeTraceLink link;
    fakeContext context;
    marker item;
};

TEST_F(MarkerTraces, AddTakesTheColourAndMovesTheBoxOn) {
    markerTraces::beginAdd(context);
    EXPECT_EQ(markerTraces::addMarkerTrace(context, &item, true), 1);
    markerTraces::sendAdds(context);
    // The item starts as Red but the trace is sent as Blue, which shows that the marker is
    // recoloured before its colour is read for the link.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"begin", "add V(OUT) /d/amp Blue M1 12 0", "sendAdds"}));
    EXPECT_EQ(context.events, (std::vector<std::string>{"colour Blue", "next colour"}));

    context.events.clear();
    context.type = 'v';  // not a marker symbol that takes colours
    context.colour = "Red";
    EXPECT_EQ(markerTraces::addMarkerTrace(context, &item, true), 1);
    EXPECT_EQ(link.calls.back(), "add V(OUT) /d/amp Red M1 12 0");
    // The label is optional, and having none is not treated as a fault: the result is 0, not the 2
    // of a failed query.
    context.answer.label.reset();
    EXPECT_EQ(markerTraces::addMarkerTrace(context, &item, false), 0) << "no LABEL, no trace";
}

// A nonzero query status gives 2 and sends nothing to the link. The missing-partner status differs
// from others only in showing no box.
TEST_F(MarkerTraces, HalfPlacedPairIsSilentOtherFaultsAreShownStaleIsWarned) {
    const std::size_t before = link.calls.size();
    context.answer.status = markerTraces::msgPairMissing;
    EXPECT_EQ(markerTraces::addMarkerTrace(context, &item, false), 2);
    EXPECT_TRUE(context.events.empty());
    context.answer.status = 2845;
    EXPECT_EQ(markerTraces::addMarkerTrace(context, &item, false), 2);
    EXPECT_EQ(context.events, std::vector<std::string>{"box 2845"});
    EXPECT_EQ(link.calls.size(), before);

    context.events.clear();
    context.answer.status = 0;
    context.stale = true;
    markerTraces::addMarkerTrace(context, &item, false);
    markerTraces::removeMarkerTrace(context, &item);
    // The recorded name differs from the queried V(OUT), so this update has a real replacement to
    // make.
    context.recorded = "V(IN);;Red";
    markerTraces::updateMarkerTrace(context, &item);
    int warned = 0;
    // The comparison binds tighter than +=, so each matching event adds 1.
    for (const std::string& e : context.events) warned += e == "status 29082";
    EXPECT_EQ(warned, 3) << "add, remove and update each warn";
}

// A recorded trace has the form name;;alias, and its alias is compared with the marker's present
// colour, Red here. The recorded and new names then decide between add, replace, delete and no
// call.
TEST_F(MarkerTraces, UpdateReplacesOnlyWhenNameOrAliasDiffers) {
    struct Case {
        std::optional<std::string> recorded;
        std::string newName;
        std::string expected;  // the link call; empty: none
    };
    // For example, "V(OUT);;Green" has the right name but its alias is not Red, so it is replaced;
    // "V(IN)" has no alias and is replaced with an empty old one.
    const Case cases[] = {
        {"v(out);;Red", "V(OUT)", ""},  // same name without regard to case, same alias
        {"V(OUT);;Green", "V(OUT)", "replace V(OUT);;Green -> V(OUT);;Red Red M1"},
        {"V(IN);;Red", "V(OUT)", "replace V(IN);;Red -> V(OUT);;Red Red M1"},
        {"V(IN)", "V(OUT)", "replace V(IN);; -> V(OUT);;Red Red M1"},
        {std::string(), "V(OUT)", "add V(OUT) /d/amp Red M1 12 0"},
        {std::nullopt, "V(OUT)", "add V(OUT) /d/amp Red M1 12 0"},
        {"V(IN);;Red", "", "delete V(IN) /d/amp M1"},
        {std::nullopt, "", ""},
    };
    // Both lists are cleared for each row, so a call or removal left by the row before cannot
    // satisfy the check.
    for (const Case& c : cases) {
        link.calls.clear();
        context.events.clear();
        context.recorded = c.recorded;
        context.answer.traceName = c.newName;
        EXPECT_EQ(markerTraces::updateMarkerTrace(context, &item), 0);
        EXPECT_EQ(link.calls.empty() ? "" : link.calls.back(), c.expected) << c.recorded.value_or("(none)");
        // The old record is expected to go even in the first row, where the trace is unchanged and
        // the link hears nothing. It must also be the last event.
        const bool removed = !context.events.empty() && context.events.back() == "removed OSTLEVAR";
        EXPECT_EQ(removed, c.recorded.has_value() && !(c.newName.empty() && c.recorded->empty()))
            << c.recorded.value_or("(none)");
    }
    // The other side of a selected pair leaves the update to that side.
    link.calls.clear();
    // The new name is still empty from the last row, which together with a recorded trace would
    // otherwise call for a delete.
    context.recorded = "V(IN)";
    context.answer.kind = 2;
    context.partnerSelected = true;
    markerTraces::updateMarkerTrace(context, &item);
    EXPECT_TRUE(link.calls.empty());
}

// Nothing is recorded on the item here, so the name to delete, V(OUT), comes from the query.
TEST_F(MarkerTraces, RemoveAndExpressionCheck) {
    markerTraces::beginDelete(context);
    markerTraces::removeMarkerTrace(context, &item);
    markerTraces::sendDeletes(context);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"begin", "delete V(OUT) /d/amp M1", "sendDeletes"}));
    context.type = 'v';
    context.expression = 2846;
    EXPECT_EQ(markerTraces::checkMarkerExpression(context, &item), 2846u);
    EXPECT_EQ(context.events.back(), "box 2846");
    // The expression answer is still 2846, so the 0 comes from the symbol type alone.
    context.type = 'e';
    EXPECT_EQ(markerTraces::checkMarkerExpression(context, &item), 0u) << "only view points are checked";
}

// This system has no tool link to the waveform viewer: the user who asks is told once in the run.
TEST_F(MarkerTraces, WithoutALinkTheUserIsToldOnce) {
    // Undoes the link that SetUp installed.
    setMarkerTraceLink(nullptr);
    markerTraces::beginAdd(context);
    // The result is 2, the same as for a query fault.
    EXPECT_EQ(markerTraces::addMarkerTrace(context, &item, true), 2);
    markerTraces::sendAdds(context);
    markerTraces::removeMarkerTrace(context, &item);
    int told = 0;
    // rfind with position 0 tests whether the event starts with "text ".
    for (const std::string& e : context.events) told += e.rfind("text ", 0) == 0;
    // The add and the remove both needed the link, yet they share one notice.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(markerTraces::toldNoLink());
}

}  // namespace

// Keeping the waveform viewer's traces in step with the simulation markers of a page: a marker's
// trace is added when the marker is placed, replaced when it changed, deleted with it; several such
// commands go as one batch. The waveform viewer is reached through the editor's tool link, which
// this system does not have: a program installs a markerTraceLink when it has one (the tests give a
// fake), and without one the user who asks for a trace is told once in the run that traces cannot
// be shown, and nothing else happens.
//
// What the marker operations need of the window, the marker and the design (the trace query, the
// colour box of the simulation bar, the status bar, the selection) comes through a
// markerTraceContext that the window's actions provide.
#pragma once

#include "platform/base/types.h"

#include <optional>
#include <string>

class schitem;

// The tool link's trace commands. The numbers of a trace are the marker's LABEL, item id and kind.
class markerTraceLink {
public:
    virtual ~markerTraceLink() = default;
    virtual void beginTraceBatch() = 0;
    virtual void sendTraceAdds() = 0;
    virtual void sendTraceDeletes() = 0;
    virtual void addTrace(const std::string& name, const std::string& dataSet, const std::string& colour,
                          const std::string& label, unsigned itemId, int kind) = 0;
    // Select the old trace, delete it, add the new one.
    virtual void replaceTrace(const std::string& oldName, const std::string& oldAlias, const std::string& newName,
                              const std::string& colour, const std::string& newAlias, const std::string& label,
                              unsigned itemId, int kind) = 0;
    virtual void selectDeleteTrace(const std::string& name, const std::string& dataSet, const std::string& label,
                                   unsigned itemId, int kind) = 0;
};
// Installs the link (null: none); returns the one it replaces. Not owned.
markerTraceLink* setMarkerTraceLink(markerTraceLink* link);

// A trace as the marker records it (OSTLEVAR): the name, ";;" and the alias; without ";;" the whole
// text is the name.
void splitNameAlias(const std::string& text, std::string* name, std::string* alias);

// What a marker says of its trace.
struct markerTraceQuery {
    unsigned status = 0;  // 0, or a message number
    unsigned itemId = 0;
    int kind = 0;
    std::optional<std::string> label;  // the LABEL value; none: the marker has no trace
    std::string traceName;
};

class markerTraceContext {
public:
    virtual ~markerTraceContext() = default;
    // The marker's trace query in the window's instance path and page.
    virtual markerTraceQuery query(schitem* marker) = 0;
    // The simulation bar's selected trace colour (white, FFFFFF, when the bar is hidden); false
    // when the program has no main window.
    virtual bool selectedTraceColour(std::string* name, COLORREF* value) = 0;
    virtual void nextTraceColour() = 0;
    virtual char symbolType(schitem* item) = 0;
    virtual void setMarkerColour(schitem* marker, COLORREF value, const std::string& name) = 0;
    // The marker's COLOR value; empty when it has none.
    virtual std::string colourOf(schitem* marker) = 0;
    // The recorded trace (OSTLEVAR): none when the marker has no such attribute.
    virtual std::optional<std::string> recordedTrace(schitem* marker) = 0;
    virtual void removeRecordedTrace(schitem* marker) = 0;
    // The marker is in the first selection set and a selected item's LABEL equals `label`
    // (without regard to case).
    virtual bool selectedLabelMatches(schitem* marker, const std::string& label) = 0;
    virtual bool resultsStale() = 0;
    // The design's file path without its extension: the data set of every trace.
    virtual std::string dataSet() = 0;
    virtual void statusText(unsigned number) = 0;
    // A task-modal box with the string-table text of `number`.
    virtual void showMessage(unsigned number) = 0;
    // A box with a ready text.
    virtual void showText(const std::string& text) = 0;
    // The item's marker expression in mode 3 with the design's instance path and an empty text.
    virtual unsigned buildMarkerExpression(schitem* item) = 0;
};

namespace markerTraces {

inline constexpr unsigned msgPairMissing = 2848;    // "The other side of the marker pair is missing"
inline constexpr unsigned msgResultsStale = 29082;  // "Warning:  simulation data may be out of date"
// Said once in the run when a trace is asked for and no tool link exists.
inline constexpr const char* noLinkText =
    "Marker traces cannot be shown: the waveform viewer is not reachable from this system.";

// The batch brackets; each 0.
int beginAdd(markerTraceContext& context);
int sendAdds(markerTraceContext& context);
int beginDelete(markerTraceContext& context);
int sendDeletes(markerTraceContext& context);

// 0 no trace, 1 added, 2 not added.
int addMarkerTrace(markerTraceContext& context, schitem* marker, bool takeColour);
int updateMarkerTrace(markerTraceContext& context, schitem* marker);
int removeMarkerTrace(markerTraceContext& context, schitem* marker);
// For a dropped item of symbol type 'v': 0, or the message number that was shown.
unsigned checkMarkerExpression(markerTraceContext& context, schitem* item);

// Whether the user was told in this run that there is no link (for the tests), and a new run.
bool toldNoLink();
void resetRun();

}  // namespace markerTraces

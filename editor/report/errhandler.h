// The editor's one error handler. Every part of the editor that finds a problem while reading,
// checking, netlisting or annotating a design reports a string-table message number here, with an
// optional extra text, a place on a schematic page and a detail; the handler makes one message of
// the message viewer of it and hands it to a viewer link (the design's, else the application's).
// A message with a place carries an action: picked in the viewer, the viewer sends it back to the
// editor, which shows that page and position (editor/report/locate.h).
//
// errHandler shows the boxes that need no viewer; logErrHandler formats and delivers;
// schErrHandler adds the page navigation and the "(file.sch): " prefix of a message that concerns
// another file of the design.
#pragma once

#include <cmath>
#include <functional>

class heraldoLink;
class viewerMessage;

class errHandler {
public:
    // A task-modal box with the string's text and `append` after it (see msgboxes.h).
    int errorBoxIdAppend(unsigned id, const char* append) const;
};

class logErrHandler : public errHandler {
public:
    logErrHandler(const char* appName, int textTarget);
    virtual ~logErrHandler();
    logErrHandler(const logErrHandler&) = delete;
    logErrHandler& operator=(const logErrHandler&) = delete;

    // The action that shows the place; null (and nothing written) when there is none.
    virtual char* makeLocateCommand(const char* designName, const char* where, int page, double x, double y,
                                    char* buffer, int size);
    // The text to show for a message of `where`.
    virtual const char* decorateText(const char* text, const char* designName, const char* where, int page, double x,
                                     double y, char* buffer, int size);

    // One message: severity WARNING with the flag, else ERROR. 1 when a link delivered it, 0 when
    // there was no link or it was not delivered.
    int report(unsigned number, const char* text, const char* where, int page, double x, double y, heraldoLink* link,
               int warning, const char* detail);
    // The common entry: the string-table text of the number, a blank and the extra text (when not
    // null), at most 1,023 characters. The result of report.
    int reportId(unsigned number, int reserved, const char* extra, const char* where, int page, double x, double y,
                 heraldoLink* link, int warning, const char* detail);
    // The common forms of the editor: a warning at a place with a detail, and a place without one.
    int reportWarningAt(unsigned number, const char* extra, const char* where, int page, double x, double y,
                        const char* detail) {
        return reportId(number, 0, extra, where, page, x, y, nullptr, 1, detail);
    }
    int reportAt(unsigned number, const char* extra, const char* where, int page, double x, double y, heraldoLink* link,
                 int warning) {
        return reportId(number, 0, extra, where, page, x, y, link, warning, nullptr);
    }
    // An INFO message without place, action or file; 0.
    int reportText(unsigned number, const char* extra, heraldoLink* link);
    // An ERROR about a line of a text file of the design: picked, the file opens in the suite's
    // text editor at the line; 0.
    int reportFileLine(unsigned number, const char* extra, heraldoLink* link, const char* fileName, int line);

    heraldoLink* setLink(heraldoLink* link);
    heraldoLink* link() const { return link_; }
    // Where the handler's link comes from when it has none at the first message: the program opens
    // the link to the viewer only when it has something to say (null from the maker: no viewer).
    using linkMaker = std::function<heraldoLink*()>;
    void setLinkMaker(linkMaker maker) { maker_ = std::move(maker); }
    // Where a message goes that no link delivered (no bridge, no viewer): the program's own
    // message list, so that no message is lost.
    using messageSink = std::function<void(const viewerMessage&)>;
    void setFallback(messageSink sink) { fallback_ = std::move(sink); }
    // The link a message goes through (the given one, else the handler's own, made when needed).
    heraldoLink* linkFor(heraldoLink* link);
    // One message through that link, else to the fallback: 1 when a link delivered it.
    int deliver(heraldoLink* link, const viewerMessage& message);
    const char* appName() const { return appName_; }
    // MW_CLEAR through the given link, else the handler's own.
    void clear(heraldoLink* link);

private:
    heraldoLink* link_ = nullptr;
    linkMaker maker_;
    messageSink fallback_;
    char* appName_ = nullptr;
    int textTarget_ = 0;
};

class schErrHandler : public logErrHandler {
public:
    schErrHandler(const char* appName, int textTarget) : logErrHandler(appName, textTarget) {}

    // "GOTO \"<design>\" X=<x> Y=<y> PAGE=<page> " and, for another file, "IN \"<where>\"". No
    // action for a place without a position (HUGE_VAL), a negative, not-a-number or out-of-range
    // coordinate, a design or file name that holds a double quote, or an action that would not
    // fit the buffer (it is left out rather than cut).
    char* makeLocateCommand(const char* designName, const char* where, int page, double x, double y, char* buffer,
                            int size) override;
    // For another file: the text's leading blanks, then "(<file name>): " and the rest.
    const char* decorateText(const char* text, const char* designName, const char* where, int page, double x, double y,
                             char* buffer, int size) override;
};

// The one handler of the program, reached by these three names (the library code reports through
// theLibErrHandler, the rest through theErrHandler; theErrBox serves the boxes).
extern logErrHandler* theErrHandler;
extern logErrHandler* theLibErrHandler;
extern errHandler* theErrBox;

// Makes the handler ("Draftworks", text target 0) and points the three names at it; a second
// call changes nothing. endErrorReporting deletes it.
void startErrorReporting();
void endErrorReporting();

// The netlister's, the change orders', the design checks', the analysis setups' and the page
// model's reports go to the handler from now on (each through the link of the design at hand,
// else the handler's own).
void installErrorReporters();
void removeErrorReporters();

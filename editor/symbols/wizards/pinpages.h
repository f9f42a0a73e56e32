// The symbol wizard's pin pages: Add Pins (basic and advanced, "Add &Multiple>>" leading from the
// first to the second) and Review Pins. The pages keep no pins of their own: every button changes
// the wizard's symbol at once, the rows are rebuilt from the symbol whenever a page is shown, and
// after each change the pins are laid out again (the body sized round them for the rectangle and
// the square) and the symbol window's view fitted.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/symbols/wizards/symwizard.h"

#include <string>
#include <vector>

class pindef;

namespace addPinsIds {
constexpr int name = 301;
constexpr int number = 302;
constexpr int count = 303;
constexpr int leftList = 401;  // then top 402, right 403, bottom 404
constexpr int leftRadio = 201;
constexpr int nameIncrement = 205;
constexpr int nameDecrement = 206;
constexpr int numberIncrement = 207;
constexpr int numberDecrement = 208;
constexpr int add = 103;
constexpr int change = 104;
constexpr int remove = 105;
constexpr int insertSpace = 106;
constexpr int previousSide = 107;
constexpr int nextSide = 108;
constexpr int up = 109;
constexpr int down = 110;
constexpr int addMultiple = 111;
constexpr int help = 53765;
constexpr int reviewHelp = 53766;
constexpr int reviewList = 401;
constexpr int reviewChange = 103;
constexpr int selectAll = 104;
constexpr int unselectAll = 105;
// Name, number, then the full name that leads a row back to its pin: its stop lies past the list's
// width, so it is kept out of view (stops must rise, or the list places the text where it can).
constexpr int tabStops[] = {38, 65, 400};
// The review list's columns: name, number, type, function, shown, unconnected, then the pin's
// index that leads a row back to its pin.
constexpr int reviewStops[] = {29, 67, 87, 135, 183, 207, 230};
}  // namespace addPinsIds

namespace pinPageMessages {
constexpr unsigned duplicateName = 3010;     // "Duplicate pin name\n\n"
constexpr unsigned duplicateNumber = 3011;   // "Duplicate pin number\n\n"
constexpr unsigned tooMany = 3012;           // "Too many pins to add at one time"
constexpr unsigned numberRequired = 3013;    // "Pin Number is required"
constexpr unsigned fixName = 3014;           // "Please Fix ...Duplicate pin name\n\n"
constexpr unsigned fixNumber = 3015;         // "Please Fix ...Duplicate pin number\n\n"
constexpr unsigned cannotStepName = 3018;    // "Can't increment/decrement name\n\n"
constexpr unsigned multipleSignals = 3019;   // "Can't add multiple pins with a pin name containing ..."
constexpr unsigned cannotStepNumber = 3020;  // "Can't increment/decrement number\n\n"
constexpr unsigned nameRequired = 13043;     // "Pin name is required"
constexpr unsigned spacerLabel = 28445;      // "<space>"
}  // namespace pinPageMessages

// Sides in the move buttons' cyclic order (the list of side s is 401 + s).
enum pinSide : int { sideLeft = 0, sideTop = 1, sideRight = 2, sideBottom = 3 };

// The side of a direction letter ('h' and any unknown letter: left) and the letter of a side.
int sideOfDirection(int letter);
int directionOfSide(int side);
// Quarter turns from one direction letter to another; 0 when either is not a direction.
int quarterTurnsBetween(int from, int to);
// The electrical type a new pin gets from its name, or from the side it is added to.
int guessErcType(const char* name, int side);
// Text cut to `keep` characters and "*" once it has `longAt` characters or more.
std::string cutText(const char* text, std::size_t longAt, std::size_t keep);

class mgrWizAddPins : public mgrWiz {
public:
    mgrWizAddPins(symWizData* data, int advanced);

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    mgrWizIf* nextPage() override;
    int replacesPrevious() override { return advanced; }

    // A row of a side list for the pin.
    std::string rowText(const pindef* pin) const;
    // The pin a row of a side leads to, or null.
    pindef* pinOfRow(int side, int row);
    // Moves and turns the pin to position k (from 1) of the side.
    void placePinOnSide(pindef* pin, int side, int k);

    symWizData* data;
    int advanced;
    int addMultiple = 0;
    char spacer[100] = {};
    int side = sideLeft;

private:
    int listOf(int s) const { return addPinsIds::leftList + s; }
    std::vector<int> selectedRows(int s);
    std::string rowAt(int s, int row);
    void addPins();
    void insertSpace();
    void deletePins();
    void changePins();
    void moveToSide(int target);
    void moveWithinSide(bool up);
    void makeCurrent(int s);
    void placeSide(int s);
    void relayout();
    // The symbol window's selection made the current side's selected pins.
    void syncSelection();
    void say(unsigned message, const std::string& append);
    void focusSelected(int id);
};

class mgrWizReviewPins : public mgrWiz, public mgrUtils {
public:
    explicit mgrWizReviewPins(symWizData* data);

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    mgrWizIf* nextPage() override;

    std::string rowText(const pindef* pin, int index);
    // The first pin sharing its name or number with another: 0, or after saying so and opening
    // Change Pins on those pins the message number (the page then stays).
    unsigned checkDuplicatePins();

    symWizData* data;

    // Where Next leads: the package wizard run inside this one (`embeddedPackagePage`); null: the
    // closing page.
    static mgrWizIf* (*packagePage)(symWizData* data);

private:
    void fill();
    void changeSelected();
    pindef* pinOfRow(int row);
    // The symbol window's selection made the list's selected pins.
    void syncSelection();
};

// Gives the symbol window, when it shows the wizard's symbol, the pins as its selection: cleared,
// then each pin selected from the last to the first.
void mirrorPinSelection(symWizData* data, const std::vector<pindef*>& pins);

std::vector<dlglayout::dialogLayout> pinPageLayouts();

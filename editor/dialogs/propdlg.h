// Text Properties (mgrTextProperties) and Graphics Properties (mgrGraphicProperties): the display
// properties that the selected text boxes, or the selected lines, shapes and pictures, have in
// common. The dialog shows the common values (a property the items do not share shows nothing),
// lets the user set some of them or fall back to the defaults of the items' display layers, and
// hands back a record with two masks: the changed mask (properties the user set, to apply to every
// item) and the reset mask (properties Restore Defaults returned to their layers' defaults and the
// user did not set since). A property is never in both.
//
// What the dialogs decide is done by `propertyEdit` on `propertyControls` (what the controls hold),
// without a window, so that it is tested as it stands; the dialog classes only move values between
// the controls and those records.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/colorcbo.h"
#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/linecombos.h"
#include "editor/draw/dispinfo.h"
#include "editor/foundation/gui/dlgmgr.h"

constexpr unsigned msgFontSizeRange = 13096;    // "Font size in inch must be between 0.01 and 22.75."
constexpr unsigned msgFontSizeInvalid = 13097;  // "Invalid input for font size: " and the text

// Controls shared by both dialogs.
enum : int { idPropLayers = 1040, idPropRestore = 1002, idPropOk = 1065, idPropCancel = 1001 };
// Text Properties ("#159").
enum : int {
    idTextFontName = 1030,
    idTextBrowse = 1003,
    idTextInches = 1031,
    idTextMillimetres = 1032,
    idTextColour = 1014,
    idTextFrameColour = 1010,
    idTextFrameWidth = 1011,
    idTextFrameStyle = 1070,
    idTextFill = 1013,
    idTextRounded = 1066
};
// Graphics Properties ("#158").
enum : int {
    idGraphicWidth = 1068,
    idGraphicStyle = 1069,
    idGraphicFill = 1012,
    idGraphicColour = 1013,
    idArrowEnds = 1014,
    idArrowType = 1015,
    idArrowSize = 1016
};

// ---- Font sizes (hundredths of an inch) -----------------------------------------------------------
// "%1.2lf" inches and "%1.3lf" millimetres of a size.
std::string inchText(int size);
std::string millimetreText(int size);
// The text as exactly one number (blanks around it allowed); false for anything else.
bool readOneNumber(const std::string& text, double* value);
// A size from inches or millimetres, whole hundredths of an inch (the fraction dropped).
int sizeFromInches(double inches);
int sizeFromMillimetres(double millimetres);
// A size from the font dialog's tenths of a point.
int sizeFromPointTenths(int tenths);
// The inch field at OK: 0 with *size set; msgFontSizeInvalid for a text that is not one number;
// msgFontSizeRange for a number outside 0.01 to 22.75.
unsigned checkInchText(const std::string& text, int* size);
// The text of message 13096 or 13097 (the string table's, else the built-in one).
std::string fontSizeMessage(unsigned id);
// The desktop's font chooser (scalable fonts only) opened on the face and the inch text: true
// after OK, with the face and the size in hundredths of an inch.
bool chooseTextFont(HWND owner, const std::string& face, const std::string& inches, std::string* chosenFace, int* size);

// ---- What the controls hold ---------------------------------------------------------------------
// A colour combo: nothing selected (0), the no-colour entry (1) or a colour (2).
struct colourChoice {
    int kind = 0;
    COLORREF colour = 0;
    bool operator==(const colourChoice&) const = default;
};

struct propertyControls {
    std::string fontName, inches, millimetres;
    colourChoice colour, fill, frame;
    int width = -1;  // the selected entry's value; -1 nothing selected
    int style = -1;
    bool styleEnabled = true;
    int rounded = 0;
    int arrowEnds = -1, arrowType = -1, arrowSize = -1;  // arrowSize: index of arrowSizeChoices
};

enum class propertyKind { text, graphic };

struct arrowSizeChoice {
    const char* name;
    int width, length;
};
// Small, medium and large, valued by the configuration.
std::vector<arrowSizeChoice> arrowSizeChoices();

// The controls showing record `r` with mask `m` (a property outside the mask shows nothing).
propertyControls showRecord(const displayInfo& r, displayMask m, propertyKind kind, const std::vector<int>& widths);
// A width other than the entry of value 0 forces the style to solid and disables the style combo.
void applyWidthStyleRule(propertyControls& c);

// The state of one run of a property dialog.
class propertyEdit {
public:
    // `layers`: the display layers of the selection, whose common defaults Restore Defaults shows.
    propertyEdit(propertyKind kind, const displayInfo& record, displayMask mask, const std::vector<int>& layers,
                 bool arrowsAvailable = true, bool fillAvailable = true);

    propertyKind kind;
    displayInfo initial, working, result, layerDefault;
    displayMask initialMask, changed = 0, reset = 0, layerMask = 0;
    std::vector<int> layers;
    std::string layerText;  // the layers' descriptions (or names), joined by ","
    bool arrowsAvailable, fillAvailable;

    // The controls as the dialog first shows them.
    propertyControls initialControls() const;
    // The user changed control `id`: the reset bits of what it shows are cleared (the rounded
    // corners box also marks its property changed).
    void touched(int id);
    // Restore Defaults: the reset mask takes every property the dialog shows; the controls to show.
    propertyControls restoreDefaults();
    // OK with the controls as they are: 0 and `result`, `changed` set; or a message number, with the
    // message text in *message (the dialog stays open).
    unsigned accept(const propertyControls& c, std::string* message);

private:
    unsigned acceptText(const propertyControls& c, std::string* message);
    void acceptGraphic(const propertyControls& c);
    // A property the items did not share, or one the user chose a different value for.
    bool differs(displayMask bit, bool different) const { return different || !(initialMask & bit); }
};

// The dialogs: DoModal (runModalHwnd) answers idPropOk after OK, idPropCancel after Cancel.
class mgrPropertyDialog : public dlgMgr {
public:
    int getResult(displayInfo* record, displayMask* changedMask, displayMask* resetMask) const;
    const propertyEdit& state() const { return edit_; }

    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;
    int onMeasureItem(int id, MEASUREITEMSTRUCT* item) override;

protected:
    mgrPropertyDialog(propertyKind kind, const char* templateName, const displayInfo& record, displayMask mask,
                      const std::vector<int>& layers, bool arrows, bool fill);
    virtual propertyControls readControls() const = 0;
    virtual void showControls(const propertyControls& c) = 0;
    virtual int widthId() const = 0;
    virtual int styleId() const = 0;
    // A colour combo of the dialog by control id, null for another id.
    COwnColorCbo* colourCombo(int id);
    void attachCombos(int colourIds[], int n);
    void showWidthStyle(const propertyControls& c);
    colourChoice colourOf(int id) const;
    void showColour(int id, const colourChoice& c);

    propertyEdit edit_;
    COwnColorCbo colours_[3];
    int colourIds_[3] = {-1, -1, -1};
    CWidthCombo width_;
    CLineStyleCombo style_;
};

class mgrTextProperties : public mgrPropertyDialog {
public:
    mgrTextProperties(const displayInfo& record, displayMask mask, const std::vector<int>& layers);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    propertyControls readControls() const override;
    void showControls(const propertyControls& c) override;
    int widthId() const override { return idTextFrameWidth; }
    int styleId() const override { return idTextFrameStyle; }
    void sizeTyped(int id);
    void browse();
    bool rewriting_ = false;  // the two size fields do not update each other in a loop
};

class mgrGraphicProperties : public mgrPropertyDialog {
public:
    mgrGraphicProperties(const displayInfo& record, displayMask mask, const std::vector<int>& layers,
                         bool arrowsAvailable, bool fillAvailable);
    int initDialog() override;
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;
    int onMeasureItem(int id, MEASUREITEMSTRUCT* item) override;

private:
    propertyControls readControls() const override;
    void showControls(const propertyControls& c) override;
    int widthId() const override { return idGraphicWidth; }
    int styleId() const override { return idGraphicStyle; }
    CArrowHeadStyleCbo ends_;
    CArrowHeadTypeCbo type_;
};

const dlglayout::dialogLayout& textPropertiesLayout();
const dlglayout::dialogLayout& graphicPropertiesLayout();
// The two dialogs' layouts and the display property pages' layouts.
std::vector<dlglayout::dialogLayout> propertyDialogLayouts();
// The two dialogs' strings and templates, and the pages of the display properties dialog.
void registerPropertyDialogResources(HINSTANCE instance = 0);

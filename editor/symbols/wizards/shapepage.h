// The symbol wizard's "Select Symbol Shape" page: a rectangle, a square, or any symbol of the shape
// library "wizard.slb" (found on the library search path) as the body of the new symbol.
//
// The shape library is opened, and claimed through the application bridge, on the page's first
// showing only; the page keeps it while the user goes on and comes Back, and lets the claim go
// with the library when the page object is destroyed.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/symbols/wizards/symwizard.h"

#include <memory>
#include <string>

namespace selShapeIds {
constexpr int rectangular = 201;
constexpr int square = 202;
constexpr int other = 203;
constexpr int shapes = 401;
constexpr int picture = 104;
constexpr int intro = 105;  // the page's explanation, filled when the page opens
constexpr int help = 53764;
constexpr unsigned cannotOpen = 3008;  // "Unable to open symbol library: "
constexpr unsigned held = 2610;        // "The file is being used by another application "
constexpr unsigned initFailed = 3002;  // "Library initialization error: restart"
}  // namespace selShapeIds

class mgrWizSelShape : public mgrWiz {
public:
    explicit mgrWizSelShape(symWizData* data);
    ~mgrWizSelShape() override;

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    mgrWizIf* nextPage() override;
    // Draws the chosen body into the picture: the rectangle, the square, or the library shape's
    // body without its pins.
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;

    // Gives the wizard's symbol the chosen body and records the choice.
    void storeShape();

    symWizData* data;
    std::unique_ptr<symlib> shapeLibrary;
    std::string shapePath;  // the claimed file

    // The bridge's file claims (1 granted); tests count them.
    static int (*claimFile)(const std::string& path);
    static void (*releaseFile)(const std::string& path);

private:
    int loadShapeLibrary();
    int choice() const;
};

// What the picture shows of a body: the view in symbol coordinates and how far the body is moved
// into it. The rectangle and the square have views of their own (the body drawn from (20, 20));
// a library shape with graphics bounds `bounds` gets a margin m of a tenth of its larger side (at
// least 2) on each side.
struct shapePictureView {
    box view;
    point shift;
};
shapePictureView shapePictureFor(int shapeKind, const box& bounds);

// The symbol wizard's page after the name page.
mgrWizIf* shapePageAfterName(symWizData* data);
dlglayout::dialogLayout selectShapeLayout();
// The explanation the page shows above its choices.
extern const char* const selectShapeIntro;

// The attribute and Change dialogs for the show program (see dlgshowmore.h): each over a small
// part, attribute list, text or pin made here.
#include "editor/dialogs/attreditdlg.h"
#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/tests/dlgshowmore.h"
#include "editor/dialogs/tests/sampledlg.h"
#include "editor/draw/layers.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"

#include <memory>

// Makes a part with three attributes, a list of two views, a text and a sample symbol, then picks
// by name the one lambda that builds a dialog manager over them. The lambda goes to show, which
// decides when the dialog really runs. The lambdas capture these locals by reference, so show has
// to call run before it returns. An unknown name leaves run empty: show is not called and the
// result is false.
bool showAttributeDialogs(const std::string& which,
                          const std::function<void(const std::string&, const std::function<void()>&)>& show) {
    part item;
    // list below is a reference into the part, so the pointer has to be set before it is
    // dereferenced.
    if (!item.attributes) item.attributes = new attrList;
    attrList& list = *item.attributes;
    list.append(attribute::attributeById(ATTR_REFDES, "R1"));
    list.append(attribute::attributeById(ATTR_PKGREF, "R1"));
    list.append(attribute::attributeByName("VALUE", "10k"));
    attrList views;
    views.append(attribute::attributeByName("DEFAULT", "amp.sch"));
    views.append(attribute::attributeByName("PCB", "*"));
    text shownText(LAYER_TEXT1);
    shownText.setString("Output stage");
    std::unique_ptr<libsymdef> symbol = makeSampleSymbol();
    // Three dialogs work on this one VALUE attribute. "set-value" passes the address of the
    // pointer itself, so it has to be a variable that outlives the dialog.
    attribute* value = list.findByName("VALUE");

    std::function<void()> run;
    if (which == "item-attributes") run = [&] { runAndDelete(new mgrEdAt(&item, nullptr, &list, "Part R1", 1)); };
    else if (which == "edit-views") run = [&] { runAndDelete(new mgrEdVw(&views, "Edit Views", 0)); };
    else if (which == "show-views") run = [&] { runAndDelete(new mgrEdVw(&views, "Show Views", 1)); };
    else if (which == "select-view") run = [&] { runAndDelete(new mgrSelVw(&views, "Select View")); };
    else if (which == "set-value") run = [&] { runAndDelete(new mgrAttr(&value, &item, 0, 0)); };
    else if (which == "pin-erc") run = [&] { runAndDelete(new mgrEdERC(&symbol->body->pins, "", 0)); };
    else if (which == "reconcile")
        run = [&] { runAndDelete(new mgrDupAt({"N1", "DATA0"}, 0, &item, value, 0, nullptr)); };
    else if (which == "global-edit") run = [&] { runAndDelete(new mgrGblEdAt(&list)); };
    else if (which == "change-attribute") run = [&] { runAndDelete(new mgrChgA(value, &item, nullptr)); };
    else if (which == "change-text") run = [&] { runAndDelete(new mgrChgT(&shownText, 0)); };
    else if (which == "change-pin")
        run = [&] { runAndDelete(new mgrChgP(symbol->body->pins.pinAt(0), 0, symbol.get(), 1)); };
    if (run) show(which, run);
    // Done for an unknown name too, because the views are filled before the name is tested.
    views.deleteAll(0);
    // The conversion of std::function to bool is explicit, so a plain return of run would not
    // compile.
    return static_cast<bool>(run);
}

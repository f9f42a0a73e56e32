// The resource registry: dialog templates, string tables, cursor and icon names, by instance.
#include "platform/ui/resources.h"

#include "platform/base/nocase.h"
#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace ui {

namespace {

// Keeps dialog templates, strings and cursor and icon names per instance handle and hands them
// back on look-up. One process-wide registry holds the modules: registering goes through
// moduleFor, which creates a module on demand, while look-ups first ask findModule and so add
// none. Names are folded both when stored and when sought. A dialog may be registered as a maker
// instead of a template; findDialog runs it at the first look-up and stores the result in its
// place.
constexpr HINSTANCE kProgramInstance = 0x00400000;

// A dialog name sits in dialogs or in dialogMakers, not in both; the register functions and
// findDialog keep it so. The maps don't move their elements, so pointers handed out by findDialog
// and findString survive the registration of other names.
struct Module {
    std::string name;
    std::map<std::string, DialogTemplate> dialogs;  // folded name
    // Templates not made yet (registerDialogMaker), by folded name; made at the first look-up.
    std::map<std::string, std::function<DialogTemplate()>> dialogMakers;
    std::map<UINT, std::string> strings;
    std::vector<std::string> cursors;  // folded
    std::vector<std::string> icons;    // folded
};

struct Registry {
    std::map<HINSTANCE, Module> modules;
    // Handle for the next created module: the first gets 0x10000000, the second 0x10010000, all
    // above the program's own.
    HINSTANCE nextInstance = 0x10000000;
};

// The registry is built on first use, so resources can be registered from static initialisers in
// any order.
Registry& registry() {
    static Registry r;
    return r;
}

std::string fold(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = plat::foldAsciiCase(c);
    return r;
}

// Handle 0 and the program's own handle must reach the same module, so every module look-up passes
// through here.
HINSTANCE normalise(HINSTANCE instance) { return instance == 0 ? kProgramInstance : instance; }

// The map's operator[] adds an empty module for a handle not seen before; use findModule where a
// look-up must not do that.
Module& moduleFor(HINSTANCE instance) { return registry().modules[normalise(instance)]; }

const Module* findModule(HINSTANCE instance) {
    auto& m = registry().modules;
    auto it = m.find(normalise(instance));
    return it == m.end() ? nullptr : &it->second;
}

ControlTemplate make(std::string cls, std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    ControlTemplate c;
    c.className = std::move(cls);
    c.text = std::move(text);
    c.id = id;
    c.rect = DialogUnits{x, y, cx, cy};
    c.style = style;
    return c;
}

}  // namespace

// The caller's style is OR-ed in, here and in the helpers below, so it can add bits but not take a
// default such as WS_GROUP away; control() takes the style as given.
ControlTemplate ltext(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_STATIC, std::move(text), id, x, y, cx, cy, SS_LEFT | WS_GROUP | style);
}
ControlTemplate ctext(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_STATIC, std::move(text), id, x, y, cx, cy, SS_CENTER | WS_GROUP | style);
}
ControlTemplate rtext(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_STATIC, std::move(text), id, x, y, cx, cy, SS_RIGHT | WS_GROUP | style);
}
ControlTemplate icon(std::string name, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_STATIC, std::move(name), id, x, y, cx, cy, SS_ICON | style);
}
ControlTemplate pushButton(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_BUTTON, std::move(text), id, x, y, cx, cy, BS_PUSHBUTTON | WS_TABSTOP | style);
}
ControlTemplate defPushButton(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_BUTTON, std::move(text), id, x, y, cx, cy, BS_DEFPUSHBUTTON | WS_TABSTOP | style);
}
ControlTemplate checkBox(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_BUTTON, std::move(text), id, x, y, cx, cy, BS_CHECKBOX | WS_TABSTOP | style);
}
ControlTemplate autoCheckBox(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_BUTTON, std::move(text), id, x, y, cx, cy, BS_AUTOCHECKBOX | WS_TABSTOP | style);
}
// Radio buttons get neither WS_TABSTOP nor WS_GROUP by default; a caller starting a new group
// passes them in style.
ControlTemplate radioButton(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_BUTTON, std::move(text), id, x, y, cx, cy, BS_RADIOBUTTON | style);
}
ControlTemplate autoRadioButton(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_BUTTON, std::move(text), id, x, y, cx, cy, BS_AUTORADIOBUTTON | style);
}
ControlTemplate groupBox(std::string text, int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_BUTTON, std::move(text), id, x, y, cx, cy, BS_GROUPBOX | style);
}
ControlTemplate editText(int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_EDIT, "", id, x, y, cx, cy, ES_LEFT | WS_BORDER | WS_TABSTOP | style);
}
ControlTemplate listBox(int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_LISTBOX, "", id, x, y, cx, cy, LBS_NOTIFY | WS_BORDER | style);
}
// The low two bits hold the type: 0 turns into CBS_SIMPLE, while CBS_DROPDOWNLIST (3) stays as it
// is.
ControlTemplate comboBox(int id, short x, short y, short cx, short cy, DWORD style) {
    // A combo box without a type is a simple one, as the resource compiler has it.
    if ((style & 0x3) == 0) style |= CBS_SIMPLE;
    return make(WC_COMBOBOX, "", id, x, y, cx, cy, WS_TABSTOP | style);
}
ControlTemplate scrollBar(int id, short x, short y, short cx, short cy, DWORD style) {
    return make(WC_SCROLLBAR, "", id, x, y, cx, cy, SBS_HORZ | style);
}
ControlTemplate control(std::string text, int id, std::string className, DWORD style, short x, short y, short cx,
                        short cy, DWORD exStyle) {
    ControlTemplate c = make(std::move(className), std::move(text), id, x, y, cx, cy, style);
    c.exStyle = exStyle;
    return c;
}

HINSTANCE programInstance() { return kProgramInstance; }

HINSTANCE createResourceModule(const std::string& name) {
    Registry& r = registry();
    const HINSTANCE h = r.nextInstance;
    r.nextInstance += 0x10000;
    r.modules[h].name = name;
    return h;
}

void registerDialog(DialogTemplate tpl, HINSTANCE instance) {
    // The key is taken before tpl is moved into the map, which would leave its name unspecified.
    const std::string key = fold(tpl.name);
    Module& m = moduleFor(instance);
    m.dialogMakers.erase(key);
    m.dialogs[key] = std::move(tpl);
}

void registerDialogMaker(const std::string& name, std::function<DialogTemplate()> make, HINSTANCE instance) {
    const std::string key = fold(name);
    Module& m = moduleFor(instance);
    // findDialog looks in dialogs first, so a template left here would hide the new maker for
    // good.
    m.dialogs.erase(key);
    m.dialogMakers[key] = std::move(make);
}

void registerStrings(std::vector<std::pair<UINT, std::string>> strings, HINSTANCE instance) {
    Module& m = moduleFor(instance);
    // Merges into the table: an id already present gets the new text, other ids keep theirs.
    for (auto& [id, text] : strings) m.strings[id] = std::move(text);
}

void registerCursorName(const std::string& name, HINSTANCE instance) {
    Module& m = moduleFor(instance);
    const std::string key = fold(name);
    if (std::find(m.cursors.begin(), m.cursors.end(), key) == m.cursors.end()) m.cursors.push_back(key);
}

void registerIconName(const std::string& name, HINSTANCE instance) {
    Module& m = moduleFor(instance);
    const std::string key = fold(name);
    if (std::find(m.icons.begin(), m.icons.end(), key) == m.icons.end()) m.icons.push_back(key);
}

std::string resourceName(const char* name) {
    // Null must be tested first: its value is also below 0x10000 and would otherwise become "#0".
    if (!name) return std::string();
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return name;
}

const DialogTemplate* findDialog(HINSTANCE instance, const char* name) {
    // The module is checked before moduleFor is called, since that would create one for an unknown
    // handle.
    if (!name || !findModule(instance)) return nullptr;
    Module& m = moduleFor(instance);
    const std::string key = fold(resourceName(name));
    auto it = m.dialogs.find(key);
    if (it != m.dialogs.end()) return &it->second;
    auto maker = m.dialogMakers.find(key);
    if (maker == m.dialogMakers.end()) return nullptr;
    // Taken out before it runs: the template it makes is the one registered under the name.
    std::function<DialogTemplate()> make = std::move(maker->second);
    m.dialogMakers.erase(maker);
    // The right side runs before the map slot is made, so a maker that looks up its own name gets
    // null rather than calling itself again. The returned pointer stays good until the name is
    // registered as a maker again or the resources are cleared.
    return &(m.dialogs[key] = make());
}

const std::string* findString(HINSTANCE instance, UINT id) {
    const Module* m = findModule(instance);
    if (!m) return nullptr;
    auto it = m->strings.find(id);
    return it == m->strings.end() ? nullptr : &it->second;
}

bool hasCursorName(HINSTANCE instance, const std::string& name) {
    const Module* m = findModule(instance);
    return m && std::find(m->cursors.begin(), m->cursors.end(), fold(name)) != m->cursors.end();
}

bool hasIconName(HINSTANCE instance, const std::string& name) {
    const Module* m = findModule(instance);
    return m && std::find(m->icons.begin(), m->icons.end(), fold(name)) != m->icons.end();
}

// Pointers from earlier look-ups die here, and handle numbering starts over, so a handle kept from
// before may later name a different module.
void clearResources() { registry() = Registry{}; }

}  // namespace ui

int LoadString(HINSTANCE instance, UINT id, char* buffer, int size) {
    // Turning away sizes below 1 also protects the cast further down, where size - 1 would wrap to
    // a huge count. The buffer is left untouched in this case.
    if (!buffer || size <= 0) return 0;
    const std::string* s = ui::findString(instance, id);
    if (!s) {
        buffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator: a 10-character string in a buffer of 5 copies 4
    // characters and returns 4.
    const std::size_t n = std::min(s->size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, s->data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

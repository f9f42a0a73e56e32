// The bill of materials of a design: the component blocks of its layout netlist (the board tool's
// format) grouped into lines of equal parts, each with a manufacturer identifier ("Mfg ID") and
// output attributes from the component description file (".cdf"), as the text report, the
// database file and the lines of the Bill of Materials dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/tools/compdesc.h"

class netlistDesign;
struct netlistTool;
class netlistShell;

namespace bommsg {
enum : unsigned {
    cannotOpenForWriting = 1034,    // "Cannot open file for writing "
    cannotOpenDescriptions = 1062,  // "Unable to open component description file: "
    cannotOpenNetlist = 1063,       // "Unable to open layout netlist file: "
    badLine = 50,
    cannotOpenTemporary = 822,  // "Cannot open temporary file"
};
}

// The column widths of the report.
constexpr int bomItemWidth = 8, bomCountWidth = 8, bomMfgWidth = 16, bomAttrWidth = 32, bomRefWidth = 16;

// One column of the report: the attribute name and the label printed before its value.
struct bomColumn {
    std::string name;
    std::string label;
};
// The columns of a BOMATTRS text ("@PKGTYPE,@VALUE", "Tol: @TOLERANCE"): 0, or 1 with no columns for
// a text that does not parse (an empty entry, a label without "@").
int parseBomColumns(const std::string& text, std::vector<bomColumn>& out);

using bomAttributes = std::vector<std::pair<std::string, std::string>>;

// One component block of the netlist.
class bomRawItem {
public:
    virtual ~bomRawItem() = default;
    std::string partName, packageType, refDes;
    bomAttributes attributes;  // the significant ones ("value", "tolerance") as written
    bool grouped = false;
    // Reads the block that begins with the component line in `line`: 0 or 50. On return `line`
    // holds the first line after the block (empty at the end of the text).
    int read(const std::vector<std::string>& lines, std::size_t& at, std::string& line);
};

// One line group of the report.
class bomItem : public bomRawItem {
public:
    bool described = false;
    std::vector<std::string> refs;
    std::string mfgId;
    std::vector<std::string> lines;  // the formatted lines, rebuilt by formatLines
    bomAttributes outputAttributes;  // (column name, value) in column order
    // 0 when the raw item belongs to this item's group, 1 otherwise.
    int matches(const bomRawItem& raw) const;
    // The item's lines: Count, Mfg ID, Attributes and RefDes columns, padded (text report) or
    // joined by tabs (dialog).
    void formatLines(bool tabbed, const class bomReport& report);
};

class bomReport {
public:
    std::string netlistPath, descPath, designName;
    bool grouped = false;
    std::vector<std::unique_ptr<bomRawItem>> rawItems;
    std::vector<std::unique_ptr<bomItem>> items;
    std::vector<std::unique_ptr<compDescGroup>> descriptions;
    std::vector<bomColumn> columns;

    // Applies the settings (bomReport::applySettings).
    bomReport();
    // The columns from BOMATTRS and the descriptions from COMPDESCFILE along LIBPATH: 0 or 1 (a
    // bad BOMATTRS, or no file found: the descriptions stay), or the reading's code.
    int applySettings();
    // Reads a component description file into the descriptions (replacing them): 0, or 1062/50
    // reported with 1062.
    int loadDescriptions(const std::string& path);
    // Reads and groups the netlist, describes and sorts the items: 0, 1 or 50.
    int load(const std::string& path, const std::string& design);
    int readLayoutNetlist();
    int group();
    int describeAll();
    const std::string* columnLabel(const std::string& name) const;

    // The text report (the clock's local time on its third line), the database form, and the
    // dialog's lines ("%s\t%s" of the item number and the tabbed line).
    std::string textReport();
    std::string databaseText() const;
    std::vector<std::string> dialogLines();
    // Writes the form to the path: 0, or 1034 reported.
    int writeText(const std::string& path);
    int writeDatabase(const std::string& path);
    // Save As of the chosen path: the database form when BOMOUTPUTTYPE is "DATABASE" (any case).
    int saveTo(const std::string& path);
    // The text report in a temporary file handed to the printer (null: no printer): 0, or 822.
    int print(const std::function<int(const std::string& file, const std::string& document)>& printer);
};

// The design's bill-of-materials netlist: the board tool's layout netlist of the design written to
// "<design>.tmp" (the tool description's other settings kept): 0, 2453 or the run's status.
int layoutNetlistSource(netlistDesign& design, const netlistTool& boardTool, netlistShell& shell, std::string& path);

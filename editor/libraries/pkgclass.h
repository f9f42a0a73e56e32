// The package class index: one table that sorts package type (footprint) names into named classes
// and keeps the priority order of the classes. A part gets the package type whose class comes
// first in that order (pkgdef::preferredPackageType). The index lives in three sections of the
// settings file:
//     [PACKAGE CLASSES]       one key per class, empty values
//     [PACKAGE TYPES]         package type name = class name
//     [PACKAGE CLASS ORDER]   one key per class, highest priority first
// Saving rewrites only the sections whose content changed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class cfgStore;

struct packageClassAssignment {
    std::string typeName;  // "" when none was given
    std::string className;
};

// The Configure Package Types dialog's view of one class.
struct classEntry {
    std::string name;
    std::vector<std::string> types;
};

// Runs the Configure Package Types dialog on the entries: 1 for OK (entries then hold the
// dialog's result and classSetChanged whether the classes themselves changed), anything else for
// Cancel. The editor supplies the dialog; the index knows no window.
using packageClassDialog = std::function<int(std::vector<classEntry>& entries, bool& classSetChanged)>;

class packageClassIndex {
public:
    static constexpr const char* classesSection = "PACKAGE CLASSES";
    static constexpr const char* typesSection = "PACKAGE TYPES";
    static constexpr const char* orderSection = "PACKAGE CLASS ORDER";

    // Reads the three sections whole, however long their key lists are. Result 0.
    int load(const cfgStore& store);
    // Writes back the sections that changed. Result 0, or 801 when a section could not be written.
    int save(const cfgStore& store) const;
    void clear();

    bool isClass(std::string_view name) const;
    std::vector<std::string>& classOrder() { return order_; }
    void markOrderChanged() { orderChanged_ = true; }
    // Whether the first assignment of the type names the class (both without regard to case).
    bool typeInClass(std::string_view typeName, std::string_view className) const;
    // The class of the first assignment of the type, "" without one.
    std::string classOf(std::string_view typeName) const;
    const std::vector<packageClassAssignment>& assignments() const { return assignments_; }
    // The Configure Package Types command. Cancel changes nothing. Result 0.
    int configure(const packageClassDialog& dialog);

private:
    std::vector<packageClassAssignment> assignments_;
    std::vector<std::string> classes_;
    std::vector<std::string> order_;
    bool classesChanged_ = false;
    bool assignmentsChanged_ = false;
    bool orderChanged_ = false;
};

// The process-wide index, loaded at start-up and saved at exit by the application.
packageClassIndex& thePackageClassIndex();

// What a netlisting run needs of the design it walks, seen from the netlister: the pages in order,
// the design's names and switches, the package data of its parts, the schematic that implements a
// block, and where the cross-reference file goes. The design document implements it; the tests
// give a small stand-in.
#pragma once

#include <string>
#include <vector>

#include "editor/document/setupflags.h"

class page;
class part;

// The package definition of a part, as the records and the packager read it.
class netlistPackage {
public:
    virtual ~netlistPackage() = default;
    // The default package type name; empty when the package has none.
    virtual std::string defaultPackageType() const = 0;
    // The gate type names of the package type (the package's only ones without a type name).
    virtual std::vector<std::string> gateTypes(const std::string& pkgType) const = 0;
    // 1 when the package holds a list of package types at all.
    virtual bool hasPackageTypes() const = 0;
    // The gate a physical pin belongs to: 0 and the gate, or a message number (1024 "Invalid
    // package type ", ...).
    virtual int gateOfPin(const std::string& pkgType, const std::string& gateType, const std::string& pin,
                          std::string& gate) const = 0;
    // The shared pins of the package type.
    virtual std::vector<std::string> sharedPins(const std::string& pkgType) const = 0;
    // What the layout netlists read besides: whether the package type is one of the package's
    // (ignoring case; a package that cannot tell accepts every type), the package pin number of a
    // gate's pin (0 and the number, or a message number; 1 when the package cannot tell), and
    // how many gates the first gate type lays out (0 when it cannot tell).
    virtual bool hasPackageType(const std::string& pkgType) const {
        (void)pkgType;
        return true;
    }
    virtual int pinNumberOf(const std::string& pkgType, const std::string& gate, const std::string& pinName,
                            const std::string& gateType, std::string& number) const {
        (void)pkgType, (void)gate, (void)pinName, (void)gateType, (void)number;
        return 1;
    }
    virtual int gateCount() const { return 0; }
    // Every pin number of a package type as a board lays it out: gate type by gate type, gate by
    // gate in pin order, then the shared pins. Empty when the package cannot tell.
    virtual std::vector<std::string> packagePinNumbers(const std::string& pkgType) const {
        (void)pkgType;
        return {};
    }
    // What the packager reads besides: the gates of a gate type (empty: the first type), 0 or a
    // message number (1023 "Invalid gate type "); the library file the package came from (empty
    // when unknown).
    virtual int gatesOf(const std::string& gateType, std::vector<std::string>& gates) const {
        (void)gateType;
        gates.clear();
        return 0;
    }
    virtual std::string libraryFile() const { return std::string(); }
};

class hierDesignSource;

class netlistDesign {
public:
    virtual ~netlistDesign() = default;
    virtual int pageCount() const = 0;
    // Page 1 .. pageCount, loaded; null when it cannot be read.
    virtual page* pageAt(int number) = 0;
    // Why the last pageAt gave null (the reader's message number); 0 when nothing failed.
    virtual int lastPageError() const { return 0; }
    // The design's file path and its base name (no folder, no extension). Held by the design:
    // every part record of a run asks for them.
    virtual const std::string& fileName() const = 0;
    virtual const std::string& baseName() const = 0;
    // The "@setup" flags (setupConnectViaLabel, setupConnectViaLocalLabels).
    virtual unsigned setupFlags() const = 0;
    // The instance text of the design: "<design> <instance path>" (may be empty).
    virtual std::string instanceText() const = 0;
    // The printed hierarchical path: every instance name followed by its separator; empty on top.
    virtual std::string pathText() const = 0;
    // The part's package, or null.
    virtual const netlistPackage* packageOf(const part* p) const = 0;
    // The schematic a block's symbol view names (the view of that name, else "DEFAULT"); empty
    // when none. `fullPath` receives the resolved file path (empty when none resolves).
    virtual std::string viewSchematic(const part* p, const std::string& viewName, std::string& fullPath) const = 0;
    // The cross-reference file of the design.
    virtual std::string crossReferencePath() const = 0;
    // The file a layout run with cross-reference writes the design's list into: an open design's
    // own list (its work file, which the design reads at its next look-up and copies beside
    // itself when saved), else the cross-reference file.
    virtual std::string crossReferenceTarget() { return crossReferencePath(); }
    // The schematics of the design's blocks as the design itself opens them, for a run that is
    // given no source of its own; null when it cannot open them.
    virtual hierDesignSource* ownBlockSource() { return nullptr; }
    // The name of the design being netlisted (the message context of leaf records).
    virtual const std::string& designName() const = 0;
    // The file of the design's parent (of the design itself without one), and its instance name
    // (empty without one): the FIND commands of shared-name reports use them.
    virtual std::string parentFileName() const = 0;
    virtual std::string instanceName() const = 0;
    // The design is the top of its hierarchy.
    virtual bool isTop() const = 0;
    // The top design's translator setting for a tool name: the view its blocks are taken from.
    // Empty when it names none.
    virtual std::string translatorValue(const std::string& toolName) const {
        (void)toolName;
        return std::string();
    }
    // The value of one of the design's own attributes (IMPL, FAMILY...); empty when it has none.
    virtual std::string designAttribute(const std::string& name) const {
        (void)name;
        return std::string();
    }
    // The walk is done with page `number` (walked, its part and port records made): the design may
    // let the page go, so that a large design's run holds one page at a time. True when it did; the
    // walk then forgets every address on that page. The default keeps every page.
    virtual bool releasePage(int number) {
        (void)number;
        return false;
    }
    // The page was read for this run alone and releasePage will let it go: nothing outside the
    // walk sees it, so the walk may let go of what it no longer needs of it as it goes. The default
    // answers false.
    virtual bool pageReadForWalk(int number) const {
        (void)number;
        return false;
    }
};

// Hierarchy expansion of a flat run: every block whose implementation is a schematic file is
// replaced, right after its own record, by the records of that schematic walked as an instance
// of the block (its interface ports joined to the block's pin nets), depth first. Each instance
// has its own path, so its nets and devices are named apart from the other instances'.
#pragma once

#include <string>

#include "editor/netlist/hiertree.h"
#include "editor/netlist/netlistwalk.h"

// The design of a block record's schematic: 0, 2529 for a block without a file name, 2500 for a
// file that does not exist, or the open error of the source. `held`: the run holds the design open
// already (an earlier instance opened it), so the file is not looked at again.
int openBlockSchematic(const nlPartRec& block, const std::string& topFile, hierDesignSource& source,
                       netlistDesign*& child, bool held = false);

// Expands the blocks of the context's records: 0, 2453 or the first error. A block that cannot be
// opened is reported with its file (2500 "Cannot find subschematic <file>") and stays one record,
// and so is every block when there is no source (null); a block that uses a design above it is
// reported as 2463; a block pin without an interface port in its schematic as 2468.
// With `closeBlocks` the source closes each block's design as soon as the run is done with it
// (no instance of it is still to come): for a run that reads nothing of the designs after the walk.
int expandBlocks(connCtx& ctx, netlistDesign& design, hierDesignSource* source, bool closeBlocks = false);

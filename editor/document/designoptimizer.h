// A design's optimizer-parameter part as the optimizer operations (optparams.h) see it: the design
// and its root (the ".opt" file's path, the flag that the file could not be read), the parts of
// its pages, and the part's parameters converted to and from the optimizer's records. The
// program installs the ".opt" file's reader and writer (the netlister's) at its start.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/optparams.h"

class page;
class part;
class schematic;

// The ".opt" file's reader and writer; null until the program installs one (a design then takes
// no values from the file).
void setOptimizerParamFile(optimizerParamFile* file);
optimizerParamFile* installedOptimizerParamFile();

class designOptimizer : public optimizerDesign {
public:
    explicit designOptimizer(schematic& design);
    ~designOptimizer() override;
    designOptimizer(const designOptimizer&) = delete;
    designOptimizer& operator=(const designOptimizer&) = delete;

    bool isChild() const override;
    std::string rootPath() const override;
    bool optFileUnread() const override;
    void setOptFileUnread(bool unread) override;
    void errorBox(int number) override {
        if (showError) showError(number);
    }
    // The root's optimizer parts, its pages loaded for the look (and let go again).
    std::vector<const optimizerPartRecord*> optimizerPartRecords() override;
    int optParamMode() const override { return mode ? mode() : 0; }

    // What the program adds: the error box, and the optimizer-parameter mode of the root's
    // analysis setups (0 without).
    std::function<void(int number)> showError;
    std::function<int()> mode;

private:
    schematic& design_;
    std::vector<std::unique_ptr<optimizerPartRecord>> records_;
};

// A placed optimizer part's parameters.
class partOptimizerParams : public optimizerParamPart {
public:
    explicit partOptimizerParams(part& p) : part_(p) {}
    optimizerParamList parameters() const override;
    void setParameters(const optimizerParamList& list) override;

private:
    part& part_;
};

// Whether a loaded page of the root holds an optimizer part other than `except`: the one a design
// may hold is then taken, and another read or placed is refused (2905).
// `reading` is a page being read that the root does not hold yet (may be null).
bool holdsOtherOptimizerPart(schematic& root, const part* except, page* reading = nullptr);

// The root's first optimizer part, its page loaded when it was not (`*loadedHere` says so, and
// its number is `*pageNumber`); null when the design has none.
part* findOptimizerPart(schematic& root, int* pageNumber, bool* loadedHere);

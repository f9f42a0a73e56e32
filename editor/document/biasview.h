// The bias-point results of a design as the page model reads them: the page shows voltages on
// wires and currents on part pins through the model's `biasResultLookup`, which this adapter
// answers from a `biasPointResults` table.
#pragma once

#include <memory>
#include <string>

#include "editor/document/biaspoint.h"
#include "editor/model/pageservices.h"

class biasPointLookup : public biasResultLookup {
public:
    // Reads the ".1op" file with the significant digits given.
    biasPointLookup(const std::string& path, int digits) : results_(path, digits) {}
    int loaded() const { return results_.loaded; }
    // Every record of the name, kind text and value, in file order.
    int find(const char* name, std::vector<biasResult>& out) const override;

private:
    biasPointResults results_;
};

// The values of a table read already (a run's, handed over by the run): the table outlives the lookup.
class biasTableLookup : public biasResultLookup {
public:
    explicit biasTableLookup(const biasPointResults& table) : table_(table) {}
    int find(const char* name, std::vector<biasResult>& out) const override;

private:
    const biasPointResults& table_;
};

// The results of a file for a page, or null when the path is empty or the file does not load
// whole (the design's `loadBiasResults` answers with it).
std::unique_ptr<biasResultLookup> openBiasResults(const std::string& path, int digits);

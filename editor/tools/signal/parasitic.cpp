/*
 * Writes the transmission-line model of the chosen board signals to the output file and ties the
 * model's nodes to the design's parts. Each signal is read or skipped, and the device pins of
 * those read are checked against the schematic nets; then the couplings are read and merged, the
 * pins named, the sections written and the pin nodes handed to connectModelPins. The
 * netTakenByModel flag on the nets carries state from one signal to the next. Pin problems are
 * reported and change the result, but do not stop the writing.
 */
#include "editor/tools/signal/parasitic.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "editor/netlist/layout/namemap.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/partrecords.h"
#include "editor/tools/signal/tlnfile.h"
#include "platform/base/nocase.h"

namespace {

std::string firstToken(const std::string& text) {
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return std::string();
    const std::size_t end = text.find_first_of(" \t", from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Taken when there is no selection, or its entry of the signal is chosen.
bool chosen(const std::vector<parasiticSignal>* selection, const std::string& signal) {
    // A null selection takes every signal, while an empty one takes none. The first entry whose
    // first word matches decides, so a later entry for the same signal has no effect.
    if (!selection) return true;
    for (const parasiticSignal& s : *selection)
        if (plat::equalNoCase(firstToken(s.text), signal)) return s.selected != 0;
    return false;
}

void reportPin(const char* format, const std::string& reference, const std::string& pin) {
    const std::string text = std::string(format) + " \"" + reference + "." + pin + "\"";
    theNetlistReporter().reportText(msgErc, text.c_str());
}

}  // namespace

int writeParasiticNetlist(const parasiticRequest& r, viewerLink* link, const signalNetMap& netOf,
                          const parasiticNaming& naming) {
    const std::string& tlnPath = r.modelPath;
    int error = 0;
    // Opened before the model, so parasiticOutputFailed is the answer when neither file can be
    // opened.
    zfile out(pathName(r.outputPath.c_str()), "wt", &error);
    if (error || out.state() == zfile::stateFailed) return parasiticOutputFailed;
    const std::filesystem::path folder = std::filesystem::path(tlnPath).parent_path();
    const std::string packageMap =
        (folder.empty() ? std::filesystem::path("tessary.pmp") : folder / "tessary.pmp").string();
    int opened = 0;
    tlnFile model(pathName(tlnPath.c_str()), r.minLength.c_str(), link, &opened, packageMap.c_str());
    if (opened != 0 || !model.ok()) {
        out.close();
        return -1;
    }
    model.setNodePrefix(naming.nodePrefix);
    model.setModelSeparator(naming.modelSeparator);

    // The layout tool's net map ("<tool>.xnt") names the schematic net of a board signal.
    const nameMap netMap(r.toolName + ".xnt", folder.string());
    int result = 0;
    while (model.nextSignal()) {
        const std::string signal = model.signalName();
        if (!chosen(r.selection, signal)) {
            model.skipSignal();
            continue;
        }
        // A given netOf replaces the map altogether; the map is not asked when netOf returns an
        // empty name. In both cases an empty answer falls back to the signal's own name.
        std::string netName = netOf ? netOf(signal) : netMap.findNameOf(signal);
        if (netName.empty()) netName = signal;
        net* schematicNet = r.nets.findByName(netName);
        // If this second lookup fails too, the signal is still modelled, but there is no net to
        // flag, so the test for a repeated net does not apply to it.
        if (!schematicNet) schematicNet = findNetByJoinedName(r.nets, netName, std::string());
        // The flag is set at the end of the round that reads a net's first signal. It is not
        // cleared here, so a net already flagged on entry is skipped as well.
        if (schematicNet && (schematicNet->flags & netTakenByModel)) {
            model.skipSignal();  // a second signal of the same net
            continue;
        }
        model.readSignal(signal.c_str());
        auto& devices = model.signalDevices();
        if (!devices.empty()) devices.front()->netName = netName;
        const net* pinsNet = nullptr;
        for (const auto& d : devices) {
            // The key is "signal^reference.pin".
            const std::size_t caret = d->pinKey.find('^');
            const std::string refPin = caret == std::string::npos ? d->pinKey : d->pinKey.substr(caret + 1);
            // "CLK^U1.3" gives reference U1 and pin 3. The last dot divides them, so "CLK^A.U1.3"
            // gives A.U1 and 3; without a dot the whole text is the reference and the pin is
            // empty.
            const std::size_t dot = refPin.rfind('.');
            const std::string reference = dot == std::string::npos ? refPin : refPin.substr(0, dot);
            const std::string pin = dot == std::string::npos ? std::string() : refPin.substr(dot + 1);
            const pinRec* found = findPartPin(reference, pin, r.parts, false);
            if (!found) {
                reportPin("Warning: can't find pin", reference, pin);
                result = msgErc;
                continue;
            }
            const net* on = r.nets.netOf(found->conn);
            // Pins are compared with the net of the first pin found, not with schematicNet. While
            // that net is null, the next pin found sets it instead.
            if (!pinsNet) {
                pinsNet = on;
            } else if (on != pinsNet) {
                reportPin("Error: Inconsistent pin", reference, pin);
                result = msgErc;
            }
        }
        model.keepDevicePins();
        if (schematicNet) schematicNet->flags |= netTakenByModel;
    }

    model.readCouplings();
    model.mergeCouplings(0);
    model.mergeSeries();
    model.mergeCouplings(1);
    model.nameDevicePins();
    int written = model.writeLines(out);
    // The first section that fails keeps the later ones from being written. The file is closed in
    // any case, and the result of closing counts only if the sections went well.
    if (!written) written = model.writeVias(out);
    if (!written) written = model.writeDummyResistors(out);
    if (const int closed = out.close(); !written) written = closed;
    // A pin problem found earlier takes precedence over a write error in the returned code.
    if (written && !result) result = written;

    std::vector<std::pair<std::string, std::string>> pinNodes;
    // The pairs are alias first, then node name, and they are connected even when a pin or write
    // problem has set the result.
    for (const auto& node : model.pinNodes()) pinNodes.emplace_back(node->alias, node->name);
    connectModelPins(pinNodes, r.parts, r.nets);
    return result;
}

// Template expansion of simulator parts: 100,000 and 1,000,000 expansions of a resistor template
// with a conditional section (two passes each), and the same counts through the pin stage as well,
// set against a plain copy of the template's bytes as many times. The time per part should not
// grow with the count: nothing is kept from one part to the next.
//
//   template_bench [largest count]      (default 1000000)
#include "editor/netlist/templatepins.h"
#include "editor/netlist/tests/templatefake.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

const char* const resistorTemplate = "R^@REFDES %1 %2 ?VALUE|@VALUE||1k| ?TC|TC=@TC|";

struct figures {
    double copy, expand, both;
    std::size_t bytes;
};

figures run(fakePart& part, std::size_t count) {
    figures f{};
    const std::string tmpl = resistorTemplate;
    std::string out, netlist, alias;
    auto start = Clock::now();
    std::size_t sink = 0;
    for (std::size_t i = 0; i < count; ++i) {
        out.assign(tmpl);
        sink += out.size();
    }
    f.copy = seconds(start);
    start = Clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        expandTemplate(part, tmpl, out, 4096, nullptr, false);
        sink += out.size();
    }
    f.expand = seconds(start);
    start = Clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        expandTemplate(part, tmpl, out, 4096, nullptr, false);
        alias.clear();
        substitutePins(part, out, netlist, alias, nullptr);
        sink += netlist.size() + alias.size();
    }
    f.both = seconds(start);
    f.bytes = sink;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t largest = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    messageRecorder quiet;
    templateNet n1, n2;
    n1.name = "N0001";
    n2.name = "N0002";
    fakePart block;
    block.set("refdes", "X1");
    fakePart part;
    part.set("REFDES", "R17").set("VALUE", "4.7k").set("TC", "0.001");
    part.pin("1", &n1).pin("2", &n2);
    part.up = &block;
    part.path = "X1.";
    std::string sample;
    expandTemplate(part, resistorTemplate, sample, 4096, nullptr, false);
    std::printf("template: %s\nexpanded: %s\n", resistorTemplate, sample.c_str());
    std::printf("%10s %12s %12s %14s %12s %12s\n", "count", "copy s", "expand s", "expand+pins s", "ns/expand",
                "x copy");
    double first = 0;
    for (std::size_t count = largest / 10; count <= largest; count *= 10) {
        const figures f = run(part, count);
        if (first == 0) first = f.expand / static_cast<double>(count);
        std::printf("%10zu %12.4f %12.4f %14.4f %12.1f %12.1f\n", count, f.copy, f.expand, f.both,
                    f.expand * 1e9 / static_cast<double>(count), f.expand / (f.copy > 0 ? f.copy : 1e-9));
        if (count == largest)
            std::printf("time per expansion at %zu against %zu: %.2f\n", largest, largest / 10,
                        f.expand / static_cast<double>(count) / first);
        if (count == 0) break;
    }
    std::printf("messages: %zu\n", quiet.messages.size());
    return 0;
}

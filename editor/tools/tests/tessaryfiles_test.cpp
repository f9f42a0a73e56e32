// What the signal-integrity tool is handed: the translator's command line, the options file's
// defaults and forms, the percentage of the coupled length, and a control file naming pins with
// the layout tool's separator.
#include "editor/tools/signal/tessaryfiles.h"

#include <gtest/gtest.h>

#include <climits>

#include "editor/tools/tooldesc.h"

namespace {

TEST(TessaryFiles, TranslatorCommandAndPercentages) {
    toolDesc pads("PADS");
    std::string items = "PAREX:PADS";
    pads.parse(items.data());
    const toolDesc bare("TANGO");
    // The stock form ends in its own line break, so the control file has an empty line after it.
    EXPECT_EQ(tessaryTranslatorCommand("", &pads), "tesstran.exe /PADS -cr -inst\n");
    EXPECT_EQ(tessaryTranslatorCommand("", &bare), "tesstran.exe /IEI -cr -inst\n");
    EXPECT_EQ(tessaryTranslatorCommand("/opt/tt", &pads), "/opt/tt -PADS -cr -inst");
    for (const auto& [text, percent] : std::vector<std::pair<std::string, int>>{
             {"", 0}, {"50", 50}, {" 25%", 25}, {"abc", 0}, {"-5", -5}, {"99999999999999", INT_MAX}})
        EXPECT_EQ(tessaryPercent(text), percent) << text;
}

TEST(TessaryFiles, OptionsFileForms) {
    tessaryConfig config;
    EXPECT_EQ(tessaryOptions::from(config, false).text(), ".IGN\n0\n.VIA_RADIUS 40\n.PIN_RADIUS 60\n");
    config.excludedNets = {"GND"};
    config.viaRadius = "35";
    config.useApn = "ON";
    EXPECT_EQ(tessaryOptions::from(config, true).text(), ".NOC\nGND\n.VIA_RADIUS 35\n.PIN_RADIUS 60\n.PDIF\nUSEAPN\n");
    config.useApn = "yes";
    EXPECT_EQ(tessaryOptions::from(config, true).text().find(".PDIF"), std::string::npos);
}

TEST(TessaryFiles, ControlFileSectionsAndSeparator) {
    tessaryControl c;
    c.routedPath = "b.asc";
    c.translatorCommand = "t";
    c.victim = true;
    c.minParLength = 0.0254;  // 1,000 mils
    c.maxRadius = 0.000508;   // 20 mils
    c.coupledPercent = 10;
    c.names = {"U7:12", "A:B:C"};
    c.refPinSep = "-";
    const std::string text = c.text();
    EXPECT_NE(text.find(".MODE\nVICTIM\n.CRITERIA\n1000 20 100\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(".NET NAME"), std::string::npos);  // no signal names: no section
    EXPECT_NE(text.find(".PIN NAME\nU7-12\nA-B:C\n"), std::string::npos) << text;
}

}  // namespace

// The parameter strings of the older PCB formats' fabrication outputs, built from the
// files of the output folder.
#include <gtest/gtest.h>

#include "atlasdesk/projects/PcbOutputParameters.h"

using namespace atlasdesk;

namespace {
// Runs the builder with a fixed output folder and board path, so a case varies only the category,
// output name, stored settings, folder files and Separate. The final "Gerber" argument appears as
// GerberPath only in the case that sets Separate.
QString Build(int32_t Category, const QString& Name, const QString& Existing, const QStringList& Files,
              bool Separate = false) {
    return BuildOutputParameters(Category, Name, QStringLiteral("/out"), Existing, Files, nullptr,
                                 QStringLiteral("/p/Board.PCB"), QStringLiteral("/p/Board.PCB"), Separate,
                                 QStringLiteral("Gerber"));
}
} // namespace

TEST(PcbOutputParameters, GerberLayerExtensions) {
    // The numbered families are bounded: G30 and GP16 are still layers, while G31 and GP17 are
    // not. Case is ignored (gbl), a bare G has no layer after it, and ATL is left out because
    // apertures are listed under a key of their own.
    const std::pair<const char*, bool> cases[] = {
        {"GTL", true},   {"gbl", true},  {"G1", true},  {"G30", true},  {"G31", false}, {"GP16", true},
        {"GP17", false}, {"GM1", true},  {"GD1", true}, {"GG12", true}, {"GKO", true},  {"GBR", true},
        {"ATL", false},  {"TXT", false}, {"G", false},  {"GX1", false},
    };
    for (const auto& [extension, layer] : cases)
        EXPECT_EQ(IsGerberLayerExtension(QLatin1String(extension)), layer) << extension;
}

TEST(PcbOutputParameters, MariskOutputsListTheFolderFilesByExtension) {
    // Traced through the first case: GTL, GBL and GTO land in GerberFiles as bare extensions, ATL
    // in ApertureFiles and ATL_LIB in ApertureMacroFiles. The RUL file only turns DRCRulesFile on,
    // and the status report adds nothing.
    const QStringList gerberFolder{"Board.GTL",     "Board.GBL", "Board.GTO",        "Board.ATL",
                                   "Board.ATL_LIB", "Board.RUL", "Status Report.Txt"};
    // The category and the name together pick the output, so Gerber is built under 4 but gives an
    // empty string under 3. Drill files are listed by whole name, without the status and
    // pick-place reports that share their extension. Of two IPC files, the one with the board's
    // base name is taken.
    const struct {
        int32_t Category;
        const char* Name;
        const char* Existing;
        QStringList Files;
        const char* Expected;
    } cases[] = {
        {4, "Gerber", "", gerberFolder,
         "IsMariskPCB=True|BaseExportPath=/out|BaseFileName=Board|ODB=False|GerberFiles=.GTL,.GBL,.GTO"
         "|ApertureFiles=.ATL|ApertureMacroFiles=.ATL_LIB|DRCRulesFile=True"},
        {4,
         "odb",
         "",
         {"RUL", "Board.GTL"},
         "IsMariskPCB=True|BaseExportPath=/out|ODB=True|DRCRulesFile=True"},
        {4,
         "NC Drill",
         "",
         {"Board.TXT", "Board-RoundHoles.TXT", "Status Report.TXT", "Pick Place for Board.txt", "Board.DRR"},
         "IsMariskPCB=True|BaseExportPath=/out|BaseFileName=Board|NCDrill=True"
         "|NCDrillFiles=Board.TXT,Board-RoundHoles.TXT|LDPFile=True"},
        {4,
         "Test Points",
         "",
         {"Board.IPC", "Other.IPC"},
         "IsMariskPCB=True|BaseExportPath=/out|IPC356D=True|IPCFile=Board.IPC"},
        {3,
         "Test Points For Assembly",
         "IsMariskPCB=False",
         {"Board.IPC"},
         "IsMariskPCB=False|BaseExportPath=/out|IPC356D=True|IPCFile=Board.IPC"},
        // Stored settings that hold the output's own key get only the format entry.
        {4, "Gerber", "ODB=False|GerberFiles=.GTL", gerberFolder,
         "ODB=False|GerberFiles=.GTL|IsMariskPCB=True"},
        {4, "NC Drill", "NCDrill=True", {}, "NCDrill=True|IsMariskPCB=True"},
        {4, "Test Points", "IPC356D=True|IsMariskPCB=True", {}, "IPC356D=True|IsMariskPCB=True"},
        // Outputs neither builder knows.
        {4, "Pick Place", "", gerberFolder, ""},
        {3, "Gerber", "", gerberFolder, ""},
    };
    // Whole strings are compared, so the order of the keys counts as well as their values.
    for (const auto& c : cases)
        EXPECT_EQ(Build(c.Category, QLatin1String(c.Name), QLatin1String(c.Existing), c.Files),
                  QLatin1String(c.Expected))
            << c.Name << " / " << c.Existing;
    // A separate folder puts GerberPath and SeparateFolder before BaseFileName. With no aperture
    // files in the folder both aperture keys stay, with empty values, while DRCRulesFile is left
    // out altogether.
    EXPECT_EQ(
        Build(4, QStringLiteral("Gerber"), QString(), {"Board.GTL"}, true),
        QStringLiteral("IsMariskPCB=True|BaseExportPath=/out|GerberPath=Gerber|SeparateFolder=True"
                       "|BaseFileName=Board|ODB=False|GerberFiles=.GTL|ApertureFiles=|ApertureMacroFiles="));
}

TEST(PcbOutputParameters, UlkoOutputsKeepTheirStoredListsFirst) {
    // The drill group comes twice: first with the stored list alone, then with that list extended
    // by the folder. Old.DRL is in both but is listed once, and Board.GBR is no drill file.
    EXPECT_EQ(
        Build(4, QStringLiteral("ULKO NC Drill"), QStringLiteral("NCDrillFiles=Old.DRL"),
              {"Old.DRL", "New.DRL", "Board.GBR"}),
        QStringLiteral("IsMariskPCB=False|BaseExportPath=/out|NCDrill=True|NCDrillFiles=Old.DRL|LDPFile=False"
                       "|NCDrill=True|NCDrillFiles=Old.DRL,New.DRL|LDPFile=False"));
    // These outputs list whole file names where the Marisk ones list extensions.
    EXPECT_EQ(Build(4, QStringLiteral("ULKO Gerber"), QString(), {"Top.GBR", "Apertures.APR", "Board.DRL"}),
              QStringLiteral("IsMariskPCB=False|BaseExportPath=/out|ODB=False|GerberFiles=Top.GBR"
                             "|ApertureFiles=Apertures.APR"));
    // Stored settings that already hold ODB come back unchanged: /x is not replaced by /out, and
    // no IsMariskPCB entry is added.
    EXPECT_EQ(Build(4, QStringLiteral("ULKO ODB"), QStringLiteral("ODB=True|BaseExportPath=/x"), {}),
              QStringLiteral("ODB=True|BaseExportPath=/x"));
}

TEST(PcbOutputParameters, OpenParametersNameTheGeneratedFiles) {
    // ODB stands before BaseFileName here, the reverse of the order BuildOutputParameters gives.
    EXPECT_EQ(
        BuildOpenParameters(eLegacyOutput_Gerber, nullptr, QStringLiteral("/p/Board.PCB"),
                            QStringLiteral("/out"), {"Status Report.Txt", "Board.GTL"}),
        QStringLiteral("IsMariskPCB=True|BaseExportPath=/out|ODB=False|BaseFileName=Board|GerberFiles=.GTL"
                       "|ApertureFiles=|ApertureMacroFiles="));
    EXPECT_EQ(BuildOpenParameters(eLegacyOutput_None, nullptr, QString(), QString(), {}), QString());
}

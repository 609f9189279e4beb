// What the comparator's tests share: a schematic and a board of one project, each open in its
// recording editor ("SCH", "PCB", both logging into one list), with a component on each side
// (R1 on the sheet, R2 on the board), a net N1 on each side and pin 1 of each component.
#pragma once

#include <gtest/gtest.h>

#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "testing/EcoEditors.h"
#include "testing/ModelTestEnvironment.h"

namespace comparator_testing {

class DifferenceTest : public ::testing::Test {
protected:
    testing_support::TModelTestEnvironment Env;
    atlasdesk::TProject Project{eIdProjectBoardLevel};
    atlasdesk::TSourceDocument Sch{&Project, QStringLiteral("/design/Sheet1.SchDoc")};
    atlasdesk::TSourceDocument Pcb{&Project, QStringLiteral("/design/Board.PcbDoc")};
    ecotest::TEcoEditor SchEditor{QStringLiteral("SCH")};
    ecotest::TEcoEditor PcbEditor{QStringLiteral("PCB")};
    QStringList Log;
    atlasdesk::TFullComponent SchR1{&Sch};
    atlasdesk::TFullComponent PcbR1{&Pcb};
    atlasdesk::TNet SchN1{&Sch, QStringLiteral("N1")};
    atlasdesk::TNet PcbN1{&Pcb, QStringLiteral("N1")};
    atlasdesk::TNetItem PcbPin{&Pcb, eIdPin, QStringLiteral("1")};
    atlasdesk::TNetItem SchPin{&Sch, eIdPin, QStringLiteral("1")};

    DifferenceTest() {
        Project.FullPath = QStringLiteral("/design/Board.PrjPcb");
        Env.Client->DocumentKinds = {{"SCHDOC", "SCH"}, {"PCBDOC", "PCB"}};
        for (const char* kind : {"SCH", "PCB"})
            Env.Client->WindowKinds[kind] = InterfacePtr<fake_editors::TFakeWindowKind>(
                new fake_editors::TFakeWindowKind(kind, QString(kind) + " Document", {}));
        for (ecotest::TEcoEditor* editor : {&SchEditor, &PcbEditor})
            editor->Record = [this](const QString& Line) { Log << Line; };
        ecotest::OpenEcoDocument(*Env.Client, SchEditor, Sch.FullPath(), QStringLiteral("SCH"));
        ecotest::OpenEcoDocument(*Env.Client, PcbEditor, Pcb.FullPath(), QStringLiteral("PCB"));
        SchR1.LogicalDesignator = QStringLiteral("R1");
        PcbR1.LogicalDesignator = QStringLiteral("R2");
        for (auto [pin, part] : {std::pair{&PcbPin, &PcbR1}, std::pair{&SchPin, &SchR1}}) {
            pin->PinNumber = QStringLiteral("1");
            pin->Part = part;
        }
        Project.DifferenceLevels.fill(2);
    }
    std::unique_ptr<atlasdesk::TDifference> Make(atlasdesk::TDifferenceKind Kind, atlasdesk::TConnective* O1,
                                                 atlasdesk::TConnective* O2,
                                                 atlasdesk::TConnective* C1 = nullptr,
                                                 atlasdesk::TConnective* C2 = nullptr) {
        return atlasdesk::CreateDifference(&Sch, Kind, &Sch, &Pcb, O1, O2, C1, C2);
    }
    // The log's lines without the module, in one mode ("Perform", "Validate", "Check") or all.
    QStringList Calls(const QString& Mode = QString()) const {
        QStringList calls;
        for (const QString& line : Log)
            if (Mode.isEmpty() || line.section(u' ', 3, 3) == Mode) calls << line.section(u' ', 1);
        return calls;
    }
};

} // namespace comparator_testing

// Every method the PCB server's objects publish to scripts, called by a DelphiScript in the
// running program on real objects of real KiCad boards: the board, its outline, layer stack
// and iterators, the first object of each kind the board holds, a rule of every kind (made
// by the server and, where the board has one, the board's own). The script is made from the
// interfaces' method lists, each method called with harmless arguments (zeros, empty texts,
// nil objects and then the object itself, empty sets, a real layer), the getters before the
// rest; the boards are copies, so what a call changes goes nowhere. A method either answers,
// or says why in the user's terms: none answers the bare "... is not supported" of an
// operation nobody wrote. Run in a child process, so that the host's modules are loaded by
// this run alone.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_pcb_method_sweep {

struct TParameter {
    QString Type;
    bool ByReference = false; // var or out
};
struct TMethod {
    QString Name;
    std::vector<TParameter> Parameters;
    bool Function = false;
};
struct TInterface {
    QString Parent;
    std::vector<TMethod> Methods;
};

// What the units declare: their interfaces (the script's methods, in slot order) and which
// type names are enumerations, sets and records.
struct TUnits {
    std::map<QString, TInterface> Interfaces;
    std::set<QString> Enums, Sets;
    std::map<QString, QString> Records; // by the units' name, the name scripts make them by
};

TUnits ReadUnits() {
    TUnits units;
    static const QRegularExpression interfaceLine(QStringLiteral(R"(^interface (\w+) : (\w+) \{[^}]*\}(.*)$)"));
    static const QRegularExpression methodLine(
        QStringLiteral(R"(^\s+(?:(direct|wrapper|noscript) )?(\w+)\((.*)\)(?:: *(\w+))?;)"));
    static const QRegularExpression typeLine(QStringLiteral(R"(^(enum|set|record) (\w+)(?:.* as (\w+))?)"));
    const QDir idl(QStringLiteral(RACKMERE_EXAMPLES_DIR "/../rtl/idl"));
    for (const QString& file : idl.entryList({QStringLiteral("*.idl")})) {
        const QString text = QString::fromUtf8(testing_support::ReadFile(idl.filePath(file)));
        TInterface* current = nullptr;
        for (const QString& line : text.split(u'\n')) {
            if (const QRegularExpressionMatch t = typeLine.match(line); t.hasMatch()) {
                if (t.captured(1) == u"record"_qs)
                    units.Records[t.captured(2)] = t.captured(3).isEmpty() ? t.captured(2) : t.captured(3);
                else
                    (t.captured(1) == u"enum"_qs ? units.Enums : units.Sets).insert(t.captured(2));
                continue;
            }
            if (file != u"PCBServerInterfaces.idl"_qs) continue;
            if (const QRegularExpressionMatch i = interfaceLine.match(line); i.hasMatch()) {
                current = i.captured(3).contains(u"noscript"_qs) ? nullptr : &units.Interfaces[i.captured(1)];
                if (current) current->Parent = i.captured(2);
                continue;
            }
            if (line.startsWith(u"end;"_qs)) current = nullptr;
            const QRegularExpressionMatch m = methodLine.match(line);
            if (!current || !m.hasMatch() || m.captured(1) == u"noscript"_qs) continue;
            TMethod method{m.captured(2), {}, !m.captured(4).isEmpty()};
            for (const QString& group : m.captured(3).split(u';', Qt::SkipEmptyParts)) {
                QString declaration = group.section(u'=', 0, 0).trimmed();
                const bool byReference =
                    declaration.startsWith(u"var "_qs) || declaration.startsWith(u"out "_qs);
                const QString type = declaration.section(u':', 1).trimmed();
                const qsizetype names = declaration.section(u':', 0, 0).split(u',').size();
                for (qsizetype n = 0; n < names; ++n)
                    method.Parameters.push_back({type, byReference});
            }
            current->Methods.push_back(std::move(method));
        }
    }
    return units;
}

// A harmless value of the type, as a DelphiScript expression: LV is a layer of the board.
QString HarmlessValue(const TUnits& AUnits, const QString& AType) {
    static const std::set<QString> numbers = {u"Integer"_qs, u"Smallint"_qs, u"Word"_qs,   u"Byte"_qs,
                                              u"Cardinal"_qs, u"Int64"_qs,   u"Double"_qs, u"Single"_qs,
                                              u"TColor"_qs,  u"TCoord"_qs,   u"TAngle"_qs, u"NativeUInt"_qs,
                                              u"HBITMAP"_qs};
    if (numbers.count(AType)) return u"0"_qs;
    if (AType == u"Boolean"_qs || AType == u"LongBool"_qs) return u"False"_qs;
    if (AType == u"WideString"_qs || AType == u"string"_qs || AType == u"TPCBString"_qs ||
        AType == u"TGUID"_qs)
        return u"''"_qs;
    if (AType == u"V7Layer"_qs) return u"LV"_qs;
    if (AType == u"TV6_Layer"_qs) return u"eV6_TopLayer"_qs;
    if (AType == u"TStringList"_qs) return u"TStringList.Create"_qs;
    if (AUnits.Sets.count(AType)) return u"MkSet()"_qs;
    if (AUnits.Records.count(AType)) return AUnits.Records.at(AType);
    if (AUnits.Enums.count(AType)) return u"0"_qs;
    return u"nil"_qs; // interfaces, pointers, handles
}

// The methods that wait for the user (a place, an object, a font) or run KiCad's whole
// check of the board, which cases of their own cover.
const std::set<QString>& Unswept() {
    static const std::set<QString> names = {
        u"ChooseLocation"_qs, u"ChooseRectangleByCorners"_qs, u"GetObjectAtCursor"_qs,
        u"GetObjectAtXYAskUserIfAmbiguous"_qs, u"RunFontEditorDialog"_qs, u"RunBatchDesignRuleCheck"_qs};
    return names;
}

bool IsGetter(const TMethod& AMethod) {
    return AMethod.Function && !AMethod.Name.startsWith(u"SetState_"_qs) &&
           (AMethod.Name.startsWith(u"Get"_qs, Qt::CaseInsensitive) || AMethod.Name.startsWith(u"Is"_qs));
}

// A procedure Sweep_<Interface>(O, K) calling each method of the interface and its parents on
// O; each failure is written as "K.Method!message".
QString SweepProcedure(const TUnits& AUnits, const QString& AInterface) {
    std::vector<const TMethod*> methods;
    for (QString i = AInterface; AUnits.Interfaces.count(i); i = AUnits.Interfaces.at(i).Parent)
        for (const TMethod& m : AUnits.Interfaces.at(i).Methods)
            if (!Unswept().count(m.Name)) methods.push_back(&m);
    std::stable_partition(methods.begin(), methods.end(), [](const TMethod* m) { return IsGetter(*m); });
    QString body;
    int most = 0;
    // A method that takes an object is called with nil and again with the object itself.
    std::vector<std::pair<const TMethod*, bool>> calls;
    for (const TMethod* m : methods) {
        calls.push_back({m, false});
        if (std::any_of(m->Parameters.begin(), m->Parameters.end(),
                        [](const TParameter& p) { return p.Type == u"IPCB_Primitive"_qs; }))
            calls.push_back({m, true});
    }
    for (const auto& [m, itself] : calls) {
        QString before;
        QStringList arguments;
        for (const TParameter& p : m->Parameters) {
            const QString value =
                itself && p.Type == u"IPCB_Primitive"_qs ? u"O"_qs : HarmlessValue(AUnits, p.Type);
            if (p.ByReference || AUnits.Records.count(p.Type)) {
                const QString variable = QStringLiteral("A%1").arg(arguments.size());
                before += variable + u" := "_qs + value + u"; "_qs;
                arguments << variable;
            } else {
                arguments << value;
            }
        }
        most = std::max(most, int(arguments.size()));
        const QString call = u"O."_qs + m->Name + (arguments.isEmpty() ? QString() : u'(' + arguments.join(u", "_qs) + u')');
        body += QStringLiteral("  try N := N + 1; %1%2%3; except Failed(K, '%4'); end;\n")
                    .arg(before, m->Function ? u"V := "_qs : QString(), call, m->Name);
    }
    QString variables = u"V"_qs;
    for (int a = 0; a < most; ++a)
        variables += QStringLiteral(", A%1").arg(a);
    return QStringLiteral("procedure Sweep_%1(O, K);\nvar %2;\nbegin\n  if O = nil then Exit;\n%3end;\n\n")
        .arg(AInterface, variables, body);
}

// The interface of each rule kind's objects, in the kinds' order; the kinds of no values of
// their own are plain rules.
const char* const cRuleInterfaces[] = {
    "IPCB_ClearanceConstraint", "IPCB_ParallelSegmentConstraint", "IPCB_MaxMinWidthConstraint",
    "IPCB_MaxMinLengthConstraint", "IPCB_MatchedNetLengthsConstraint", "IPCB_DaisyChainStubLengthConstraint",
    "IPCB_PowerPlaneConnectStyleRule", "IPCB_RoutingTopologyRule", "IPCB_RoutingPriorityRule",
    "IPCB_RoutingLayersRule", "IPCB_RoutingCornerStyleRule", "IPCB_RoutingViaStyleRule",
    "IPCB_PowerPlaneClearanceRule", "IPCB_SolderMaskExpansionRule", "IPCB_PasteMaskExpansionRule",
    "IPCB_ShortCircuitConstraint", "IPCB_BrokenNetRule", "IPCB_ViasUnderSMDConstraint",
    "IPCB_MaximumViaCountRule", "IPCB_MinimumAnnularRing", "IPCB_PolygonConnectStyleRule", "IPCB_AcuteAngle",
    "IPCB_ConfinementConstraint", "IPCB_SMDToCornerConstraint", "IPCB_ComponentClearanceConstraint",
    "IPCB_ComponentRotationsRule", "IPCB_PermittedLayersRule", "IPCB_Rule", "IPCB_SignalStimulus",
    "IPCB_MaxOvershootFall", "IPCB_MaxOvershootRise", "IPCB_MaxUndershootFall", "IPCB_MaxUndershootRise",
    "IPCB_RuleMaxMinImpedance", "IPCB_RuleMinSignalTopValue", "IPCB_RuleMaxSignalBaseValue",
    "IPCB_RuleFlightTime_RisingEdge", "IPCB_RuleFlightTime_FallingEdge", "IPCB_Rule",
    "IPCB_RuleMaxSlopeRisingEdge", "IPCB_RuleMaxSlopeFallingEdge", "IPCB_RuleSupplyNets",
    "IPCB_MaxMinHoleSizeConstraint", "IPCB_TestPointStyleRule", "IPCB_TestPointUsage", "IPCB_Rule",
    "IPCB_SMDToPlaneConstraint", "IPCB_SMDNeckDownConstraint", "IPCB_LayerPairsRule", "IPCB_FanoutControlRule",
    "IPCB_MaxMinHeightConstraint", "IPCB_DifferentialPairsRoutingRule2", "IPCB_HoleToHoleClearanceRule",
    "IPCB_MinimumSolderMaskSliverRule", "IPCB_SilkscreenOverComponentPadsRule", "IPCB_SilkToSilkClearanceRule",
    "IPCB_CheckNetAntennaeRule", "IPCB_Rule", "IPCB_Rule"};

// What the script reaches on the board M (P: a footprint library of its design, or empty),
// left in O (nil when the board has none), and the interface it is swept as.
struct TReach {
    const char* Label;
    const char* Interface;
    const char* Statements;
};
#define FIRST(KIND) \
    "I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(" KIND ")); O := I.FirstPCBObject; M.BoardIterator_Destroy(I);"
// The first of the kind that passes the test on O.
#define FIRST_WHERE(KIND, TEST)                                                                             \
    "I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(" KIND ")); O := I.FirstPCBObject; "          \
    "while (O <> nil) and not (" TEST ") do O := I.NextPCBObject; M.BoardIterator_Destroy(I);"
const TReach cReaches[] = {
    {"track", "IPCB_Track", FIRST("eTrackObject")},
    {"copper track", "IPCB_Track", FIRST_WHERE("eTrackObject", "O.InNet")},
    {"arc", "IPCB_Arc", FIRST("eArcObject")},
    {"via", "IPCB_Via", FIRST("eViaObject")},
    {"pad", "IPCB_Pad2", FIRST("ePadObject")},
    {"pad with a hole", "IPCB_Pad2", FIRST_WHERE("ePadObject", "O.HoleSize > 0")},
    {"text", "IPCB_Text", FIRST("eTextObject")},
    {"fill", "IPCB_Primitive", FIRST("eFillObject")},
    {"connection", "IPCB_Connection", FIRST("eConnectionObject")},
    {"region", "IPCB_Region", FIRST("eRegionObject")},
    {"component body", "IPCB_ComponentBody", FIRST("eComponentBodyObject")},
    {"embedded", "IPCB_Embedded", FIRST("eEmbeddedObject")},
    {"embedded board", "IPCB_EmbeddedBoard", FIRST("eEmbeddedBoardObject")},
    {"violation", "IPCB_Violation", FIRST("eViolationObject")},
    {"differential pair", "IPCB_DifferentialPair", FIRST("eDifferentialPairObject")},
    {"from-to", "IPCB_FromTo", FIRST("eFromToObject")},
    {"class", "IPCB_ObjectClass", FIRST("eClassObject")},
    {"component", "IPCB_Component", FIRST("eComponentObject")},
    {"net", "IPCB_Net", FIRST("eNetObject")},
    {"net with pads", "IPCB_Net", FIRST_WHERE("eNetObject", "O.PinCount > 1")},
    {"zone", "IPCB_Polygon", FIRST("ePolyObject")},
    {"split plane", "IPCB_SplitPlane", FIRST("eSplitPlaneObject")},
    {"coordinate", "IPCB_Coordinate", FIRST("eCoordinateObject")},
    {"dimension", "IPCB_Dimension", FIRST("eDimensionObject")},
    {"outline", "IPCB_BoardOutline", "O := M.BoardOutline;"},
    {"layer stack", "IPCB_LayerStack", "O := M.LayerStack;"},
    {"layer", "IPCB_LayerObject", "O := M.LayerStack.FirstLayer;"},
    {"dielectric", "IPCB_DielectricObject", "O := M.LayerStack.FirstLayer.Dielectric;"},
    {"drill pair", "IPCB_DrillLayerPair", "O := M.LayerPair[0];"},
    {"mechanical pairs", "IPCB_MechanicalLayerPairs", "O := M.MechanicalPairs;"},
    {"layer set manager", "IPCB_BoardLayerSetManager", "O := M.BoardLayerSetManager;"},
    {"board iterator", "IPCB_BoardIterator", "O := M.BoardIterator_Create;"},
    {"group iterator", "IPCB_AbstractIterator", FIRST("eComponentObject") " O := O.GroupIterator_Create;"},
    {"layer iterator", "IPCB_LayerObjectIterator", "O := M.LayerIterator;"},
    {"layer set", "IPCB_LayerSet", "O := M.ElectricalLayers;"},
    {"sheet", "IPCB_Sheet", "O := M.PCBSheet;"},
    {"primitive counter", "IPCB_PrimitiveCounter", "O := M.PrimitiveCounter;"},
    {"library", "IPCB_Library", "if P <> '' then O := PCBServer.GetPCBLibraryByPath(P);"},
    {"library footprint", "IPCB_LibComponent",
     "if P <> '' then O := PCBServer.GetPCBLibraryByPath(P).LibraryIterator_Create.FirstPCBObject;"},
    {"layer utilities", "IPCB_LayerUtils", "O := LayerUtils;"},
    {"server", "IPCB_ServerInterface", "O := PCBServer;"},
    {"board", "IPCB_Board", "O := M;"},
};
#undef FIRST
#undef FIRST_WHERE

// The script: the sweep procedures, then each board's objects swept in turn (with the
// footprint library of its design in ALibraries); the calls made and every failure go to the
// file AOut.
QString SweepScript(const TUnits& AUnits, const QStringList& ABoards, const QStringList& ALibraries,
                    const QString& AOut) {
    std::set<QString> swept;
    for (const TReach& r : cReaches)
        swept.insert(QLatin1String(r.Interface));
    for (const char* r : cRuleInterfaces)
        swept.insert(QLatin1String(r));
    QString script = u"var F, N, LV;\n\nprocedure Failed(K, M);\nbegin\n  Writeln(F, K + '.' + M + '!' + "
                     u"StringReplace(StringReplace(ExceptionMessage, #13, '', [rfReplaceAll]), #10, ' ', "
                     u"[rfReplaceAll]));\nend;\n\n"_qs;
    for (const QString& i : swept)
        script += SweepProcedure(AUnits, i);
    // The rules: one of each kind the server makes, and the board's first of each kind.
    script += u"procedure SweepRule(O, K);\nbegin\n"_qs;
    for (size_t k = 0; k < std::size(cRuleInterfaces); ++k)
        script += QStringLiteral("  if O.RuleKind = %1 then Sweep_%2(O, K);\n").arg(k).arg(QLatin1String(cRuleInterfaces[k]));
    script += u"end;\n\nprocedure SweepBoard(M, D, P);\nvar O, I, L, K;\nbegin\n"
              u"  LV := M.LayerStack.FirstLayer.V7_LayerID;\n"_qs;
    for (const TReach& r : cReaches)
        script += QStringLiteral("  O := nil;\n  try %1 except Failed(D + '/%3', 'reached'); end;\n"
                                 "  if O = nil then Writeln(F, D + '/%3 none');\n  Sweep_%2(O, D + '/%3');\n")
                      .arg(QLatin1String(r.Statements), QLatin1String(r.Interface), QLatin1String(r.Label));
    script += QStringLiteral(
        "  L := ''; I := M.BoardIterator_Create; I.AddFilter_ObjectSet(MkSet(eRuleObject)); O := I.FirstPCBObject;\n"
        "  while O <> nil do\n  begin\n    K := '|' + IntToStr(O.RuleKind) + '|';\n"
        "    if Pos(K, L) = 0 then begin L := L + K; SweepRule(O, D + '/board rule ' + IntToStr(O.RuleKind)); end;\n"
        "    O := I.NextPCBObject;\n  end;\n  M.BoardIterator_Destroy(I);\n"
        "  for K := 0 to %1 do SweepRule(PCBServer.PCBRuleFactory(K), D + '/made rule ' + IntToStr(K));\n"
        "end;\n\n")
                  .arg(std::size(cRuleInterfaces) - 1);
    script += QStringLiteral("procedure Main;\nvar M;\nbegin\n  AssignFile(F, '%1');\n  Rewrite(F);\n  N := 0;\n")
                  .arg(AOut);
    for (qsizetype b = 0; b < ABoards.size(); ++b)
        script += QStringLiteral("  SweepBoard(PCBServer.GetPCBBoardByPath('%1'), '%2', '%3');\n")
                      .arg(ABoards[b], QFileInfo(ABoards[b]).completeBaseName(), ALibraries[b]);
    script += u"  Writeln(F, 'calls=' + IntToStr(N));\n  CloseFile(F);\nend;\n"_qs;
    return script;
}

// An operation nobody wrote: the generated default's message, "<Method> is not supported"
// and no more, as a status error or as the exception of a direct method.
bool IsBare(const QString& AMessage) {
    static const QRegularExpression bare(
        QStringLiteral(R"((^|: |^ENotSupported )[A-Za-z_][\w:]* is not supported$)"));
    return bare.match(AMessage).hasMatch();
}

} // namespace host_pcb_method_sweep

using namespace host_pcb_method_sweep;

TEST(HostPcbMethodSweepChild, DISABLED_EveryPublishedMethodOfFiveKicadBoardsAnswersOrSaysWhy) {
    const QString corpus = host_driver::KicadCorpusFolder();
    if (corpus.isEmpty()) GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    const QString copies = testing_support::MakeTempDir(QStringLiteral("swept boards"));
    QStringList boards, libraries;
    for (const char* design : {"bms-c1", "cynthion", "lwdo-sdr", "scalenode-cm4", "scan2000"}) {
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), corpus + u'/' + QLatin1String(design), copies});
        QDirIterator it(copies + u'/' + QLatin1String(design), {QStringLiteral("*.kicad_pcb")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (!it.hasNext()) {
            std::cout << "the corpus has no board of " << design << ": not swept\n";
            continue;
        }
        boards << it.next();
        QDirIterator pretty(copies + u'/' + QLatin1String(design), {QStringLiteral("*.pretty")}, QDir::Dirs,
                            QDirIterator::Subdirectories);
        libraries << (pretty.hasNext() ? pretty.next() : QString());
    }
    ASSERT_FALSE(boards.isEmpty());
    const TUnits units = ReadUnits();
    ASSERT_TRUE(units.Interfaces.count(u"IPCB_Primitive"_qs)) << "the PCB unit's interfaces were not read";
    const QString out = copies + u"/swept.txt"_qs;
    const QString script =
        testing_support::WriteFile(copies + u"/Sweep.pas"_qs, SweepScript(units, boards, libraries, out).toUtf8());
    {
        host_driver::TWorkspaceHost host(boards);
        host_driver::TShownDialogs dialogs;
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
        EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    }
    const QStringList lines = QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << "the sweep wrote nothing";
    ASSERT_TRUE(lines.back().startsWith(u"calls="_qs)) << "the sweep stopped at " << lines.back().toStdString();
    // The calls that failed, those of them that answered bare, and the kinds a board lacks.
    QStringList failed, bare, none;
    for (const QString& line : lines) {
        if (line.contains(u'!')) failed << line;
        if (IsBare(line.section(u'!', 1))) bare << line;
        if (line.endsWith(u" none"_qs)) none << line.section(u'/', 1).chopped(5);
    }
    // The kinds no board has (KiCad keeps no such objects), each once.
    QStringList nowhere;
    for (const QString& kind : std::as_const(none))
        if (none.count(kind) == boards.size() && !nowhere.contains(kind)) nowhere << kind;
    std::cout << "not swept, as no board has one: " << nowhere.join(u", "_qs).toStdString() << "\n";
    std::cout << lines.back().toStdString() << " on " << boards.size() << " boards; " << failed.size()
              << " failed, " << bare.size() << " of them bare\n";
    // For a developer who reads why each call failed: the file RACKMERE_SWEEP_LIST names gets
    // every failed call and its message.
    if (qEnvironmentVariableIsSet("RACKMERE_SWEEP_LIST"))
        testing_support::WriteFile(qEnvironmentVariable("RACKMERE_SWEEP_LIST"), failed.join(u'\n').toUtf8());
    EXPECT_TRUE(bare.isEmpty()) << bare.join(u'\n').toStdString();
}

TEST(HostPcbMethodSweepRun, EveryPublishedMethodOfFiveKicadBoardsAnswersOrSaysWhy) {
    if (host_driver::KicadCorpusFolder().isEmpty())
        GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    host_driver::RunChildScenario(
        QStringLiteral("HostPcbMethodSweepChild.DISABLED_EveryPublishedMethodOfFiveKicadBoardsAnswersOrSaysWhy"),
        QString());
}

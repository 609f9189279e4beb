// Compiler messages: what Submit keeps, the manager's order, lines and tree, the kinds'
// detail texts, the default connection matrix and the kinds each project reports.
#include <gtest/gtest.h>

#include <QSet>
#include <QStandardItemModel>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/CreateViolations.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Serves "SCH"; documents are schematic sheets, not text documents.
class TViolationsClient : public fake_editors::TFakeEditorClient {
public:
    // No path resolves to an open document with this client, and no window kind is found. The
    // document kind is SCH for whatever path is asked, whatever its extension; that is also the
    // name under which SetUp registers the fake schematic server.
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    QString GetDocumentKindFromDocumentPath(const QString&) override { return QStringLiteral("SCH"); }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString&) override { return nullptr; }
};

// Gives a test one project with one schematic sheet, a fake workspace that collects message lines
// and a fake editor. The workspace override, the client and CurrentCompilationStage are global
// state, so SetUp installs them and TearDown takes them back; a test that needs another stage sets
// it and puts it back. Objects made by Item and Net belong to the fixture and live until the test
// ends.
class ViolationsFixture : public ::testing::Test {
protected:
    // The schematic server is registered before the client is installed, so code that asks the
    // client finds the server from the first call on. The stage is set as well, because violations
    // are counted and cleared by the stage current when they are made.
    void SetUp() override {
        rt_workspace_testing::SetWorkspaceOverride(FWorkspace);
        FClient->Serve(QStringLiteral("SCH"), FSch.Get());
        SetClient(FClient.Get());
        CurrentCompilationStage = eCompilationStage_Compiling;
    }
    // Runs before the fixture's members are destroyed. The client was handed over as a plain
    // pointer to an object the fixture owns, so it is withdrawn here, before that object can go.
    // Resetting the stage matters when a test ends early between changing it and putting it back,
    // as a failed ASSERT does.
    void TearDown() override {
        CurrentCompilationStage = eCompilationStage_Compiling;
        SetClient(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
    }
    // A copy of the lines at the moment of the call, in the order they were added. It does not
    // follow later submissions, so tests call it again after each step.
    QStringList Lines() const { return FWorkspace->Messages().Messages; }
    // The manager belongs to the current project. After UseProject a reference taken earlier is
    // stale, so tests call this anew instead of keeping the result.
    TViolationManager& Manager() { return *FProject->ViolationManager(); }
    // A project of the kind with one sheet, replacing the fixture's.
    void UseProject(int32_t ObjectKind) {
        // The sheet goes first because it was built with a pointer to the old project, and the new
        // one can only be built once the new project exists. Error levels and kept violations
        // start afresh with the project; the workspace's lines do not, so a test that counts lines
        // clears them itself.
        FSheet.reset();
        FProject = std::make_unique<TProject>(ObjectKind);
        FSheet = std::make_unique<TSourceDocument>(FProject.get(), QStringLiteral("/design/Main.SchDoc"));
    }
    // A pin's id "U1-3" names its part U1 and its own id 3.
    TNetItem* Item(int32_t Kind, const QString& Id, int32_t Electrical = eElectricInput, int32_t X = 100,
                   int32_t Y = 200) {
        // Works on a copy of the id, because a pin's id is cut in two below.
        QString id = Id;
        TPart* part = nullptr;
        // Only pins are split, at the first dash: "U1-3" gives the part U1 and the id "3", and
        // "U1-3-4" would give the id "3-4". A net label or port with a dash keeps its whole name.
        // Each such pin gets a new part, so "U1-1" and "U1-2" sit on two different TPart objects
        // that are both named U1.
        if (Kind == eIdPin && id.contains(u'-')) {
            FParts.push_back(std::make_unique<TPart>(FSheet.get(), id.section(u'-', 0, 0)));
            part = FParts.back().get();
            id = id.section(u'-', 1);
        }
        // Made on the sheet that is current now. Items have to be created after UseProject, not
        // before, if they are to belong to the new sheet.
        FItems.push_back(std::make_unique<TNetItem>(FSheet.get(), Kind, id));
        TNetItem* item = FItems.back().get();
        // Null for anything but a dashed pin. A test that wants a pin on a part of its own sets
        // Part afterwards, as the detail-text test does.
        item->Part = part;
        item->Electrical = Electrical;
        item->LocationX = X;
        item->LocationY = Y;
        return item;
    }
    // Makes a new net at every call, also for a name already used, so two calls with "VCC" give
    // the two separate objects a duplicate-net finding needs. The net starts without items; tests
    // add them with AddNetItem where membership matters.
    TNet* Net(const QString& Name) {
        FNets.push_back(std::make_unique<TNet>(FSheet.get(), Name));
        return FNets.back().get();
    }
    // Answers true when the violation was kept and false when it was refused. Values has four
    // groups in a fixed order: the objects the finding is about, the related objects, the texts
    // and the numbers. For a signal kind, {{}, {a}, {"S"}, {0}} means related object a, signal S,
    // bit 0.
    bool Submit(const char* ClassName, const TViolationValues& Values) {
        return SubmitViolationOfClass(QLatin1String(ClassName), FSheet.get(), Values);
    }

    // The fakes are reference-counted and held here for the whole test, so a test can look at them
    // after the code under test has let go of its own references.
    InterfacePtr<testing_support::TFakeWorkspace> FWorkspace{new testing_support::TFakeWorkspace};
    InterfacePtr<TViolationsClient> FClient{new TViolationsClient};
    InterfacePtr<fake_editors::TFakeSchServer> FSch{new fake_editors::TFakeSchServer};
    // Held by unique_ptr, so the plain pointers that Item and Net return stay valid when a vector
    // grows. Members are destroyed in reverse order: the sheet, its project, then nets, items and
    // parts. The project and the violations it keeps are thus gone before the objects those
    // findings name.
    std::vector<std::unique_ptr<TPart>> FParts;
    std::vector<std::unique_ptr<TNetItem>> FItems;
    std::vector<std::unique_ptr<TNet>> FNets;
    std::unique_ptr<TProject> FProject = std::make_unique<TProject>(eIdProjectBoardLevel);
    // Declared after FProject because its initializer reads FProject.get(). The order also makes
    // the sheet go before the project it points to.
    std::unique_ptr<TSourceDocument> FSheet =
        std::make_unique<TSourceDocument>(FProject.get(), QStringLiteral("/design/Main.SchDoc"));
};

// ---------------------------------------------------------------- Submit

struct TSubmitCase {
    // Shown by SCOPED_TRACE when a check in the loop fails, so it has to tell the cases apart.
    const char* Name;
    // Submits what the case is about; answers Submit's results in order.
    std::function<std::vector<bool>(ViolationsFixture& F)> Run;
    // One answer for each Submit in Run, in the same order. The elements of a braced list are
    // evaluated left to right, so a case can rely on an earlier submission having been kept before
    // a later one is tried.
    std::vector<bool> Kept;
    // The number of message lines and also the number of violations the manager holds, since a
    // kept violation adds exactly one line. It equals the count of true values in Kept.
    int32_t Lines;
};

// The cases are lambdas that receive a plain ViolationsFixture, whose helpers are protected. The
// using-declarations make them public here, and each lambda casts down to this class to reach
// them. The cast is valid because the object passed is the running test, whose class derives from
// this one.
class ViolationsSubmit : public ViolationsFixture {
public:
    using ViolationsFixture::Item;
    using ViolationsFixture::Net;
    using ViolationsFixture::Submit;
    using ViolationsFixture::UseProject;
    // Read through a call and not stored, because a case may replace the project with UseProject
    // halfway through; the next call then gives the new one.
    TProject& Project() { return *FProject; }
    TSourceDocument& Sheet() { return *FSheet; }
};

// A table of reasons for which a submission is refused: the kind's level, an equal finding already
// kept, SuppressERC on a net, and the kind of project. Most cases pair a refusal with a submission
// that is kept, which shows that the rule hits what it should and not everything.
TEST_F(ViolationsSubmit, KeepsOrFreesAsTheCaseRequires) {
    const std::vector<TSubmitCase> cases = {
        {"a kind at No Report is freed",
         [](ViolationsFixture& f) {
             // The level is set on this project alone, and the loop makes a new project for the
             // next case, so the change does not leak. The label would otherwise be kept, at the
             // level Warning.
             auto& s = static_cast<ViolationsSubmit&>(f);
             s.Project().ErrorLevels[eError_FloatingNetLabel] = eErrorLevelNoReport;
             return std::vector<bool>{
                 s.Submit("TViolation_FloatingNetLabel", {{s.Item(eIdNetLabel, "CLK")}, {}, {}, {}})};
         },
         {false},
         0},
        {"an equal second violation is freed",
         [](ViolationsFixture& f) {
             // The same label is submitted twice, so kind, level, related-object count and the
             // text "Floating Net Label CLK" all agree and the second is refused. No second line
             // is written either.
             auto& s = static_cast<ViolationsSubmit&>(f);
             TNetItem* label = s.Item(eIdNetLabel, "CLK");
             return std::vector<bool>{s.Submit("TViolation_FloatingNetLabel", {{label}, {}, {}, {}}),
                                      s.Submit("TViolation_FloatingNetLabel", {{label}, {}, {}, {}})};
         },
         {true, false},
         1},
        {"duplicate nets of one text are both kept",
         [](ViolationsFixture& f) {
             // Everything agrees here as well, down to the two net objects, yet both are kept:
             // duplicate-net findings are exempt from the comparison, since separate pairs of nets
             // can share one name and so one text.
             auto& s = static_cast<ViolationsSubmit&>(f);
             TNet *a = s.Net("VCC"), *b = s.Net("VCC");
             return std::vector<bool>{s.Submit("TViolation_DuplicateNets", {{a, b}, {}, {}, {}}),
                                      s.Submit("TViolation_DuplicateNets", {{a, b}, {}, {}, {}})};
         },
         {true, true},
         2},
        {"SuppressERC on the net, its pin or its port frees; its directive does not",
         [](ViolationsFixture& f) {
             // The net itself, then a pin and a port that AddNetItem made members of it, are all
             // silenced by the net's flag. The directive is tied to the net through
             // OwnerNetLogical alone, and its finding is still kept. Three different kinds are
             // used for the refusals, so none of them can be explained by an equal finding.
             auto& s = static_cast<ViolationsSubmit&>(f);
             TNet* net = s.Net("RESET");
             net->SuppressERC = true;
             TNetItem* pin = s.Item(eIdPin, "U1-3");
             TNetItem* port = s.Item(eIdPort, "RST");
             net->AddNetItem(pin);
             net->AddNetItem(port);
             TNetItem* directive = s.Item(eIdDirective, "NoERC");
             directive->OwnerNetLogical = net;
             return std::vector<bool>{
                 s.Submit("TViolation_AddingHiddenNet", {{net}, {}, {}, {}}),
                 s.Submit("TViolation_UnconnectedWire", {{pin}, {}, {}, {}}),
                 s.Submit("TViolation_AutoAssignedPin", {{port}, {}, {}, {}}),
                 s.Submit("TViolation_NetParameterInvalidName", {{directive}, {}, {}, {}})};
         },
         {false, false, false, true},
         1},
        {"a PCB project frees the signal kinds",
         [](ViolationsFixture& f) {
             // The -1 in the last group stands for a signal without a bit index. The floating
             // label is kept in the same project, so the signal finding was refused for its kind
             // and not because the project takes nothing.
             auto& s = static_cast<ViolationsSubmit&>(f);
             return std::vector<bool>{
                 s.Submit("TViolation_SignalWithNoLoad", {{}, {}, {"S"}, {-1}}),
                 s.Submit("TViolation_FloatingNetLabel", {{s.Item(eIdNetLabel, "A")}, {}, {}, {}})};
         },
         {false, true},
         1},
        {"an FPGA project frees kinds 9 and 10 and keeps the signal kinds",
         [](ViolationsFixture& f) {
             // The project is switched before any object is made, so net N1 belongs to the FPGA
             // project's sheet.
             auto& s = static_cast<ViolationsSubmit&>(f);
             s.UseProject(eIdProjectFPGA);
             // With the level raised to Warning, the refusal of the floating input pins can only
             // come from the project's kind, not from a level of No Report.
             s.Project().ErrorLevels[eError_FloatingInputPinsOnNet] = eErrorLevelWarning;
             TNet* net = s.Net("N1");
             return std::vector<bool>{s.Submit("TViolation_NetWithNoDrivingSource", {{net}, {}, {}, {}}),
                                      s.Submit("TViolation_FloatingInputPinsOnNet", {{net}, {}, {}, {}}),
                                      s.Submit("TViolation_SignalWithNoDriver", {{}, {}, {"S"}, {-1}})};
         },
         {false, false, true},
         1},
        {"a signal finding of a pin on a net with SuppressERC is freed, told new or not",
         [](ViolationsFixture& f) {
             // One silenced pin among the related objects is enough: {loud, quiet} is refused
             // although loud is on no silenced net. The kept no-load finding names loud alone, and
             // its repetition is refused as an equal one. So both ways of being refused appear in
             // one case, with a single line left.
             auto& s = static_cast<ViolationsSubmit&>(f);
             s.UseProject(eIdProjectFPGA);
             TNet* net = s.Net("RESET");
             net->SuppressERC = true;
             TNetItem* quiet = s.Item(eIdPin, "U1-3");
             net->AddNetItem(quiet);
             TNetItem* loud = s.Item(eIdPin, "U2-3");
             return std::vector<bool>{
                 s.Submit("TViolation_SignalWithNoDriver", {{}, {loud, quiet}, {"S"}, {0}}),
                 s.Submit("TViolation_SignalWithNoDriver", {{}, {quiet}, {"S"}, {0}}),
                 s.Submit("TViolation_SignalWithNoLoad", {{}, {loud}, {"S"}, {0}}),
                 s.Submit("TViolation_SignalWithNoLoad", {{}, {loud}, {"S"}, {0}})};
         },
         {false, false, true, false},
         1},
        {"an embedded project keeps kind 10",
         [](ViolationsFixture& f) {
             // The counterpart of the FPGA case: the same kind at the same level is kept in an
             // embedded project.
             auto& s = static_cast<ViolationsSubmit&>(f);
             s.UseProject(eIdProjectEmbedded);
             s.Project().ErrorLevels[eError_FloatingInputPinsOnNet] = eErrorLevelWarning;
             return std::vector<bool>{
                 s.Submit("TViolation_FloatingInputPinsOnNet", {{s.Net("N1")}, {}, {}, {}})};
         },
         {true},
         1},
    };
    // Every case runs on the same fixture, one after another, so what one leaves behind has to be
    // removed before the next.
    for (const TSubmitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new project brings an empty manager and default error levels. It also undoes a case
        // that switched to an FPGA or embedded project.
        UseProject(eIdProjectBoardLevel);
        // The lines belong to the workspace, which outlives the project, so they are cleared on
        // their own; otherwise the count below would include those of earlier cases.
        FWorkspace->Messages().Messages.clear();
        EXPECT_EQ(c.Run(*this), c.Kept);
        // On failure the lines themselves are printed, which tells which finding was kept beyond
        // the expected ones or is absent.
        EXPECT_EQ(Lines().size(), c.Lines) << Lines().join(u'\n').toStdString();
        EXPECT_EQ(Manager().GetCount(), c.Lines);
        // A line has to carry the number of its violation, since that is how a message finds its
        // way back to the kept object.
        for (const QString& line : Lines())
            EXPECT_TRUE(line.contains(QStringLiteral(" / ShowError="))) << line.toStdString();
    }
}

// Follows the path from a submission to a message line and back: the line carries the violation's
// serial number, and the number finds the violation for as long as it is kept.
TEST_F(ViolationsFixture, AKeptViolationAddsItsLineWithItsLevelAndNumber) {
    TNetItem* label = Item(eIdNetLabel, "CLK");
    ASSERT_TRUE(Submit("TViolation_FloatingNetLabel", {{label}, {}, {}, {}}));
    ASSERT_EQ(Manager().GetCount(), 1);
    TViolation* kept = Manager().GetViolation(0);
    // The expected line is built with the violation's own serial number, because the test cannot
    // know it beforehand. The level appears in the class, and the detail text stands before the
    // parameter.
    EXPECT_EQ(Lines(),
              QStringList{QStringLiteral("Class=[Warning]|Text=Floating Net Label CLK / ShowError=%1")
                              .arg(kept->SerialId())});
    // The parameter text alone is enough to find the object; the rest of the line is not needed.
    EXPECT_EQ(FindKeptViolationOfParameters(QStringLiteral("ShowError=%1").arg(kept->SerialId())), kept);
    // Any plug-in can add a line: a number that names no kept violation resolves to nothing.
    EXPECT_EQ(FindKeptViolationOfParameters(QStringLiteral("ShowError=%1").arg(label->SerialId())), nullptr);
    // Digits followed by something else do not count as a number, so "12x" is not read as 12.
    EXPECT_EQ(FindKeptViolationOfParameters(QStringLiteral("ShowError=12x")), nullptr);
    // Copied before clearing, because ClearViolations frees the object and kept may not be read
    // after it. The lookup then has to answer null for a number that was valid a moment ago.
    const int64_t number = kept->SerialId();
    Manager().ClearViolations();
    EXPECT_EQ(FindKeptViolation(number), nullptr);
}

// In a scrap compile the finding goes onto the schematic object as a marker. Submit answers false,
// and neither the manager nor the messages get anything.
TEST_F(ViolationsFixture, AScrapCompileMarksTheSchematicObjectAndKeepsNothing) {
    InterfacePtr<fake_editors::TFakeSchGraphical> mark(
        new fake_editors::TFakeSchGraphical(fake_editors::eFakeSchNetLabel, QStringLiteral("CLK")));
    TNetItem* label = Item(eIdNetLabel, "CLK");
    // The inner cast picks the interface the fake is to be seen through; the pointer then converts
    // from there to IInterface. The other tests that attach a marked object do the same.
    label->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_GraphicalObject*>(mark.Get()));
    // The flag is on the sheet, not on the project or the global stage, so it decides per
    // document.
    FSheet->ScrapCompiling = true;
    EXPECT_FALSE(Submit("TViolation_FloatingNetLabel", {{label}, {}, {}, {}}));
    EXPECT_EQ(Manager().GetCount(), 0);
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(mark->ErrorKind, eError_FloatingNetLabel);
    EXPECT_EQ(mark->ErrorColor, TColor(0x101));
    EXPECT_TRUE(mark->DisplayError);
    // The marker's text is made of the level and the kind's general description, not of the detail
    // text, which would have been "Floating Net Label CLK".
    EXPECT_EQ(mark->ErrorStrings, QStringList{QStringLiteral("Warning: Floating net labels")});
}

// Two findings meet on one schematic object. The marker keeps the kind of the more severe one,
// while the texts of both are collected.
TEST_F(ViolationsFixture, TheMoreSevereMarkerStaysAndTheWarningAddsItsText) {
    InterfacePtr<fake_editors::TFakeSchGraphical> mark(
        new fake_editors::TFakeSchGraphical(fake_editors::eFakeSchNetLabel, QStringLiteral("CLK")));
    mark->ErrorKind = eError_DuplicateNets; // an error in this project
    mark->ErrorStrings << QStringLiteral("Error: Duplicate Nets");
    // Guards the premise: were duplicate nets no more severe than a floating label, the checks
    // below would no longer test precedence.
    ASSERT_EQ(FProject->ErrorLevel(eError_DuplicateNets), eErrorLevelError);
    TNetItem* label = Item(eIdNetLabel, "CLK");
    label->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_GraphicalObject*>(mark.Get()));
    // Kept by the manager all the same; what the object already shows affects the marker and not
    // the submission.
    EXPECT_TRUE(Submit("TViolation_FloatingNetLabel", {{label}, {}, {}, {}}));
    EXPECT_EQ(mark->ErrorKind, eError_DuplicateNets);
    // The newer text is put in front of the one that was there.
    EXPECT_EQ(mark->ErrorStrings, (QStringList{QStringLiteral("Warning: Floating net labels"),
                                               QStringLiteral("Error: Duplicate Nets")}));
}

// For conflicting connection codes the matrix decides. The kind's own level is No Report, but the
// cell for an output pin against an open-collector pin says Error, so the finding is kept, and at
// that level.
TEST_F(ViolationsFixture, KindElevenIsKeptByItsMatrixCellAndMarksNothing) {
    // In the other kinds this level alone would have the finding refused, as the first case of the
    // Submit table shows.
    FProject->ErrorLevels[eError_DifferentConnectionCodesOnNet] = eErrorLevelNoReport;
    // Checks the default cell first, so that a change to the default matrix fails here and not in
    // the less telling checks below.
    ASSERT_EQ(FProject->ConnectionMatrix[eCC_PinOutput][eCC_PinOpenCollector], eErrorLevelError);
    InterfacePtr<fake_editors::TFakeSchPin> mark(new fake_editors::TFakeSchPin(QStringLiteral("1")));
    // The net is the object, the two pins are the related objects, and the numbers are their
    // connection codes. The pins lie at different places, 100,200 and 300,400, which lets the
    // location check tell which of them was taken.
    TNet* net = Net("D0");
    TNetItem* out = Item(eIdPin, "U1-1", eElectricOutput);
    TNetItem* oc = Item(eIdPin, "U2-1", eElectricOpenCollector, 300, 400);
    out->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_GraphicalObject*>(mark.Get()));
    EXPECT_TRUE(Submit("TViolation_DifferentConnectionCodesOnNet",
                       {{net}, {out, oc}, {}, {eCC_PinOutput, eCC_PinOpenCollector}}));
    ASSERT_EQ(Manager().GetCount(), 1);
    TViolation* kept = Manager().GetViolation(0);
    // The level comes from the matrix cell; the project's level for the kind is still No Report at
    // this point.
    EXPECT_EQ(kept->ErrorLevel, eErrorLevelError);
    EXPECT_EQ(kept->GetDetailString(), QStringLiteral("D0 contains Output Pin and Open Collector Pin objects "
                                                      "(Pin U1-1,Pin U2-1)"));
    EXPECT_EQ(kept->LocationX, 100) << "the first item's location";
    // The first pin has a schematic object that could take a marker, so its unchanged state shows
    // that this kind leaves objects alone.
    EXPECT_EQ(mark->ErrorKind, eError_NoError);
    EXPECT_TRUE(mark->ErrorStrings.isEmpty());
    EXPECT_TRUE(Lines().value(0).startsWith(QStringLiteral("Class=[Error]|")));
}

// ---------------------------------------------------------------- the manager

TEST_F(ViolationsFixture, ARelatedObjectFreedSinceReadsAsGone) {
    // Owned by the test and not by the fixture, so that it can be freed while the violation that
    // names it is still kept.
    auto part = std::make_unique<TPart>(FSheet.get(), QStringLiteral("U7"));
    ASSERT_TRUE(Submit("TViolation_UnDesignatedPart", {{part.get()}, {}, {}, {}}));
    TViolation* kept = Manager().GetViolation(0);
    ASSERT_EQ(kept->RelatedObjectCount(), 1);
    EXPECT_EQ(kept->RelatedObject(0), part.get());
    part.reset();
    // The violation notices that the object is gone and answers null instead of a stale pointer.
    // The slot itself remains, so callers that walk the related objects have to expect null.
    EXPECT_EQ(kept->RelatedObject(0), nullptr);
    EXPECT_EQ(kept->KeptObject(0), nullptr);
    EXPECT_EQ(kept->GetDetailString(), QStringLiteral("Un-Designated Part U7")) << "built before, kept";
    // The tree is filled after the part was freed, the moment at which a stale pointer would be
    // followed.
    TXPTreeList tree;
    kept->AddToTree(&tree, nullptr);
    EXPECT_EQ(kept->TreeNode->rowCount(), 0) << "no node for a freed object";
}

// Covers a sheet opened on its own: there is no project to ask for a level or a matrix, and no
// manager to keep anything.
TEST_F(ViolationsFixture, ADocumentWithoutProjectTakesTheKindsDefaultLevel) {
    TSourceDocument loose(nullptr, QStringLiteral("/loose/Sheet.SchDoc"));
    TViolation violation(&loose, eError_DuplicateNets);
    EXPECT_EQ(violation.ErrorLevel, GetViolationTypeDefaultLevel(eError_DuplicateNets));
    // With no project matrix to read, input against input is answered with Error.
    EXPECT_EQ(GetConnectionMatrixLevel(&violation, eCC_PinInput, eCC_PinInput), eErrorLevelError);
    // Ownership passes to Submit with the unique_ptr even when nothing is kept, so the refused
    // violation is freed there.
    EXPECT_FALSE(TViolation::Submit(std::make_unique<TViolation>(&loose, eError_DuplicateNets)));
}

// The number of related objects takes part both in the order and in the test for equality. Adding
// one to a kept violation therefore has to move it in the order and change what it is found by.
TEST_F(ViolationsFixture, AddingARelatedObjectToAKeptViolationMovesItInTheOrder) {
    TNetItem *a = Item(eIdPin, "A"), *b = Item(eIdPin, "B");
    auto generic = [&](const QString& text) {
        return CreateGenericViolation(FSheet.get(), text, eError_UnconnectedWire);
    };
    // Submit takes the violation over, so the related object is added before the move. Afterwards
    // the pointer first is empty.
    auto first = generic(QStringLiteral("same"));
    first->AddRelatedObject(a);
    ASSERT_TRUE(TViolation::Submit(std::move(first)));
    // Kept although text, kind and level are the same as before, because it has no related object
    // and the first has one.
    ASSERT_TRUE(TViolation::Submit(generic(QStringLiteral("same"))));
    ASSERT_EQ(Manager().GetViolation(0)->RelatedObjectCount(), 0);
    // With equal texts fewer related objects come first, so position 0 is the second submission.
    // The pointer stays usable while its place changes: its count goes from 0 to 2, passing the
    // other's 1, and it ends at position 1.
    TViolation* fewer = Manager().GetViolation(0);
    fewer->AddRelatedObject(a);
    fewer->AddRelatedObject(b);
    EXPECT_EQ(Manager().GetViolation(1), fewer) << "two related objects now sort after one";
    EXPECT_FALSE(TViolation::Submit([&] {
        auto twin = generic(QStringLiteral("same"));
        // Related to b, whereas the kept one is related to a. Just the counts are compared, 1 and
        // 1, so the twin is equal and refused.
        twin->AddRelatedObject(b);
        return twin;
    }()))
        << "the one-object violation is still found";
}

// A violation of a kept one's kind, level and related-object count is not kept again when
// its text is the same but for ASCII case (with a NUL too); another text is, also one that
// differs in blanks or in the case of other letters, and a duplicate-net finding always is.
TEST_F(ViolationsFixture, AViolationEqualToAKeptOneIsNotKeptAgain) {
    // Neither related objects nor another level come into play in this lambda, so apart from the
    // kind the text alone decides.
    const auto submit = [&](const QString& Text, int32_t Kind = eError_UnconnectedWire) {
        return TViolation::Submit(CreateGenericViolation(FSheet.get(), Text, Kind));
    };
    EXPECT_TRUE(submit(QStringLiteral("Signal Data[3] has no driver")));
    EXPECT_FALSE(submit(QStringLiteral("SIGNAL data[3] HAS NO DRIVER")));
    // Different as text, though 3 and 03 have the same value. The manager's order reads numbers by
    // value; equality does not.
    EXPECT_TRUE(submit(QStringLiteral("Signal Data[03] has no driver")));
    EXPECT_TRUE(submit(QStringLiteral("Signal  Data[3] has no driver")));
    // A capital and a small A with diaeresis are two findings, since only A to Z are folded. The
    // third of these lines changes just the S of Signal, which is folded, and is refused.
    EXPECT_TRUE(submit(QStringLiteral("Signal \u00c4[3]")));
    EXPECT_TRUE(submit(QStringLiteral("Signal \u00e4[3]")));
    EXPECT_FALSE(submit(QStringLiteral("signal \u00c4[3]")));
    // The character is joined on with QChar so that the string really has a NUL in its middle.
    // Were the comparison to stop there, "Signal A" would be all it saw; the uppercase form is
    // refused on the whole text.
    const QString withNul = QStringLiteral("Signal A") + QChar(0) + QStringLiteral("B");
    EXPECT_TRUE(submit(withNul));
    EXPECT_FALSE(submit(withNul.toUpper()));
    EXPECT_TRUE(submit(QStringLiteral("Same"), eError_DuplicateNets));
    EXPECT_TRUE(submit(QStringLiteral("Same"), eError_DuplicateNets));
    // The eight kept are the first text, the one with 03, the one with two blanks, the two with
    // diaeresis, the one with a NUL and both duplicate nets.
    EXPECT_EQ(Manager().GetCount(), 8);
}

// Texts of every length up to a few words, folded at every place: a capital anywhere is
// its small letter; the characters beside the capitals ('@', '['), and units beyond ASCII
// whose low bits read as a capital, are not the characters 32 above them.
TEST_F(ViolationsFixture, CaseIsIgnoredAtEveryPlaceOfATextAndNothingElseIs) {
    // All submissions share sheet, kind and level and have no related object, so a refusal can
    // only come from the text.
    const auto submit = [&](const QString& Text) {
        return TViolation::Submit(CreateGenericViolation(FSheet.get(), Text, eError_UnconnectedWire));
    };
    int32_t kept = 0;
    // Eleven 16-bit units fill two 64-bit words and leave three over, so whole words and every
    // shorter rest occur, with the changed character at each place in them.
    for (int length = 1; length <= 11; ++length) {
        const QString base = QStringLiteral("abcdefghijk").left(length);
        // Shorter texts are beginnings of longer ones and still count as different; each length is
        // kept once as a base.
        ASSERT_TRUE(submit(base));
        ++kept;
        for (int at = 0; at < length; ++at) {
            QString upper = base;
            upper[at] = upper[at].toUpper();
            EXPECT_FALSE(submit(upper)) << upper.toStdString();
            // The characters come in pairs that lie 32 apart, such as '@' (0x40) and '`' (0x60),
            // or 0x141 and 0x161. If one of a pair were folded like a letter, it would equal its
            // partner and the second of the two would be refused.
            for (const char16_t other : {u'@', u'`', u'[', u'{', char16_t(0x8041), char16_t(0x8061),
                                         char16_t(0x141), char16_t(0x161)}) {
                QString changed = base;
                changed[at] = QChar(other);
                EXPECT_TRUE(submit(changed)) << length << " " << at << " " << int(other);
                ++kept;
            }
        }
    }
    // A length L keeps its base and eight changed texts per place, 1 + 8L. Summed over 1 to 11
    // that makes 11 + 8 * 66 = 539, and no capitalised form adds to it.
    EXPECT_EQ(Manager().GetCount(), kept);
}

// A signal finding equal to a kept one is refused before it is made; the same answers as
// making it and letting the manager compare, also where a related object is marked.
TEST_F(ViolationsFixture, ASignalFindingEqualToAKeptOneIsRefusedAsWhenMade) {
    // Signal findings are refused in board-level projects, so an FPGA project is needed before any
    // pin is made.
    UseProject(eIdProjectFPGA);
    TNetItem* a = Item(eIdPin, "U1-3");
    TNetItem* b = Item(eIdPin, "U2-3");
    TNetItem* c = Item(eIdPin, "U3-3");
    // Puts the arguments into the four groups of the values: no objects, the related ones, the
    // name and the bit.
    const auto submit = [&](const char* Class, const char* Name, int64_t Bit,
                            std::vector<TAbstractObject*> Related) {
        return Submit(Class, {{}, std::move(Related), {QLatin1String(Name)}, {Bit}});
    };
    const char* noDriver = "TViolation_SignalWithNoDriver";
    const char* noLoad = "TViolation_SignalWithNoLoad";
    // The finding that most of the later ones are compared with: no driver, bit 0, two related
    // objects.
    EXPECT_TRUE(submit(noDriver, "PinSignal_U1_3", 0, {a, b}));
    const QString text = QStringLiteral("Signal PinSignal_U1_3[0] has no driver");
    // Asks the manager without making a violation. Kind, level, number of related objects and text
    // all have to be given as the kept one has them, together with the hash of that kind and text.
    EXPECT_TRUE(Manager().HoldsEqual(eError_SignalWithNoDriver,
                                     FProject->ErrorLevel(eError_SignalWithNoDriver), 2, text,
                                     TViolationManager::DetailHash(eError_SignalWithNoDriver, text)));
    EXPECT_FALSE(submit(noDriver, "PinSignal_U1_3", 0, {b, c})) << "the same text and count";
    EXPECT_FALSE(submit(noDriver, "PINSIGNAL_u1_3", 0, {a, b})) << "equal but for case";
    // The null is dropped before counting, so three entries count as two related objects and match
    // the first finding. Counting it would give 3 and keep a second copy.
    EXPECT_FALSE(submit(noDriver, "PinSignal_U1_3", 0, {a, nullptr, b})) << "a nil object is not related";
    EXPECT_TRUE(submit(noDriver, "PinSignal_U1_3", 0, {a, b, c})) << "another count";
    EXPECT_TRUE(submit(noDriver, "PinSignal_U1_3", 1, {a, b})) << "another bit";
    EXPECT_TRUE(submit(noDriver, "PinSignal_U1_03", 0, {a, b})) << "equal in natural order, not as text";
    EXPECT_TRUE(submit(noLoad, "PinSignal_U1_3", 0, {a, b})) << "another kind";
    // Bit -1 leaves the index out, giving "Signal PinSignal_U1_3 has no driver". It has one
    // related object, and so has the next submission, which is therefore refused although it names
    // another pin.
    EXPECT_TRUE(submit(noDriver, "PinSignal_U1_3", -1, {a})) << "no bit";
    EXPECT_FALSE(submit(noDriver, "PinSignal_U1_3", -1, {b}));
    // Kept so far: bit 0 with two objects, the same with three, bit 1, the name with 03, the
    // no-load finding and the one without a bit.
    EXPECT_EQ(Manager().GetCount(), 6);
    // At another level it is another finding.
    FProject->ErrorLevels[eError_SignalWithNoLoad] = eErrorLevelError;
    // The same text, kind and count as the kept no-load finding, but the level is now Error and
    // the earlier one was kept at the level before the change. Levels are part of the comparison,
    // so both stay.
    EXPECT_TRUE(submit(noLoad, "PinSignal_U1_3", 0, {a, b}));
    // An object of the editor is marked by the finding even when it is refused.
    InterfacePtr<fake_editors::TFakeSchPin> mark(new fake_editors::TFakeSchPin(QStringLiteral("3")));
    // The handle is attached only now, so the earlier submissions that named c could not have
    // marked it. The marker found below comes from the refused submission alone.
    c->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_GraphicalObject*>(mark.Get()));
    EXPECT_FALSE(submit(noDriver, "PinSignal_U1_3", 0, {a, c}));
    EXPECT_EQ(mark->ErrorKind, eError_SignalWithNoDriver);
    // Seven, with the no-load finding at the second level; the refused submission marked its pin
    // and added nothing.
    EXPECT_EQ(Manager().GetCount(), 7);
    // The kept ones read as made by their rows, in the manager's order.
    QStringList kept;
    for (int32_t i = 0; i < Manager().GetCount(); ++i)
        kept << Manager().GetViolation(i)->GetDetailString() + u'/' +
                    QString::number(Manager().GetViolation(i)->RelatedObjectCount());
    // Equal texts are told apart by their count, hence /2 before /3. The two no-load rows look the
    // same because they differ in level, which is not printed. The row without a bit is last: with
    // blanks ignored, "[" is compared with the "h" of "has" and comes first.
    EXPECT_EQ(kept, (QStringList{u"Signal PinSignal_U1_03[0] has no driver/2"_qs,
                                 u"Signal PinSignal_U1_3[0] has no driver/2"_qs,
                                 u"Signal PinSignal_U1_3[0] has no driver/3"_qs,
                                 u"Signal PinSignal_U1_3[0] has no load/2"_qs,
                                 u"Signal PinSignal_U1_3[0] has no load/2"_qs,
                                 u"Signal PinSignal_U1_3[1] has no driver/2"_qs,
                                 u"Signal PinSignal_U1_3 has no driver/1"_qs}));
}

// A signal finding's detail made ahead is the text and hash its submission makes itself,
// and the finding submitted with it is kept or refused as one submitted without.
TEST_F(ViolationsFixture, ASignalFindingPreparedAheadIsSubmittedAsOneMadeInPlace) {
    UseProject(eIdProjectFPGA);
    TNetItem* a = Item(eIdPin, "U1-3");
    const char* noLoad = "TViolation_SignalWithNoLoad";
    // Does what a caller with a detail made ahead does: find the kind's row, prepare text and
    // hash, then submit with them. False can mean two things here, that nothing could be prepared
    // or that the finding was refused.
    const auto submitPrepared = [&](const char* Class, const char* Name, int64_t Bit) {
        const TViolationKindRow& row = ViolationKindRowOf(QLatin1String(Class));
        TPreparedDetail prepared;
        if (!PrepareSignalDetail(row, FSheet.get(), QLatin1String(Name), Bit, prepared)) return false;
        // The hash is checked against the manager's own function, since a different one would make
        // an equal kept finding go unnoticed.
        EXPECT_EQ(prepared.Hash, TViolationManager::DetailHash(row.Kind, prepared.Text));
        TViolationValues values{{}, {a}, {QLatin1String(Name)}, {Bit}};
        // The values hold just a pointer, so prepared has to live until the submission has
        // returned. Here both are locals of the same call.
        values.Prepared = &prepared;
        return SubmitViolationOfRow(row, FSheet.get(), values);
    };
    EXPECT_TRUE(submitPrepared(noLoad, "PinSignal_U1_3", 0));
    EXPECT_FALSE(submitPrepared(noLoad, "PINSIGNAL_U1_3", 0)) << "equal but for case";
    // Crosses the two ways: the kept finding was prepared ahead, this one is made in place, and
    // they still count as equal.
    EXPECT_FALSE(Submit(noLoad, {{}, {a}, {u"PinSignal_U1_3"_qs}, {0}})) << "the same, not prepared";
    EXPECT_TRUE(submitPrepared(noLoad, "PinSignal_U1_3", -1)) << "no bit";
    // The text of this kind lists the pins that drive the signal, as in "Signal ADDR has multiple
    // drivers (1,1)", so it depends on the related objects too. Preparation answers false and
    // nothing is submitted.
    EXPECT_FALSE(submitPrepared("TViolation_SignalWithMultipleDrivers", "PinSignal_U1_3", 0))
        << "a text not told by the name and bit alone";
    QStringList kept;
    for (int32_t i = 0; i < Manager().GetCount(); ++i)
        kept << Manager().GetViolation(i)->GetDetailString();
    // Two findings remain from five attempts, and their texts are those of the unprepared way.
    EXPECT_EQ(kept, (QStringList{u"Signal PinSignal_U1_3[0] has no load"_qs,
                                 u"Signal PinSignal_U1_3 has no load"_qs}));
}

// Many kept at once are put in order when it is read; the order is that of keeping them
// one by one, reading it after each.
TEST(ViolationManager, ManyKeptAtOnceTakeTheOrderOfOneByOne) {
    // A project with its sheet, made twice below so that two managers can be compared. The project
    // is declared first because the sheet is built with its address, and goes last for the same
    // reason.
    struct TManaged {
        TProject Project{eIdProjectBoardLevel};
        TSourceDocument Sheet{&Project, QStringLiteral("/design/Order.SchDoc")};
        // No workspace is installed in a plain TEST, and the comparison does not need lines, so
        // reporting is turned off before anything is submitted.
        TManaged() { Project.ViolationManager()->ReportToMessages = false; }
        TViolationManager& Manager() { return *Project.ViolationManager(); }
        // Lists the kept violations as kind and text, for example "9|some text" for kind 9.
        // Calling it reads the manager and so also puts into place whatever was still waiting.
        QStringList Order() {
            QStringList order;
            for (int32_t i = 0; i < Manager().GetCount(); ++i)
                order << QString::number(Manager().GetViolation(i)->ErrorKind) + u'|' +
                             Manager().GetViolation(i)->GetDetailString();
            return order;
        }
    };
    // Numbers by value, case and blanks ignored, texts with a NUL (no order key), equal
    // texts of other kinds, duplicates and duplicate-net twins.
    QStringList texts;
    // The factor 37 scatters the numbers instead of counting up: i = 1, 2, 3 give N37, N74 and
    // N10. As 101 is prime, no number repeats before i reaches 101, so the texts arrive far from
    // their final order.
    for (int32_t i = 0; i < 120; ++i)
        texts << QStringLiteral("Net N%1 at %2,%3").arg((i * 37) % 101).arg(i % 7).arg(i % 3);
    texts << QStringLiteral("net n5 at 1,1") << QStringLiteral("Net  N5 at 1,1")
          << QStringLiteral("Net N05 at 1,1") << QStringLiteral("Net N") << QString()
          << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("a") + QChar(0)
          << QStringLiteral("Net N7 at 0,0") + QChar(0) << QStringLiteral("Net N9 at 0,0")
          << QStringLiteral("Net N10 at 0,0");
    // Repeats the first thirty texts, from i = 0 to 29, after all the others are in, so that equal
    // findings arrive late in the batch.
    texts += texts.mid(0, 30);
    // Derives the kind from the length, so a repeated text gets its first kind again and can be
    // recognised as equal. "Net N9 at 0,0" has 13 characters and 13 % 3 = 1 makes it a floating
    // net label; "Net N10 at 0,0" has 14 and becomes an unconnected wire.
    const auto kindOf = [](const QString& Text) {
        const int32_t kinds[] = {eError_DuplicateNets, eError_FloatingNetLabel, eError_UnconnectedWire};
        return kinds[Text.size() % 3];
    };
    const auto submitAll = [&](TManaged& M, bool ReadEach) {
        int32_t kept = 0;
        for (const QString& text : texts) {
            kept += TViolation::Submit(CreateGenericViolation(&M.Sheet, text, kindOf(text)));
            // Reading any position makes the manager put its waiting violations in order. After
            // each submission at most one is waiting, which is the one-by-one way.
            if (ReadEach) M.Manager().GetViolation(0);
        }
        return kept;
    };
    // The first is read after every submission, the second not at all until its batch is complete.
    TManaged oneByOne, atOnce;
    const int32_t kept = submitAll(oneByOne, true);
    // Refusing equal findings must not depend on the order being up to date: the second manager
    // has sorted nothing yet and still has to keep the same number.
    EXPECT_EQ(submitAll(atOnce, false), kept);
    EXPECT_LT(kept, texts.size()) << "duplicates are refused either way";
    EXPECT_EQ(atOnce.Manager().GetCount(), kept);
    const QStringList order = oneByOne.Order();
    EXPECT_EQ(atOnce.Order(), order);
    // Compares neighbours with the comparison function itself, so a mistake shared by both
    // managers would also show. Zero is allowed, as kept violations may compare equal.
    for (int32_t i = 1; i < atOnce.Manager().GetCount(); ++i)
        EXPECT_LE(CompareViolations(atOnce.Manager().GetViolation(i - 1), atOnce.Manager().GetViolation(i)),
                  0)
            << i;
    // Looks a text up together with its kind, in the form Order writes. An absent text gives -1,
    // which would make a bare less-than check pass by accident; hence the check for 0 or more
    // before it.
    const auto at = [&](const char* Text) {
        const QString text = QLatin1String(Text);
        return order.indexOf(QString::number(kindOf(text)) + u'|' + text);
    };
    EXPECT_GE(at("Net N9 at 0,0"), 0);
    EXPECT_LT(at("Net N9 at 0,0"), at("Net N10 at 0,0")) << "numbers by value";

    // A second batch merges into the order; a stage's violations go and the rest keep it.
    for (TManaged* m : {&oneByOne, &atOnce}) {
        // With i * 7 % 13 the twenty turns give thirteen different texts; from i = 13 on they
        // repeat and are refused. The stage is changed around making and submitting and put back
        // at once, so that it marks this batch alone.
        for (int32_t i = 0; i < 20; ++i) {
            CurrentCompilationStage = eCompilationStage_Flattening;
            TViolation::Submit(CreateGenericViolation(
                &m->Sheet, QStringLiteral("Net N%1 late").arg(i * 7 % 13), eError_UnconnectedWire));
            CurrentCompilationStage = eCompilationStage_Compiling;
            // The first manager is kept in order at every step, while the second receives the
            // whole batch on top of an order already made and has to merge it.
            if (m == &oneByOne) m->Manager().GetViolation(0);
        }
    }
    EXPECT_EQ(atOnce.Order(), oneByOne.Order());
    // Takes out exactly the late batch, since all of the first batch was made in the compiling
    // stage. What remains has to read as the order recorded before.
    for (TManaged* m : {&oneByOne, &atOnce})
        m->Manager().ClearViolationsOfStage(eCompilationStage_Flattening);
    EXPECT_EQ(atOnce.Order(), order);
}

// A document's violations go with it, whichever stage made them, and the other
// documents' stay in their order: also after a stage's violations went first, and when
// some are still waiting for their place in the order.
TEST_F(ViolationsFixture, ADocumentsViolationsGoAndTheOthersStay) {
    // A second sheet of the same project, so both feed one manager.
    TSourceDocument other(FProject.get(), QStringLiteral("/design/Other.SchDoc"));
    // Sets the stage before the violation is made and puts it back after Submit, whatever the
    // answer, so the caller's next step runs in the usual stage.
    const auto submit = [](TSourceDocument* Document, const QString& Text, TCompilationStage Stage) {
        CurrentCompilationStage = Stage;
        const bool kept = TViolation::Submit(CreateGenericViolation(Document, Text, eError_UnconnectedWire));
        CurrentCompilationStage = eCompilationStage_Compiling;
        return kept;
    };
    // Of the Main texts 0, 3, 6 and 9 are made while flattening, of the Other texts 0, 4 and 8.
    // The two patterns differ, so that clearing a stage hits the two documents at different
    // places.
    for (int32_t i = 0; i < 12; ++i) {
        submit(FSheet.get(), QStringLiteral("Main %1").arg(i),
               i % 3 == 0 ? eCompilationStage_Flattening : eCompilationStage_Compiling);
        submit(&other, QStringLiteral("Other %1").arg(i),
               i % 4 == 0 ? eCompilationStage_Flattening : eCompilationStage_Compiling);
        // Half of them placed in the order, the rest pending.
        if (i == 5) Manager().GetViolation(0);
    }
    const auto texts = [&] {
        QStringList result;
        for (int32_t i = 0; i < Manager().GetCount(); ++i)
            result << Manager().GetViolation(i)->GetDetailString();
        return result.join(u',');
    };
    Manager().ClearViolationsOfStage(eCompilationStage_Flattening);
    // The sum is written out as it comes about: 24 submitted, 4 of Main and 3 of Other gone with
    // their stage, 17 left.
    EXPECT_EQ(Manager().GetCount(), 24 - 4 - 3);
    Manager().ClearViolationsOfDocument(FSheet.get());
    // Numbers count by value, so 10 and 11 come after 9. Absent are 0, 4 and 8, which went with
    // the stage before.
    EXPECT_EQ(texts(),
              QStringLiteral("Other 1,Other 2,Other 3,Other 5,Other 6,Other 7,Other 9,Other 10,Other 11"));
    // Clearing a document that has nothing left changes nothing.
    Manager().ClearViolationsOfDocument(FSheet.get());
    EXPECT_EQ(Manager().GetCount(), 9);
    // Gone from the index of texts too: submitted again, a finding is kept again.
    EXPECT_TRUE(submit(FSheet.get(), QStringLiteral("Main 1"), eCompilationStage_Compiling));
    // The counterpart: this text of the other document is still kept, so removing Main's findings
    // must not have dropped it from the index.
    EXPECT_FALSE(submit(&other, QStringLiteral("Other 1"), eCompilationStage_Compiling));
    Manager().ClearViolationsOfDocument(&other);
    EXPECT_EQ(texts(), QStringLiteral("Main 1"));
    Manager().ClearViolationsOfStage(eCompilationStage_Compiling);
    EXPECT_EQ(Manager().GetCount(), 0);
    // After the stage was cleared the same text is accepted again, so that way of clearing also
    // empties the index.
    EXPECT_TRUE(submit(&other, QStringLiteral("Other 1"), eCompilationStage_Compiling));
}

// Builds the tree from three findings in two stages and checks it from the top: stage, level,
// document, kind, and then the finding itself. Every group's label ends with the number of
// findings below it.
TEST_F(ViolationsFixture, TheTreeHasStagesLevelsDocumentsAndKinds) {
    TNetItem* a = Item(eIdNetLabel, "A");
    TNetItem* b = Item(eIdPin, "U1-1", eElectricInput, 10, 20);
    ASSERT_TRUE(Submit("TViolation_FloatingNetLabel", {{a}, {}, {}, {}}));
    ASSERT_TRUE(Submit("TViolation_UnconnectedNetItem", {{b}, {}, {}, {}}));
    // Changed just for the duplicate nets, so the tree gets a second stage with a single finding.
    CurrentCompilationStage = eCompilationStage_Flattening;
    ASSERT_TRUE(Submit("TViolation_DuplicateNets", {{Net("VCC"), Net("VCC")}, {}, {}, {}}));
    CurrentCompilationStage = eCompilationStage_Compiling;

    TXPTreeList tree;
    tree.resize(520, 300);
    tree.CreateColumn(QStringLiteral("Compiler Messages"), QStringLiteral("Compiler Messages"));
    Manager().AddToTree(&tree, nullptr);
    // The nodes are checked through the model, which the tree list keeps as a standard item model;
    // the cast relies on that.
    auto* model = static_cast<QStandardItemModel*>(tree.model());
    ASSERT_EQ(model->rowCount(), 2);
    // Compile stands before Flatten, although the manager's own order, checked further down,
    // starts with the flattening finding.
    TdxTreeListNode* compile = model->item(0);
    TdxTreeListNode* flatten = model->item(1);
    EXPECT_EQ(compile->text(), QStringLiteral("Compile(2)"));
    EXPECT_EQ(flatten->text(), QStringLiteral("Flatten(1)"));
    ASSERT_EQ(compile->rowCount(), 1);
    EXPECT_EQ(compile->child(0)->text(), QStringLiteral("Warnings during Compile(2)"));
    EXPECT_EQ(flatten->child(0)->text(), QStringLiteral("Errors during Flatten(1)"));
    TdxTreeListNode* document = compile->child(0)->child(0);
    EXPECT_EQ(document->text(), QStringLiteral("Main.SchDoc(2)"));
    ASSERT_EQ(document->rowCount(), 2);
    // Below the document the unconnected item comes before the floating label, the reverse of
    // their detail texts in the manager's order. The names come from the description function, so
    // a reworded description does not break the check.
    EXPECT_EQ(document->child(0)->text(),
              GetViolationTypeDescription(eError_UnconnectedNetItem) + QStringLiteral("(1)"));
    EXPECT_EQ(document->child(1)->text(),
              GetViolationTypeDescription(eError_FloatingNetLabel) + QStringLiteral("(1)"));
    EXPECT_EQ(document->child(1)->child(0)->text(), QStringLiteral("Floating Net Label A"));
    // Filling the tree opens nothing. The nodes are opened by hand only after this check, for the
    // screenshot.
    for (TdxTreeListNode* node : {compile, flatten, compile->child(0), flatten->child(0)})
        EXPECT_FALSE(tree.Expanded(node)) << node->text().toStdString();
    tree.SetExpanded(compile, true);
    tree.SetExpanded(compile->child(0), true);
    tree.SetExpanded(document, true);
    tree.SetExpanded(document->child(1), true);
    tree.show();
    SaveScreenshot(tree, QStringLiteral("model-violation-tree"));

    auto texts = [&] {
        QStringList result;
        for (int32_t i = 0; i < Manager().GetCount(); ++i)
            result << Manager().GetViolation(i)->GetDetailString();
        return result;
    };
    // The manager orders by text across stages and levels: D, F, U.
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("Duplicate Net Names VCC"), QStringLiteral("Floating Net Label A"),
                           QStringLiteral("Unconnected Pin U1-1 at 10,20")}));
    // Takes the one flattening finding; the two others keep their order and go with their document
    // at the end.
    Manager().ClearViolationsOfStage(eCompilationStage_Flattening);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Floating Net Label A"),
                                    QStringLiteral("Unconnected Pin U1-1 at 10,20")}));
    EXPECT_EQ(Manager().CountByStage(eCompilationStage_Flattening), 0);
    Manager().ClearViolationsOfDocument(FSheet.get());
    EXPECT_EQ(Manager().GetCount(), 0);
}

// ---------------------------------------------------------------- parameters

TEST_F(ViolationsFixture, ParameterDuplicatesAreReportedAsKindsFortyAndFortyOne) {
    // This kind is No Report in a new project, so without raising it the differing values would be
    // refused.
    FProject->ErrorLevels[eError_SameParameterWithDifferentValues] = eErrorLevelWarning;
    TPart part(FSheet.get(), QStringLiteral("R1"));
    // Two parameters of one name with the values 10k and 22k give the finding about values.
    part.AddParameter(QStringLiteral("Value"), QStringLiteral("10k"));
    part.AddParameter(QStringLiteral("Value"), QStringLiteral("22k"));
    // The values are equal here and only the types differ, so this pair gives the finding about
    // types and none about values. Together that makes the two findings expected.
    part.AddParameterOfKind(QStringLiteral("Tolerance"), QStringLiteral("1"), eParameterKind_Integer);
    part.AddParameterOfKind(QStringLiteral("Tolerance"), QStringLiteral("1"), eParameterKind_Float);
    part.CheckDuplicateParameters();
    ASSERT_EQ(Manager().GetCount(), 2) << Lines().join(u'\n').toStdString();
    QStringList texts;
    for (int32_t i = 0; i < Manager().GetCount(); ++i)
        texts << Manager().GetViolation(i)->GetDetailString();
    // Which of the two parameters is named first is left open, so either order passes.
    EXPECT_TRUE(texts.contains(QStringLiteral("Same parameter contains different values R1 22k and 10k")) ||
                texts.contains(QStringLiteral("Same parameter contains different values R1 10k and 22k")))
        << texts.join(u'\n').toStdString();
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Same parameter contains different types R1 FLOAT and INTEGER")) ||
        texts.contains(QStringLiteral("Same parameter contains different types R1 INTEGER and FLOAT")))
        << texts.join(u'\n').toStdString();
}

// ---------------------------------------------------------------- detail texts

TEST_F(ViolationsFixture, EachKindWritesItsDetailText) {
    // Sets up one object for each role that the texts need, at places that are easy to tell apart:
    // a text that ends in "10,20" can only have taken its location from p1.
    TNet* net = Net("DATA");
    TNetItem* p1 = Item(eIdPin, "U1-1", eElectricInput, 10, 20);
    TNetItem* p2 = Item(eIdPin, "U2-1", eElectricInput, 30, 40);
    // Two net labels that differ in name and place. The text for a bus and wire mismatch says
    // "Bus" for D[0..7] and "Wire" for D0, so the choice follows from the bus range in the name.
    TNetItem* bus = Item(eIdNetLabel, "D[0..7]", eElectricPassive, 5, 6);
    TNetItem* wire = Item(eIdNetLabel, "D0", eElectricPassive, 7, 8);
    net->AddNetItem(p1);
    net->AddNetItem(p2);
    TPart part(FSheet.get(), QStringLiteral("U9"));
    part.Comment = QStringLiteral("74HC00");
    // The linked sub-project that the missing-project text names as "Sub.PrjPcb in part U9".
    part.AddImplementationFromValues(QStringLiteral("Sub-Project"), QStringLiteral("Sub.PrjPcb"),
                                     QStringLiteral("SCH"), QString(), true);
    TSheetSymbol sheet(FSheet.get(), QStringLiteral("S1"));
    sheet.SheetFileName = QStringLiteral("Child.SchDoc");
    THighLevelCodeSymbol code(FSheet.get(), QStringLiteral("C1"));
    code.SheetFileName = QStringLiteral("child.c");
    TNetItem* pin = Item(eIdPin, "3");
    // The id has no dash, so Item gave it no part. It is attached to U9 by hand, and texts then
    // read "Pin U9-3".
    pin->Part = &part;
    pin->PinNumber = QStringLiteral("3");
    TNetItem* wide = Item(eIdNetLabel, "D[0..3]");
    // Width and kind are set directly, as nothing here works them out from the name. The widths
    // give "(4 and 8)"; the kinds 1, 2 and 3 read as "Low value first", "High value first" and
    // "Generic".
    wide->BusWidth = 4;
    wide->BusKind = 1;
    TNetItem* narrow = Item(eIdNetLabel, "D[7..0]");
    narrow->BusWidth = 8;
    narrow->BusKind = 2;
    TNetItem* port = Item(eIdPort, "RX", eElectricInput, 50, 60);
    TNetItem* entry = Item(eIdSheetEntry, "E1", eElectricInput, 70, 80);
    TNetItem* codeEntry = Item(eIdSheetEntry, "E2", eElectricInput, 90, 100);
    // Turns the wording of the same sheet-entry kind from "Sheet-Entry ... Port" into "Code-Entry
    // ... Parameter".
    codeEntry->CodeEntryMark = true;
    TNetItem* power = Item(eIdPowerObject, "VCC", eElectricPower, 11, 12);
    TNetItem* directive = Item(eIdDirective, "PCB", eElectricPassive, 13, 14);
    TNetItem* generic = Item(eIdNetLabel, "D[A..B]");
    generic->BusKind = 3;
    // The sheet symbol gets no location, and texts that ask for one say "Unknown".
    sheet.EntityName = QStringLiteral("ENT");
    sheet.UniqueId = QStringLiteral("SYMID");
    part.UniqueIdName = QStringLiteral("PARTID");
    part.LocationX = 1;
    part.LocationY = 2;
    // Bears the same designator as part but lies at 3,4, so the duplicate text shows both places.
    TPart other(FSheet.get(), QStringLiteral("U9"));
    other.LocationX = 3;
    other.LocationY = 4;
    // Two groups with different targets for the conflicting-devices text; the two constraints
    // below share a name and differ in value, which is the conflict the other text describes.
    TConstraintGroup groupA(FSheet.get()), groupB(FSheet.get());
    groupA.TargetKind = groupB.TargetKind = eIdPart;
    groupA.TargetId = QStringLiteral("XC1");
    groupB.TargetId = QStringLiteral("XC2");
    TConstraint slowA(FSheet.get()), slowB(FSheet.get());
    slowA.Name = slowB.Name = QStringLiteral("IOSTANDARD");
    slowA.Value = QStringLiteral("LVCMOS33");
    slowB.Value = QStringLiteral("LVTTL");
    // Asked from the code and not written out, so the expected text follows the kind's own name.
    const QString lvPart = GetObjectKindName(eIdPart);
    TSpatialLine line(FSheet.get());
    line.LX = 10, line.LY = 20, line.HX = 30, line.HY = 20;
    // One row is a class name, the values in their four groups and the exact text. A class may
    // have several rows where its text depends on the objects or numbers.
    struct TCase {
        const char* Class;
        TViolationValues Values;
        QString Text;
    };
    // Some rows show a choice. A bit of -1 gives "ADDR" and 3 gives "ADDR[3]"; display mode 0
    // reads "Normal" and 2 "Alternate 2"; polarity number 1 adds "(positive)" and 3 does not. The
    // harness types USB, Audio, USB come out sorted and without the repetition, and a source path
    // is cut down to "child.c".
    const std::vector<TCase> cases = {
        {"TViolation_MissingChildEntity",
         {{&sheet}, {}, {}, {}},
         "Missing HDL Entity: ENT in Child.SchDoc in Symbol S1"},
        {"TViolation_PortNotLinkedToSheetSymbol",
         {{port, net}, {}, {}, {}},
         "Port RX not matched to Sheet Entry at 50,60"},
        {"TViolation_SheetEntryNotLinkedToPort",
         {{entry, net}, {}, {}, {}},
         "Sheet-Entry E1 not matched to Port at 70,80"},
        {"TViolation_SheetEntryNotLinkedToPort",
         {{codeEntry, net}, {}, {}, {}},
         "Code-Entry E2 not matched to Parameter at 90,100"},
        {"TViolation_DuplicateSheetEntrysInSheetSymbol",
         {{entry, codeEntry}, {}, {}, {}},
         "Sheet Symbol with duplicate entries " + entry->GetLongDescriptor() + " at 70,80 and 90,100"},
        {"TViolation_DuplicateSheetEntrysInSheetSymbol",
         {{codeEntry, entry}, {}, {}, {}},
         "Code Symbol with duplicate entries " + codeEntry->GetLongDescriptor() + " at 90,100 and 70,80"},
        {"TViolation_DuplicatePortsInDocument",
         {{port, p1}, {}, {}, {}},
         "Sheet contains duplicate ports Port RX at 50,60 and 10,20"},
        {"TViolation_MultipleTopLevelDocuments",
         {{FSheet.get()}, {}, {}, {}},
         "Multiple top level documents: Main.SchDoc has been used"},
        {"TViolation_DuplicateUniqueIDs",
         {{p1, &part}, {}, {}, {}},
         "Unique Identifiers Errors: PARTID found at 10,20 and 1,2"},
        {"TViolation_DuplicateUniqueIDs",
         {{&sheet, p1}, {}, {}, {}},
         "Unique Identifiers Errors: SYMID found at Unknown and 10,20"},
        {"TViolation_AddingItemsFromHiddenNetToNet", {{net}, {}, {}, {}}, "Adding items to hidden net DATA"},
        {"TViolation_AddingHiddenNet", {{net}, {}, {}, {}}, "Adding hidden net DATA"},
        {"TViolation_PowerObjectScopeChange",
         {{net, power, port}, {}, {}, {}},
         "Global Power-Object VCC at 11,12has been reduced to local level by presence of port at 50,60"},
        {"TViolation_NetParameterInvalidName",
         {{directive}, {}, {}, {}},
         "Invalid net-parameter name at 13,14"},
        {"TViolation_NetParameterInvalidValue",
         {{directive}, {}, {}, {}},
         "Net-parameter without a value at 13,14"},
        {"TViolation_FloatingNetLabel", {{wire}, {}, {}, {}}, "Floating Net Label D0"},
        {"TViolation_FloatingPowerObject", {{power}, {}, {}, {}}, "Floating " + power->GetLongDescriptor()},
        {"TViolation_RangeSyntaxError", {{bus}, {}, {}, {}}, "Bus range syntax error D[0..7] at 5,6"},
        {"TViolation_IllegalBusDefinition", {{bus}, {}, {}, {}}, "Illegal bus definition D[0..7] at 5,6"},
        {"TViolation_IllegalBusRangeValue", {{bus}, {}, {}, {}}, "Illegal bus range value D[0..7] at 5,6"},
        {"TViolation_MixedGenericAndNumericBusLabels",
         {{net, wide, generic}, {}, {}, {}},
         "Mismatched generic and numeric bus labeling on DATA Low value first and Generic"},
        {"TViolation_UnDesignatedPart",
         {{&part}, {}, {}, {}},
         "Un-Designated Part " + part.GetLongDescriptor()},
        {"TViolation_DuplicateComponentDesignator",
         {{&part, &other}, {}, {}, {}},
         "Duplicate Component Designators " + part.GetLongDescriptor() + " at 1,2 and 3,4"},
        {"TViolation_DuplicatePinsInComponent",
         {{p1, p2}, {}, {}, {}},
         "Duplicate pins in component Pin U1-1 and Pin U2-1"},
        {"TViolation_MismatchedHiddenPinConnections",
         {{p1, p2}, {}, {}, {}},
         "Mismatched hidden pin connections Pin U1-1 and Pin U2-1"},
        {"TViolation_MismatchedPinVisibility",
         {{p1, p2}, {}, {}, {}},
         "Pin is visible in one sub-part and hidden in another sub-part"},
        {"TViolation_ConflictingConstraints",
         {{&groupA, &slowA, &slowB}, {}, {"Board1"}, {}},
         lvPart + " XC1 IOSTANDARD Constraints LVCMOS33 And LVTTL Conflict In Board1"},
        {"TViolation_MultipleConfigurationTargets",
         {{&groupA, &groupB}, {}, {"Board1"}, {}},
         "Configuration Board1 targets conflicting devices: XC1 and XC2"},
        {"TViolation_ConstraintBoardNotFound",
         {{}, {}, {"B1=X"}, {1, 2}},
         "Unable to create board instance from constraint: B1=X"},
        {"TViolation_ConstraintConnectorCreationFailed",
         {{}, {}, {"C1"}, {1, 2}},
         "Unable to create board connector map from constraint: C1"},
        {"TViolation_ConstraintDuplicateBoardInstance",
         {{}, {}, {"B1"}, {1, 2}},
         "Board instance with the same name found: B1"},
        {"TViolation_AutoAssignedPin",
         {{port}, {}, {}, {}},
         "Port RX will be automatically assigned to a Device Pin"},
        {"TViolation_DifferentialPairSameNetInMultiplePairs",
         {{}, {}, {"Net DATA is in two pairs"}, {5, 6}},
         "Net DATA is in two pairs"},
        {"TViolation_DifferentialPairMisconnectedPair",
         {{net, pin}, {}, {"LVDS0", "7"}, {}},
         "Misconnected differential pair LVDS0: net DATA should be connected to pin 7"},
        {"TViolation_UnconnectedDifferentialPairNet",
         {{net, pin}, {}, {"LVDS0"}, {}},
         "Net DATA of differential pair LVDS0 is not connected to a differential pair pin."},
        {"TViolation_CorvaneLinkForbidden",
         {{}, {}, {"master port M0 (U1)", "slave port S0 (U2)"}, {}},
         "Forbidden link between master port M0 (U1) and slave port S0 (U2)"},
        {"TViolation_CorvaneLinkMismatchingPorts",
         {{}, {}, {"master port M0 (U1)", "slave port S0 (U2)"}, {}},
         "Address/data width of master port M0 (U1) doesn't match address/data width of slave port S0 (U2)"},
        {"TViolation_CorvaneCascadedInterconnects",
         {{}, {}, {"U1", "U2"}, {}},
         "Cascaded interconnects U1 and U2"},
        {"TViolation_ConflictingHarnessDefinitions",
         {{}, {}, {"USB"}, {}},
         "Conflicting Harness Definition for USB"},
        {"TViolation_CorvaneConflictingHarnessDefinitions",
         {{}, {}, {"USB"}, {}},
         "Conflicting Harness Definition for USB"},
        {"TViolation_HarnessNetMissingHarnessType",
         {{net}, {}, {}, {}},
         "Missing Harness Type on Signal Harness"},
        {"TViolation_UnknownHarnessDefinitionName_OnNet", {{net}, {}, {"X"}, {}}, "Unknown Harness Type X"},
        {"TViolation_UnknownHarnessDefinitionName_OnHarnessEntry",
         {{entry}, {}, {"Y"}, {}},
         "Unknown Harness Type Y"},
        {"TViolation_BusNetItemOnHarnessNet",
         {{bus}, {}, {}, {}},
         "Bus Net Label D[0..7] at 5,6 placed on a harness."},
        {"TViolation_HarnessItemOnWireNet",
         {{wire}, {}, {}, {}},
         "Harness Net Label D0 at 7,8 placed on a wire."},
        {"TViolation_HarnessItemOnBusNet",
         {{wire}, {}, {}, {}},
         "Harness Net Label D0 at 7,8 placed on a bus."},
        {"TViolation_HarnessConnectorNameSyntax",
         {{}, {}, {"USB.A"}, {}},
         "Harness Connector Type USB.A should not contain these characters [ ] { } . :"},
        {"TViolation_CodeSymbolDuplicateCodeEntryNames",
         {{&code, entry, codeEntry}, {}, {"run"}, {}},
         "Duplicate code entry names (case insensitive) \"run\" in " + code.GetLongDescriptor()},
        {"TViolation_CodeSymbolReservedNamesUsed",
         {{&code}, {}, {"begin is a reserved word"}, {}},
         "begin is a reserved word"},
        {"TViolation_CodeSymbolIdentifierCaseMismatch",
         {{&code, codeEntry}, {}, {"Identifier", "Run", "run", "C:\\src\\child.c"}, {}},
         "Identifier name \"Run\" in " + code.GetLongDescriptor() +
             " and \"run\" in source file child.c should match case"},
        {"TViolation_OffGridObject", {{p1}, {}, {}, {}}, "Off grid Pin U1-1 at 10,20"},
        {"TViolation_OffDocumentObject", {{p1}, {}, {}, {}}, "Off sheet Pin U1-1 at 10,20"},
        {"TViolation_MissingChildDocument",
         {{&sheet}, {}, {}, {}},
         "Missing child-sheet in Child.SchDoc in Symbol S1"},
        {"TViolation_MissingChildDocument",
         {{&code}, {}, {}, {}},
         "Missing source file in child.c in Symbol C1"},
        {"TViolation_MissingChildProject",
         {{&part}, {}, {}, {}},
         "Missing sub-Project in Sub.PrjPcb in part U9"},
        {"TViolation_DuplicateSheetSymbolDesignator",
         {{&sheet, &code}, {}, {}, {}},
         "Duplicate Sheet and Code Symbol Names Sheet Symbol S1 at Unknown and Unknown"},
        {"TViolation_DuplicateUniqueIDs",
         {{p1, p2}, {}, {}, {}},
         "Unique Identifiers Errors: found at 10,20 and 30,40"},
        {"TViolation_UnconnectedWire", {{&line}, {}, {}, {}}, "Unconnected line (10,20) To (30,20)"},
        {"TViolation_UnconnectedNetItem", {{p1}, {}, {}, {}}, "Unconnected Pin U1-1 at 10,20"},
        {"TViolation_NetWithNoDrivingSource",
         {{net}, {p1, p2}, {}, {}},
         "Net DATA has no driving source (Pin U1-1,Pin U2-1)"},
        {"TViolation_FloatingInputPinsOnNet",
         {{net}, {p1}, {}, {}},
         "Net DATA contains floating input pins (Pin U1-1)"},
        {"TViolation_MultipleSameConnectionCodeOnNet",
         {{net}, {p1, p2}, {}, {eCC_PinInput}},
         "Net DATA contains multiple Input Pins (Pin U1-1,Pin U2-1)"},
        {"TViolation_MultipleNamesForNet",
         {{net}, {bus, wire}, {}, {}},
         "Nets DATA has multiple names (Net Label D[0..7],Net Label D0)"},
        {"TViolation_DuplicateNets", {{net, net}, {}, {}, {}}, "Duplicate Net Names DATA"},
        {"TViolation_SinglePinNet", {{net}, {p1}, {}, {}}, "Net DATA has only one pin (Pin U1-1)"},
        {"TViolation_BusIndexOutOfRange",
         {{net, net, wide}, {}, {"D[0..3]"}, {}},
         "Bus index out of range on D[0..3] Index = -1"},
        {"TViolation_MismatchedBusWidths",
         {{net, wide, narrow}, {}, {}, {}},
         "Mismatched bus widths on bus section DATA  (4 and 8)"},
        {"TViolation_MismatchedBusLabelOrdering",
         {{net, wide, narrow}, {}, {}, {}},
         "Mismatched bus ordering on DATA Low value first and High value first"},
        {"TViolation_MismatchedBusAndWire",
         {{bus}, {}, {}, {}},
         "Bus Net Label D[0..7] at 5,6 placed on a wire."},
        {"TViolation_MismatchedBusAndWire",
         {{wire}, {}, {}, {}},
         "Wire Net Label D0 at 7,8 placed on a bus."},
        {"TViolation_DuplicateSubParts",
         {{&part, p1, p2}, {}, {}, {}},
         "Component U9 has duplicate sub-parts  at 10,20 and 30,40"},
        {"TViolation_UnusedPartInComponent",
         {{&part}, {}, {}, {2}},
         "Component U9 74HC00 has unused sub-part (2)"},
        {"TViolation_ExtraPinInComponentDisplayMode",
         {{pin}, {&part}, {}, {0}},
         "Extra Pin U9-3 in Normal of part U9"},
        {"TViolation_MissingPinInComponentDisplayMode",
         {{pin}, {&part}, {}, {2}},
         "Missing Pin U9-3 in Alternate 2 of part U9"},
        {"TViolation_MissingConfigurationTarget",
         {{}, {}, {"Board1"}, {}},
         "Configuration Board1 does not target any device"},
        {"TViolation_ConstraintPortWithoutPin",
         {{}, {}, {"LED0", "Board1"}, {1, 2}},
         "Configuration Board1 has port in constraint file without any pin mapped: LED0"},
        {"TViolation_SignalWithNoLoad", {{}, {}, {"ADDR"}, {-1}}, "Signal ADDR has no load"},
        {"TViolation_SignalWithNoDriver", {{}, {}, {"ADDR"}, {3}}, "Signal ADDR[3] has no driver"},
        {"TViolation_SignalWithMultipleDrivers",
         {{}, {p1, p2}, {"ADDR"}, {-1}},
         "Signal ADDR has multiple drivers (1,1)"},
        {"TViolation_DifferentialPairMissingPositiveNet",
         {{}, {}, {"LVDS0", "LVDS0_N"}, {}},
         "Missing Positive Net for differential pair [LVDS0], negative net [LVDS0_N]"},
        {"TViolation_DifferentialPairMissingNegativeNet",
         {{}, {}, {"LVDS1", ""}, {}},
         "Missing Negative Net for differential pair [LVDS1], positive net []"},
        {"TViolation_DifferentialPairInversedPolarity",
         {{net, pin}, {}, {"LVDS0"}, {3}},
         "Inversed connection on differential pair LVDS0: net DATA is connected to pin 3"},
        {"TViolation_DifferentialPairInversedPolarity",
         {{net, pin}, {}, {"LVDS0"}, {1}},
         "Inversed connection on differential pair LVDS0: net DATA is connected to pin 3 (positive)"},
        {"TViolation_CorvaneArbiterLoop", {{}, {}, {"U_ARB"}, {}}, "Arbiter U_ARB is in the loop"},
        {"TViolation_HarnessConnectorNameSyntax",
         {{}, {}, {""}, {}},
         "Harness Connector Type cannot be blank"},
        {"TViolation_MultipleHarnessTypesOnHarnessNet",
         {{net}, {}, {"USB", "Audio", "USB"}, {}},
         "Multiple Harness Types on harness Audio, USB"},
        {"TViolation_CodeSymbolMissingExportedRoutine",
         {{&code}, {}, {"main", "C:\\src\\child.c"}, {}},
         "Missing exported function \"main\" in source file child.c of Code Symbol C1"},
    };
    // Collects the class names met in the table, to be held against the list of kinds afterwards.
    QSet<QString> covered;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        // Created without being submitted, so error levels, project kinds and equality play no
        // part, and signal kinds can be checked in a board-level project.
        std::unique_ptr<TViolation> v =
            CreateViolationOfClass(QLatin1String(c.Class), FSheet.get(), c.Values);
        EXPECT_EQ(v->GetDetailString(), c.Text);
        covered << QLatin1String(c.Class);
    }
    // Kind 11 and the differing-value kinds have tests of their own.
    covered << QStringLiteral("TViolation_DifferentConnectionCodesOnNet")
            << QStringLiteral("TViolation_SameParameterWithDifferentValues")
            << QStringLiteral("TViolation_SameParameterWithDifferentTypes");
    // Walks the real list of kinds, so a class added there without a row in the table fails here
    // by name.
    for (int32_t i = 0; i < ViolationKindRowCount(); ++i)
        EXPECT_TRUE(covered.contains(QLatin1String(ViolationKindRowAt(i).ClassName)))
            << ViolationKindRowAt(i).ClassName << " has no golden text";
    // A new kind therefore needs both a row above and a higher number here.
    EXPECT_EQ(ViolationKindRowCount(), 82) << "one row per class, the generic violation apart";
    // The generic violation takes its text as given and a kind number chosen by the caller, so it
    // has no row in the list.
    EXPECT_EQ(CreateGenericViolation(FSheet.get(), QStringLiteral("from a script"), 97)->GetDetailString(),
              QStringLiteral("from a script"));
    // An unknown class name raises an exception; it does not come back as a null pointer that a
    // caller would have to check.
    EXPECT_THROW(CreateViolationOfClass(QStringLiteral("TViolation_Nothing"), FSheet.get(), {}), Exception);
}

// ---------------------------------------------------------------- levels and matrix

TEST(ErrorLevels, TheDefaultMatrixIsSymmetricWithItsNamedCells) {
    // Filled with Fatal beforehand, a value that the defaults do not use, so a cell that loading
    // leaves out can be recognised.
    TConnectionMatrix matrix;
    for (auto& row : matrix)
        row.fill(eErrorLevelFatal);
    LoadDefaultConnectionMatrix(matrix);
    // Symmetry matters because a pair of codes can be looked up in either order and has to give
    // the same level.
    for (int32_t r = 0; r < cConnectionCodeCount; ++r)
        for (int32_t c = 0; c < cConnectionCodeCount; ++c) {
            EXPECT_EQ(matrix[r][c], matrix[c][r]) << r << "," << c;
            EXPECT_NE(matrix[r][c], eErrorLevelFatal);
        }
    EXPECT_EQ(matrix[eCC_PinOutput][eCC_PinOutput], eErrorLevelError);
    EXPECT_EQ(matrix[eCC_PinInput][eCC_UnConnected], eErrorLevelWarning);
    EXPECT_EQ(matrix[eCC_PortUnspecified][eCC_PinInput], eErrorLevelWarning);
    // A passive pin goes with everything, so its whole row is silent; by symmetry its column is
    // too.
    for (int32_t c = 0; c < cConnectionCodeCount; ++c)
        EXPECT_EQ(matrix[eCC_PinPassive][c], eErrorLevelNoReport);
    // The string is filled with a marker text first: asking for row 17 has to leave it as it was
    // and not empty it.
    QString row = QStringLiteral("kept");
    GetDefaultConnectionMatrixRow(17, row);
    EXPECT_EQ(row, QStringLiteral("kept"));
    EXPECT_EQ(ConnectionCodeName(eCC_SheetEntryBidirectional), QStringLiteral("Bidirectional Sheet Entry"));
    // A project made without a kind, to read the levels a new project starts with. Two kinds start
    // as No Report; the third takes the default level of its kind.
    TProject fresh;
    EXPECT_EQ(fresh.ErrorLevel(eError_SameParameterWithDifferentValues), eErrorLevelNoReport);
    EXPECT_EQ(fresh.ErrorLevel(eError_SinglePinNet), eErrorLevelNoReport);
    EXPECT_EQ(fresh.ErrorLevel(eError_HDLIdentifierRenamed),
              GetViolationTypeDefaultLevel(eError_HDLIdentifierRenamed));
}

// Checks the rule by itself, without a project or a submission. The signal kinds and the
// auto-assigned pin do not apply on a board, while the two net-driving kinds fall away in FPGA or
// core projects.
TEST(ErrorLevels, KindsApplyPerProjectKind) {
    // The same kind appears with different project kinds, so a rule that looked at the kind alone
    // would fail.
    const struct {
        int32_t Kind, ProjectKind;
        bool Applies;
    } cases[] = {
        {eError_SignalWithNoLoad, eIdProjectBoardLevel, false},
        {eError_AutoAssignedPin, eIdProjectBoardLevel, false},
        {eError_SignalWithNoLoad, eIdProjectFPGA, true},
        {eError_NetWithNoDrivingSource, eIdProjectCore, false},
        {eError_FloatingInputPinsOnNet, eIdProjectFPGA, false},
        {eError_NetWithNoDrivingSource, eIdProjectBoardLevel, true},
        {eError_FloatingInputPinsOnNet, eIdProjectEmbedded, true},
        {eError_BusIndexOutOfRange, eIdProjectFPGA, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsErrorKindApplicable(c.Kind, c.ProjectKind), c.Applies)
            << c.Kind << " in " << c.ProjectKind;
}

// ---------------------------------------------------------------- location check

TEST(LocationCheck, GridPointsRoundHalvesToEven) {
    // A coordinate is rounded to the nearest grid multiple and may be off by the tolerance. For 25
    // on a grid of 10, 2.5 rounds to 2, giving 20 and a distance of 5: on grid with tolerance 5,
    // off with 4. A grid of 0 is never met. For 2147483647 the nearest multiple is 2147483650, 3
    // away and beyond 32 bits, so the calculation needs a wider type.
    const struct {
        int32_t X, Y, Grid, Tolerance;
        bool OnGrid;
    } cases[] = {
        {20, 30, 10, 0, true},        {25, 30, 10, 0, false}, {25, 30, 10, 5, true},
        {15, 0, 10, 4, false},        {25, 0, 10, 4, false},  {15, 0, 10, 5, true},
        {-25, -30, 10, 5, true},      {7, 7, 0, 100, false},  {2147483647, 0, 10, 2, false},
        {2147483647, 0, 10, 3, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOnGrid(c.X, c.Y, c.Grid, c.Tolerance), c.OnGrid)
            << c.X << "," << c.Y << " grid " << c.Grid;
}

TEST_F(ViolationsFixture, OffGridObjectsAreCheckedOnTheSheetsGridAndItsUnitsPresets) {
    using fake_editors::TFakeGridSetting;
    // Raised so that an off-grid finding is sure to be kept and can be counted.
    FProject->ErrorLevels[eError_OffGridObject] = eErrorLevelWarning;
    InterfacePtr<fake_editors::TFakeSchDocument> schSheet(
        new fake_editors::TFakeSchDocument(QStringLiteral("/design/Main.SchDoc")));
    // Links the model's sheet to the editor's, from which the check reads the snap grid and the
    // tolerance.
    FSheet->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_Document*>(schSheet.Get()));
    // A reference into the fake server's preferences, so the loop changes what the check will
    // read. Index 0 holds the imperial presets and 1 the metric ones.
    auto& presets = FSch->Preferences->GridPresets;
    // A point passes when it fits the sheet's grid or an enabled preset of the sheet's unit
    // system. With 25,30 and a grid of 10, an enabled imperial preset of 5 makes it pass; the same
    // preset disabled, or in the metric list, does not.
    const struct {
        const char* Name;
        bool SnapOn;
        int32_t Grid, Tolerance;
        std::vector<std::pair<bool, int32_t>> Imperial, Metric;
        int32_t X, Y;
        bool OffGrid;
    } cases[] = {
        {"on the sheet's grid", true, 10, 0, {}, {}, 20, 30, false},
        {"off the sheet's grid", true, 10, 0, {}, {}, 25, 30, true},
        {"within the tolerance", true, 10, 5, {}, {}, 25, 30, false},
        {"halves round to even", true, 10, 4, {}, {}, 15, 0, true},
        {"the sheet's grid off: no test whatever the presets", false, 10, 0, {{true, 7}}, {}, 25, 30, false},
        {"on an enabled preset", true, 10, 0, {{false, 5}, {true, 5}}, {}, 25, 30, false},
        {"a disabled preset does not count", true, 10, 0, {{false, 5}}, {}, 25, 30, true},
        {"a preset of the other unit system does not count", true, 10, 0, {}, {{true, 5}}, 25, 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Several cases report the same text, "Off grid Net Label CLK at 25,30". Without clearing,
        // the later ones would be refused as equal.
        Manager().ClearViolations();
        schSheet->SnapGridOn = c.SnapOn;
        schSheet->SnapGridSize = c.Grid;
        schSheet->InternalTolerance = c.Tolerance;
        for (int32_t u = 0; u < 2; ++u) {
            // Emptied first, since the presets of the case before would otherwise still count.
            presets[u].clear();
            for (const auto& [on, size] : u == 0 ? c.Imperial : c.Metric)
                presets[u].emplace_back(new TFakeGridSetting(on, size));
        }
        TNetItem* label = Item(eIdNetLabel, "CLK", eElectricPassive, c.X, c.Y);
        // Called directly, because Item sets the fields without running any check.
        CheckObjectLocation(FSheet.get(), label, c.X, c.Y);
        ASSERT_EQ(Manager().GetCount(), c.OffGrid ? 1 : 0);
        if (c.OffGrid) {
            EXPECT_EQ(Manager().GetViolation(0)->GetDetailString(),
                      QStringLiteral("Off grid Net Label CLK at %1,%2").arg(c.X).arg(c.Y));
        }
    }
    // Without the editor nothing is on grid.
    SetClient(nullptr);
    Manager().ClearViolations();
    schSheet->SnapGridOn = true;
    CheckObjectLocation(FSheet.get(), Item(eIdNetLabel, "CLK", eElectricPassive, 20, 30), 20, 30);
    EXPECT_EQ(Manager().GetCount(), 1);
}

// A sheet's grid is counted from its top left corner: on a sheet whose height is not a whole
// number of grid steps, the model's Y (up from the bottom edge) is on grid when its distance
// from the top is.
TEST_F(ViolationsFixture, TheGridIsCountedFromTheSheetsTopEdge) {
    // X counts from the left edge and Y from the top. At a height of 8268, Y = 5118 is 3150 from
    // the top, 63 steps of 50, and so on grid, while 5100 is 3168 from the top and off. At a
    // height of 8300 the same 5100 is 3200 away, 64 steps, and on grid.
    FProject->ErrorLevels[eError_OffGridObject] = eErrorLevelWarning;
    InterfacePtr<fake_editors::TFakeSchDocument> schSheet(
        new fake_editors::TFakeSchDocument(QStringLiteral("/design/Main.SchDoc")));
    FSheet->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_Document*>(schSheet.Get()));
    schSheet->SnapGridOn = true;
    schSheet->SnapGridSize = 50;
    schSheet->InternalTolerance = 0;
    // Both preset lists are emptied, so that no preset can accept a point that the sheet's grid
    // refuses.
    FSch->Preferences->GridPresets[0].clear();
    FSch->Preferences->GridPresets[1].clear();
    FSheet->SheetWidth = 11693;
    // With a height of 0 the Y value is tested as it stands: 5100 is a multiple of 50 and 5118 is
    // not. The row with X = 5510 has a good Y and fails on X alone.
    const struct {
        int32_t SheetHeight, X, Y;
        bool OffGrid;
    } cases[] = {
        {8268, 5500, 5118, false}, {8268, 5500, 8268, false}, {8268, 5500, 18, false},
        {8268, 5500, 5100, true},  {8268, 5510, 5118, true},  {8300, 5500, 5100, false},
        {0, 5500, 5100, false},    {0, 5500, 5118, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " on a sheet " << c.SheetHeight << " high");
        Manager().ClearViolations();
        FSheet->SheetHeight = c.SheetHeight;
        CheckObjectLocation(FSheet.get(), Item(eIdNetLabel, "CLK", eElectricPassive, c.X, c.Y), c.X, c.Y);
        // Looks for the off-grid kind among whatever was reported and does not count, since
        // another location finding may be made for the same point, such as one about the sheet's
        // size.
        QStringList kinds;
        for (int32_t i = 0; i < Manager().GetCount(); ++i)
            kinds << QString::number(Manager().GetViolation(i)->ErrorKind);
        EXPECT_EQ(kinds.contains(QString::number(eError_OffGridObject)), c.OffGrid)
            << kinds.join(u',').toStdString();
    }
}

TEST(LocationCheck, OffSheetObjectsAreReportedExceptOnBusDocuments) {
    // Runs without the fixture, so there is no workspace to take message lines and reporting is
    // turned off.
    TProject project;
    project.ViolationManager()->ReportToMessages = false;
    TSourceDocument sheet(&project, QStringLiteral("/design/Main.SchDoc"));
    sheet.SheetWidth = 1150;
    sheet.SheetHeight = 760;
    TSourceDocument bus(&project, QStringLiteral("/design/Bus.OpenBus"));
    // The object id is what makes this a bus document. Its size is the same as the other sheet's,
    // so the missing report at -5,-5 can only come from the kind of document.
    bus.ObjectId = eIdDocumentCorvane;
    bus.SheetWidth = 1150;
    bus.SheetHeight = 760;
    // The edges belong to the sheet: X = 1150 on a width of 1150 is not reported and 1151 is. One
    // coordinate outside is enough.
    const struct {
        TSourceDocument* Document;
        int32_t X, Y;
        int32_t Reported;
    } cases[] = {
        {&sheet, 1150, 10, 0}, {&sheet, 1151, 10, 1}, {&sheet, -1, 10, 1},
        {&sheet, 10, 761, 1},  {&bus, -5, -5, 0},
    };
    for (const auto& c : cases) {
        // Leaves one case's findings out of the next one's count.
        project.ViolationManager()->ClearViolations();
        TNetItem item(c.Document, eIdNetLabel);
        // Setup places the item and runs the location check itself, so no separate call is needed
        // here.
        item.Setup(c.X, c.Y, QStringLiteral("S"), QStringLiteral("A%1").arg(c.X), {}, eElectricPassive,
                   false);
        EXPECT_EQ(project.ViolationManager()->GetCount(), c.Reported) << c.X << "," << c.Y;
        if (c.Reported) {
            // The name is built from X, so the first number stands twice in the text: "Off sheet
            // Net Label A1151 at 1151,10".
            EXPECT_EQ(project.ViolationManager()->GetViolation(0)->GetDetailString(),
                      QStringLiteral("Off sheet Net Label A%1 at %1,%2").arg(c.X).arg(c.Y));
        }
    }
}

} // namespace

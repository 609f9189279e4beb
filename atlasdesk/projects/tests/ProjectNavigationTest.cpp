// Navigation, cross-probing and cross-selection of a board design compiled on the fake
// schematic editor: the choose loops of the focused editor, the notifications 150 and 180
// with the keys held, when a compile comes first, and the cross-selection scope.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "atlasdesk/projects/ProjectNavigation.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/AtlasdeskProjectInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;

namespace project_navigation_test {

class TFakeObject : public TInterfacedObject<IDMObjectStub> {
public:
    explicit TFakeObject(const QString& AName)
        : Name(AName) {}
    QString DM_ObjectKindString() override { return QStringLiteral("Part"); }
    QString DM_ShortDescriptorString() override { return Name; }
    QString DM_OwnerDocumentFullPath() override { return QStringLiteral("/sheets/") + Name; }
    QString Name;
};

// Holds the modifier keys while it lives.
class THeldKeys {
public:
    THeldKeys() {
        FPrevious = SetModifierKeysHook([this] { return Keys; });
    }
    ~THeldKeys() { SetModifierKeysHook(FPrevious); }
    TSet<TAltCtrlShift> Keys;

private:
    TModifierKeysHook FPrevious;
};

class ProjectNavigation : public project_testing::ProjectTest {
protected:
    ProjectNavigation() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        Editor =
            InterfacePtr<fake_editors::TFakeHighlightedDocument>(new fake_editors::TFakeHighlightedDocument(
                Folder + QStringLiteral("/design/Top.SchDoc"), QStringLiteral("SCH")));
        Env.Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(Editor.Get()));
        Workspace.FocusedDocument = Editor->Path;
    }
    ~ProjectNavigation() override {
        Env.Client->Documents.clear();
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    // The design (its sheets given, else that of testing/ProjectCompileDesign.h), compiled
    // and open in the workspace.
    TProject& Design(int32_t Mode = 0, const std::vector<std::pair<QString, QString>>& Sheets = {}) {
        QString path = compile_design::WriteDesign(Folder + QStringLiteral("/design"), Mode);
        if (!Sheets.empty()) {
            QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\nHierarchyMode=%1\r\n").arg(Mode);
            int n = 0;
            for (const auto& [name, json] : Sheets) {
                File(QStringLiteral("design/") + name, json.toUtf8());
                text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(name);
            }
            path = File(QStringLiteral("design/Design.PrjPcb"), text.toUtf8());
        }
        Workspace.Focused = nullptr;
        Workspace.Opened.clear();
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Env.Sch->Sheets.clear();
        Project = Load(path);
        Workspace.Opened = {Project.get()};
        EXPECT_TRUE(Project->CompileAndReport());
        return *Project;
    }
    static InterfacePtr<IDMObject> Object(const QString& Name) {
        return InterfacePtr<IDMObject>(new TFakeObject(Name));
    }
    int Compiles() const { return int(Env.Client->Broadcasts.filter(QStringLiteral("request")).size()); }
    // Each navigation notification as "<code> <flags> <object name> <address>".
    QStringList Notifications() const {
        QStringList texts;
        for (const InterfacePtr<INotification>& notification : Env.Client->Navigations) {
            InterfacePtr<INavigationNotification> navigation;
            Supports(notification.Get(), navigation);
            const InterfacePtr<IDMObject> object =
                QueryInterfacePtr<IDMObject>(navigation->GetObject().Get());
            texts << QStringLiteral("%1 %2 %3 %4")
                         .arg(navigation->GetCode())
                         .arg(navigation->GetFlags())
                         .arg(object ? object->DM_ShortDescriptorString() : QStringLiteral("nil"),
                              navigation->GetDescription().section(u'/', -1));
        }
        return texts;
    }

    testing_support::TFakeProjectWorkspace Workspace;
    InterfacePtr<fake_editors::TFakeHighlightedDocument> Editor;
    std::unique_ptr<TProject> Project;
};

TEST_F(ProjectNavigation, EachPickNavigatesToItsLinkedObjectWithTheKeysHeld) {
    TProject& design = Design();
    const InterfacePtr<IDMObject> r1 = Object("R1"), r2 = Object("R2"), net = Object("SIG");
    Editor->Picks = {{r1}, {nullptr}, {r2}, {r1, false}};
    Editor->Linked = {{r2, net}};
    THeldKeys keys;
    Editor->OnPick = [&](int32_t Pick) {
        keys.Keys = Pick == 0   ? TSet<TAltCtrlShift>{acsShift}
                    : Pick == 2 ? TSet<TAltCtrlShift>{acsAlt}
                                : TSet<TAltCtrlShift>{};
    };
    const int compiles = Compiles();
    TProjectNavigation(design).StartNavigation();
    EXPECT_EQ(Compiles(), compiles) << "nothing changed since the compile";
    EXPECT_EQ(Notifications(), (QStringList{"150 6 R1 R1", "150 14 SIG SIG", "180 0 SIG Top.SchDoc"}));
    EXPECT_EQ(Env.Client->Shown, QStringList{Editor->Path}) << "shown again after the cross-probe";
    EXPECT_EQ(Editor->Asked.size(), 4);
}

TEST_F(ProjectNavigation, AChangedDocumentOrProjectIsCompiledFirst) {
    TProject& design = Design();
    const auto navigateCompiles = [&] {
        const int before = Compiles();
        TProjectNavigation(design).StartNavigation();
        return Compiles() - before;
    };
    EXPECT_FALSE(TProjectNavigation(design).NeedsRecompile());
    design.LogicalDocuments().front()->ValidForNavigation = false;
    EXPECT_TRUE(TProjectNavigation(design).NeedsRecompile());
    EXPECT_EQ(navigateCompiles(), 1);
    design.LogicalDocuments().front()->ValidForNavigation = true;
    EXPECT_EQ(navigateCompiles(), 0);
    design.LogicalDocuments().back()->DateModified = design.LastCompileTime + 1;
    EXPECT_EQ(navigateCompiles(), 1);
    design.SetModified();
    design.ModifiedTime = design.LastCompileTime + 1;
    EXPECT_TRUE(TProjectNavigation(design).NeedsRecompile());
    // A project outside the workspace does nothing.
    Workspace.Opened.clear();
    EXPECT_EQ(navigateCompiles(), 0);
    EXPECT_TRUE(Editor->Asked.size() == 3);
}

TEST_F(ProjectNavigation, CrossProbingEndsAfterOneProbeWhenCtrlMatchesJumpUnlessCtrl) {
    TProject& design = Design();
    const struct {
        bool JumpUnlessCtrl, Ctrl;
        int Probes;
    } cases[] = {{true, true, 1}, {false, false, 1}, {true, false, 3}, {false, true, 3}};
    for (const auto& c : cases) {
        Env.Client->Navigations.clear();
        Env.Client->Shown.clear();
        Editor->Script({{Object("R1")}, {Object("R2")}, {Object("R3")}});
        THeldKeys keys;
        if (c.Ctrl) keys.Keys = {acsCtrl};
        TProjectNavigation(design).StartCrossProbing(c.JumpUnlessCtrl);
        EXPECT_EQ(Notifications().size(), c.Probes) << c.JumpUnlessCtrl << c.Ctrl;
        EXPECT_EQ(Notifications().front(), "180 0 R1 Top.SchDoc");
        EXPECT_EQ(Env.Client->Shown.size(), c.Probes == 1 ? 0 : 3) << c.JumpUnlessCtrl << c.Ctrl;
    }
}

// A flat design: a top sheet placing sheets A, B, ... each holding a port P.
std::vector<std::pair<QString, QString>> PortSheets(int Count) {
    QStringList symbols;
    std::vector<std::pair<QString, QString>> sheets;
    for (int i = 0; i < Count; ++i) {
        const QString name = QString(QChar(u'A' + i));
        symbols << QStringLiteral(
                       R"j({"kind": "sheetsymbol", "text": "S%1", "file": "%1.SchDoc", "uniqueId": "S%1",
            "at": [%2, 100], "bounds": [%2, 0, %3, 200]})j")
                       .arg(name)
                       .arg(300 * i)
                       .arg(300 * i + 100);
        sheets.push_back(
            {name + QStringLiteral(".SchDoc"),
             compile_design::Sheet(
                 {R"j({"kind": "port", "text": "P", "at": [0, 0], "width": 30, "style": 2})j"})});
    }
    sheets.insert(sheets.begin(), {QStringLiteral("Top.SchDoc"), compile_design::Sheet(symbols)});
    return sheets;
}

TEST_F(ProjectNavigation, InAFlatDesignAPortLeadsToTheOtherPortsOfItsName) {
    const struct {
        int Sheets;
        const char* Offered;
        int32_t Choice;
        const char* Notified;
    } cases[] = {
        {2, "", 0, "150 14 P B.SchDoc"},
        {3, "Port P on B.SchDoc / Port P on C.SchDoc", 1, "150 14 P C.SchDoc"},
        {3, "Port P on B.SchDoc / Port P on C.SchDoc", -1, "150 14 P A.SchDoc"},
    };
    for (const auto& c : cases) {
        TProject& design = Design(eFlatten_Flat, PortSheets(c.Sheets));
        TConnective* picked = nullptr;
        for (TSourceDocument* document : design.PhysicalDocuments)
            if (document->FileName() == QLatin1String("A.SchDoc") && document->Ports.GetCount() > 0)
                picked = static_cast<TConnective*>(document->Ports.GetItem(0));
        ASSERT_NE(picked, nullptr);
        Env.Client->Navigations.clear();
        Editor->Script({{ModelObjectInterface<IDMObject>(picked)}});
        QStringList offered;
        const TPopupMenuHook previous = SetPopupMenuHook([&](const QStringList& Items, const QPoint&) {
            offered = Items;
            return c.Choice;
        });
        TProjectNavigation(design).StartNavigation();
        SetPopupMenuHook(previous);
        EXPECT_EQ(offered.join(" / "), QLatin1String(c.Offered)) << c.Sheets;
        // Without a choice the picked port's own linked object is the target.
        EXPECT_EQ(Notifications(), QStringList{QLatin1String(c.Notified)}) << c.Sheets << " " << c.Choice;
    }
}

// ---- cross-selection

// A hierarchical design: a top sheet placing Chan.SchDoc in two channels; Chan.SchDoc holds Count resistors,
// each selected as given, and the top sheet one more, R99, selected.
std::vector<std::pair<QString, QString>> ChannelDesign(int Count, bool Selected) {
    QStringList resistors;
    for (int i = 1; i <= Count; ++i) {
        QString r = compile_design::Resistor(qPrintable(QStringLiteral("R%1").arg(i)), 100 * i, 0);
        if (Selected)
            r.replace(QStringLiteral(R"("kind": "component",)"),
                      QStringLiteral(R"("kind": "component", "selected": true,)"));
        resistors << r;
    }
    QString r99 = compile_design::Resistor("R99", 0, 500);
    r99.replace(QStringLiteral(R"("kind": "component",)"),
                QStringLiteral(R"("kind": "component", "selected": true,)"));
    return {
        {QStringLiteral("Top.SchDoc"),
         compile_design::Sheet({R"j({"kind": "sheetsymbol", "text": "Repeat(CH, 1, 2)", "file": "Chan.SchDoc",
                 "uniqueId": "CHAN", "at": [400, 100], "bounds": [300, 0, 400, 200]})j",
                                r99})},
        {QStringLiteral("Chan.SchDoc"), compile_design::Sheet(resistors)}};
}

TEST_F(ProjectNavigation, PartsSelectedInSeveralChannelsAskForTheScopeListingTwentyFiveAtMost) {
    TProject& design = Design(2, ChannelDesign(30, true));
    const struct { int32_t Answer, Scope; } answers[] = {{mrYes, 2}, {mrNo, 1}, {mrCancel, 0}};
    for (const auto& a : answers) {
        testing_support::DialogAnswers dialog(a.Answer);
        EXPECT_EQ(TProjectNavigation(design).ChooseCrossSelectionScope(design.FlattenedDocument()), a.Scope);
        ASSERT_EQ(dialog.Asked.size(), 1u);
        EXPECT_EQ(dialog.Asked[0].Caption, "Choose Cross selection scope");
        const QStringList lines = dialog.Asked[0].Msg.split(u'\r');
        ASSERT_EQ(lines.size(), 28) << dialog.Asked[0].Msg.toStdString();
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^R\\d+ is instantiated 2 times on Chan.SchDoc$"))
                            .match(lines[i])
                            .hasMatch())
                << lines[i].toStdString();
        EXPECT_EQ(lines.mid(25), (QStringList{"...", "", "Select only parts on the active channels?"}));
    }
}

TEST_F(ProjectNavigation, PartsOfOneChannelOnlyNeedNoQuestion) {
    TProject& design = Design(2, ChannelDesign(3, false));
    EXPECT_EQ(TProjectNavigation(design).ChooseCrossSelectionScope(design.FlattenedDocument()), 1);
    EXPECT_EQ(Answers.Asked.size(), 0u);
}

class TFakeCrossProber : public TNonRefCountedObject<IProjectCrossProberStub> {
public:
    TFakeCrossProber() { FPrevious = SetProjectCrossProber(this); }
    ~TFakeCrossProber() override { SetProjectCrossProber(FPrevious); }
    bool HasTargetDocument(TProject&, const QString&) override { return HasTarget; }
    QString ShownChannelInstance(const QString&) override { return QString(); }
    void CrossSelect(TProject&, std::vector<InterfacePtr<IComponent>> Components,
                     const QString& Path) override {
        for (const InterfacePtr<IComponent>& component : Components)
            Selected << component->DM_PhysicalDesignator();
        SelectedFrom = Path.section(u'/', -1);
    }
    bool HasTarget = true;
    QStringList Selected;
    QString SelectedFrom;

private:
    IProjectCrossProber* FPrevious;
};

TEST_F(ProjectNavigation, CrossSelectionHandsTheSelectedComponentsToTheCrossProber) {
    TProject& design = Design(2, ChannelDesign(2, false));
    TFakeCrossProber prober;
    prober.HasTarget = false;
    TProjectNavigation(design).DoCrossSelection();
    EXPECT_EQ(Boxes(),
              QStringList{"Information:Open the PCB documents to cross select to before proceeding"});
    EXPECT_EQ(prober.Selected, QStringList());
    prober.HasTarget = true;
    TProjectNavigation(design).DoCrossSelection();
    EXPECT_EQ(prober.Selected, QStringList{"R99"});
    EXPECT_EQ(prober.SelectedFrom, "Top.SchDoc");
}

} // namespace project_navigation_test

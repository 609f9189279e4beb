// The cross-prober's targets, calls and focus on a built project of a schematic, a PCB, a
// harness and an annotation document: only open editors of another kind than the probe's
// source take part (never "Annotation"), each is entered once and always closed, a target
// that recognises nothing stays behind, the focus rules, and the cross-selection the
// project's navigation reaches through IProjectCrossProber.
#include <gtest/gtest.h>

#include "atlasdesk/navigation/NavigationCrossProber.h"
#include "atlasdesk/navigation/tests/NavigationTestSupport.h"
#include "testing/DesignBuilder.h"

using namespace atlasdesk;

namespace navigation_cross_prober_test {

// Each test opens the editors it needs on the same four documents; what the prober did is then
// read from the log that Take() returns and empties.
class NavigationCrossProber : public navigation_test_support::NavigationTest {
protected:
    // The pin R1-1 and the label N1 share one net, so a test can probe a pin and an item that is
    // no pin on the same net. The room name CH1 comes back in the log as the physical view a
    // target is asked to select. The other three documents get no objects of their own.
    NavigationCrossProber() {
        TSourceDocument& sheet = Built.Sheet("A.SchDoc");
        Built.PlacedPin(sheet, "R1-1", eElectricPassive);
        Built.Item(sheet, eIdNetLabel, "N1");
        Built.Wire(sheet, "R1-1 N1");
        sheet.PhysicalRoomName = QStringLiteral("CH1");
        for (const char* other : {"Board.PcbDoc", "Notes.Harness", "X.Annotation"})
            Built.Sheet(other);
    }
    static QString PathOf(const QString& FileName) { return QStringLiteral("/design/") + FileName; }
    // Editors open hidden unless asked otherwise, because a hidden target that gets a hit must be
    // brought up and a shown one need not be.
    navigation_testing::TNavigationEditor& Open(const QString& FileName, bool Shown = false) {
        navigation_testing::TNavigationEditor& editor = Client->Open(PathOf(FileName));
        editor.Shown = Shown;
        return editor;
    }
    TNavigationCrossProber& Prober() { return Built.Project().NavigationCrossProber(); }
    InterfacePtr<IDMObject> R1() { return Part(&Built.Sheet("A.SchDoc"), "R1"); }

    testing_support::TDesignBuilder Built;
};

TEST_F(NavigationCrossProber, OnlyOpenEditorsOfAnotherKindTakePartNeverAnAnnotationAndAllAreClosedAgain) {
    Open("A.SchDoc", true);
    // Drops what opening the editor may have logged, so that the next Take() holds the probe's
    // calls alone.
    Take();
    Prober().CrossProbeObject(R1(), uint8_t(1u << eHighlight_Zoom), PathOf("A.SchDoc"));
    EXPECT_EQ(Take(), QStringList{}) << "the PCB document is closed: nothing opens";
    Open("Board.PcbDoc");
    Open("Notes.Harness", true);
    Open("X.Annotation", true);
    Take();
    Prober().CrossProbeObject(R1(), uint8_t(1u << eHighlight_Zoom | 1u << eHighlight_Select),
                              PathOf("A.SchDoc"));
    // The schematic is the source and the annotation is excluded, so neither has a line. Only the
    // PCB is shown, as the harness was visible already. The show comes before the first HL_End:
    // the focus is settled while both editors are still open for highlighting.
    EXPECT_EQ(Take(),
              (QStringList{"Board.PcbDoc HL_Begin", "Board.PcbDoc HL_HighlightMethod_Add Zoom",
                           "Board.PcbDoc HL_HighlightMethod_Add Select", "Board.PcbDoc HL_Register_Part R1",
                           "Notes.Harness HL_Begin", "Notes.Harness HL_HighlightMethod_Add Zoom",
                           "Notes.Harness HL_HighlightMethod_Add Select", "Notes.Harness HL_Register_Part R1",
                           "show Board.PcbDoc", "Board.PcbDoc HL_End", "Notes.Harness HL_End"}));
    EXPECT_TRUE(Prober().HasCrossProbeTargets(PathOf("A.SchDoc")));
}

// Each row sets which hits are hidden and which editor is current, and expects the exact sequence
// of shows. In the fourth row the hidden PCB comes up first and the user's harness editor is shown
// after it, so the user ends where they were. In the fifth the current editor is the source, not a
// hit, so no further show follows the two hidden ones.
TEST_F(NavigationCrossProber, TheUserEditorKeepsTheFocusElseTheOtherSideGetsIt) {
    struct TCase {
        const char* Name;
        const char* Source;
        const char* Hidden;  // hits not shown before
        const char* Current; // the user's editor
        const char* Shows;
    } const cases[] = {
        {"from a schematic: the PCB, whatever the order", "A.SchDoc", "", "A.SchDoc", "show Board.PcbDoc"},
        {"from a PCB: the schematic", "Board.PcbDoc", "", "Board.PcbDoc", "show A.SchDoc"},
        {"from a third kind: the first hit", "Notes.Harness", "", "", "show A.SchDoc"},
        {"hidden hits come up, the user's one last", "A.SchDoc", "Board.PcbDoc", "Notes.Harness",
         "show Board.PcbDoc|show Notes.Harness"},
        {"hidden hits come up, none chosen", "A.SchDoc", "Board.PcbDoc Notes.Harness", "A.SchDoc",
         "show Board.PcbDoc|show Notes.Harness"},
        {"the user's editor among shown hits", "A.SchDoc", "", "Notes.Harness", "show Notes.Harness"},
    };
    for (const TCase& c : cases) {
        // The editors are made anew for every row; otherwise the shown state left by one row would
        // decide the next.
        Client->Documents.clear();
        for (const char* name : {"A.SchDoc", "Board.PcbDoc", "Notes.Harness"})
            Open(name, !QString(c.Hidden).contains(name));
        // Must follow the opening loop, since the current editor is looked up among the open ones.
        // An empty name means no current editor.
        Client->SetCurrent(*c.Current ? Client->Editor(PathOf(c.Current)) : nullptr);
        Take();
        Prober().CrossProbeObject(R1(), 0, PathOf(c.Source));
        // Only the show entries start with that word; editor calls start with the file name and
        // fall away, so a row checks focus and nothing else.
        EXPECT_EQ(Take().filter(QRegularExpression("^show")).join(u'|').toStdString(), c.Shows) << c.Name;
    }
}

// Both editors are entered before either is handed the object, unlike the single-object probe,
// which finishes one editor before it begins the next. The nil in the group leaves no call.
// Recognition can only be known after registering, so the PCB editor still gets R1 and its HL_End,
// but neither a physical view nor a show.
TEST_F(NavigationCrossProber, ATargetThatRecognisesNothingIsEnteredAndClosedButStaysBehind) {
    Open("A.SchDoc", true);
    Open("Board.PcbDoc").RecognisesNothing = true;
    Open("Notes.Harness");
    Take();
    Prober().CrossProbeObjects({R1(), nullptr}, 0, PathOf("A.SchDoc"));
    EXPECT_EQ(Take(), (QStringList{"Board.PcbDoc HL_Begin", "Notes.Harness HL_Begin",
                                   "Board.PcbDoc HL_Register_Part R1", "Notes.Harness HL_Register_Part R1",
                                   "Notes.Harness SelectPhysicalView CH1", "show Notes.Harness",
                                   "Board.PcbDoc HL_End", "Notes.Harness HL_End"}));
}

TEST_F(NavigationCrossProber, APinIsMarkedAsItselfAnyOtherItemAsItsNet) {
    TSourceDocument& sheet = Built.Sheet("A.SchDoc");
    navigation_testing::TNavigationEditor& board = Open("Board.PcbDoc", true);
    const InterfacePtr<IPart> r1 = Part(&sheet, "R1");
    const InterfacePtr<INetItem> pin = r1->DM_Pins(0);
    const InterfacePtr<INet> net = pin->DM_OwnerNetLogical();
    InterfacePtr<INetItem> label;
    // Finds the net's item that is not a pin, here the label, by its kind and not by its position
    // in the net.
    for (int32_t i = 0; i < net->DM_AllNetItemCount(); ++i)
        if (net->DM_AllNetItems(i)->DM_ObjectKindString() != "Pin") label = net->DM_AllNetItems(i);
    ASSERT_TRUE(label);
    Take();
    // Registers directly, without a probe around it, so the log has no HL_Begin or HL_End. The
    // label and the whole sheet both lead to the same net, hence the two equal lines; the sheet
    // then also removes the graph method.
    for (const InterfacePtr<IDMObject>& object : TNavigationObjects{pin, label, Face(&sheet)})
        TNavigationCrossProber::RegisterCrossProbeObject(object, InterfacePtr<IHighlightedDocument>(&board));
    EXPECT_EQ(Take(), (QStringList{"Board.PcbDoc HL_Register_DMObject " + navigation_testing::LogName(pin),
                                   "Board.PcbDoc HL_Register_Net " + navigation_testing::LogName(net),
                                   "Board.PcbDoc HL_Register_Net " + navigation_testing::LogName(net),
                                   "Board.PcbDoc HL_HighlightMethod_Remove Graph"}));
}

// No methods are passed in: the selection itself brings Select and Zoom, in that order.
TEST_F(NavigationCrossProber, CrossSelectionThroughTheProjectSelectsTheComponentsInTheTargets) {
    TSourceDocument& sheet = Built.Sheet("A.SchDoc");
    // Groups the placed part R1 under a component, as CrossSelect is handed components and the
    // fixture builds only the part.
    TFullComponent& component = Built.Component(sheet, {&Built.Part(sheet, "R1")});
    Open("A.SchDoc", true);
    Open("Board.PcbDoc");
    IProjectCrossProber& projects = ProjectsCrossProber();
    EXPECT_TRUE(projects.HasTargetDocument(Built.Project(), PathOf("A.SchDoc")));
    Take();
    projects.CrossSelect(Built.Project(), {ModelObjectInterface<IComponent>(&component)}, PathOf("A.SchDoc"));
    EXPECT_EQ(Take(), (QStringList{"Board.PcbDoc HL_Begin", "Board.PcbDoc HL_HighlightMethod_Add Select",
                                   "Board.PcbDoc HL_HighlightMethod_Add Zoom",
                                   "Board.PcbDoc HL_Register_Component R1", "show Board.PcbDoc",
                                   "Board.PcbDoc HL_End"}));
    // The project still has its PCB document; with no editor open on it there is no target.
    Client->Documents.clear();
    EXPECT_FALSE(projects.HasTargetDocument(Built.Project(), PathOf("A.SchDoc")));
}

} // namespace navigation_cross_prober_test

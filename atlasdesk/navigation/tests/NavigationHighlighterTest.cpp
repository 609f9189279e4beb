// The highlighter's calls into the open editors, as the editors log them: one bracket per
// editor with the methods in member order, what each kind of object hands over, closed
// sheets never opened, the connected parts of the graph method and the power-net rule, a
// whole document without connections, a group in one bracket, and the net of a net item,
// logical without a flattened design and physical with one.
#include <gtest/gtest.h>

#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/navigation/tests/NavigationTestSupport.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "testing/DesignBuilder.h"

using namespace atlasdesk;

namespace navigation_highlighter_test {

// The highlight settings belong to the workspace and not to a highlighter, so the fixture copies
// the preferences before each test and puts them back afterwards. Without that, the methods or the
// power setting of one test would change the results of the next.
class NavigationHighlighter : public navigation_test_support::NavigationTest {
protected:
    NavigationHighlighter()
        : FSaved(WorkspacePreferences()) {}
    ~NavigationHighlighter() override { WorkspacePreferences() = FSaved; }
    // Sets one bit per member, so the order of the list is lost: Dim, Zoom, Select gives the same
    // value as Zoom, Select, Dim. An empty list gives 0.
    static uint8_t Methods(std::initializer_list<THighlightMethod> Members) {
        uint8_t methods = 0;
        for (THighlightMethod member : Members)
            methods |= uint8_t(1u << member);
        return methods;
    }
    TNavigationHighlighter& Highlighter() { return Project->NavigationHighlighter(); }
    // Finds a signal by its descriptor. Returns nil when the document has no signal manager or no
    // signal of that name.
    static InterfacePtr<IDMObject> Signal(TSourceDocument* Document, const QString& Name) {
        const InterfacePtr<ISignalManager> manager = Face(Document)->DM_SignalManager();
        for (int32_t i = 0; manager && i < manager->DM_SignalCount(); ++i)
            if (manager->DM_Signals(i)->DM_ShortDescriptorString() == Name) return manager->DM_Signals(i);
        return nullptr;
    }

private:
    TWorkspacePreferences FSaved;
};

// Two orders are mixed on purpose. The methods are listed with Dim first but logged as Zoom,
// Select, Dim, and Top is opened first but Chan is entered first, by file name. In each editor the
// highlighted net is set before the net is registered.
TEST_F(NavigationHighlighter, ANetIsHandedToEachOpenEditorOfItsSheetsInOneBracketAndClosedSheetsStayClosed) {
    Design();
    Client->Open(SheetPath("Top.SchDoc"));
    Client->Open(SheetPath("Chan.SchDoc"));
    TNavigationHighlighter::SetHighlightMethods(
        Methods({eHighlight_Dim, eHighlight_Zoom, eHighlight_Select}));
    Take();
    Highlighter().HighlightObject(Net(Project->FlattenedDocument(), "SIG"));
    EXPECT_EQ(
        Take(),
        (QStringList{"Chan.SchDoc HL_Begin", "Chan.SchDoc HL_HighlightMethod_Add Zoom",
                     "Chan.SchDoc HL_HighlightMethod_Add Select", "Chan.SchDoc HL_HighlightMethod_Add Dim",
                     "Chan.SchDoc HL_SetHighlightedNet SIG", "Chan.SchDoc HL_Register_Net SIG",
                     "Chan.SchDoc HL_End", "Top.SchDoc HL_Begin", "Top.SchDoc HL_HighlightMethod_Add Zoom",
                     "Top.SchDoc HL_HighlightMethod_Add Select", "Top.SchDoc HL_HighlightMethod_Add Dim",
                     "Top.SchDoc HL_SetHighlightedNet SIG", "Top.SchDoc HL_Register_Net SIG",
                     "Top.SchDoc HL_End"}));
    // With the editors gone the same net must leave an empty log, which shows that no sheet is
    // opened to display it.
    Client->Documents.clear();
    Highlighter().HighlightObject(Net(Project->FlattenedDocument(), "SIG"));
    EXPECT_EQ(Take(), QStringList{}) << "nothing open: nothing opened";
}

// Graph is the only method set, so each log starts with HL_Begin and one method call; the table
// lists just what lies between these and HL_End. The signal is handed over as its net items, R2-1
// and GND, each preceded by its own net call.
TEST_F(NavigationHighlighter, EachKindOfObjectIsHandedAsItsOwnAndAWholeDocumentDrawsNoConnections) {
    Design();
    Client->Open(SheetPath("Sub.SchDoc"));
    TNavigationHighlighter::SetHighlightMethods(Methods({eHighlight_Graph}));
    TSourceDocument* sub = Logical("Sub.SchDoc");
    struct TCase {
        InterfacePtr<IDMObject> Object;
        const char* Log; // the calls between the methods and HL_End
    } const cases[] = {
        {Net(sub, "SIG"), "HL_SetHighlightedNet SIG|HL_Register_Net SIG"},
        {Part(sub, "R2"), "HL_Register_Part R2"},
        {Face(sub),
         "HL_Register_Component R2|HL_Register_Net GND|HL_Register_Net SIG|HL_HighlightMethod_Remove Graph"},
        {Signal(sub, "PowerSignal_GND"), "HL_SetHighlightedNet nil|HL_Register_NetItem "
                                         "R2-1|HL_SetHighlightedNet nil|HL_Register_NetItem GND"},
        // A logical pin of a flattened design has no physical net: the editor is told so.
        {Part(sub, "R2")->DM_Pins(1), "HL_SetHighlightedNet nil|HL_Register_NetItem R2-2"},
    };
    for (const TCase& c : cases) {
        Take();
        // Built from the project's interface, unlike the other tests, which use the project's own
        // highlighter or one made from the project object.
        TNavigationHighlighter(ProjectInterface()).HighlightObject(c.Object);
        QStringList calls = Take();
        // Three calls are the least a bracket with one method can have. The check must stop the
        // test here, because taking entries from a shorter list is not allowed.
        ASSERT_GE(calls.size(), 3);
        EXPECT_EQ(calls.takeFirst(), "Sub.SchDoc HL_Begin");
        EXPECT_EQ(calls.takeFirst(), "Sub.SchDoc HL_HighlightMethod_Add Graph");
        EXPECT_EQ(calls.takeLast(), "Sub.SchDoc HL_End");
        // The file name is cut from every call, so that the table can name the calls alone.
        EXPECT_EQ(calls.join(u'|').remove("Sub.SchDoc ").toStdString(), c.Log)
            << navigation_testing::LogName(c.Object).toStdString();
    }
}

// A sheet of R1, R2 and R3: R1-1 and R2-1 on N1, R1-2 and R3-2 on GND with its power object.
struct TGraphSheet {
    // R1 reaches R2 through an ordinary net and R3 only through the power net, so the parts
    // registered for R1 tell which nets were followed.
    TGraphSheet() {
        TSourceDocument& sheet = Design.Sheet("Graph.SchDoc");
        for (const char* pin : {"R1-1", "R1-2", "R2-1", "R3-2"})
            Design.PlacedPin(sheet, pin, eElectricPassive).PartID = 1;
        Design.Item(sheet, eIdPowerObject, "GND");
        Design.Wire(sheet, "R1-1 R2-1");
        Design.Wire(sheet, "R1-2 R3-2 GND");
    }
    testing_support::TDesignBuilder Design;
};

// R1 is registered first and only once, though it lies on both of its nets itself. Zoom alone adds
// nothing even with power included; Graph follows the net to R2, and the power setting then adds
// R3 through GND.
TEST_F(NavigationHighlighter, TheGraphMethodAddsThePartsOnThePartsNetsAndPowerNetsOnlyWithIncludePower) {
    TGraphSheet graph;
    TSourceDocument& sheet = graph.Design.Sheet("Graph.SchDoc");
    navigation_testing::TNavigationEditor& editor = Client->Open(sheet.FullPath());
    // Bound to the project of the graph sheet, not to the fixture's.
    TNavigationHighlighter highlighter(graph.Design.Project());
    const InterfacePtr<IPart> r1 = Part(&sheet, "R1");
    // Sets both settings, empties the log and registers R1 directly, without a bracket. Only the
    // part registrations are kept, so the result reads as the part names in the order handed over.
    const auto parts = [&](uint8_t Methods, bool IncludePower) {
        TNavigationHighlighter::SetHighlightMethods(Methods);
        WorkspacePreferences().FIncludePower = IncludePower;
        Take();
        highlighter.RegisterObject(r1, InterfacePtr<IHighlightedDocument>(&editor));
        return Take()
            .filter("HL_Register_Part")
            .join(u'|')
            .remove("Graph.SchDoc HL_Register_Part ")
            .toStdString();
    };
    EXPECT_EQ(parts(Methods({eHighlight_Zoom}), true), "R1");
    EXPECT_EQ(parts(Methods({eHighlight_Graph}), false), "R1|R2");
    EXPECT_EQ(parts(Methods({eHighlight_Graph}), true), "R1|R2|R3");
}

// Top is open as well, but none of the objects is handed to it, so it is not even entered. In the
// Sub editor the methods are added once, the objects keep the order of the list, and the nil
// between them is passed over.
TEST_F(NavigationHighlighter, AGroupOnOneEditorIsHandedInOneBracketEachObjectInTurn) {
    Design();
    Client->Open(SheetPath("Sub.SchDoc"));
    Client->Open(SheetPath("Top.SchDoc"));
    TNavigationHighlighter::SetHighlightMethods(Methods({eHighlight_Zoom}));
    TSourceDocument* sub = Logical("Sub.SchDoc");
    Take();
    Highlighter().HighlightObjects({Net(sub, "SIG"), Part(sub, "R2"), nullptr, Net(sub, "GND")});
    EXPECT_EQ(Take(), (QStringList{"Sub.SchDoc HL_Begin", "Sub.SchDoc HL_HighlightMethod_Add Zoom",
                                   "Sub.SchDoc HL_SetHighlightedNet SIG", "Sub.SchDoc HL_Register_Net SIG",
                                   "Sub.SchDoc HL_Register_Part R2", "Sub.SchDoc HL_SetHighlightedNet GND",
                                   "Sub.SchDoc HL_Register_Net GND", "Sub.SchDoc HL_End"}));
    // Clearing needs no bracket. Top comes before Sub, which is neither the order of opening nor
    // that of the file names.
    Highlighter().ClearHighlightedNets();
    EXPECT_EQ(Take(),
              (QStringList{"Top.SchDoc HL_SetHighlightedNet nil", "Sub.SchDoc HL_SetHighlightedNet nil"}));
}

// A net item marks its logical net while the project has no flattened design, its physical
// net once it has one.
TEST_F(NavigationHighlighter, ANetItemMarksItsLogicalNetBeforeAndItsPhysicalNetAfterAFlattenedCompile) {
    // This design has no flattened form, which makes it the logical half of the test; the
    // fixture's Design() below supplies the physical half.
    TGraphSheet graph;
    TSourceDocument& sheet = graph.Design.Sheet("Graph.SchDoc");
    navigation_testing::TNavigationEditor& built = Client->Open(sheet.FullPath());
    const InterfacePtr<INetItem> logicalPin = Part(&sheet, "R2")->DM_Pins(0);
    TNavigationHighlighter(graph.Design.Project()).HighlightObject(logicalPin);
    ASSERT_TRUE(built.HighlightedNet);
    // Compares the objects and not their names, as a logical net and its physical net can share a
    // name.
    EXPECT_EQ(built.HighlightedNet.Get(), logicalPin->DM_OwnerNetLogical().Get());

    Design();
    navigation_testing::TNavigationEditor& chan = Client->Open(SheetPath("Chan.SchDoc"));
    // The pin is taken from the CH2 instance of the sheet, while the editor is open on the source
    // sheet that the instance comes from.
    const InterfacePtr<INetItem> physicalPin = Part(Physical("Chan.SchDoc", "CH2"), "R3")->DM_Pins(1);
    // Both conditions must hold before the highlight: if the physical net were missing or the same
    // object as the logical one, the last check could not tell which of them was marked.
    ASSERT_TRUE(physicalPin->DM_OwnerNetPhysical());
    ASSERT_NE(physicalPin->DM_OwnerNetPhysical().Get(), physicalPin->DM_OwnerNetLogical().Get());
    Highlighter().HighlightObject(physicalPin);
    EXPECT_EQ(chan.HighlightedNet.Get(), physicalPin->DM_OwnerNetPhysical().Get());
}

} // namespace navigation_highlighter_test

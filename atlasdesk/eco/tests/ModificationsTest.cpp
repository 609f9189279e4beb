// The five shapes of modification: what each shows in the ECO dialog, what a user can
// cross-probe from it, and what it asks of the target document's editor in each mode.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QFile>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/Modifications.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Modules.h"
#include "testing/EcoEditors.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

namespace eco_modifications_test {

using namespace atlasdesk;

// A sheet with a component R1 (pins 1 and 2), nets A and B, a net class and a rule, all
// owned here; the sheet's editor records change orders.
class Modifications : public ::testing::Test {
public:
    // The declaration order is a dependency order. Sheet takes the address of Project, and the
    // nets, part, pins, class and rule take the address of Sheet, so the owners must be built
    // first. Destruction runs in reverse, which lets Sheet and Env outlive the objects that refer
    // to them.
    testing_support::TModelTestEnvironment Env;
    TProject Project{eIdProjectBoardLevel};
    TSourceDocument Sheet{&Project, QStringLiteral("/design/Main.SchDoc")};
    ecotest::TEcoEditor Sch{QStringLiteral("SCH")};
    TNet NetA{&Sheet}, NetB{&Sheet};
    TPart Part{&Sheet, QStringLiteral("R1")};
    TFullComponent Component{&Sheet};
    TNetItem Pin1{&Sheet, eIdPin}, Pin2{&Sheet, eIdPin};
    TNetClass Class{&Sheet};
    TLogicalRule Rule{&Sheet, 0};

    void SetUp() override {
        // Ties the extension of Main.SchDoc to the editor kind "SCH", the same kind under which
        // Open registers the recording editor.
        Env.Client->DocumentKinds[QStringLiteral("SCHDOC")] = QStringLiteral("SCH");
        NetA.CalculatedName = QStringLiteral("A");
        NetB.CalculatedName = QStringLiteral("B");
        Component.LogicalDesignator = QStringLiteral("R1");
        // The link between a pin and its part is made from both ends: the pin points at R1 for its
        // "R1-1" text, and R1 lists the pin so that a change given only the part can find it. Id
        // and PinNumber get the same string.
        for (auto [pin, id] : {std::pair{&Pin1, "1"}, std::pair{&Pin2, "2"}}) {
            pin->Id = pin->PinNumber = QString::fromLatin1(id);
            pin->Part = &Part;
            Part.Pins.Add(pin);
        }
        // Pin1 alone is put on a net. Pin2 stays without one, which the "[No Net]" rows of the
        // change test depend on.
        Pin1.OwnerNetLogical = &NetA;
        Class.Name = QStringLiteral("Power");
        // The rule has two texts: the description alone gives "Width to Main.SchDoc" in the
        // details, while the affected object adds the scope and reads "Width InNet('A')".
        Rule.Description = QStringLiteral("Width");
        Rule.Scope1Expression = QStringLiteral("InNet('A')");
    }
    // Tests call this themselves instead of SetUp doing it, because one test needs to start with
    // no editor document open.
    void Open() { ecotest::OpenEcoDocument(*Env.Client, Sch, Sheet.FullPath(), QStringLiteral("SCH")); }
};

// One modification with its expected texts. Make is a function and not a finished object because
// the rows are built when the tests are registered, before there is a fixture whose nets and pins
// they could point to. An empty caption means that the modification has nothing to cross-probe in
// that place.
struct TTexts {
    const char* Name;
    std::function<std::unique_ptr<TModification>(Modifications&)> Make;
    TModificationKind Kind;
    QString Details, Verb, Affected, Direction;
    QString Caption1, Caption2, Caption3;
};

// Modifications is already a ::testing::Test, so only the parameter interface is added. Inheriting
// from TestWithParam as well would bring in a second Test base.
class ModificationTexts : public Modifications, public ::testing::WithParamInterface<TTexts> {};

TEST_P(ModificationTexts, ShowTheirChangeAndWhatCanBeCrossProbed) {
    const TTexts& row = GetParam();
    std::unique_ptr<TModification> m = row.Make(*this);
    EXPECT_EQ(m->Kind(), row.Kind);
    EXPECT_EQ(m->Details(), row.Details);
    EXPECT_EQ(m->Verb(), row.Verb);
    EXPECT_EQ(m->AffectedObjectText(), row.Affected);
    EXPECT_EQ(m->Direction(), row.Direction);
    EXPECT_EQ(m->CrossProbeCaption1(), row.Caption1);
    EXPECT_EQ(m->CrossProbeCaption2(), row.Caption2);
    EXPECT_EQ(m->CrossProbeCaption3(), row.Caption3);
    // The line has eight fields joined by '|', with the document name both first and seventh. For
    // AddNet the last five are Add, A, To, Main.SchDoc and "A to Main.SchDoc".
    EXPECT_EQ(m->DescriptionLine(), QStringList({QStringLiteral("Main.SchDoc"), Sheet.GetDocumentKind(),
                                                 ModificationKindCaption(row.Kind), row.Verb, row.Affected,
                                                 row.Direction, QStringLiteral("Main.SchDoc"), row.Details})
                                        .join(u'|'));
}

// No kind is passed in. The AddNet and AddRule rows both go through here, so their different
// expected kinds show that TModification_AddObject works out its kind from the object it is given.
std::unique_ptr<TModification> Add(Modifications& F, TConnective* Object) {
    return std::make_unique<TModification_AddObject>(&F.Sheet, Object);
}

// The last argument names each test after its row, so a new row needs a Name that is unique and
// made of letters and digits, or GoogleTest rejects it. The lambdas capture nothing and reach the
// model objects through the fixture they are handed.
INSTANTIATE_TEST_SUITE_P(
    PerClass, ModificationTexts,
    ::testing::Values(
        TTexts{"AddNet", [](Modifications& F) { return Add(F, &F.NetA); }, eModification_AddNet,
               "A to Main.SchDoc", "Add", "A", "To", "Reference Net To Add", "", ""},
        TTexts{"AddRule", [](Modifications& F) { return Add(F, &F.Rule); }, eModification_AddRule,
               "Width to Main.SchDoc", "Add", "Width InNet('A')", "To", "Reference Rule To Add", "", ""},
        TTexts{"RemoveComponent",
               [](Modifications& F) {
                   // Takes the whole component, not its part, yet the text is still "R1", from the
                   // LogicalDesignator given in SetUp.
                   return std::make_unique<TModification_RemoveObject>(&F.Sheet, &F.Component);
               },
               eModification_RemoveComponent, "R1 from Main.SchDoc", "Remove", "R1", "From",
               "Component To Remove", "", ""},
        TTexts{"AddNode",
               [](Modifications& F) {
                   // The arguments after the sheet are the member, the parent it has in the
                   // reference, and the parent it is to join. The text names the last one: Pin2
                   // with NetA and NetB gives "R1-2 to B", while NetA appears only as the second
                   // cross-probe object.
                   return std::make_unique<TModification_AddMember>(&F.Sheet, &F.Pin2, &F.NetA, &F.NetB);
               },
               eModification_AddNode, "R1-2 to B in Main.SchDoc", "Add", "R1-2 to B", "In",
               "Reference Pin To Add", "Reference Parent Net", "Target Net"},
        TTexts{"AddNetClassMember",
               [](Modifications& F) {
                   // The member and its parents decide the kind: a pin with nets was AddNode, a
                   // net with net classes is AddNetClassMember. Source and target are the same
                   // class here, so this row cannot tell them apart; the AddNode row does.
                   return std::make_unique<TModification_AddMember>(&F.Sheet, &F.NetA, &F.Class, &F.Class);
               },
               eModification_AddNetClassMember, "A to Power in Main.SchDoc", "Add", "A to Power", "In",
               "Reference Net To Add", "Reference Parent Net Class", "Target Net Class"},
        TTexts{"RemoveNode",
               [](Modifications& F) {
                   // A removal needs only the member and the parent it leaves, so there is no
                   // third object and the third caption is empty.
                   return std::make_unique<TModification_RemoveMember>(&F.Sheet, &F.Pin1, &F.NetA);
               },
               eModification_RemoveNode, "R1-1 from A in Main.SchDoc", "Remove", "R1-1 from A", "In",
               "Pin To Remove", "Parent Net", ""},
        TTexts{"ChangeNetName",
               [](Modifications& F) {
                   // Unlike the other classes, a change is told its kind, because the same two
                   // objects can differ in several ways: a pair of parts serves for comment,
                   // designator, kind, library and description changes alike.
                   return std::make_unique<TModification_ChangeObject>(&F.Sheet, eModification_ChangeNetName,
                                                                       &F.NetA, &F.NetB);
               },
               eModification_ChangeNetName, "A -> B", "Modify", "A -> B", "In", "Net To Change",
               "Reference Net", ""}),
    [](const ::testing::TestParamInfo<TTexts>& Info) { return std::string(Info.param.Name); });

// What a change shows by its kind, O and R being the changed and the reference object.
TEST_F(Modifications, AChangeShowsTheStateBeforeAndAfterByItsKind) {
    // The second part differs from R1 in the properties the rows below compare, so an expected
    // text also proves which side each value was read from.
    TPart other(&Sheet, QStringLiteral("R7"));
    Part.Comment = QStringLiteral("10k");
    other.Comment = QStringLiteral("22k");
    // The kinds are stored as numbers and shown as words: 0 appears as "Standard" and 4 as "Net
    // Tie".
    Part.ComponentKind = 0;
    other.ComponentKind = 4;
    Part.SymbolReference = QStringLiteral("Res1");
    other.SymbolReference = QStringLiteral("Res2");
    Part.Description = QStringLiteral("Resistor");
    other.Description = QStringLiteral("Thin film");
    Part.SourceLibraryName = QStringLiteral("Misc.SchLib");
    other.SourceLibraryName = QStringLiteral("Passives.SchLib");
    // An annotation has no reference object. The state after it is kept on the part itself, so "R1
    // -> R3" is read from LogicalDesignator-style current data and this new designator.
    Part.NewDesignator = QStringLiteral("R3");
    TNetClass renamed(&Sheet);
    renamed.Name = QStringLiteral("Supply");
    TLogicalRule wider(&Sheet, 0);
    wider.Description = QStringLiteral("Width");
    wider.Scope1Expression = QStringLiteral("All");
    // A parameter carries its current and its new state together. Its rows pass R1 as the
    // reference to supply the owner's name, giving "R1:Tolerance [5% -> 1%]". The library
    // reference row mixes the two objects, taking Res1 from the part and 1% from the parameter.
    TParameter value(&Sheet);
    value.Name = QStringLiteral("Tolerance");
    value.Value = QStringLiteral("5%");
    value.NewValue = QStringLiteral("1%");
    value.NewName = QStringLiteral("Tol");
    // This pin points to R7, but R7's own pin list stays empty. That is why looking for the pin on
    // R7 finds nothing, while looking on R1 finds Pin1 by the same number.
    TNetItem reference(&Sheet, eIdPin);
    reference.Id = reference.PinNumber = QStringLiteral("1");
    reference.Part = &other;
    reference.Electrical = eElectricOutput;
    reference.PinSwapId = QStringLiteral("S2");
    Pin1.PinSwapId = QStringLiteral("S1");
    TRoom room(&Sheet), room2(&Sheet);
    room.RoomName = QStringLiteral("RoomA");
    room2.RoomName = QStringLiteral("RoomB");
    TComponentClass roomClass(&Sheet);
    roomClass.Name = QStringLiteral("Power");
    // Linking a component class to RoomA changes how the room is named: the row expects the class
    // name "Power" and not "RoomA". RoomB has no class and is shown by its own RoomName.
    roomClass.Room = &room;
    // The sheet's list now refers to a local object, so it has to be emptied before this test
    // returns.
    Sheet.ComponentClasses.Add(&roomClass);
    TNetItem port(&Sheet, eIdPort), port2(&Sheet, eIdPort);
    port.Id = QStringLiteral("CLK");
    port2.Id = QStringLiteral("CLK2");
    port2.Electrical = eElectricInput;

    // In the pin rows that pass a part as O, the designator comes from the reference pin and the
    // old value from the part's pin of the same number: R1 gives "R7-1  Passive -> Output". R7 has
    // no such pin, so only "R7-1" is left. For a swap, R may be a net, null, or another pin, which
    // then stands for its net: Pin1 gives A.
    const struct {
        TModificationKind Kind;
        TConnective *O, *R;
        const char* Text;
    } rows[] = {
        {eModification_ChangeComponentComment, &Part, &other, "10k -> 22k [R1]"},
        {eModification_ChangeComponentDesignator, &Part, &other, "R1 -> R7"},
        {eModification_ChangeComponentKind, &Part, &other, "Standard -> Net Tie"},
        {eModification_AnnotateComponent, &Part, nullptr, "R1 -> R3"},
        {eModification_ChangeNetClassName, &Class, &renamed, "Power -> Supply"},
        {eModification_ChangeParameterName, &value, &Part, "R1Name: [Tolerance -> Tol]"},
        {eModification_ChangeParameterValue, &value, &Part, "R1:Tolerance [5% -> 1%]"},
        {eModification_ChangeRule, &Rule, &wider, "Width InNet('A') -> Width All"},
        {eModification_ChangeRoom, &room, &room2, "Power -> RoomB"},
        {eModification_ChangePinName, &Pin1, &reference, "R1-1 -> R7-1"},
        {eModification_ChangePinElectrical, &Part, &reference, "R7-1  Passive -> Output"},
        {eModification_ChangePinSwapId_Pin, &Part, &reference, "R7-1 S1 -> S2"},
        {eModification_ChangePinElectrical, &other, &reference, "R7-1"},
        {eModification_ChangePortElectrical, &port, &port2, "CLK  Passive -> Input"},
        {eModification_ChangePortName, &port, &port2, "CLK -> CLK2"},
        {eModification_ChangeComponentLibRef, &Part, &other, "Res1 -> Res2 [R1]"},
        {eModification_ChangeSubPartID, &Part, &other, "R1 -> R7"},
        {eModification_ChangeLibraryReference, &value, &Part, "Res1 -> 1%"},
        {eModification_ChangeComponentDescription, &Part, &other, "Resistor -> Thin film [R1]"},
        {eModification_ChangeComponentLibrary, &Part, &other, "Misc.SchLib -> Passives.SchLib [R1]"},
        {eModification_ChangeChannelClassName, &Class, &renamed, "Power"},
        // A pin moving to another net, to no net, and from no net.
        {eModification_SwapPin, &Pin1, &NetB, "R1-1 A -> B"},
        {eModification_SwapPin, &Pin1, nullptr, "R1-1 A -> [No Net]"},
        {eModification_SwapPin, &Pin2, &NetB, "R1-2 [No Net] -> B"},
        {eModification_SwapPin, &Pin2, &Pin1, "R1-2 [No Net] -> A"},
    };
    for (const auto& row : rows) {
        TModification_ChangeObject m(&Sheet, row.Kind, row.O, row.R);
        EXPECT_EQ(m.AffectedObjectText(), QString::fromUtf8(row.Text))
            << ModificationKindCaption(row.Kind).toStdString();
        // A change repeats its affected text as its details, whereas additions and removals name
        // the document there, as in "R1 from Main.SchDoc".
        EXPECT_EQ(m.Details(), m.AffectedObjectText());
    }

    // Sub-parts show their part ids, and a physical annotation its lock states.
    Part.MaxPartCount = 2;
    // The part count of 2 makes the ids appear, so the kind that gave "R1 -> R3" in the table now
    // gives "R1(1) -> R3(2)". These settings must come after the table, whose rows expect plain
    // designators.
    Part.PartID = 1;
    Part.NewPartId = 2;
    Part.NewPhysicalDesignator = QStringLiteral("R9");
    // Only the new state is locked. The lock words show when there is a record on both sides; in
    // the other two cases the old side reads "(Undesignated)" or "(Reset)" and the new side has no
    // suffix.
    Part.NewDesignatorLocked = true;
    EXPECT_EQ(TModification_ChangeObject(&Sheet, eModification_AnnotateComponent, &Part, nullptr)
                  .AffectedObjectText(),
              "R1(1) -> R3(2)");
    // The annotate flags before and after: no record yet, a record that goes, one that stays.
    const struct {
        bool Before, After;
        const char* Text;
    } physical[] = {{false, true, "R1-1 (Undesignated) -> R9-2"},
                    {true, false, "R1-1 (Reset) -> R9-2"},
                    {true, true, "R1-1 (Unlocked) -> R9-2 (Locked)"}};
    for (const auto& row : physical) {
        Part.HasDesignatorRecord = row.Before;
        Part.NewHasDesignatorRecord = row.After;
        EXPECT_EQ(TModification_ChangeObject(&Sheet, eModification_AnnotatePhysicalComponent, &Part, nullptr)
                      .AffectedObjectText(),
                  row.Text);
    }
    // The sheet belongs to the fixture and outlives roomClass, so leaving the entry in would keep
    // a pointer to a destroyed object.
    Sheet.ComponentClasses.Clear();
}

TEST_F(Modifications, RuleChangesAreOfferedOnlyForRulesADocumentDefines) {
    EXPECT_FALSE(TModification_AddObject(&Sheet, &Rule).Enabled);
    EXPECT_FALSE(TModification_RemoveObject(&Sheet, &Rule).Enabled);
    EXPECT_FALSE(TModification_ChangeObject(&Sheet, eModification_ChangeRule, &Rule, &Rule).Enabled);
    // The modifications above were built while the flag was false. New ones are built after
    // setting it, so the test does not rely on an existing modification following a later change
    // of the rule.
    Rule.DefinedByLogicalDocument = true;
    EXPECT_TRUE(TModification_AddObject(&Sheet, &Rule).Enabled);
    // The changed object is a net here, which leaves the reference as the only rule of the pair.
    EXPECT_TRUE(TModification_ChangeObject(&Sheet, eModification_ChangeRule, &NetA, &Rule).Enabled);
    EXPECT_TRUE(TModification_AddObject(&Sheet, &NetA).Enabled);
}

// Each class's editor call in the three modes; the member additions pass the same member,
// source and target in every mode, so the editor validates what it will perform.
TEST_F(Modifications, EachClassCallsItsEditorInTheModeGiven) {
    Open();
    TModification_AddObject add(&Sheet, &NetA);
    TModification_RemoveObject remove(&Sheet, &Component);
    TModification_AddMember member(&Sheet, &Pin2, &NetA, &NetB);
    TModification_RemoveMember leave(&Sheet, &Pin1, &NetA);
    TModification_ChangeObject change(&Sheet, eModification_ChangeNetName, &NetA, &NetB);
    // The outer loop runs over the modifications and the inner one over the modes, so the log
    // holds three consecutive lines for each modification, fifteen in all.
    for (TModification* m : std::initializer_list<TModification*>{&add, &remove, &member, &leave, &change})
        for (TECO_Mode mode : {eECO_CheckSupportForAction, eECO_ValidateAction, eECO_PerformAction})
            EXPECT_TRUE(m->Execute(mode));
    // A line gives the editor, the document, the method, the mode and then the objects joined by
    // '|'. A change also passes its kind, logged as a number, because the editor could not tell
    // from two nets alone what is to change.
    const QStringList expected = {
        "SCH Main.SchDoc DM_AddObject Check A",
        "SCH Main.SchDoc DM_AddObject Validate A",
        "SCH Main.SchDoc DM_AddObject Perform A",
        "SCH Main.SchDoc DM_RemoveObject Check R1",
        "SCH Main.SchDoc DM_RemoveObject Validate R1",
        "SCH Main.SchDoc DM_RemoveObject Perform R1",
        "SCH Main.SchDoc DM_AddMemberToObject Check R1-2|A|B",
        "SCH Main.SchDoc DM_AddMemberToObject Validate R1-2|A|B",
        "SCH Main.SchDoc DM_AddMemberToObject Perform R1-2|A|B",
        "SCH Main.SchDoc DM_RemoveMemberFromObject Check R1-1|A",
        "SCH Main.SchDoc DM_RemoveMemberFromObject Validate R1-1|A",
        "SCH Main.SchDoc DM_RemoveMemberFromObject Perform R1-1|A",
        QStringLiteral("SCH Main.SchDoc DM_ChangeObject Check kind %1 A|B").arg(eModification_ChangeNetName),
        QStringLiteral("SCH Main.SchDoc DM_ChangeObject Validate kind %1 A|B")
            .arg(eModification_ChangeNetName),
        QStringLiteral("SCH Main.SchDoc DM_ChangeObject Perform kind %1 A|B")
            .arg(eModification_ChangeNetName),
    };
    // The whole list is compared, so an extra call, a missing one or a different order fails as
    // well.
    EXPECT_EQ(Sch.Lines, expected);

    // The editor's answer is the result.
    Sch.Answers[QStringLiteral("DM_AddObject Validate")] = QStringLiteral("false");
    // Answers are keyed by method and mode together: refusing "DM_AddObject Validate" leaves
    // performing the same addition successful.
    EXPECT_FALSE(add.Execute(eECO_ValidateAction));
    EXPECT_TRUE(add.Execute(eECO_PerformAction));
    EXPECT_TRUE(Env.Client->Opened.isEmpty()) << "the document was open already";
}

TEST_F(Modifications, WithoutAnEditorOfferingChangeOrdersEveryModeFailsAndOnlyCheckingLoadsNothing) {
    // Open is not called here, so the sheet has no editor document at the start.
    TModification_AddObject add(&Sheet, &NetA);
    // This check has to come first, because the validation below opens the document and would hide
    // whether checking had done so.
    EXPECT_FALSE(add.Execute(eECO_CheckSupportForAction));
    EXPECT_TRUE(Env.Client->Opened.isEmpty()) << "checking for support does not open the document";
    EXPECT_FALSE(add.Execute(eECO_ValidateAction));
    EXPECT_EQ(Env.Client->Opened, QStringList{QStringLiteral("SCH /design/Main.SchDoc")})
        << "validating opens it; the fake's document offers no change orders";
    EXPECT_FALSE(add.Execute(eECO_PerformAction));
    // The base record calls no editor at all.
    TModification plain(&Sheet, eModification_AddNet);
    // The plain record has a valid kind but no object, and its Execute reports failure.
    EXPECT_FALSE(plain.Execute(eECO_PerformAction));
    EXPECT_TRUE(Sch.Lines.isEmpty());
}

} // namespace eco_modifications_test

namespace eco_editor_module_test {

using namespace atlasdesk;

// The editor module built for the running program: copied as SCH.so it serves "SCH", its
// documents take change orders and it logs their calls.
TEST(EcoEditorModule, ItsDocumentsTakeChangeOrdersAndLogThem) {
    testing_support::TModelTestEnvironment env;
    const QString folder = testing_support::MakeTempDir();
    const QString library = folder + QStringLiteral("/SCH.so");
    ASSERT_TRUE(QFile::copy(testing_support::FakeModule(QStringLiteral("EcoEditor")), library));
    const QString log = folder + QStringLiteral("/fake.log");
    // Both variables are set before the library is loaded, so the module finds them however early
    // it reads them.
    qputenv("RACKMERE_FAKE_LOG", QFile::encodeName(log));
    qputenv("RACKMERE_FAKE_ECO_ANSWERS", "DM_AddObject Validate=false");
    const HMODULE handle = LoadLibrary(library);
    ASSERT_TRUE(handle);
    {
        using TFactory = HRESULT (*)(IClient*, IServerModule**);
        // GetProcAddress returns an untyped address. The cast is what gives it a signature, and
        // nothing checks it, so TFactory must match the module's exported function exactly.
        auto factory = reinterpret_cast<TFactory>(GetProcAddress(handle, "ServerFactory"));
        ASSERT_TRUE(factory);
        IServerModule* raw = nullptr;
        ASSERT_EQ(factory(env.Client.Get(), &raw), S_OK);
        InterfacePtr<IServerModule> module(raw);
        // The factory hands out a reference of its own and the smart pointer holds another. Giving
        // the first one back leaves the smart pointer as the holder; otherwise the count would
        // never drop to zero.
        module->_Release();
        EXPECT_EQ(module->GetModuleName(), "SCH");
        InterfacePtr<IServerDocument> document =
            module->CreateDocument(QStringLiteral("SCH"), QStringLiteral("/design/Main.SchDoc"));
        InterfacePtr<IECO> eco;
        // An assertion and not an expectation, since the calls below go through eco and need the
        // document to support the interface.
        ASSERT_TRUE(Supports(document, eco));
        TSourceDocument sheet(nullptr, QStringLiteral("/design/Main.SchDoc"));
        TNet net(&sheet);
        net.CalculatedName = QStringLiteral("A");
        eco->DM_Begin();
        // The refusal comes from the environment setting above, which names this method and mode
        // only, so performing the same addition next still succeeds.
        EXPECT_FALSE(eco->DM_AddObject(eECO_ValidateAction, ModelObjectInterface<IDMObject>(&net)));
        EXPECT_TRUE(eco->DM_AddObject(eECO_PerformAction, ModelObjectInterface<IDMObject>(&net)));
        eco->DM_End();
        module->DestroyDocument(document);
    }
    // The environment belongs to the whole process, so the settings are removed to keep them from
    // reaching tests that run later.
    qunsetenv("RACKMERE_FAKE_LOG");
    qunsetenv("RACKMERE_FAKE_ECO_ANSWERS");
    // The log is read after the block has released the module's interfaces. Skipping empty parts
    // drops the piece after a final newline. Calls are logged even when refused: the validation
    // that returned false has its line.
    EXPECT_EQ(QString::fromUtf8(testing_support::ReadFile(log)).split(u'\n', Qt::SkipEmptyParts),
              QStringList({"SCH: open Main.SchDoc", "SCH: Main.SchDoc DM_Begin",
                           "SCH: Main.SchDoc DM_AddObject Validate A",
                           "SCH: Main.SchDoc DM_AddObject Perform A", "SCH: Main.SchDoc DM_End"}));
}

} // namespace eco_editor_module_test

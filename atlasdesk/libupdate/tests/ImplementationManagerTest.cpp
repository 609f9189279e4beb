// The Model Manager's model over design objects that replicate and count themselves.
#include <functional>

#include <gtest/gtest.h>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/libupdate/Manage_SchImplementation_Manager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/ImplementationObjects.h"
#include "testing/LibraryModules.h"

using namespace atlasdesk;
using namespace testing_support;

namespace {

// The design base owns the objects that the manager's records refer to. Bases are destroyed after
// members, so those objects outlast Manager.
class ImplementationManagerTest : public ::testing::Test, public testing_support::TImplementationDesign {
protected:
    // Passes no selection, so the components' own selected sub-parts decide. Every part of a
    // selected component is then taken, and an empty filter lets all model types into the rows.
    // The part pointers belong to Manager's components.
    void Load(const QString& Filter = QString()) {
        Manager.Load(All, {});
        std::vector<TPartData*> parts;
        for (const auto& c : Manager.Components())
            if (c->Selected)
                for (const auto& p : c->Parts)
                    parts.push_back(p.get());
        Manager.SetPartSelection(Filter, parts);
    }
    // "PCBLIB:DIP14 (Version 1)/2": type, shown name and records of each row.
    QStringList Rows() const {
        QStringList rows;
        for (int32_t i = 0; i < Manager.ContainerCount(); ++i) {
            const TImplementationDataContainer& c = *Manager.Container(i);
            rows << QStringLiteral("%1:%2/%3").arg(c.ModelType, c.DisplayName()).arg(c.Items.size());
        }
        return rows;
    }
    // Gives nullptr when no row has that name, and tests dereference the result directly, so a
    // newly added footprint needs RebuildContainers first. Rows belong to the manager, which is
    // why they are looked up afresh after an edit instead of being kept.
    TImplementationDataContainer* Row(const QString& Name) {
        return Manager.FindContainer(QStringLiteral("PCBLIB"), Name);
    }

    testing_support::TLoadedShelvane Shelvane;
    TImplementationManager Manager;
};

// Declared ahead because the case's functions take this class by reference while its Run takes a
// case.
class ImplementationManagerCases;

// Build fills the design before the manager loads it, and Act edits the loaded records. Rows and
// Orders are what must hold after both; an empty Act checks the state straight after loading.
struct TManagerCase {
    const char* Name;
    std::function<void(ImplementationManagerCases&)> Build;
    QString Filter;
    std::function<void(ImplementationManagerCases&)> Act;
    QStringList Rows;
    int32_t Orders;
};

// Lets a plain TEST make a new fixture for each case. The using lines open the protected members
// to the cases' lambdas, and TestBody is defined because it is pure virtual in the base. An object
// made this way gets no SetUp call from the framework.
class ImplementationManagerCases : public ImplementationManagerTest {
public:
    using ImplementationManagerTest::Add;
    using ImplementationManagerTest::All;
    using ImplementationManagerTest::Manager;
    using ImplementationManagerTest::Row;
    using ImplementationManagerTest::Rows;
    using ImplementationManagerTest::Shelvane;
    void TestBody() override {}
    void Run(const TManagerCase& Case) {
        Case.Build(*this);
        Load(Case.Filter);
        // Calling an empty std::function throws, so a case without an edit is passed by.
        if (Case.Act) Case.Act(*this);
        EXPECT_EQ(Rows(), Case.Rows);
        // With a null manager CreateECO just counts, so it can be called repeatedly while a case
        // goes on.
        EXPECT_EQ(Manager.CreateECO(nullptr), Case.Orders);
    }
};

// The caller holds the object only through the returned pointer. In a call such as
// AddToSelectedParts(Footprint(...).Get()) it lasts until the statement ends, which is enough
// because the parts receive replicas.
InterfacePtr<TModelObject> Footprint(const QString& Name, const QString& Location) {
    return InterfacePtr<TModelObject>(new TModelObject(Name, QStringLiteral("PCBLIB"), Location, false));
}

} // namespace

TEST(ImplementationManager, RowsAndOrdersAfterEachEdit) {
    const std::vector<TManagerCase> cases = {
        {"one footprint name in two libraries makes versions 1 and 2",
         [](auto& t) {
             t.Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
             t.Add("U2", {"DIP14:PCBLIB@B.PcbLib"});
             // Names and library names are matched without regard to case, so U3 joins U1 in
             // version 1 and makes it 2 records, while B.PcbLib becomes version 2 with 1.
             t.Add("U3", {"dip14:PCBLIB@a.pcblib"});
         },
         {},
         {},
         {"PCBLIB:DIP14 (Version 1)/2", "PCBLIB:DIP14 (Version 2)/1"},
         0},
        {"an addition removed again leaves no record and no order",
         [](auto& t) { t.Add("U1", {"DIP14:PCBLIB@A.PcbLib"}); },
         {},
         [](auto& t) {
             t.Manager.AddToSelectedParts(Footprint("SO8", "A.PcbLib").Get());
             t.Manager.RebuildContainers();
             EXPECT_EQ(t.Manager.CreateECO(nullptr), 1) << "the addition";
             // A record that was only added has nothing in the design to remove, so it is dropped
             // outright: the count goes from 1 back to 0 and the part keeps just DIP14.
             t.Manager.Remove({t.Row("SO8")});
             EXPECT_EQ(t.Manager.SelectedParts()[0]->Implementations.size(), 1u);
         },
         {"PCBLIB:DIP14/1"},
         0},
        {"a removed footprint added again reinstates its record",
         [](auto& t) { t.Add("U1", {"DIP14:PCBLIB@A.PcbLib"}); },
         {},
         [](auto& t) {
             // An existing footprint keeps its record when removed, since the removal order is
             // made from it. Adding the same type and name then turns that record to Modified,
             // giving one order instead of a removal and an addition.
             t.Manager.Remove({t.Row("DIP14")});
             EXPECT_EQ(t.Manager.CreateECO(nullptr), 1) << "the removal";
             t.Manager.AddToSelectedParts(Footprint("DIP14", "A.PcbLib").Get());
             t.Manager.RebuildContainers();
             const auto& records = t.Manager.SelectedParts()[0]->Implementations;
             ASSERT_EQ(records.size(), 1u);
             EXPECT_EQ(records[0]->State(), TImplementationChange::Modified);
             EXPECT_TRUE(records[0]->Edited->IsCurrent) << "the existing one's flag";
         },
         {"PCBLIB:DIP14/1"},
         1},
        {"the PCBLIB filter hides simulation models but not their orders",
         [](auto& t) {
             t.Add("U1", {"DIP14:PCBLIB@A.PcbLib", "RES:SIM"});
         },
         {},
         [](auto& t) {
             t.Manager.Remove({t.Manager.FindContainer("SIM", "RES")});
             // SelectedParts returns the manager's own list by reference, so SetPartSelection must
             // not empty that list before it has read the argument. The order count stays 1
             // because orders come from the parts' records, not from the visible rows.
             t.Manager.SetPartSelection("PCBLIB", t.Manager.SelectedParts());
         },
         {"PCBLIB:DIP14/1"},
         1},
        {"a component reached twice is listed once",
         [](auto& t) {
             TFullComponent& u1 = t.Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
             // The same component pointer is now in the list twice, and loading has to pass by the
             // second.
             t.All.push_back(&u1);
         },
         {},
         [](auto& t) { EXPECT_EQ(t.Manager.Components().size(), 1u); },
         {"PCBLIB:DIP14/1"},
         0},
        {"a second footprint made current gives one current order",
         [](auto& t) {
             t.Add("U1", {"DIP14:PCBLIB@A.PcbLib", "SO14:PCBLIB@A.PcbLib"});
         },
         {},
         [](auto& t) {
             const TImplementationCurrentState before = t.Manager.GetCurrentState(*t.Row("SO14"));
             EXPECT_TRUE(before.InAllParts);
             EXPECT_FALSE(before.CurrentInSomePart);
             // The part changes its current footprint once, which counts as one order.
             t.Manager.SetCurrent(*t.Row("SO14"));
             EXPECT_TRUE(t.Manager.GetCurrentState(*t.Row("SO14")).CurrentInAllParts);
         },
         {"PCBLIB:DIP14/1", "PCBLIB:SO14/1"},
         1},
        {"a relocated footprint is modified in every part of its row",
         [](auto& t) {
             t.Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
             t.Add("U2", {"DIP14:PCBLIB@A.PcbLib"});
         },
         {},
         [](auto& t) { t.Manager.ChangeLocation("B.PcbLib", false, {t.Row("DIP14")}); },
         {"PCBLIB:DIP14/2"},
         2},
    };
    for (const TManagerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new fixture for each case keeps records, clipboard and design objects from carrying
        // over.
        ImplementationManagerCases fresh;
        fresh.Run(c);
    }
}

TEST_F(ImplementationManagerTest, PasteReplacesOnlyAfterTheQuestion) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    Add("U2", {"DIP14:PCBLIB@B.PcbLib"});
    Load();
    // The two libraries make two rows, and row 0 holds one record, so a single footprint is
    // copied.
    Manager.CopyToClipboard({Manager.Container(0)});
    ASSERT_TRUE(Manager.CanPaste());
    {
        // The inner block ends this set of answers before the next one, which says OK, is put in
        // place.
        testing_support::DialogAnswers answers(mrCancel);
        Manager.Paste();
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, QStringLiteral("Footprints with name DIP14 already exist.\r\n"
                                                       "Do you wish to replace these footprints?"));
    }
    EXPECT_EQ(Manager.CreateECO(nullptr), 0);
    testing_support::DialogAnswers answers(mrOk);
    Manager.Paste();
    EXPECT_EQ(Rows(), QStringList{"PCBLIB:DIP14/2"});
    // One of the parts already had the copied footprint, but replacing it still counts as a
    // modification, so the total is 2 and not 1.
    EXPECT_EQ(Manager.CreateECO(nullptr), 2) << "both parts take the copied footprint";
    EXPECT_TRUE(Manager.CanPaste()) << "the clipboard survives";
}

TEST_F(ImplementationManagerTest, ChangeOrdersOfEachStateAndKind) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib", "RES:SIM"});
    Load();
    // Four orders come from one part: DIP14's new location, RES removed, SO8 added and the change
    // of current footprint to SO8.
    Manager.ChangeLocation("B.PcbLib", false, {Row("DIP14")});
    Manager.Remove({Manager.FindContainer("SIM", "RES")});
    InterfacePtr<TModelObject> added = Footprint("SO8", "A.PcbLib");
    Manager.AddToSelectedParts(added.Get());
    // Without the rebuild there might be no SO8 row yet for the next line to dereference.
    Manager.RebuildContainers();
    Manager.SetCurrent(*Row("SO8"));

    TChangeManager changes(nullptr);
    EXPECT_EQ(Manager.CreateECO(&changes), 4);
    QStringList kinds;
    for (TModification* m : changes.Modifications())
        kinds << QString::number(int(m->Kind()));
    // Both lists are sorted as text, so the test fixes which kinds occur and how often, but not
    // their sequence.
    kinds.sort();
    QStringList expected{QString::number(int(eModification_UpdateImplementationValues)),
                         QString::number(int(eModification_UpdateCurrentImplementation)),
                         QString::number(int(eModification_AddImplementation)),
                         QString::number(int(eModification_RemoveImplementation))};
    expected.sort();
    EXPECT_EQ(kinds, expected);
}

// Live counts all model objects in existence, so the checks compare differences. A local manager
// is used so that it is destroyed at the end of the block, before the last count.
TEST_F(ImplementationManagerTest, EveryReplicaIsDestroyedWithItsRecordOrOperation) {
    const int before = TModelObject::Live;
    {
        TImplementationManager manager;
        Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
        Add("U2", {"DIP14:PCBLIB@A.PcbLib"});
        const int design = TModelObject::Live;
        manager.Load(All, {});
        manager.SetPartSelection(
            QString(), {manager.Components()[0]->Parts[0].get(), manager.Components()[1]->Parts[0].get()});
        EXPECT_EQ(TModelObject::Live, design) << "copies of the existing share their objects";
        manager.ChangeLocation("B.PcbLib", false, {manager.Container(0)});
        EXPECT_EQ(TModelObject::Live, design + 2) << "one replica per edited record";
        // A second edit replaces each record's replica instead of adding to it, so the count stays
        // at design + 2.
        manager.ChangeLocation("C.PcbLib", false, {manager.Container(0)});
        EXPECT_EQ(TModelObject::Live, design + 2) << "the previous replicas went";
        manager.CopyToClipboard({manager.Container(0)});
        EXPECT_EQ(TModelObject::Live, design + 3);
        manager.Remove({manager.Container(0)});
        // From design + 3 the two edited replicas go with the removal, which leaves the one copy
        // held by the clipboard.
        EXPECT_EQ(TModelObject::Live, design + 1) << "only the clipboard is left";
        for (const auto& model : FSch)
            for (const QString& call : model->Calls)
                EXPECT_TRUE(call.startsWith("add") || call.startsWith("remove"));
        // Calls has an entry for each add to and each remove from the schematic component, so an
        // even number fits replicas that go in for editing and come out again.
        EXPECT_EQ(FSch[0]->Calls.size() % 2, 0) << "every replica put in is taken out again";
    }
    EXPECT_EQ(TModelObject::Live - before, 2) << "only the design's own objects live on";
}

TEST_F(ImplementationManagerTest, APartWithoutSchematicComponentIsReadOnlyAndNamed) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    // The last argument leaves U2 without a schematic component, which is what makes its part
    // refuse edits.
    Add("U2", {"DIP14:PCBLIB@A.PcbLib"}, true, false);
    Load();
    EXPECT_EQ(Manager.ReadOnlyPartNames(), QStringLiteral("U2"));
    Manager.ChangeLocation("B.PcbLib", false, {Row("DIP14")});
    Manager.Remove({Manager.FindContainer("PCBLIB", "DIP14")});
    InterfacePtr<TModelObject> added = Footprint("SO8", "A.PcbLib");
    Manager.AddToSelectedParts(added.Get());
    const auto& readOnly = Manager.Components()[1]->Parts[0]->Implementations;
    // Stops the test before the index below if the record count is wrong.
    ASSERT_EQ(readOnly.size(), 1u) << "no record added";
    EXPECT_EQ(readOnly[0]->State(), TImplementationChange::Unchanged);
}

// Edits holds the editor's replies and Said the user's replies to the replace question. In the
// "No" case the editor first returns DIP14, which exists; mrNo sends the user back, the second
// line returns SO8, and that is added to both parts: 2 orders and 2 openings.
TEST(ImplementationManager, AddNewThroughTheModelEditor) {
    struct TCase {
        const char* Name;
        const char* Edits;              // the editor's answers, one a line
        std::vector<TModalResult> Said; // the answers to the replace question, in turn
        bool Added;
        QStringList Rows;
        int32_t Orders;
        int32_t EditorOpened;
    };
    const std::vector<TCase> cases = {
        {"cancelled in the editor", "edit|cancel", {}, false, {"PCBLIB:DIP14/2"}, 0, 1},
        {"a new name goes to every selected part and becomes current where none was",
         "edit|SO8|A.PcbLib",
         {},
         true,
         {"PCBLIB:DIP14/2", "PCBLIB:SO8/2"},
         2,
         1},
        {"an existing name replaces after Yes",
         "edit|DIP14|B.PcbLib",
         {mrYes},
         true,
         {"PCBLIB:DIP14/2"},
         2,
         1},
        {"No opens the editor again",
         "edit|DIP14|B.PcbLib\nedit|SO8|A.PcbLib",
         {mrNo},
         true,
         {"PCBLIB:DIP14/2", "PCBLIB:SO8/2"},
         2,
         2},
        {"Cancel adds nothing", "edit|DIP14|B.PcbLib", {mrCancel}, false, {"PCBLIB:DIP14/2"}, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ImplementationManagerCases t;
        t.Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
        t.Add("U2", {"DIP14:PCBLIB@A.PcbLib"});
        t.Manager.Load(t.All, {});
        // The parts are picked by hand because the fixture's own Load is protected and not opened
        // by ImplementationManagerCases.
        t.Manager.SetPartSelection(QString(), {t.Manager.Components()[0]->Parts[0].get(),
                                               t.Manager.Components()[1]->Parts[0].get()});
        t.Shelvane.SetLibraryData(c.Edits);
        // Taken after loading, so the difference below counts just the objects that AddNew leaves
        // behind.
        const int live = TModelObject::Live;
        QStringList asked;
        size_t said = 0;
        const auto previous = SetDialogHook([&](TDialogRequest& Request) {
            asked << Request.Msg;
            // An unforeseen question gets mrCancel, which ends AddNew instead of looping, and the
            // size check below then reports it.
            return said < c.Said.size() ? c.Said[said++] : mrCancel;
        });
        EXPECT_EQ(t.Manager.AddNew(QStringLiteral("PCBLIB")), c.Added);
        // The hook refers to locals of this round, so it is taken out before they go.
        SetDialogHook(previous);
        EXPECT_EQ(asked.size(), qsizetype(c.Said.size()));
        if (!asked.isEmpty())
            EXPECT_EQ(asked[0], QStringLiteral("Footprints with name DIP14 already exist.\r\n"
                                               "Do you wish to replace these footprints?"));
        EXPECT_EQ(t.Rows(), c.Rows);
        EXPECT_EQ(t.Manager.CreateECO(nullptr), c.Orders);
        const QStringList calls = t.Shelvane.FootprintCalls();
        // The first opening has an empty name, which leaves two blanks in the call; after a No the
        // editor opens again with DIP14 already filled in. Adding both counts gives 1 + 1 = 2 for
        // that case.
        EXPECT_EQ(calls.count(QStringLiteral("EditModel  new")) +
                      calls.count(QStringLiteral("EditModel DIP14 new")),
                  c.EditorOpened)
            << calls.join(u'|').toStdString();
        EXPECT_EQ(t.Server->Destroyed.size(), 1u) << "the factory's object";
        // Replacing costs as much as adding: each of the two parts ends up with one new replica,
        // and a cancelled call leaves none.
        EXPECT_EQ(TModelObject::Live - live, c.Added ? 2 : 0) << "one replica for each part that took it";
        EXPECT_EQ(t.FSch[0]->Calls.size() % 2, 0) << "the editor's object left the component again";
    }
}

TEST_F(ImplementationManagerTest, EditGivesTheEditedModelToEveryRecordOfTheRow) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    Add("U2", {"DIP14:PCBLIB@A.PcbLib"});
    Load();
    // Loading makes no replicas, so this is the level a cancelled edit has to return to.
    const int live = TModelObject::Live;
    Shelvane.SetLibraryData("edit|cancel");
    EXPECT_FALSE(Manager.Edit(*Row("DIP14")));
    EXPECT_EQ(Manager.CreateECO(nullptr), 0);
    EXPECT_EQ(TModelObject::Live, live) << "the editor's replica went";
    EXPECT_EQ(Shelvane.FootprintCalls(), QStringList{"EditModel DIP14"});

    Shelvane.SetLibraryData("edit|DIP16|B.PcbLib");
    EXPECT_TRUE(Manager.Edit(*Row("DIP14")));
    // The row shows the new name without a rebuild by the test, and its two records stay together
    // because both received the same model.
    EXPECT_EQ(Rows(), QStringList{"PCBLIB:DIP16/2"});
    EXPECT_EQ(Manager.Container(0)->Items.front()->Edited->GetModelLocation(), QStringLiteral("B.PcbLib"));
    EXPECT_EQ(Manager.CreateECO(nullptr), 2) << "both parts' footprints modified";
    // The editor works on a replica of its own, which must be gone by now; only the copies held by
    // the two records remain.
    EXPECT_EQ(TModelObject::Live, live + 2) << "a replica for each record, none for the editor's";
    EXPECT_EQ(Shelvane.FootprintCalls(), QStringList{"EditModel DIP14"});
}

TEST_F(ImplementationManagerTest, PreviewOfARowThroughItsTypesForm) {
    // One row for each outcome: a library that can be found, one that cannot, and a model type the
    // module does not have.
    Add("U1", {"DIP14:PCBLIB@A.PcbLib", "SO8:PCBLIB@Missing.PcbLib", "RES:SIM"});
    Load();
    testing_support::TLibraryModules modules;
    ASSERT_TRUE(modules.Loaded());
    modules.SetData("datafile|2|A.PcbLib|DIP14|PCBLIB|/libs/A.PcbLib|/libs/A.PcbLib", "");
    InterfacePtr<IExternalForm> form = Manager.GetPreview(*Row("DIP14"));
    ASSERT_TRUE(form);
    // The form is drawn from the full path that was found, not from the bare A.PcbLib stored in
    // the model.
    EXPECT_EQ(Shelvane.FootprintCalls(), QStringList{"DrawModel DIP14 /libs/A.PcbLib"});
    EXPECT_FALSE(Manager.GetPreview(*Row("SO8"))) << "its library is not found";
    EXPECT_EQ(Manager.GetPreview(*Row("DIP14")).Get(), form.Get()) << "one form for each type";
    EXPECT_FALSE(Manager.GetPreview(*Manager.FindContainer("SIM", "RES"))) << "a type the module lacks";
    // The datafile line is repeated so that the library can still be found and previewable is the
    // one thing changed. The form obtained earlier must not be handed out once the type cannot
    // preview.
    modules.SetData("previewable|0\ndatafile|2|A.PcbLib|DIP14|PCBLIB|/libs/A.PcbLib|/libs/A.PcbLib", "");
    EXPECT_FALSE(Manager.GetPreview(*Row("DIP14"))) << "a type that cannot preview";
}

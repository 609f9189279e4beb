// The Model Manager's model over design objects that replicate and count themselves.
#include <functional>

#include <gtest/gtest.h>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/libupdate/Manage_SchImplementation_Manager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "testing/DesignBuilder.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/ImplementationObjects.h"

using namespace atlasdesk;
using namespace testing_support;

namespace {

class ImplementationManagerTest : public ::testing::Test, public testing_support::TImplementationDesign {
protected:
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
    TImplementationDataContainer* Row(const QString& Name) {
        return Manager.FindContainer(QStringLiteral("PCBLIB"), Name);
    }

    testing_support::TLoadedShelvane Shelvane;
    TImplementationManager Manager;
};

class ImplementationManagerCases;

struct TManagerCase {
    const char* Name;
    std::function<void(ImplementationManagerCases&)> Build;
    QString Filter;
    std::function<void(ImplementationManagerCases&)> Act;
    QStringList Rows;
    int32_t Orders;
};

class ImplementationManagerCases : public ImplementationManagerTest {
public:
    using ImplementationManagerTest::Add;
    using ImplementationManagerTest::All;
    using ImplementationManagerTest::Manager;
    using ImplementationManagerTest::Row;
    void TestBody() override {}
    void Run(const TManagerCase& Case) {
        Case.Build(*this);
        Load(Case.Filter);
        if (Case.Act) Case.Act(*this);
        EXPECT_EQ(Rows(), Case.Rows);
        EXPECT_EQ(Manager.CreateECO(nullptr), Case.Orders);
    }
};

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
             t.Manager.Remove({t.Row("SO8")});
             EXPECT_EQ(t.Manager.SelectedParts()[0]->Implementations.size(), 1u);
         },
         {"PCBLIB:DIP14/1"},
         0},
        {"a removed footprint added again reinstates its record",
         [](auto& t) { t.Add("U1", {"DIP14:PCBLIB@A.PcbLib"}); },
         {},
         [](auto& t) {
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
             t.Manager.SetPartSelection("PCBLIB", t.Manager.SelectedParts());
         },
         {"PCBLIB:DIP14/1"},
         1},
        {"a component reached twice is listed once",
         [](auto& t) {
             TFullComponent& u1 = t.Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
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
        ImplementationManagerCases fresh;
        fresh.Run(c);
    }
}

TEST_F(ImplementationManagerTest, PasteReplacesOnlyAfterTheQuestion) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    Add("U2", {"DIP14:PCBLIB@B.PcbLib"});
    Load();
    Manager.CopyToClipboard({Manager.Container(0)});
    ASSERT_TRUE(Manager.CanPaste());
    {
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
    EXPECT_EQ(Manager.CreateECO(nullptr), 2) << "both parts take the copied footprint";
    EXPECT_TRUE(Manager.CanPaste()) << "the clipboard survives";
}

TEST_F(ImplementationManagerTest, ChangeOrdersOfEachStateAndKind) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib", "RES:SIM"});
    Load();
    Manager.ChangeLocation("B.PcbLib", false, {Row("DIP14")});
    Manager.Remove({Manager.FindContainer("SIM", "RES")});
    InterfacePtr<TModelObject> added = Footprint("SO8", "A.PcbLib");
    Manager.AddToSelectedParts(added.Get());
    Manager.RebuildContainers();
    Manager.SetCurrent(*Row("SO8"));

    TChangeManager changes(nullptr);
    EXPECT_EQ(Manager.CreateECO(&changes), 4);
    QStringList kinds;
    for (TModification* m : changes.Modifications())
        kinds << QString::number(int(m->Kind()));
    kinds.sort();
    QStringList expected{QString::number(int(eModification_UpdateImplementationValues)),
                         QString::number(int(eModification_UpdateCurrentImplementation)),
                         QString::number(int(eModification_AddImplementation)),
                         QString::number(int(eModification_RemoveImplementation))};
    expected.sort();
    EXPECT_EQ(kinds, expected);
}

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
        manager.ChangeLocation("C.PcbLib", false, {manager.Container(0)});
        EXPECT_EQ(TModelObject::Live, design + 2) << "the previous replicas went";
        manager.CopyToClipboard({manager.Container(0)});
        EXPECT_EQ(TModelObject::Live, design + 3);
        manager.Remove({manager.Container(0)});
        EXPECT_EQ(TModelObject::Live, design + 1) << "only the clipboard is left";
        for (const auto& model : FSch)
            for (const QString& call : model->Calls)
                EXPECT_TRUE(call.startsWith("add") || call.startsWith("remove"));
        EXPECT_EQ(FSch[0]->Calls.size() % 2, 0) << "every replica put in is taken out again";
    }
    EXPECT_EQ(TModelObject::Live - before, 2) << "only the design's own objects live on";
}

TEST_F(ImplementationManagerTest, APartWithoutSchematicComponentIsReadOnlyAndNamed) {
    Add("U1", {"DIP14:PCBLIB@A.PcbLib"});
    Add("U2", {"DIP14:PCBLIB@A.PcbLib"}, true, false);
    Load();
    EXPECT_EQ(Manager.ReadOnlyPartNames(), QStringLiteral("U2"));
    Manager.ChangeLocation("B.PcbLib", false, {Row("DIP14")});
    Manager.Remove({Manager.FindContainer("PCBLIB", "DIP14")});
    InterfacePtr<TModelObject> added = Footprint("SO8", "A.PcbLib");
    Manager.AddToSelectedParts(added.Get());
    const auto& readOnly = Manager.Components()[1]->Parts[0]->Implementations;
    ASSERT_EQ(readOnly.size(), 1u) << "no record added";
    EXPECT_EQ(readOnly[0]->State(), TImplementationChange::Unchanged);
}

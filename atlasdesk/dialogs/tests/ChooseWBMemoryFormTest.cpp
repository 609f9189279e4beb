// "Choose Wishbone Items": pending memories grouped, group choices passed to their members,
// the popup's entries for one bus and for several, what OK and Skip do to the list, and a
// screenshot of the dialog with two groups.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QTreeWidget>

#include "atlasdesk/dialogs/ChooseWBMemoryForm.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Address and size are the same for all, since the tests look only at name, group, bus and pending
// state. Passing false for ImportPending makes a memory the dialog should leave alone.
TEmbeddedMemoryPtr Pending(const char* Name, const char* Group, bool ImportPending = true) {
    TEmbeddedMemoryPtr memory = NewEmbeddedMemory();
    memory->SetName(QLatin1String(Name));
    memory->SetGroupName(QLatin1String(Group));
    memory->SetAddressText(QStringLiteral("0x0"));
    memory->SetSizeText(QStringLiteral("0x100"));
    memory->SetImportPending(ImportPending);
    return memory;
}

// Lists a menu as text, with the entries of a submenu indented by two spaces under their parent.
// It goes one level deep.
QStringList MenuTexts(const QMenu* Menu) {
    QStringList texts;
    for (const QAction* action : Menu->actions()) {
        texts << action->text();
        if (action->menu())
            for (const QAction* sub : action->menu()->actions())
                texts << u"  "_qs + sub->text();
    }
    return texts;
}

// Two groups spelled with different case, one memory that is not pending, and a second group with
// two members. The fixture is rebuilt for each test, so changes made by ApplyChoices do not carry
// over.
class ChooseWBMemory : public ::testing::Test {
protected:
    TEmbeddedMemoryList Memories{Pending("SRAM", "Memories"), Pending("FLASH", "memories"),
                                 Pending("kept", "Other", false), Pending("UART", "Peripherals"),
                                 Pending("GPIO", "Peripherals")};
};

TEST_F(ChooseWBMemory, GroupsPendingMemoriesAndAppliesTheChoicesOnOK) {
    const QStringList buses{u"m1_bus"_qs, u"m2_bus"_qs};
    // The form works on the list it is given: ApplyChoices below edits Memories itself, and the
    // test reads the outcome from there.
    TChooseWBMemoryForm form(nullptr, buses, Memories);
    EXPECT_EQ(form.windowTitle(), u"Choose Wishbone Items"_qs);
    QTreeWidget* tree = form.Tree_Selection;
    ASSERT_EQ(tree->topLevelItemCount(), 2) << "consecutive groups of one name (any case) share a node";
    QTreeWidgetItem* memories = tree->topLevelItem(0);
    QTreeWidgetItem* peripherals = tree->topLevelItem(1);
    EXPECT_EQ(memories->text(0), u"Memories"_qs);
    EXPECT_EQ(memories->childCount(), 2);
    EXPECT_TRUE(memories->isExpanded());
    EXPECT_EQ(form.Choices(), (QStringList{"Do not import", "m1_bus", "m2_bus"}));
    EXPECT_EQ(MenuTexts(form.PopupMenu),
              (QStringList{"&Import to Bus", "  m1_bus", "  m2_bus", "Do &Not Import"}));

    // A group's choice goes to its members and its own cell empties.
    form.SetChoice(peripherals, u"m2_bus"_qs);
    EXPECT_EQ(form.ChoiceOf(peripherals), QString());
    EXPECT_EQ(form.ChoiceOf(peripherals->child(0)), u"m2_bus"_qs);
    EXPECT_EQ(form.ChoiceOf(peripherals->child(1)), u"m2_bus"_qs);
    // Overrides one member only. FLASH gets no choice in this test, which matters for the final
    // list.
    form.SetChoice(memories->child(0), u"m1_bus"_qs);
    // The popup's "Do Not Import" on a selected member.
    peripherals->child(1)->setSelected(true);
    form.DoNotImportClick();
    EXPECT_EQ(form.ChoiceOf(peripherals->child(1)), u"Do not import"_qs);
    tree->clearSelection();

    const QImage picture = SaveScreenshot(form, u"memory-chooser"_qs);
    EXPECT_GT(picture.width(), 300);

    form.ApplyChoices(mrOk);
    QStringList left;
    for (const TEmbeddedMemoryPtr& memory : Memories)
        left << memory->Name() + u':' + memory->GetBusType() +
                    (memory->GetImportPending() ? u" pending"_qs : QString());
    // FLASH and GPIO are gone because neither was given a bus. "kept" was not pending and stays
    // with no bus. No entry ends in " pending", so importing also cleared that flag.
    EXPECT_EQ(left, (QStringList{"SRAM:m1_bus", "kept:", "UART:m2_bus"}));
}

TEST_F(ChooseWBMemory, OneBusOffersImportAndSkipImportsNothing) {
    TChooseWBMemoryForm form(nullptr, {u"wb"_qs}, Memories);
    EXPECT_EQ(form.Choices(), (QStringList{"Do not import", "Import"}));
    EXPECT_EQ(MenuTexts(form.PopupMenu), (QStringList{"&Import to Bus", "Do &Not Import"}));
    // Selecting the group row is enough: the import reaches both of its members, SRAM and FLASH.
    form.Tree_Selection->topLevelItem(0)->setSelected(true);
    form.ImportToBusClick(cImport);
    form.ApplyChoices(mrOk);
    QStringList left;
    for (const TEmbeddedMemoryPtr& memory : Memories)
        left << memory->Name() + u':' + memory->GetBusType();
    // The choice reads "Import", yet the memories store the real bus name "wb". The untouched
    // Peripherals group is removed.
    EXPECT_EQ(left, (QStringList{"SRAM:wb", "FLASH:wb", "kept:"}));

    TEmbeddedMemoryList skipped{Pending("A", "G")};
    TChooseWBMemoryForm skip(nullptr, {u"wb"_qs}, skipped);
    // Skipping drops pending memories whatever the tree shows, so a list holding just one such
    // memory ends up empty.
    skip.ApplyChoices(mrCancel);
    EXPECT_TRUE(skipped.empty());

    TEmbeddedMemoryList all{Pending("A", "G"), Pending("B", "H")};
    // Works without a dialog: with several buses given, each memory goes to the first one,
    // whatever its group.
    ImportAllMemories(all, {u"first"_qs, u"second"_qs});
    for (const TEmbeddedMemoryPtr& memory : all) {
        EXPECT_EQ(memory->GetBusType(), u"first"_qs);
        EXPECT_FALSE(memory->GetImportPending());
    }
}

} // namespace

// The windows of the update from libraries: the set-up page and its settings window, the
// synchronisation page, the model changes editor and the wizard's "&Finish".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/libupdate/Form_LibraryUpdate.h"
#include "atlasdesk/libupdate/Frame_LibrarySynch.h"
#include "atlasdesk/libupdate/Frame_SetupLibrarySynch.h"
#include "atlasdesk/libupdate/LibraryUpdate.h"
#include "atlasdesk/libupdate/Manage_Models.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace library_update_forms_test {

// A project of three sheets with resistors from one library and a capacitor from a
// database library, the first resistor selected.
class LibraryUpdateForms : public project_testing::ProjectTest {
protected:
    // Replaces the library lookup with one that answers every request as found, under the
    // identifier it was asked for, so no library file is needed. The lookup in force before is
    // kept in FPrevious, because the replacement applies beyond this object and the destructor has
    // to put it back.
    LibraryUpdateForms() {
        FPrevious = SetLibraryLookup([](int32_t, const QString& Identifier, const QString& Item) {
            TLibraryLookup found;
            found.Found = true;
            found.Library = Identifier;
            // A table name is what sets a database component apart here: "CAP" has one and "RES"
            // has none, and the component type filter of the set-up page is checked against that
            // difference.
            if (Item == QLatin1String("CAP")) found.TableName = QStringLiteral("Capacitors");
            return found;
        });
    }
    // The order matters: the sheets' lists are emptied first, then the parts and symbols are
    // freed. The project is destroyed after this body has run, and its sheets must not still point
    // at freed objects by then.
    ~LibraryUpdateForms() override {
        SetLibraryLookup(FPrevious);
        // The sheets' lists name the objects the test owns.
        for (TSourceDocument* sheet : Sheets) {
            sheet->Components.Clear();
            sheet->SheetSymbols.Clear();
        }
        Parts.clear();
        Symbols.clear();
    }
    // Has to be called first in each test, as Project, Sheets and Parts are empty until then. It
    // is not done in the constructor because the project kind varies: a library project gets
    // ".SchLib" files marked as schematic libraries, other kinds get ".SchDoc" sheets. Afterwards
    // Parts[0] is R1, Parts[1] is R2 and Parts[2] is C1.
    void Build(int32_t Kind = eIdProjectBoardLevel) {
        Project = MakeProject(Folder + QStringLiteral("/Board.PrjPcb"), Kind);
        const char* extension = Kind == eIdProjectLibrary ? "SchLib" : "SchDoc";
        for (const char* name : {"A", "B", "C"}) {
            TSourceDocument* sheet = Project->AddSourceDocument(
                File(QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(extension))));
            if (Kind == eIdProjectLibrary) sheet->ObjectId = eIdDocumentSCHLIB;
            Sheets.push_back(sheet);
        }
        Add(Sheets[0], "R1", "RES", true);
        Add(Sheets[1], "R2", "RES", false);
        Add(Sheets[2], "C1", "CAP", false);
        // Rebuilt after the sheets and parts are in place. A test that adds more objects later has
        // to rebuild the options again, as the synchronisation page test does for its sheet
        // symbol.
        Project->LibraryUpdateOptions().Rebuild(nullptr);
        Project->DatabaseUpdateOptions().Rebuild(nullptr);
    }
    // The sheet gets a plain pointer while Parts keeps the ownership. The returned pointer stays
    // valid when Parts grows, because the vector moves the smart pointers and not the parts
    // themselves.
    TPart* Add(TSourceDocument* Sheet, const char* Designator, const char* Item, bool Selected) {
        auto part = std::make_unique<TPart>(Sheet, QLatin1String(Designator));
        part->LibIdentifierKind = TLibIdentifierKind(1);
        part->LibraryIdentifier = QStringLiteral("Passives.SchLib");
        part->DesignItemID = QLatin1String(Item);
        part->SymbolReference = QLatin1String(Item);
        part->Selected = Selected;
        // Must come before the move below, after which "part" is null.
        Sheet->Components.Add(part.get());
        Parts.push_back(std::move(part));
        return Parts.back().get();
    }
    // Reads one column from top to bottom without sorting, so a comparison with a fixed list also
    // checks the order of the rows.
    static QStringList Column(QTreeWidget* Grid, int Column) {
        QStringList cells;
        for (int r = 0; r < Grid->topLevelItemCount(); ++r)
            cells << Grid->topLevelItem(r)->text(Column);
        return cells;
    }

    // Declared ahead of the parts and symbols, so it is destroyed after them. Sheets holds plain
    // pointers to documents that the project created.
    std::unique_ptr<TProject> Project;
    std::vector<TSourceDocument*> Sheets;
    std::vector<std::unique_ptr<TPart>> Parts;
    std::vector<std::unique_ptr<TSheetSymbol>> Symbols;
    TLibraryLookupFunction FPrevious;
};

} // namespace library_update_forms_test

using namespace library_update_forms_test;

TEST_F(LibraryUpdateForms, SetupPageEnablingFiltersAndSheetsToggledTogether) {
    Build();
    TLibraryUpdateProjectOptions& options = Project->LibraryUpdateOptions();
    TSetupLibrarySynchFrame page(nullptr, options.Documents, true, Project.get());
    page.Load();
    // The left three values are ticked in the page, the right three are the expected enabled
    // states. Full replace leaves just the designator lock open, even with parameters and models
    // ticked. Without it the other options open, and the settings button needs parameters or
    // models as well: the last row has neither, so the button is off.
    const struct {
        bool Full, Parameters, Models;
        bool Locks, Others, Advanced;
    } rules[] = {
        {true, true, true, true, false, false},
        {false, true, false, false, true, true},
        {false, false, true, false, true, true},
        {false, false, false, false, true, false},
    };
    // The rows run on one page, one after the other, so each also checks that the states follow
    // when boxes change from the row before. The expectations are read after all three boxes are
    // set.
    for (const auto& r : rules) {
        page.Check_FullReplace->setChecked(r.Full);
        page.Check_Parameters->setChecked(r.Parameters);
        page.Check_Models->setChecked(r.Models);
        EXPECT_EQ(page.Check_UpdateDesignatorLock->isEnabled(), r.Locks);
        EXPECT_EQ(page.Check_Graphical->isEnabled(), r.Others);
        EXPECT_EQ(page.Button_Settings->isEnabled(), r.Advanced) << r.Full << r.Parameters << r.Models;
    }
    // The last row has left full replace unticked, and the project's options agree with that.
    EXPECT_TRUE(page.Modified);
    EXPECT_FALSE(options.FullReplace);

    // Column 1 holds the component and column 4 the number of parts using it. R1 and R2 share
    // "RES", which gives 2, and C1 alone uses "CAP", which gives 1.
    EXPECT_EQ(Column(page.Grid_Components, 1), QStringList({"CAP", "RES"}));
    EXPECT_EQ(Column(page.Grid_Components, 4), QStringList({"1", "2"}));
    page.Combo_PartTypes->setCurrentIndex(1);
    EXPECT_EQ(Column(page.Grid_Components, 1), QStringList({"CAP"})) << "database components only";
    page.Combo_PartTypes->setCurrentIndex(0);
    // Build selects R1 alone. "CAP" therefore drops out of the list and the count of "RES" falls
    // from 2 to 1.
    page.Check_Selected->setChecked(true);
    EXPECT_EQ(Column(page.Grid_Components, 1), QStringList({"RES"}));
    EXPECT_EQ(Column(page.Grid_Components, 4), QStringList({"1"})) << "only the selected part counts";
    page.Check_Selected->setChecked(false);

    // Toggling one sheet with all three selected flips the three.
    EXPECT_EQ(Column(page.Grid_Sheets, 1), QStringList({"A.SchDoc", "B.SchDoc", "C.SchDoc"}));
    page.Grid_Sheets->selectAll();
    // The middle row is unticked while all three are selected, and the change has to spread to the
    // rows above and below it.
    page.Grid_Sheets->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Column(page.Grid_Sheets, 0), QStringList({"False", "False", "False"}));
    // The flags are read from the project's options with no confirming step in between, so the
    // page passes a ticked sheet on at once.
    for (TSourceDocument* sheet : Sheets)
        EXPECT_FALSE(options.GetObjectFlag(*sheet));
    EXPECT_EQ(page.Grid_Components->topLevelItemCount(), 0) << "no enabled sheet uses a component";
    page.SheetsAll(true);
    EXPECT_EQ(Column(page.Grid_Sheets, 0), QStringList({"True", "True", "True"}));
}

TEST_F(LibraryUpdateForms, AnIntegratedLibraryProjectListsItsSchematicLibraries) {
    // The kind reaches the page in two ways: through the file extension and through the object
    // kind that Build sets on each document.
    Build(eIdProjectLibrary);
    TSetupLibrarySynchFrame page(nullptr, Project->LibraryUpdateOptions().Documents, true, Project.get());
    page.Load();
    EXPECT_EQ(Column(page.Grid_Sheets, 1), QStringList({"A.SchLib", "B.SchLib", "C.SchLib"}));
}

TEST_F(LibraryUpdateForms, SettingsWindowWritesOnOKOnlyAndCancelKeepsEverything) {
    Build();
    TLibraryUpdateProjectOptions& options = Project->LibraryUpdateOptions();
    options.GetOrAddParameterOptions(QStringLiteral("Value"));
    options.GetOrAddModelOptions(QStringLiteral("PCBLIB"), QStringLiteral("RES0805"));
    // The pass without OK has to come first. It must leave the options at their starting values,
    // which the second pass then changes; in the other order the values written by OK would hide a
    // cancel that writes too.
    for (const bool ok : {false, true}) {
        TLibUpdateSettingsForm form(options);
        EXPECT_EQ(form.Combo_RemoveParameter->itemText(2), QStringLiteral("Remove if blank"));
        form.Combo_AddParameter->setCurrentIndex(2);
        form.Combo_RemoveParameter->setCurrentIndex(2);
        // Row 0 of each grid is the entry added before the loop, "Value" in one and "RES0805" in
        // the other, as the two selection checks below rely on.
        form.Grid_Parameter->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        form.Grid_Model->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        form.Check_UpdateCurrent->setChecked(false);
        // Without this call the window is simply destroyed at the end of the pass, which stands
        // for cancelling it.
        if (ok) form.Apply();
        EXPECT_EQ(options.AddParameters, ok ? 2 : 0);
        EXPECT_EQ(options.RemoveParameters, ok ? 2 : 0);
        EXPECT_EQ(options.IsParameterSelected(QStringLiteral("Value")), !ok);
        EXPECT_EQ(options.IsModelSelected(QStringLiteral("PCBLIB"), QStringLiteral("RES0805")), !ok);
        EXPECT_EQ(options.UpdateCurrentModels, !ok);
    }
}

TEST_F(LibraryUpdateForms, SynchronisationPageRowsRevisionsAndChoices) {
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(ledgerkeep.Loaded());
    // "RES" has a single revision, while "RES-2" has three and stands in the middle of them. There
    // is no line for "CAP", so C1 ends up not found. "RES" is answered both under the bare library
    // name the parts hold and under the full path. The last line is the answer given when the user
    // browses from "RES-2" or a row leading to it.
    ledgerkeep.SetItems(QStringLiteral(
        "found|Passives.SchLib|RES|/libs/Passives.SchLib||/libs/Passives.SchLib|Resistor\n"
        "found|/libs/Passives.SchLib|RES|/libs/Passives.SchLib||/libs/Passives.SchLib|Resistor\n"
        "revisions|Passives.SchLib|RES|RES\n"
        "revisions|/libs/Passives.SchLib|RES|RES\n"
        "found|/libs/Passives.SchLib|RES-2|/libs/Passives.SchLib||/libs/Passives.SchLib|Resistor2\n"
        "revisions|/libs/Passives.SchLib|RES-2|RES-3,RES-2,RES-1\n"
        "found|/libs/Sheets/Filter.SchDoc|FILTER|/libs/Sheets|||\n"
        "devicesheet|/libs/Sheets/Filter.SchDoc|FILTER|/libs/Sheets/Filter.SchDoc\n"
        "choose|/libs/Passives.SchLib|RES-2|Resistor2|/libs/Passives.SchLib\n"));
    Build();
    // A device sheet symbol besides the parts.
    auto symbol = std::make_unique<TSheetSymbol>(Sheets[0], QStringLiteral("U_Filter"));
    symbol->IsDeviceSheet = true;
    symbol->LibrarySheetFileName = QStringLiteral("/libs/Sheets/Filter.SchDoc");
    symbol->DesignItemId = QStringLiteral("FILTER");
    // As with the parts, the sheet gets a plain pointer before the ownership moves to Symbols.
    Sheets[0]->SheetSymbols.Add(symbol.get());
    Symbols.push_back(std::move(symbol));
    TLibraryUpdateProjectOptions& options = Project->LibraryUpdateOptions();
    // Build made the lists before the sheet symbol existed, so they are rebuilt here. The two
    // loops below walk the live parts and symbols and fill in their library defaults, which has to
    // happen before the page loads its rows.
    options.Reset();
    options.Rebuild(nullptr);
    options.ApplyToComponents();
    for (TPart* part : options.LiveComponents())
        SetLibraryDefaults(*part, true);
    for (TSheetSymbol* s : options.LiveDeviceSheetSymbols())
        SetLibraryDefaults(*s);

    TLibrarySynchFrame page(nullptr, Project.get());
    page.Load();
    QTreeWidget* grid = page.Grid_Parts;
    using F = TLibrarySynchFrame;
    // Finds a row by its designator on every call, so the checks do not depend on the grid's order
    // or on an index taken before a change. An unknown designator gives -1.
    const auto row = [&](const char* Designator) {
        for (int r = 0; r < grid->topLevelItemCount(); ++r)
            if (grid->topLevelItem(r)->text(F::cDesignator) == QLatin1String(Designator)) return r;
        return -1;
    };
    const auto item = [&](const char* Designator) { return grid->topLevelItem(row(Designator)); };
    QStringList designators = Column(grid, F::cDesignator);
    designators.sort();
    EXPECT_EQ(designators.join(u',').toStdString(), "C1,R1,R2,U_Filter");
    // The capacitor's library is not found: "<Not Found>", its action cells blank.
    EXPECT_EQ(item("C1")->text(F::cLibraryName), QStringLiteral("<Not Found>"));
    EXPECT_EQ(item("C1")->text(F::cLibraryLogical), QStringLiteral("<Not Found>"));
    EXPECT_TRUE(page.CellBlank(row("C1"), F::cFullReplace));
    EXPECT_EQ(item("U_Filter")->text(F::cLibraryLogical), QStringLiteral("Filter.SchDoc"));
    EXPECT_EQ(item("R1")->text(F::cLibraryName), QStringLiteral("Passives.SchLib"));
    EXPECT_EQ(item("R1")->text(F::cRevision), QStringLiteral("Working")) << "one revision";
    grid->setCurrentItem(item("R1"));
    EXPECT_FALSE(page.Button_ChooseRevision->isEnabled());
    // Full replace blanks the three action cells and keeps them from being edited.
    EXPECT_TRUE(options.FullReplace);
    EXPECT_TRUE(page.CellBlank(row("R1"), F::cParameters));
    EXPECT_FALSE(page.CellEditable(row("R1"), F::cGraphical));
    // With full replace switched off for the column, the action cells of R1 show their values and
    // can be edited again.
    page.SetColumn(F::cFullReplace, false, true);
    EXPECT_FALSE(page.CellBlank(row("R1"), F::cParameters));
    EXPECT_TRUE(page.CellEditable(row("R1"), F::cGraphical));

    // A part row and the sheet symbol row chosen together: the part's row alone changes.
    grid->clearSelection();
    item("U_Filter")->setSelected(true);
    item("R1")->setSelected(true);
    // NoUpdate makes R1 the current row without touching the selection. A plain call would replace
    // the two selected rows by one, and the mixed case would not be tested.
    grid->setCurrentItem(item("R1"), 0, QItemSelectionModel::NoUpdate);
    page.BrowseClick();
    EXPECT_EQ(item("R1")->text(F::cLibraryPhysical), QStringLiteral("RES-2"));
    // "RES-2" lies between "RES-3" and "RES-1" in its revisions, being neither first nor last,
    // hence "Superseded".
    EXPECT_EQ(item("R1")->text(F::cRevision), QStringLiteral("Superseded"));
    EXPECT_EQ(item("U_Filter")->text(F::cLibraryPhysical), QStringLiteral("FILTER"));
    EXPECT_TRUE(page.Button_ChooseRevision->isEnabled()) << "three revisions";
    page.resize(1100, 300);
    SaveScreenshot(page, QStringLiteral("library-synch-page"));

    // The library component of three selected rows edited at once: each row drops what was
    // loaded for it.
    int changed = 0;
    // Attached after the browse above, so that change is not counted. A sheet symbol row reports a
    // null part and is left out of the count.
    page.OnRowChanged = [&](TPart* Part, TSheetSymbol*) {
        if (Part) ++changed;
    };
    grid->clearSelection();
    for (const char* d : {"C1", "R1", "R2"})
        item(d)->setSelected(true);
    grid->setCurrentItem(item("R2"), 0, QItemSelectionModel::NoUpdate);
    // R1 already holds "RES-2" from the browse, so C1 and R2 are the two rows that change.
    // U_Filter is not selected and keeps "FILTER".
    page.EditLibraryComponent(QStringLiteral("RES-2"));
    for (const char* d : {"C1", "R1", "R2"})
        EXPECT_EQ(item(d)->text(F::cLibraryPhysical), QStringLiteral("RES-2")) << d;
    EXPECT_EQ(item("U_Filter")->text(F::cLibraryPhysical), QStringLiteral("FILTER"));
    EXPECT_EQ(changed, 2) << "the row that had it already is left as it was";
    FreeLibraryObjects(options);
}

namespace library_update_forms_test {

// Takes the type before the name, whereas the call inside passes the name first; mind the order
// when changing either.
TComponentImplementation* Model(TPart& Part, const char* Type, const char* Name, bool Current = false) {
    return Part.AddImplementationFromValues(QString(), QLatin1String(Name), QLatin1String(Type), QString(),
                                            Current);
}

} // namespace library_update_forms_test

TEST_F(LibraryUpdateForms, ModelChangesEditorColumnsCellsAndCommands) {
    Build();
    TPart& r1 = *Parts[0];
    TPart& r2 = *Parts[1];
    // Stands for the library side of both parts. It belongs to no sheet's list, and the changes
    // below are given models of it.
    TPart library(Sheets[0], QStringLiteral("lib"));
    // R1: a current change of type A; R2 one of type B: "Current" of B comes first.
    r1.ModelChanges.AddCurrentModelChange(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("TYPEA"),
                                          Model(library, "TYPEA", "Y", true), true);
    // A null first model with a library model is an addition; a sheet model with a null second
    // one, as for "OLD" below, is a removal. The last argument tells whether the change starts out
    // accepted.
    r1.ModelChanges.AddModelChange(nullptr, Model(library, "TYPEA", "NEWMODEL"), QStringLiteral("Sheet"),
                                   QStringLiteral("Library"), false);
    r2.ModelChanges.AddCurrentModelChange(QStringLiteral("Same"), QStringLiteral("Same"),
                                          QStringLiteral("TYPEB"), Model(library, "TYPEB", "Same", true),
                                          false);
    r2.ModelChanges.AddModelChange(Model(r2, "TYPEB", "OLD"), nullptr, QStringLiteral("Sheet"),
                                   QStringLiteral("Library"), true);
    TModelEditorForm form(Project.get(), {&r1, &r2});
    QStringList captions;
    for (const TModelChangeColumn& c : form.ChangeColumns())
        captions << c.ModelType + u':' + c.Caption;
    EXPECT_EQ(captions.join(u',').toStdString(), "TYPEB:Current,TYPEA:Current,TYPEA:NEWMODEL,TYPEB:OLD");
    // Two types the library module does not know keep their names as band captions.
    EXPECT_EQ(form.BandCaptions().mid(1), QStringList({"TYPEB", "TYPEA"}));

    // Cells are addressed by the grid's column index, not by the place in ChangeColumns. Places 2
    // and 0 are "NEWMODEL" and "Current" of TYPEB in the order just checked.
    const int newModel = form.ChangeColumns()[2].ColumnIndex, currentB = form.ChangeColumns()[0].ColumnIndex;
    // The grid's row order is read rather than assumed. With two rows, the one that is not R1 must
    // be R2.
    const int rowR1 = form.Grid()->Values(form.Grid()->TopNodes(0), 0) == QLatin1String("R1") ? 0 : 1;
    const int rowR2 = 1 - rowR1;
    // The addition not accepted: hatched with icon 105; accepted: "Library" with 99.
    EXPECT_TRUE(form.CellHatched(rowR1, newModel));
    EXPECT_EQ(form.CellImage(rowR1, newModel), 105);
    // An unchanged current change shows its name without an icon.
    EXPECT_EQ(form.CellText(rowR2, currentB), QStringLiteral("Same"));
    EXPECT_EQ(form.CellImage(rowR2, currentB), -1);
    form.Grid()->clearSelection();
    form.Grid()->SetSelected(form.Grid()->TopNodes(rowR2), true);
    form.Grid()->SetFocusedCell(form.Grid()->TopNodes(rowR2), form.Grid()->Columns(currentB));
    form.RefreshCommands();
    // The selected cell goes from "Same" to "Same", so there is nothing to accept or to reject.
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("Button_AcceptChanges"))->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("Button_RejectChanges"))->isEnabled());
    // The selected cell copied with the keyboard.
    QApplication::clipboard()->clear();
    QTest::keyClick(form.Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("Same"));
    // "NEWMODEL" was the one real change still open, so accepting all turns its cell from hatched
    // to accepted. With nothing left to accept, that button goes off while rejecting all stays
    // possible.
    form.AcceptAll(true);
    EXPECT_FALSE(form.CellHatched(rowR1, newModel));
    EXPECT_EQ(form.CellText(rowR1, newModel), QStringLiteral("Library"));
    EXPECT_EQ(form.CellImage(rowR1, newModel), 99);
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("Button_AcceptAll"))->isEnabled());
    EXPECT_TRUE(form.findChild<QPushButton*>(QStringLiteral("Button_RejectAll"))->isEnabled());
    form.resize(760, 240);
    const QImage shot = SaveScreenshot(form, QStringLiteral("model-changes"));
    EXPECT_FALSE(shot.isNull());

    // The decisions as orders: the addition, the removal and R1's current model.
    TChangeManager manager;
    // Each call adds to the same counter. Of the four calls, the added "NEWMODEL", the removed
    // "OLD" and the step from "X" to "Y" count, which makes 3.
    int32_t count = 0;
    AddModelChangeOrder(*r1.ModelChanges.FindModelChange(QStringLiteral("TYPEA"), QStringLiteral("NEWMODEL")),
                        r1, manager, count);
    AddModelChangeOrder(*r2.ModelChanges.FindModelChange(QStringLiteral("TYPEB"), QStringLiteral("OLD")), r2,
                        manager, count);
    AddCurrentModelChangeOrder(*r1.ModelChanges.FindCurrentModelChange(QStringLiteral("TYPEA")), r1, manager,
                               count);
    AddCurrentModelChangeOrder(*r2.ModelChanges.FindCurrentModelChange(QStringLiteral("TYPEB")), r2, manager,
                               count);
    EXPECT_EQ(count, 3) << "an unchanged current model gives no order";
    // The changes were given models of the local library part, which ends with this test while R1
    // and R2 live on in the fixture, so the logs are emptied first.
    r1.ModelChanges.Clear();
    r2.ModelChanges.Clear();
}

TEST_F(LibraryUpdateForms, FinishWithoutAnyOrderSaysSoAndTheWizardStays) {
    Build();
    TLibraryUpdateForm wizard(Project.get(), nullptr);
    // On the first page there is a way forward but none back.
    EXPECT_EQ(wizard.PageIndex(), 0);
    EXPECT_TRUE(wizard.Button_Next->isEnabled());
    EXPECT_FALSE(wizard.Button_Back->isEnabled());
    // No library part loads without the schematic editor: nothing to change.
    wizard.FinishClick();
    // All message boxes are joined into one text, so a second box would fail the check too.
    EXPECT_EQ(Boxes().join(u'\n').toStdString(), "Error:No changes were made to Project : Board.PrjPcb");
    EXPECT_NE(wizard.result(), int(mrOk));
}

// The variant management dialog on a compiled sheet of the stand-in schematic editor: how
// the working copies meet the design components (unique id, designator, a designator on
// two components, gone components), the filters, the merged parameter rows, what OK leaves
// in the project (no empty variations, the current variant); the commands with their
// proposed names, Cancel's question, cut and paste, the keys; the project file read back
// by an INI reader of its own; the variant options and the variant report.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "atlasdesk/annotation/tests/BoardDesign.h"
#include "atlasdesk/dialogs/Form_Implementation.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/variants/Form_ComponentVariation.h"
#include "atlasdesk/variants/Form_ParameterVariation.h"
#include "atlasdesk/variants/Manage_Variants.h"
#include "atlasdesk/variants/Manage_Variants_LibraryUpdate.h"
#include "atlasdesk/variants/Manage_Variants_Option.h"
#include "atlasdesk/variants/Manage_Variants_Report.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Registry.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "testing/DialogAnswers.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace variant_management_test {

using namespace atlasdesk;
using annotation_testing::Component;

namespace {

// Places the part at y = 0 with a single parameter, "Value". The value is pasted into JSON text as
// it is, so it must not contain quotes or backslashes.
QString Part(const char* Id, const char* Designator, int X, const char* Value) {
    return Component(QLatin1String(Id), QLatin1String(Designator), X, 0,
                     QStringLiteral(R"("parameters": {"Value": "%1"})").arg(QLatin1String(Value)));
}

// A variant's variations as their records, with "+Name=Value" for each parameter variation.
QString Records(const TProjectVariant& Variant) {
    // A not fitted R2 and an R1 with a varied value read "R2:1 R1:0+Value=4k7". The order is the
    // stored one, so the tests that compare this text also check the order; a variant without
    // variations gives an empty string. The kind comes from GetVariationKind and can differ from
    // the "Kind" of the record: a record with Kind=0 and a varied "Comment" reads as 2.
    QStringList lines;
    for (int32_t i = 0; i < Variant.ComponentVariationCount(); ++i) {
        const TComponentVariation& v = *Variant.ComponentVariation(i);
        QString line = v.PhysicalDesignator + u':' + QString::number(v.GetVariationKind());
        for (int32_t p = 0; p < v.ParameterVariationCount(); ++p)
            line +=
                u'+' + v.ParameterVariation(p)->ParameterName + u'=' + v.ParameterVariation(p)->VariedValue;
        lines << line;
    }
    return lines.join(u' ');
}

class VariantManagement : public annotation_testing::BoardDesignTest {
public:
    // R1 (1k), R2 (2k), C1 (1k) and U1 on one sheet, compiled; the design lists them C1, R1,
    // R2, U1.
    TProject& Board() {
        // R1 and C1 share the value "1k" and R2 differs, which the tests of merged parameter rows
        // depend on. Each call sets up a new project, so a loop over cases can call it again and
        // find no variants from the case before.
        Hierarchy({{QStringLiteral("Board.SchDoc"),
                    {Part("RA", "R1", 0, "1k"), Part("RB", "R2", 20, "2k"), Part("CA", "C1", 40, "1k"),
                     Part("UA", "U1", 60, "x")}}});
        // Compiling comes before the flattened document is asked for, because Design and the
        // report test read their components from it.
        EXPECT_TRUE(Project->CompileAndReport());
        EXPECT_TRUE(Project->FlattenedDocument());
        return *Project;
    }
    // Nth picks among components with the same physical designator, counting from 0. It is
    // decremented only on a match, since the && stops at a different designator: with two
    // components named U1, Nth = 1 passes the first and returns the second. Returns null when
    // there are not enough matches.
    TFullComponent* Design(const QString& Designator, int Nth = 0) {
        TSourceDocument* flat = Project->FlattenedDocument();
        for (int32_t i = 0; i < flat->Components.GetCount(); ++i)
            if (auto* c = static_cast<TFullComponent*>(flat->Components.GetItem(i));
                c->GetPhysicalDesignator() == Designator && Nth-- == 0)
                return c;
        return nullptr;
    }
    // Adds a variation and fills it from a record in the project file's form. The pointer is
    // returned so that a case can go on to add parameter variations or set a unique id that the
    // record leaves out.
    static TComponentVariation* Variation(TProjectVariant& Variant, const QString& Record) {
        TComponentVariation* v = Variant.AddComponentVariation();
        v->FromText(Record);
        return v;
    }
    // The fitted texts of the variant's column for every row.
    static QString Fitted(const TVariantManagementForm& Form, int Variant) {
        // Column 2 holds the designator. After the cComponentFixed columns each variant has two,
        // its check and then its text, so with four fixed columns variant 0 has 4 and 5 and
        // variant 1 has 6 and 7; the + 1 picks the text. Rows hidden by a filter are not in the
        // result.
        QStringList cells;
        const TXPTreeList& grid = *Form.Grid_Components;
        for (int i = 0; i < grid.TopCount(); ++i)
            cells << grid.Values(grid.TopNodes(i), 2) + u'=' +
                         grid.Values(grid.TopNodes(i),
                                     TVariantManagementForm::cComponentFixed + 2 * Variant + 1);
        return cells.join(u',');
    }
    static void SelectRows(TVariantManagementForm& Form, const QStringList& Designators) {
        // Replaces the selection and then calls the handler directly, so that the parameter grid
        // is up to date for the new selection when this returns. An empty list leaves no row
        // selected, which is how a test reaches the disabled parameter grid.
        Form.Grid_Components->ClearSelection();
        for (const QString& d : Designators)
            Form.Grid_Components->SetSelected(Form.ComponentRow(d), true);
        Form.ComponentSelectionChanged();
    }
    // The cell block of the component grid: the rows, columns From to To.
    static void SelectCells(TXPTreeList& Grid, int From, int To) {
        // The commands take their rows from the selection and their columns from this range, so
        // SelectRows is normally called first. The focus goes to the first selected row, or to the
        // top row when none is selected; the grid therefore needs at least one row.
        Grid.ColFirst = From;
        Grid.ColLast = To;
        Grid.SetFocusedCell(Grid.SelectedNodes().empty() ? Grid.TopNodes(0) : Grid.SelectedNodes().front(),
                            Grid.Columns(From));
    }
    // Gives the caption and the components' own value, for example "Value (R1)=1k". The variants'
    // checks and varied values start at column 2 and are left out.
    static QString ParameterRows(const TVariantManagementForm& Form) {
        QStringList rows;
        const TXPTreeList& grid = *Form.Grid_Parameters;
        for (int i = 0; i < grid.TopCount(); ++i)
            rows << grid.Values(grid.TopNodes(i), 0) + u'=' + grid.Values(grid.TopNodes(i), 1);
        return rows.join(u',');
    }
};

} // namespace

TEST_F(VariantManagement, TheWorkingModelMeetsTheDesignAndOKLeavesOnlyWhatIsSet) {
    struct TCase {
        const char* Name;
        // Set up the project's one variant "V".
        std::function<void(VariantManagement&, TProjectVariant&)> Arrange;
        std::function<void(VariantManagement&, TVariantManagementForm&)> Act;
        const char* Shown;   // the variant's fitted texts after the action
        const char* AfterOK; // the project's variant after OK
    };
    // A null Arrange leaves variant "V" empty, and a null Act goes from opening straight to OK.
    // Shown is read before Apply and AfterOK after it, so each case checks both the working copy
    // and what reaches the project.
    const TCase cases[] = {
        {"a kind-0 variation with a comment is an alternate: fitted, kept",
         [](auto&, TProjectVariant& V) {
             // The record says Kind=0, but the varied comment makes GetVariationKind report 2, an
             // alternate part. It still counts as fitted, so the grid text does not change.
             Variation(V, "Designator=R1|UniqueId=|Kind=0")->AddParameterVariation("Comment", "2k");
         },
         nullptr, "C1=Fitted,R1=Fitted,R2=Fitted,U1=Fitted", "R1:2+Comment=2k"},
        {"a variation without unique id is found by designator",
         [](auto&, TProjectVariant& V) { Variation(V, "Designator=R2|UniqueId=|Kind=1"); }, nullptr,
         "C1=Fitted,R1=Fitted,R2=Not Fitted,U1=Fitted", "R2:1"},
        {"one designator on two components: the one matched by id keeps it, the other's empty one goes",
         [](VariantManagement& T, TProjectVariant& V) {
             // C1 given the board designator U1 as well.
             T.Design("C1")->AssignedDesignator = "U1";
             // Both components are called U1 by now and the renamed C1 comes first, so Nth = 1 is
             // needed to reach the real U1. With its id set, the variation belongs to that one
             // alone: the first U1 shows Fitted and the last Not Fitted.
             Variation(V, "Designator=U1|Kind=1")->UniqueId = T.Design("U1", 1)->GetUniqueId();
         },
         nullptr, "U1=Fitted,R1=Fitted,R2=Fitted,U1=Not Fitted", "U1:1"},
        {"variations of gone components go at OK",
         [](auto&, TProjectVariant& V) {
             // R9 matches nothing on the board by id or by designator, so its variation is
             // dropped. The C1 record has no id but a known designator and has to survive the same
             // clean-up.
             Variation(V, "Designator=R9|UniqueId=\\GONE|Kind=1");
             Variation(V, "Designator=C1|UniqueId=|Kind=1");
         },
         nullptr, "C1=Not Fitted,R1=Fitted,R2=Fitted,U1=Fitted", "C1:1"},
        {"selecting every row and OK leaves no empty variations", nullptr,
         [](VariantManagement&, TVariantManagementForm& F) {
             // Selecting a row creates a working variation for its component, here four for four
             // rows. None is given any content, so Apply has to drop them all and the project's
             // variant ends up with no records.
             F.Grid_Components->SelectAll();
             F.ComponentSelectionChanged();
             EXPECT_EQ(F.WorkingVariants()[0]->ComponentVariationCount(), 4) << "one to store into each";
         },
         "C1=Fitted,R1=Fitted,R2=Fitted,U1=Fitted", ""},
        {"fitted again keeps the parameter variations, kind 0",
         [](auto&, TProjectVariant& V) {
             Variation(V, "Designator=R1|UniqueId=|Kind=1")->AddParameterVariation("Value", "4k7");
         },
         [](VariantManagement&, TVariantManagementForm& F) {
             // Column 4 is the check of the first variant. Setting it turns kind 1 into kind 0 and
             // must not throw away the varied "Value" that was stored while the part was not
             // fitted.
             SelectRows(F, {"R1"});
             SelectCells(*F.Grid_Components, 4, 4);
             F.SetSelectedFitted(true);
         },
         "C1=Fitted,R1=Fitted,R2=Fitted,U1=Fitted", "R1:0+Value=4k7"},
        {"only varied components: the hidden ones keep their variations",
         [](auto&, TProjectVariant& V) {
             // R1's varied value equals its own "1k", so it does not count as varied and the
             // filter hides it, leaving only R2. Select all therefore reaches R2 alone: its
             // variation becomes empty and is dropped at OK, while the hidden R1 keeps its record.
             // R2's row stays in view although it is no longer varied.
             Variation(V, "Designator=R2|UniqueId=|Kind=1");
             Variation(V, "Designator=R1|UniqueId=|Kind=0")->AddParameterVariation("Value", "1k");
         },
         [](VariantManagement&, TVariantManagementForm& F) {
             F.ToggleOnlyVariedComponents();
             F.Grid_Components->SelectAll();
             F.SetSelectedFitted(true);
         },
         "R2=Fitted", "R1:0+Value=1k"},
        {"a comment equal to the component's is no variation for the filter",
         [](auto&, TProjectVariant& V) {
             // "1K" and the component's "1k" are equal without case, so the filter leaves no rows
             // and the shown text is empty. The filter affects only the view: the record is still
             // there after OK, with kind 2 because of its comment.
             Variation(V, "Designator=C1|UniqueId=|Kind=0")->AddParameterVariation("Comment", "1K");
         },
         [](VariantManagement&, TVariantManagementForm& F) { F.ToggleOnlyVariedComponents(); }, "",
         "C1:2+Comment=1K"},
        {"a varied value typed into the parameter grid", nullptr,
         [](VariantManagement&, TVariantManagementForm& F) {
             SelectRows(F, {"R2"});
             TXPTreeList& g = *F.Grid_Parameters;
             for (int i = 0; i < g.TopCount(); ++i)
                 if (g.Values(g.TopNodes(i), 0) == "Value") {
                     // Column 2 is the first variant's check and column 3 its varied value. The
                     // check has to be set as well, because a value beside an unset check is not
                     // applied.
                     g.SetValues(g.TopNodes(i), 2, "True");
                     g.SetValues(g.TopNodes(i), 3, "2k2");
                 }
         },
         "C1=Fitted,R1=Fitted,R2=Fitted,U1=Fitted", "R2:0+Value=2k2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs its own project, because Apply writes into it.
        TProject& project = Board();
        TProjectVariant* variant = project.AddVariant("V");
        if (c.Arrange) c.Arrange(*this, *variant);
        const QString before = Records(*variant);
        TVariantManagementForm form(project, false);
        // The form is not run modally here, so the test makes the call that fills it. The records
        // are compared right afterwards to show that loading works on copies and leaves the
        // project as it was.
        form.BeforeShow();
        EXPECT_EQ(Records(*project.GetVariant(0)), before) << "the project's own variants are not touched";
        if (c.Act) c.Act(*this, form);
        EXPECT_EQ(Fitted(form, 0).toStdString(), c.Shown);
        form.Apply();
        ASSERT_EQ(project.GetVariantCount(), 1);
        EXPECT_EQ(Records(*project.GetVariant(0)).toStdString(), c.AfterOK);
        // Apply has stored the changes, so Cancel would have nothing left to ask about.
        EXPECT_FALSE(form.Modified());
    }
}

TEST_F(VariantManagement, OneParameterIsOneRowPerDistinctValueCaptionedWithItsComponents) {
    TProject& project = Board();
    TProjectVariant* variant = project.AddVariant("V");
    // This gives C1 a varied value while its own value stays "1k", the same as R1's. Rows are
    // merged only when the variants' values agree too, so this alone keeps C1 and R1 apart.
    Variation(*variant, "Designator=C1|UniqueId=|Kind=0")->AddParameterVariation("Value", "10k");
    TVariantManagementForm form(project, false);
    form.BeforeShow();
    // R1 and C1 share "1k" but C1's is varied; R2 has "2k": three rows of "Value".
    SelectRows(form, {"R1", "R2", "C1"});
    const QString rows = ParameterRows(form);
    EXPECT_TRUE(rows.contains("Value (R1)=1k")) << rows.toStdString();
    EXPECT_TRUE(rows.contains("Value (R2)=2k")) << rows.toStdString();
    EXPECT_TRUE(rows.contains("Value (C1)=1k")) << rows.toStdString();
    EXPECT_TRUE(rows.contains("Comment=1k"))
        << "one row for the same comment everywhere: " << rows.toStdString();
    // Without the variation R1 and C1 make one row.
    SelectRows(form, {"R1", "C1"});
    // The caption starts with "Value (C1" only while the rows are split. Clearing the check takes
    // the varied value away, and the next SelectRows rebuilds the rows; C1 and R1 now agree, so
    // they share one row whose caption needs no component names.
    for (int i = 0; i < form.Grid_Parameters->TopCount(); ++i)
        if (form.Grid_Parameters->Values(form.Grid_Parameters->TopNodes(i), 0).startsWith("Value (C1"))
            form.Grid_Parameters->SetValues(form.Grid_Parameters->TopNodes(i), 2, "False");
    SelectRows(form, {"C1", "R1"});
    EXPECT_TRUE(ParameterRows(form).contains("Value=1k")) << ParameterRows(form).toStdString();
    // With no row selected the grid is disabled.
    SelectRows(form, {});
    EXPECT_FALSE(form.Grid_Parameters->isEnabled());
    EXPECT_EQ(form.Grid_Parameters->TopCount(), 0);
    // Only varied values.
    SelectRows(form, {"R1"});
    form.ToggleOnlyVariedParameters();
    // R1 has no variation in this variant, so the filter leaves the parameter grid without rows.
    EXPECT_EQ(ParameterRows(form), QString());
}

TEST_F(VariantManagement, TheCurrentVariantStaysCurrentAfterOKUnlessItWasRemoved) {
    TProject& project = Board();
    project.AddVariant("A");
    project.AddVariant("B");
    project.SetCurrentVariant(project.GetVariant(1));
    {
        TVariantManagementForm form(project, false);
        form.BeforeShow();
        form.Apply();
        ASSERT_TRUE(project.CurrentVariant());
        // The current variant is asked from the project again and compared by name, so the test
        // does not depend on OK keeping the same variant object.
        EXPECT_EQ(project.CurrentVariant()->Description, "B");
    }
    TVariantManagementForm form(project, false);
    form.BeforeShow();
    // Columns 6 and 7 are those of the second variant, 4 + 2 * 1 and the one after it, so only "B"
    // is removed and the question lists only that name.
    SelectCells(*form.Grid_Components, 6, 7);
    testing_support::DialogAnswers yes(mrYes);
    form.RemoveVariants();
    ASSERT_EQ(yes.Asked.size(), 1u);
    EXPECT_EQ(yes.Asked[0].Caption, "Confirm Delete Variant");
    EXPECT_EQ(yes.Asked[0].Msg, "Do you wish to delete these Variants :\r\n\r\nB");
    EXPECT_TRUE(form.Modified());
    // The removal was made on the working variants; the project loses "B" only here. Since "B" was
    // the current variant, the project is then left with none and does not move on to "A".
    form.Apply();
    EXPECT_EQ(project.GetVariantCount(), 1);
    EXPECT_EQ(project.CurrentVariant(), nullptr);
}

TEST_F(VariantManagement, NewVariantsTakeTheNextFreeNameAndTheDialogRefusesATakenOne) {
    TProject& project = Board();
    // The project file is P.PrjPcb.
    project.AddVariant("Variant of P");
    // This lower-case name occupies "Variant of P_1" because names are compared without case. The
    // first free proposal is therefore "Variant of P_2".
    project.AddVariant("variant of p_1");
    project.AddVariant("Prototype");
    TVariantManagementForm form(project, false);
    form.BeforeShow();
    QStringList proposed, boxes;
    QString typed;
    // The hook stands in for running a form modally, and what it returns is the modal result.
    // While typed is empty it accepts the proposed name. Otherwise it enters typed, shows the form
    // and clicks OK: a form that is still visible has refused the name, and the hook then cancels
    // it as a user would have to.
    const testing_support::TModalHook hook([&](TFormWithHelp& Form) -> int32_t {
        auto* properties = dynamic_cast<TVariantPropertiesForm*>(&Form);
        if (!properties) return mrCancel;
        proposed << properties->Edit_Description->text();
        if (typed.isEmpty()) return mrOk;
        properties->Edit_Description->setText(typed);
        properties->show();
        properties->Button_OK->click();
        const bool refused = properties->isVisible();
        properties->hide();
        return refused ? mrCancel : mrOk;
    });
    // Answers the message box that reports the duplicate name and records its text for the checks
    // below.
    const testing_support::DialogAnswers ok(mrOk);
    form.AddVariant();
    ASSERT_EQ(form.WorkingVariants().size(), 4u);
    EXPECT_EQ(form.WorkingVariants()[3]->Description, "Variant of P_2") << "the names compare without case";
    EXPECT_TRUE(form.Modified());
    // Copy "Prototype" (its column focused), paste: "Prototype_1" proposed.
    SelectCells(*form.Grid_Components, 8, 8);
    form.CopyVariant();
    ASSERT_TRUE(form.ClipboardVariant());
    form.PasteVariant();
    // Entry 0 came from AddVariant, so entry 1 is the name proposed by the paste.
    EXPECT_EQ(proposed.value(1), "Prototype_1");
    ASSERT_EQ(form.WorkingVariants().size(), 5u);
    // Typing "prototype" for a new one: refused with the duplicate message.
    typed = "prototype";
    form.AddVariant();
    EXPECT_EQ(form.WorkingVariants().size(), 5u) << "refused, then cancelled";
    ASSERT_FALSE(ok.Asked.empty());
    EXPECT_TRUE(ok.Asked.back().Msg.contains("Variant with the name 'prototype' already exists."))
        << ok.Asked.back().Msg.toStdString();
    // The band columns follow: four fixed ones and two per variant.
    EXPECT_EQ(form.Grid_Components->ColumnCount(), 4 + 2 * 5);
    EXPECT_EQ(form.Grid_Parameters->ColumnCount(), 2 + 2 * 5);
}

TEST_F(VariantManagement, CancelAsksAfterEveryChangeAndCutLeavesTheChecks) {
    TProject& project = Board();
    // One variant with R2 not fitted serves all the cases. None of them calls Apply, so every form
    // starts from the same project state.
    Variation(*project.AddVariant("V"), "Designator=R2|UniqueId=|Kind=1");
    struct TCase {
        const char* Name;
        std::function<void(TVariantManagementForm&)> Change;
        bool Asks;
    };
    const TCase cases[] = {
        {"nothing changed", [](TVariantManagementForm&) {}, false},
        {"Set Selected As Fitted",
         [](TVariantManagementForm& F) {
             SelectRows(F, {"R1"});
             SelectCells(*F.Grid_Components, 4, 5);
             F.SetSelectedFitted(false);
         },
         true},
        {"Set Selected As Varied",
         [](TVariantManagementForm& F) {
             SelectRows(F, {"R1"});
             // The command needs parameter rows selected as well as component rows. Column 2 is
             // the first variant's check in the parameter grid, where two fixed columns come
             // first.
             F.Grid_Parameters->SetSelected(F.Grid_Parameters->TopNodes(0), true);
             SelectCells(*F.Grid_Parameters, 2, 2);
             F.SetSelectedVaried(true);
         },
         true},
        {"a check cell edited",
         [](TVariantManagementForm& F) {
             // Writing the cell is followed by a direct call of OnEdited, which stands in for a
             // user finishing the edit. The form learns of the change through that call.
             F.Grid_Components->SetValues(F.ComponentRow("R1"), 4, "False");
             F.Grid_Components->OnEdited(F.Grid_Components, F.ComponentRow("R1"),
                                         F.Grid_Components->Columns(4));
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVariantManagementForm form(project, false);
        form.BeforeShow();
        c.Change(form);
        testing_support::DialogAnswers no(mrNo);
        // The form is shown because the test tells from its visibility whether Cancel closed it.
        // With the answer No it has to stay open, and without a change it has to close and ask
        // nothing.
        form.show();
        form.Button_Cancel->click();
        EXPECT_EQ(no.Asked.size(), c.Asks ? 1u : 0u);
        if (c.Asks) {
            EXPECT_EQ(no.Asked[0].Msg,
                      "Confirm that you wish to discard changes to Variants\r\rSelect Yes to discard "
                      "changes, or No to continue editing");
            EXPECT_TRUE(form.isVisible()) << "No keeps editing";
        } else {
            EXPECT_FALSE(form.isVisible());
        }
        form.hide();
    }

    // A cut of R2's not fitted check copies it and leaves it: R2 stays not fitted.
    TVariantManagementForm form(project, false);
    form.BeforeShow();
    SelectRows(form, {"R2"});
    SelectCells(*form.Grid_Components, 4, 4);
    form.Cut(form.Grid_Components);
    // The check travels through the clipboard as its text, "False", which is also what Paste reads
    // below. White space around it is trimmed, since it does not matter here.
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), "False");
    EXPECT_EQ(form.Grid_Components->Values(form.ComponentRow("R2"), 4), "False");
    EXPECT_FALSE(form.Modified()) << "nothing changed";
    // Pasted onto R1's check: R1 not fitted, its text follows.
    SelectRows(form, {"R1"});
    SelectCells(*form.Grid_Components, 4, 4);
    form.Paste(form.Grid_Components);
    EXPECT_EQ(Fitted(form, 0), "C1=Fitted,R1=Not Fitted,R2=Not Fitted,U1=Fitted");
    EXPECT_TRUE(form.Modified());
    // Pasted into a value cell whose check is not set: nothing applied.
    SelectRows(form, {"C1"});
    // "99k" replaces the check text on the clipboard, and column 3 is the first variant's varied
    // value. C1's check in column 2 is not set, so Apply must leave no record for C1.
    QApplication::clipboard()->setText("99k");
    form.Grid_Parameters->SetSelected(form.Grid_Parameters->TopNodes(0), true);
    SelectCells(*form.Grid_Parameters, 3, 3);
    form.Paste(form.Grid_Parameters);
    form.Apply();
    // R2 comes first because its variation was already in the project; the one for R1 was added by
    // the paste.
    EXPECT_EQ(Records(*project.GetVariant(0)), "R2:1 R1:1");
}

TEST_F(VariantManagement, TheKeysOfTheGrids) {
    TProject& project = Board();
    project.AddVariant("V");
    TVariantManagementForm form(project, false);
    form.BeforeShow();
    SelectRows(form, {"R1"});
    TXPTreeList& grid = *form.Grid_Components;
    struct TKey {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Taken;
        std::function<bool()> Check;
    };
    // The keys run in this order on one form, and each Check sees the state its key left behind.
    // Ctrl+A widens the block to columns 0 to 5, the four fixed ones and the two of the only
    // variant, and Shift+A narrows it to one column again. The last two entries must be reported
    // as not taken, so that the grid can handle them itself.
    const TKey keys[] = {
        {Qt::Key_A, Qt::ControlModifier, true, [&] { return grid.ColFirst == 0 && grid.ColLast == 5; }},
        {Qt::Key_A, Qt::ShiftModifier, true, [&] { return grid.ColFirst == grid.ColLast; }},
        {Qt::Key_C, Qt::ControlModifier, true, [&] { return !QApplication::clipboard()->text().isEmpty(); }},
        {Qt::Key_Insert, Qt::ControlModifier, true, [] { return true; }},
        {Qt::Key_Delete, Qt::NoModifier, true, [&] { return !form.Modified(); }},
        {Qt::Key_Shift, Qt::ShiftModifier, false, [] { return true; }},
        {Qt::Key_B, Qt::NoModifier, false, [] { return true; }},
    };
    for (const TKey& k : keys) {
        SCOPED_TRACE(QKeySequence(k.Key | k.Modifiers).toString().toStdString());
        EXPECT_EQ(form.GridKey(&grid, k.Key, k.Modifiers), k.Taken);
        EXPECT_TRUE(k.Check());
    }

    // The widths follow from grid to grid: the fixed columns scaled to the same total, each
    // variant's columns alike.
    TXPTreeList& parameters = *form.Grid_Parameters;
    EXPECT_EQ(parameters.Columns(0)->Width() + parameters.Columns(1)->Width(), 440);
    grid.Columns(0)->SetWidth(170); // fixed total 540
    // 170 x 540 / 440 is 208.6, rounded to 209. The second column gets what is left, 540 - 209 =
    // 331, so the total fits exactly and no pixel is lost to rounding.
    EXPECT_EQ(parameters.Columns(0)->Width(), 209) << "170 x 540 / 440, rounded";
    EXPECT_EQ(parameters.Columns(1)->Width(), 331) << "the rest";
    // Column 5 is the first variant's text in the component grid, one past its check at 4. Its
    // counterpart in the parameter grid is column 3, because only two fixed columns come before
    // the variants there.
    grid.Columns(5)->SetWidth(210);
    EXPECT_EQ(parameters.Columns(3)->Width(), 210);

    // "Cross Probe" from either grid's menu, and a double click, go to the focused component.
    const auto probed = [&] {
        // Reads the last navigation that the test client recorded and follows it to the part's
        // designator. If a step is missing the result is an empty string, so a failed probe shows
        // up as a plain mismatch and not as a crash.
        if (Env.Client->Navigations.empty()) return QString();
        InterfacePtr<INavigationNotification> navigation;
        Supports(Env.Client->Navigations.back().Get(), navigation);
        const InterfacePtr<IPart> part =
            navigation ? QueryInterfacePtr<IPart>(navigation->GetObject().Get()) : nullptr;
        return part ? part->DM_PhysicalDesignator() : QString();
    };
    for (QMenu* menu : {form.PopupMenu_Components, form.PopupMenu_Parameters}) {
        // Cleared for each menu, so that a navigation left by the first one cannot make the second
        // one pass. The focused row is always in the component grid, also when the parameter
        // grid's menu is used.
        Env.Client->Navigations.clear();
        grid.SetFocusedNode(form.ComponentRow("C1"));
        for (QAction* action : menu->actions())
            if (action->text() == "Cr&oss Probe") action->trigger();
        EXPECT_EQ(probed(), "C1") << menu->objectName().toStdString();
    }
    Env.Client->Navigations.clear();
    grid.SetFocusedNode(form.ComponentRow("U1"));
    // The signal is emitted directly with the focused cell's index, so no mouse position is
    // needed.
    emit grid.doubleClicked(grid.currentIndex());
    EXPECT_EQ(probed(), "U1");
}

TEST_F(VariantManagement, AVariantBandDraggedOntoAnotherMovesTheVariantInBothGrids) {
    TProject& project = Board();
    Variation(*project.AddVariant("A"), "Designator=R2|UniqueId=|Kind=1");
    project.AddVariant("B");
    project.AddVariant("C");
    TVariantManagementForm form(project, false);
    form.BeforeShow();
    // The form is made wide and is shown, and the events are processed, before any position is
    // read: the drag points are computed from the laid out header sections of ten columns.
    form.resize(1400, 600);
    form.show();
    QApplication::processEvents();
    const auto order = [&] {
        QStringList names;
        for (const auto& variant : form.WorkingVariants())
            names << variant->Description;
        return names.join(u',');
    };
    ASSERT_EQ(order(), "A,B,C");
    const QString fittedA = Fitted(form, 0);
    EXPECT_TRUE(fittedA.contains("R2=Not Fitted"));

    // The press and the release, at the middle of a band's first column.
    auto* bands = form.findChild<QWidget*>("Bands_Components");
    ASSERT_TRUE(bands);
    TXPTreeList& grid = *form.Grid_Components;
    // Turns a column into a point on the band strip. The grid's viewport and the strip are
    // different widgets, so the middle of the section is mapped into the form first and the
    // strip's own origin there is subtracted.
    const auto at = [&](int Column) {
        const int x = grid.header()->sectionViewportPosition(Column) + grid.header()->sectionSize(Column) / 2;
        return QPointF(grid.viewport()->mapTo(&form, QPoint(x, 0)).x() -
                           bands->mapTo(&form, QPoint(0, 0)).x(),
                       bands->height() / 2);
    };
    // Both events go to the strip itself and are handled before sendEvent returns. The release
    // reports no button as still held, as a real release of the left button does.
    const auto drag = [&](int FromColumn, int ToColumn) {
        QMouseEvent press(QEvent::MouseButtonPress, at(FromColumn), bands->mapToGlobal(at(FromColumn)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bands, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at(ToColumn), bands->mapToGlobal(at(ToColumn)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bands, &release);
    };
    const int fixed = TVariantManagementForm::cComponentFixed;
    // The first drag takes a fixed column to C's band. The second takes column 6, which is B's
    // check, to column 0. Neither may change the order or mark the form as modified.
    drag(1, fixed + 2 * 2); // the fixed band does not move
    drag(fixed + 2, 0);     // nor does a variant go onto it
    EXPECT_EQ(order(), "A,B,C");
    EXPECT_FALSE(form.Modified());

    // This goes from A's first column, 4, to C's second column, 9, so a drop on either column of a
    // band counts. A ends up behind C, where C was, and the others move one place to the left.
    drag(fixed, fixed + 2 * 2 + 1); // A onto C's place
    EXPECT_EQ(order(), "B,C,A");
    // A is the third variant now, so its texts are read at index 2. Comparing them with the text
    // saved before the drag shows that the cells moved along with the heading.
    EXPECT_EQ(Fitted(form, 2), fittedA) << "the fitted states go with the variant";
    EXPECT_EQ(grid.ColumnCount(), fixed + 6);
    EXPECT_EQ(form.Grid_Parameters->ColumnCount(), TVariantManagementForm::cParameterFixed + 6);
    EXPECT_TRUE(form.Modified()) << "Cancel asks after a band was dragged";
}

TEST_F(VariantManagement, TheProjectFileAfterOKHoldsTheVariationRecords) {
    TProject& project = Board();
    project.AddVariant("Prototype");
    TVariantManagementForm form(project, false);
    form.BeforeShow();
    SelectRows(form, {"R2"});
    SelectCells(*form.Grid_Components, 4, 4);
    form.SetSelectedFitted(false);
    SelectRows(form, {"R1"});
    for (int i = 0; i < form.Grid_Parameters->TopCount(); ++i)
        if (form.Grid_Parameters->Values(form.Grid_Parameters->TopNodes(i), 0) == "Value") {
            // R2 has a kind and no parameters, R1 a parameter and no change of fit. The file thus
            // holds one record of each sort.
            form.Grid_Parameters->SetValues(form.Grid_Parameters->TopNodes(i), 2, "True");
            form.Grid_Parameters->SetValues(form.Grid_Parameters->TopNodes(i), 3, "3k3");
        }
    form.Apply();
    project.SaveToFile(project.GetFullPath());
    QProcess python;
    // A reader from outside the program shows that the file itself is correct, and not merely that
    // saving and loading agree. Interpolation is off so that a percent sign stays plain text,
    // optionxform keeps the case of the keys, strict=False accepts repeated keys, and utf-8-sig
    // accepts a byte order mark. The test needs python3 on the path.
    python.start("python3", {"-c",
                             "import configparser, sys\n"
                             "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
                             "c.optionxform = str\n"
                             "c.read(sys.argv[1], encoding='utf-8-sig')\n"
                             "s = c['ProjectVariant1']\n"
                             "print(s['Description'])\n"
                             "for i in range(1, int(s['VariationCount']) + 1): print(s['Variation%d' % i])\n"
                             "for i in range(1, int(s['ParamVariationCount']) + 1): "
                             "print(s['ParamDesignator%d' % i], s['ParamVariation%d' % i])\n",
                             project.GetFullPath()});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One line for the description, two for the component variations and one for the parameter
    // variation. R2 is first because it was changed first.
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "Prototype");
    EXPECT_TRUE(lines[1].startsWith("Designator=R2|UniqueId=") && lines[1].contains("|Kind=1"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Designator=R1|UniqueId=") && lines[2].contains("|Kind=0"))
        << lines[2].toStdString();
    // Parameter variations have a list and a count of their own; the designator beside each one
    // ties it to its component.
    EXPECT_EQ(lines[3], "R1 ParameterName=Value|VariantValue=3k3");
}

TEST_F(VariantManagement, TheVariantOptionsAreStoredReadBackAndEditedInTheirDialog) {
    // A fresh option stored and read back.
    TVariantOption fresh;
    fresh.LoadFromPreferences();
    fresh.SaveToPreferences();
    TVariantOption read;
    // A value that differs from the stored one is put in first, so the comparison below can only
    // succeed if loading really replaces it.
    read.V.SCHText = "changed";
    read.LoadFromPreferences();
    EXPECT_EQ(read.V.SCHText, fresh.V.SCHText);
    EXPECT_EQ(read.V.SCHParamFont.Color, fresh.V.SCHParamFont.Color);
    EXPECT_EQ(read.V.PCBTextHeight, 600000);
    // The suffix only under its key as stored.
    read.V.SCHParamSuffix = "*";
    read.V.SCHGraphics = 1;
    read.SaveToPreferences();
    TRegistryIniFile store(TWorkspacePreferences::StoreKey());
    // The suffix is read under the key's exact spelling, and the graphics choice is stored as a
    // name, 1 as "Gray Box". If either text were changed in the program, settings already stored
    // would no longer be found or understood.
    EXPECT_EQ(store.ReadString(TWorkspacePreferences::cSection, "Varient_SCHParamSuffix", ""), "*");
    EXPECT_FALSE(store.ValueExists(TWorkspacePreferences::cSection, "Variant_SCHParamSuffix"));
    EXPECT_EQ(store.ReadString(TWorkspacePreferences::cSection, "Variant_SCHGraphics", ""), "Gray Box");

    // The dialog: PCB controls disabled in draft mode off, their values still written.
    TVariantOption option;
    option.V.PCBUseText = true;
    option.V.PCBText = "NF";
    TVariantOptionForm form;
    form.LoadFrom(option);
    // No editor painter here: the dialog's own samples show the style.
    EXPECT_FALSE(form.Panel_SCHCompPainter->HostsEditorPainter());
    EXPECT_FALSE(form.Panel_PCBCompPainter->HostsEditorPainter());
    // The form is not shown here, so isVisible would be false for every child. isHidden is true
    // only for a child that was hidden on purpose, which is what a hosted editor painter would do
    // to the sample.
    EXPECT_FALSE(form.Panel_SCHCompPainter->Sample()->isHidden());
    form.Check_PCBShowComponent->setChecked(false);
    // Switching PCB drawing off has to disable the controls below it. What they hold must stay,
    // because StoreInto writes it all the same.
    for (QWidget* w : std::initializer_list<QWidget*>{form.Check_PCBDrawingDes, form.Check_PCBDrawingGfx,
                                                      form.Check_PCBDrawingText, form.Radio_PCBDrawingCross,
                                                      form.Edit_PCBDrawingText})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    form.Radio_SCHDrawingGrayBox->setChecked(true);
    form.Check_SCHDrawingText->setChecked(true);
    form.Edit_SCHDrawingText->setText("NOT FITTED");
    form.Edit_SCHDrawingParamSuffix->setText(" (v)");
    TVariantOption stored;
    form.StoreInto(stored);
    EXPECT_EQ(stored.V.SCHGraphics, 1);
    EXPECT_TRUE(stored.V.PCBUseText) << "written though disabled";
    EXPECT_EQ(stored.V.PCBText, "NF");
    form.resize(700, 720);
    const QImage shot = SaveScreenshot(form, "variant-options-sample");
    EXPECT_GT(shot.width(), 600);

    // Cancel keeps the option, even after a colour change through the host's dialog.
    TVariantOption kept;
    // The hook changes the form and then answers Cancel. RunVariantOptions must return false and
    // leave the caller's option alone, so the graphics choice stays 0 although Gray Box was chosen
    // in the dialog.
    const testing_support::TModalHook cancel([](TFormWithHelp& Form) -> int32_t {
        if (auto* f = dynamic_cast<TVariantOptionForm*>(&Form)) f->Radio_SCHDrawingGrayBox->setChecked(true);
        return mrCancel;
    });
    EXPECT_FALSE(RunVariantOptions(kept));
    EXPECT_EQ(kept.V.SCHGraphics, 0);
}

TEST_F(VariantManagement, TheReportTablesEveryComponentInThePickedVariants) {
    TProject& project = Board();
    TProjectVariant* a = project.AddVariant("A");
    // R2 is not fitted and has a varied value too. Not fitted wins: the report shows an empty cell
    // for this variant and not "9k".
    Variation(*a, "Designator=R2|UniqueId=|Kind=1")->AddParameterVariation("Value", "9k");
    // Stored under R1's designator with another unique id: found through the designator.
    Variation(*a, "Designator=R1|UniqueId=\\ELSEWHERE|Kind=0")->AddParameterVariation("Value", "4k7");
    std::vector<TFullComponent*> components;
    TSourceDocument* flat = project.FlattenedDocument();
    for (int32_t i = 0; i < flat->Components.GetCount(); ++i)
        components.push_back(static_cast<TFullComponent*>(flat->Components.GetItem(i)));
    TVariantReportForm form;
    form.Fill(project, components, {a});
    // All rows are ticked after Fill, so this covers the base design and "A". The text comes by
    // way of a temporary folder and not the project's output folder.
    const QString html = form.ReportText();
    // Parsed by an HTML reader of its own: rows of cells.
    const auto rows = [](const QString& Html) {
        // Prints one line per table row with the cells joined by "|", so an empty cell shows as
        // nothing between two bars, or as a bar at the end of the line.
        QProcess python;
        python.start("python3",
                     {"-c", "import sys, html.parser\n"
                            "class P(html.parser.HTMLParser):\n"
                            "    def __init__(s): super().__init__(); s.rows=[]; s.cell=None\n"
                            "    def handle_starttag(s, t, a):\n"
                            "        if t == 'tr': s.rows.append([])\n"
                            "        if t in ('td', 'th'): s.cell = ''\n"
                            "    def handle_endtag(s, t):\n"
                            "        if t in ('td', 'th'): s.rows[-1].append(s.cell); s.cell = None\n"
                            "    def handle_data(s, d):\n"
                            "        if s.cell is not None: s.cell += d\n"
                            "p = P(); p.feed(sys.stdin.read())\n"
                            "for r in p.rows: print('|'.join(r))\n"});
        python.write(Html.toUtf8());
        // The script reads its input to the end, so without closing the channel it would wait
        // until the time limit.
        python.closeWriteChannel();
        python.waitForFinished(30000);
        return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    const QStringList table = rows(html);
    ASSERT_FALSE(table.isEmpty());
    EXPECT_TRUE(html.contains("background-color : #808080; color : #FFFFFF; font-weight : bolder;"))
        << "the component rows keep their style through the stylesheet";
    // The base column is headed with the base variant's description, "Original Value", while its
    // row in the grid reads "<Original Base>".
    EXPECT_EQ(table[0], "Physical|Document|Parameter Name|Original Value|A");
    EXPECT_TRUE(table.contains("R2|Board.SchDoc||Fitted|Not Fitted")) << table.join('\n').toStdString();
    // Two blank component cells, the parameter name, the base value and then nothing for "A". The
    // bar at the end is that empty last cell.
    EXPECT_TRUE(table.contains("||Value|2k|")) << "not fitted: empty cell";
    EXPECT_TRUE(table.contains("||Value|1k|4k7")) << "found by designator";
    // Component rows begin with a designator such as "R1|". Parameter rows begin with a bar and
    // the header with a word, so only the four components match.
    EXPECT_EQ(table.filter(QRegularExpression("^[A-Z]\\d\\|")).size(), 4) << "one row per component";
    // One variant with "Report Only Varied Components": a header only.
    for (int i = 0; i < form.Grid_Variant->TopCount(); ++i)
        form.Grid_Variant->SetValues(form.Grid_Variant->TopNodes(i), 0, i == 1 ? "True" : "False");
    form.Check_OnlyDifferent->setChecked(true);
    EXPECT_EQ(rows(form.ReportText()), QStringList{"Physical|Document|Parameter Name|A"});
    // Written into the output folder.
    const QString path = form.Run();
    EXPECT_TRUE(path.endsWith("/VariantReport.html")) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
}

} // namespace variant_management_test

namespace variant_management_test {

using namespace atlasdesk;

TEST_F(VariantManagement, TheComponentAndParameterVariationFormsEditTheCurrentVariant) {
    TProject& project = Board();
    TProjectVariant* variant = project.AddVariant("V");
    Variation(*variant, "Designator=R2|UniqueId=|Kind=1");
    project.SetCurrentVariant(variant);
    // Goes from the design component through its first sub-part to the object in the schematic,
    // because the form takes its component from there. Returns null if a step fails, which the
    // assertion in the loop catches.
    const auto schComponent = [&](const QString& Designator) {
        InterfacePtr<ISch_Component> component;
        TFullComponent* design = Design(Designator);
        if (design && design->SubPart(0)) Supports(design->SubPart(0)->SCHObjectHandle, component);
        return component;
    };
    const QString room =
        project.PhysicalDocuments.empty() ? QString() : project.PhysicalDocuments[0]->PhysicalRoomName;
    struct TCase {
        const char* Name;
        const char* Designator;
        std::function<void(TComponentVariationForm&)> Edit;
        const char* After; // the variant's records after OK
    };
    // All cases work on the same variant, one after the other, so After grows from case to case
    // and the order matters. Every expected text still holds the records left by the earlier
    // cases.
    const TCase cases[] = {
        {"a not fitted component opens not fitted and stays kind 1", "R2",
         [](TComponentVariationForm& F) { EXPECT_FALSE(F.CheckBox_Fitted->isChecked()); }, "R2:1"},
        {"only a new comment: an alternate part of kind 0", "R1",
         [](TComponentVariationForm& F) {
             // R1 has no variation yet, so it opens as fitted. A changed comment alone is enough
             // to make it an alternate part, which Records shows as kind 2.
             EXPECT_TRUE(F.CheckBox_Fitted->isChecked());
             F.CheckBox_CommentVariation->setChecked(true);
             F.Edit_CommentVariation->setText("2k2");
         },
         "R2:1 R1:2+Comment=2k2"},
        {"nothing varied: no empty variation", "C1", [](TComponentVariationForm&) {},
         "R2:1 R1:2+Comment=2k2"},
        {"a parameter of the grid", "C1",
         [](TComponentVariationForm& F) {
             // Stops the case here if the grid is empty, because the next lines need its first
             // row. Columns 2 and 3 are set as check and varied value, as in the management
             // dialog.
             ASSERT_GT(F.Grid_Parameters->TopCount(), 0);
             TdxTreeListNode* row = F.Grid_Parameters->TopNodes(0);
             EXPECT_EQ(F.Grid_Parameters->Values(row, 0), "Value");
             F.Grid_Parameters->SetValues(row, 2, "True");
             F.Grid_Parameters->SetValues(row, 3, "3k3");
         },
         "R2:1 R1:2+Comment=2k2 C1:0+Value=3k3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const InterfacePtr<ISch_Component> component = schComponent(c.Designator);
        ASSERT_TRUE(component);
        TComponentVariationForm form(project, component, room);
        form.LoadFromComponent();
        ASSERT_TRUE(form.DesignComponent()) << "found among the physical documents";
        EXPECT_EQ(form.Group_Variation->title(), "&Variation (will be saved in P.PrjPcb)");
        c.Edit(form);
        // The case is recognised by its name, so renaming it would silently drop the screenshot.
        if (QString(c.Name).startsWith("a parameter")) {
            form.resize(640, 620);
            SaveScreenshot(form, "component-variation");
        }
        form.StoreToComponent();
        EXPECT_EQ(Records(*variant).toStdString(), c.After);
    }

    // The parameter form on C1's varied "Value".
    const InterfacePtr<ISch_Component> c1 = schComponent("C1");
    InterfacePtr<ISch_Parameter> value;
    // Looks through the component's direct parameters for the one named "Value". The parameter
    // form needs the schematic's object and not the entry of the compiled design.
    for (const InterfacePtr<ISch_BasicContainer>& child :
         sch::ChildObjects(c1.Get(), sch::eParameter, sch::eIterateFirstLevel, ISch_Parameter::IID))
        if (InterfacePtr<ISch_Parameter> p; Supports(child.Get(), p) && p->GetState_Name() == "Value")
            value = p;
    ASSERT_TRUE(value);
    TParameterVariationForm form(project, value, room);
    form.LoadFromParameter();
    EXPECT_EQ(form.Edit_Name->text(), "Value");
    EXPECT_TRUE(form.CheckBox_Varied->isChecked());
    EXPECT_EQ(form.Edit_VariedValue->text(), "3k3");
    EXPECT_TRUE(form.Edit_VariedValue->isEnabled());
    form.resize(480, 200);
    SaveScreenshot(form, "parameter-variation");
    form.CheckBox_Varied->setChecked(false);
    form.StoreToParameter();
    // Clearing the check here removes the parameter variation but leaves C1's component variation
    // behind with kind 0. The management dialog's OK differs: it drops empty ones.
    EXPECT_EQ(Records(*variant), "R2:1 R1:2+Comment=2k2 C1:0") << "the variation stays, its value goes";

    // Without a current variant the component form hides its variation group.
    project.SetCurrentVariant(nullptr);
    TComponentVariationForm plain(project, c1, room);
    plain.LoadFromComponent();
    EXPECT_TRUE(plain.Group_Variation->isHidden());
}

} // namespace variant_management_test

namespace variant_management_test {

using namespace atlasdesk;

TEST_F(VariantManagement, UpdateFromLibraryWritesTheCheckedParametersIntoThePickedVariants) {
    testing_support::TLoadedShelvane shelvane;
    shelvane.SetLibraryData("browse|/libs/Passives.SchLib|RC0603");
    // The library part: a value and a comment the components have, a supplier they do not;
    // no "Description" parameter, so its component description stands in.
    Env.Sch->MakeComponent = [](TLibIdentifierKind, const QString&, const QString& Name) {
        auto* part = new fake_editors::TFakeSchComponent(Name, 1);
        part->Description = "Thick film";
        part->Add(new fake_editors::TFakeSchParameter("Value", "4k7"));
        part->Add(new fake_editors::TFakeSchParameter("Comment", "RC0603-4K7"));
        part->Add(new fake_editors::TFakeSchParameter("Supplier", "Acme"));
        return InterfacePtr<ISch_Component>(part);
    };
    TProject& project = Board();
    project.AddVariant("A");
    project.AddVariant("B");
    TVariantManagementForm form(project, false);
    form.BeforeShow();
    SelectRows(form, {"R1", "R2"});
    // Columns 4 and 5 belong to "A". The update form uses this block to decide which variants are
    // ticked when it opens, so "B" starts unticked.
    SelectCells(*form.Grid_Components, 4, 5);
    QStringList rows, variants;
    QString caption;
    // Inspects the update form and accepts it without showing it. The rows are collected after
    // "All On", so they show which ones that command may tick.
    const testing_support::TModalHook hook([&](TFormWithHelp& Form) -> int32_t {
        auto* update = dynamic_cast<TUpdateVariantFromLibraryForm*>(&Form);
        if (!update) return mrCancel;
        caption = update->ParameterCaption();
        // "All On" touches only the usable rows.
        for (QAction* action : update->Grid_Parameter->findChildren<QAction*>())
            if (action->text() == "All On") action->trigger();
        for (int i = 0; i < update->Grid_Parameter->TopCount(); ++i) {
            TdxTreeListNode* row = update->Grid_Parameter->TopNodes(i);
            rows << update->Grid_Parameter->Values(row, 1) + u'=' + update->Grid_Parameter->Values(row, 0) +
                        (update->RowUsable(i) ? "" : " grey");
        }
        for (int i = 0; i < update->Grid_Variant->TopCount(); ++i)
            variants << update->Grid_Variant->Values(update->Grid_Variant->TopNodes(i), 1) + u'=' +
                            update->Grid_Variant->Values(update->Grid_Variant->TopNodes(i), 0);
        EXPECT_TRUE(update->Button_OK->isEnabled());
        return mrOk;
    });
    form.UpdateFromLibrary();
    // The caption names the library by its file name only, without the folder from the path set
    // above.
    EXPECT_EQ(caption, "Parameters from Library Component RC0603 in Passives.SchLib");
    // "Supplier" exists in the library part but not in the components, so its row is grey and "All
    // On" passes over it. "Description" can be used although the part has no such parameter.
    EXPECT_EQ(rows.join(u',').toStdString(), "Value=True,Comment=True,Supplier=False grey,Description=True");
    EXPECT_EQ(variants.join(u',').toStdString(), "A=True,B=False") << "the selected column's variant checked";
    EXPECT_TRUE(form.Modified()) << "Cancel asks after an update";
    form.Apply();
    // Both selected resistors receive the three usable parameters, and the varied comment makes
    // each of them kind 2. The space that ends the first literal is the separator Records puts
    // between two variations.
    EXPECT_EQ(Records(*project.GetVariant(0)).toStdString(),
              "R1:2+Value=4k7+Comment=RC0603-4K7+Description=Thick film "
              "R2:2+Value=4k7+Comment=RC0603-4K7+Description=Thick film");
    EXPECT_EQ(Records(*project.GetVariant(1)), QString()) << "B not picked";
}

} // namespace variant_management_test

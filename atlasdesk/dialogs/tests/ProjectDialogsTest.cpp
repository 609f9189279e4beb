// The project's small dialogs, offscreen: the search path editor, the document chooser and
// the symbol options, each answered through the runtime's modal hook.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include "atlasdesk/dialogs/Form_ChooseDocuments.h"
#include "atlasdesk/dialogs/Form_ProjectHome.h"
#include "atlasdesk/dialogs/Form_SearchPath.h"
#include "atlasdesk/dialogs/Form_SymbolGenerator.h"
#include "atlasdesk/dialogs/Frame_SymbolGenerator.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "platform/Registry.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// Answers each modal form with what Act returns, after Act has worked the form.
class TModalAnswer {
public:
    explicit TModalAnswer(std::function<int32_t(TFormWithHelp&)> Act) {
        FPrevious = SetModalFormHook([this, Act](TFormWithHelp& Form) {
            ++Runs;
            return Act(Form);
        });
    }
    ~TModalAnswer() { SetModalFormHook(FPrevious); }
    int Runs = 0;

private:
    TModalFormHook FPrevious;
};

template <class T> T* Child(QWidget& Form, const char* Name) {
    T* child = Form.findChild<T*>(QLatin1String(Name));
    EXPECT_TRUE(child) << Name;
    return child;
}

QStringList TreeRows(const QTreeWidget& Tree) {
    QStringList rows;
    for (int i = 0; i < Tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = Tree.topLevelItem(i);
        rows << group->text(0);
        for (int j = 0; j < group->childCount(); ++j)
            rows << u"  "_qs + group->child(j)->text(0) + u" | "_qs + group->child(j)->text(1);
    }
    return rows;
}

} // namespace

class ProjectDialogs : public ProjectTest {
public:
    ProjectDialogs() { Project = MakeProject(Folder + u"/Board.PrjPcb"_qs); }
    std::unique_ptr<TProject> Project;
};

TEST_F(ProjectDialogs, TheSearchPathDialogLoadsTogglesBrowsesAndRefreshes) {
    File(u"Lib/a.SchLib"_qs);
    File(u"Lib/Sub/b.SchLib"_qs);
    File(u"Lib/c.PcbDoc"_qs);
    TSearchPath* path = Project->AddSearchPath(u"Lib\\*.SchLib"_qs, false);
    TSearchPathForm form(*path);
    form.LoadFromSearchPath();
    EXPECT_EQ(form.windowTitle(), u"Edit Search Path"_qs);
    EXPECT_TRUE(form.CheckBox_StorePathRelative->isChecked());
    EXPECT_FALSE(form.CheckBox_IncludeSubFolders->isChecked());
    EXPECT_EQ(form.Edit_InternalPath->text(), u"Lib\\"_qs);
    EXPECT_EQ(form.Edit_InternalFilter->text(), u"*.SchLib"_qs);

    // Each click toggles the folder between its relative and absolute forms.
    form.CheckBox_StorePathRelative->click();
    EXPECT_EQ(form.Edit_InternalPath->text(), Folder + u"/Lib\\"_qs);
    form.CheckBox_StorePathRelative->click();
    EXPECT_EQ(form.Edit_InternalPath->text(), u"Lib\\"_qs);
    // A network path holds no colon: it is a relative text and expands to itself.
    EXPECT_TRUE(TSearchPathForm::IsRelativeFolderText(u"\\\\server\\share\\"_qs));
    EXPECT_FALSE(TSearchPathForm::IsRelativeFolderText(u"C:\\Libs\\"_qs));

    // The browser starts at the expanded folder; the answer is stored relative again.
    {
        testing_support::DialogAnswers browse(mrOk);
        SetDialogHook([&](TDialogRequest& Request) {
            browse.Asked.push_back(Request);
            Request.Msg = Folder + u"/Lib/Sub"_qs;
            return int32_t(mrOk);
        });
        form.Edit_InternalPathButton->click();
        ASSERT_EQ(browse.Asked.size(), 1u);
        EXPECT_EQ(browse.Asked[0].Caption, u"Choose Search Path Folder"_qs);
        EXPECT_EQ(browse.Asked[0].Msg, Folder + u"/Lib"_qs);
        EXPECT_EQ(form.Edit_InternalPath->text(), u"Lib\\Sub\\"_qs);
        EXPECT_TRUE(form.isEnabled());
    }
    {
        testing_support::DialogAnswers cancel(mrCancel);
        form.Edit_InternalPathButton->click();
        EXPECT_EQ(form.Edit_InternalPath->text(), u"Lib\\Sub\\"_qs) << "cancelled: unchanged";
    }

    // Refresh applies at once and lists what the path finds; cancelling afterwards keeps it.
    form.Edit_InternalPath->setText(u"Lib"_qs);
    form.CheckBox_IncludeSubFolders->click();
    EXPECT_TRUE(path->IncludeSubFolders) << "applied when clicked";
    form.Button_RefreshList->click();
    EXPECT_EQ(path->Path, u"Lib\\*.SchLib"_qs);
    const QStringList rows = TreeRows(*form.Grid);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[1].startsWith(u"  a.SchLib | "_qs)) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[2].startsWith(u"  b.SchLib | "_qs));
    EXPECT_EQ(form.Grid->topLevelItem(0)->background(1).color(), QColor(128, 128, 128));

    form.show();
    const QImage shot = SaveScreenshot(form, u"search-path-dialog"_qs);
    EXPECT_GT(shot.width(), 400);

    // Run as the search path's editor: cancel after the refresh keeps the applied path.
    const QString longFolder = QString(300, u'd');
    TModalAnswer answer([&](TFormWithHelp& Form) {
        auto& dialog = static_cast<TSearchPathForm&>(Form);
        dialog.Edit_InternalPath->setText(longFolder);
        dialog.Button_RefreshList->click();
        dialog.Edit_InternalFilter->setText(u"*.PcbDoc"_qs);
        return int32_t(mrCancel);
    });
    EXPECT_FALSE(EditSearchPath(*path));
    EXPECT_EQ(path->Path, longFolder + u"\\*.SchLib"_qs) << "applied by the refresh, whole";
}

TEST_F(ProjectDialogs, TheDocumentChooserGroupsByKindAndChoosesOnlyDocuments) {
    Env.Client->WindowKinds[u"SCH"_qs]->Description = u"Schematic"_qs;
    Env.Client->WindowKinds[u"HARNESS"_qs] = InterfacePtr<fake_editors::TFakeWindowKind>(
        new fake_editors::TFakeWindowKind(u"HARNESS"_qs, u"Harness File"_qs, {}));
    auto project = InterfacePtr<testing_support::TFakeProject>(
        new testing_support::TFakeProject(Folder + u"/Fpga.PrjFpg"_qs));
    const QString a = File(u"a.SchDoc"_qs), b = File(u"b.SchDoc"_qs), pcb = File(u"board.PcbDoc"_qs),
                  single = File(u"only.Harness"_qs);
    for (const QString& path : {a, b, pcb, single})
        project->DM_AddSourceDocument(path);
    Env.Workspace->Projects.push_back(InterfacePtr<IProject>(project.Get()));

    struct TCase {
        const char* Name;
        QString Filter;
        int32_t Mode;
        QString Path;
        bool Exclude;
        QStringList Groups;
    };
    const std::vector<TCase> cases = {
        {"mode 1 of a path in no project",
         "",
         eChooseFromProjectDocuments,
         Folder + u"/none.SchDoc"_qs,
         false,
         {}},
        {"the logical documents by kind",
         "",
         eChooseFromLogicalDocuments,
         a,
         false,
         {u"Harness Files"_qs, u"PCB Documents"_qs, u"Schematics"_qs}},
        {"the kind filter", "sch", eChooseFromLogicalDocuments, a, false, {u"Schematics"_qs}},
        {"an excluded only document takes its group",
         "",
         eChooseFromLogicalDocuments,
         single,
         true,
         {u"PCB Documents"_qs, u"Schematics"_qs}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChooseDocuments dialog(c.Filter, u"Choose"_qs, c.Mode, c.Exclude, c.Path);
        dialog.Fill();
        QStringList groups;
        for (int i = 0; i < dialog.MainGrid->topLevelItemCount(); ++i)
            groups << dialog.MainGrid->topLevelItem(i)->text(0);
        EXPECT_EQ(groups, c.Groups);
        EXPECT_FALSE(dialog.Button_Ok->isEnabled()) << "a group is focused first";
    }

    int closes = 0;
    TModalAnswer answer([&](TFormWithHelp& Form) {
        auto& dialog = static_cast<TChooseDocuments&>(Form);
        QTreeWidgetItem* group = dialog.MainGrid->topLevelItem(0);
        emit dialog.MainGrid->itemDoubleClicked(group, 0);
        closes += dialog.result() == mrOk ? 1 : 0;
        dialog.MainGrid->setCurrentItem(group->child(1));
        EXPECT_TRUE(dialog.Button_Ok->isEnabled());
        dialog.show();
        SaveScreenshot(dialog, u"document-chooser"_qs);
        emit dialog.MainGrid->itemDoubleClicked(group->child(1), 0);
        return dialog.result();
    });
    EXPECT_EQ(ChooseDocument(u"SCH"_qs, a, false, u"Choose Documents"_qs, eChooseFromLogicalDocuments), b);
    EXPECT_EQ(closes, 0) << "a double-click on a group does not close";

    TModalAnswer cancel([](TFormWithHelp&) { return int32_t(mrCancel); });
    EXPECT_EQ(ChooseDocument(QString(), a, false, u"Choose Documents"_qs, eChooseFromLogicalDocuments),
              QString());

    // The open schematics of the document's project.
    Env.Client->OpenDocument(u"SCH"_qs, b);
    Env.Client->OpenDocument(u"PCB"_qs, pcb);
    QStringList called;
    ForEachProjectDocumentOfKind(u"sch"_qs, a, [&](const InterfacePtr<IServerDocument>& Document) {
        called << Document->GetFileName();
    });
    EXPECT_EQ(called, QStringList{b});
}

TEST_F(ProjectDialogs, SymbolOptionsPersistWholeAndFractionalParts) {
    struct TDefaults {
        sch::TUnitSystem System;
        int32_t Unit;
        int32_t PinLength, Width, Height;
    };
    for (const TDefaults& d : {TDefaults{sch::eImperial, sch::eMil, 1000000, 20000000, 10000000},
                               TDefaults{sch::eMetric, sch::eMM, 2952756, 19685039, 9842520}}) {
        SCOPED_TRACE(int(d.System));
        Env.Sch->Preferences->DefaultUnitSystem = d.System;
        Env.Sch->Preferences->DefaultUnit = d.Unit;
        TSymbolOptions options;
        TSymbolGeneratorForm form;
        form.Options = &options;
        form.LoadOptions();
        EXPECT_EQ(options.PinLength, d.PinLength);
        EXPECT_EQ(options.SymbolWidth, d.Width);
        EXPECT_EQ(options.SymbolHeight, d.Height);
        EXPECT_TRUE(form.Page->Check_AutoWidth->isChecked());
        EXPECT_FALSE(form.Page->Spin_Width->isEnabled());
        EXPECT_FALSE(form.Page->Spin_Height->isEnabled());
        EXPECT_TRUE(form.Page->Radio_InputOutput->isChecked());
        if (d.System == sch::eImperial) {
            EXPECT_EQ(form.Page->Spin_PinLength->text(), u"100mil"_qs);
            form.show();
            const QImage shot = SaveScreenshot(form, u"symbol-options"_qs);
            EXPECT_GT(shot.height(), 150);
        }
    }
    Env.Sch->Preferences->DefaultUnitSystem = sch::eImperial;
    Env.Sch->Preferences->DefaultUnit = sch::eMil;

    // Cancel: nothing stored, and the record holds what was loaded.
    TSymbolOptions options;
    options.PinLength = 5;
    options.ReverseIO = true;
    {
        TModalAnswer cancel([](TFormWithHelp& Form) {
            auto& form = static_cast<TSymbolGeneratorForm&>(Form);
            form.Page->Spin_PinLength->setText(u"1mil"_qs);
            return int32_t(mrCancel);
        });
        EXPECT_FALSE(ShowSymbolOptions(options));
    }
    EXPECT_EQ(options.PinLength, 1000000);
    EXPECT_FALSE(options.ReverseIO);
    EXPECT_FALSE(
        TRegistryIniFile(SpecialKey_SoftwareVarnoxAppJKW()).SectionExists(u"Symbol Generator Options"_qs));

    // OK: a width that does not parse keeps its value, the others are taken and stored.
    {
        TModalAnswer ok([](TFormWithHelp& Form) {
            auto& form = static_cast<TSymbolGeneratorForm&>(Form);
            form.Page->Check_AutoHeight->click();
            EXPECT_TRUE(form.Page->Spin_Height->isEnabled()) << "enabled at once";
            form.Page->Check_AutoHeight->click();
            EXPECT_FALSE(form.Page->Spin_Height->isEnabled());
            form.Page->Check_AutoHeight->click();
            form.Page->Spin_Width->setText(u"wide"_qs);
            form.Page->Spin_Height->setText(u"300mil"_qs);
            form.Page->Spin_PinLength->setText(u"123.4567mil"_qs);
            form.Page->Radio_AbsoluteRelativePosition->setChecked(true);
            return int32_t(mrOk);
        });
        options.ReverseIO = true;
        EXPECT_TRUE(ShowSymbolOptions(options));
    }
    EXPECT_EQ(options.SymbolWidth, 20000000);
    EXPECT_EQ(options.SymbolHeight, 3000000);
    EXPECT_EQ(options.PinLength, 1234567);
    EXPECT_FALSE(options.AutoHeight);
    EXPECT_EQ(options.SortKind, u"AbsoluteRelativePosition"_qs);
    const TRegistryIniFile stored(SpecialKey_SoftwareVarnoxAppJKW());
    const QString section = u"Symbol Generator Options"_qs;
    EXPECT_EQ(stored.ReadInteger(section, u"PinLength"_qs, 0), 12);
    EXPECT_EQ(stored.ReadInteger(section, u"PinLength_Frac"_qs, 0), 34567);
    EXPECT_EQ(stored.ReadInteger(section, u"Height"_qs, 0), 30);
    EXPECT_EQ(stored.ReadBool(section, u"ReverseIO"_qs, true), false)
        << "ReverseIO is the one loaded when the form opened";

    // Read back: the stored values, a layout name in another case, ReverseIO kept.
    TRegistryIniFile(SpecialKey_SoftwareVarnoxAppJKW())
        .WriteString(section, u"SortKind"_qs, u"relativeposition"_qs);
    {
        TRegistryIniFile ini(SpecialKey_SoftwareVarnoxAppJKW());
        ini.WriteString(section, u"SortKind"_qs, u"relativeposition"_qs);
        ini.WriteBool(section, u"ReverseIO"_qs, true);
    }
    TSymbolOptions again;
    TSymbolGeneratorForm form;
    form.Options = &again;
    form.LoadOptions();
    EXPECT_EQ(again.PinLength, 1234567);
    EXPECT_TRUE(again.ReverseIO);
    EXPECT_TRUE(form.Page->Radio_RelativePosition->isChecked());
    EXPECT_TRUE(form.Page->Spin_Height->isEnabled());
    EXPECT_EQ(ReadCoordinate(stored, section, u"Missing"_qs, -1234567), -1234567)
        << "negative defaults split too";
}

TEST_F(ProjectDialogs, TheProjectHomeViewListsTheSourceDocumentsAndOpensOneOnADoubleClick) {
    Env.Client->WindowKinds[u"SCH"_qs]->Description = u"Schematic"_qs;
    const QString top = File(u"Top.SchDoc"_qs), sub = File(u"sheets/Power.SchDoc"_qs);
    Project->AddSourceDocument(top);
    Project->AddSourceDocument(sub);
    Project->AddSourceDocument(Folder + u"/Gone.SchDoc"_qs);
    auto owned = std::make_unique<TProjectForm>(*Project);
    TProjectForm& form = *owned;
    form.resize(700, 300);
    EXPECT_TRUE(Env.Client->Handlers.empty()) << "not listening before it is shown";
    EXPECT_EQ(form.Grid_SourceDocuments, nullptr) << "no list before it is shown";
    form.show();
    EXPECT_EQ(Env.Client->Handlers.size(), 1u);
    const QTreeWidget& grid = *form.Grid_SourceDocuments;
    QStringList rows;
    for (int i = 0; i < grid.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = grid.topLevelItem(i);
        rows << row->text(0) + u'|' + row->text(1) + u'|' + row->text(2).mid(Folder.size());
    }
    EXPECT_EQ(rows, QStringList({u"Gone.SchDoc|Schematic|"_qs, u"Power.SchDoc|Schematic|/sheets"_qs,
                                 u"Top.SchDoc|Schematic|"_qs}))
        << "by name, with the kind's description and the folder";
    SaveScreenshot(form, u"project-home"_qs);

    Env.Client->Processes.clear();
    EXPECT_TRUE(form.OpenRow(grid.topLevelItem(1)));
    EXPECT_EQ(Env.Client->Processes, QStringList{u"Atlasdesk:OpenObject FileName="_qs + sub});
    Env.Client->Processes.clear();
    EXPECT_FALSE(form.OpenRow(grid.topLevelItem(0))) << "a file that is not there is not opened";
    EXPECT_TRUE(Env.Client->Processes.isEmpty());

    // A document opened or closed by the host refills the list; other codes do not.
    Project->AddSourceDocument(File(u"Late.SchDoc"_qs));
    form.HandleNotification(InterfacePtr<INotification>(new TDocumentNotification(cDocumentSaved, nullptr)));
    EXPECT_EQ(grid.topLevelItemCount(), 3);
    form.HandleNotification(InterfacePtr<INotification>(new TDocumentNotification(cDocumentOpening, nullptr)));
    EXPECT_EQ(grid.topLevelItemCount(), 4);
    owned.reset();
    EXPECT_TRUE(Env.Client->Handlers.empty()) << "the view stops listening when it goes";
}

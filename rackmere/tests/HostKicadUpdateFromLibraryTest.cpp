// Update From Library with the whole symbol replaced, on a copy of the KiCad demo project in
// the running program: the project's resistor symbol gained a field in its library since
// the sheet placed it; "DocumentOptions" Action=LibrarySynch with "full replace" on orders
// each resistor's update, whose execution brings the library's symbol and its new field into
// the sheet, keeps each resistor's designator, value and footprint, and the saved sheet reads
// back in the schematic module with the new field on every resistor. Then Model Manager
// ("DocumentOptions" Action=ImplementationManagement) lists each part's footprint, taken
// from its sheet's Footprint field, with the footprint library it comes from, draws the
// footprint of the row chosen, and its Edit opens the footprint's library and dialog, where
// another footprint is chosen, which the change order writes into the sheet.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_kicad_update_from_library_test {

// "<designator>: <field>=<value> ..." of the sheet's resistors as the schematic module reads
// them (Datasheet left out), one entry per resistor.
std::map<QString, QString> ResistorFields(ISch_Document& Sheet) {
    std::map<QString, QString> fields;
    const InterfacePtr<ISch_Iterator> parts = Sheet.SchIterator_Create();
    parts->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
    for (InterfacePtr<ISch_BasicContainer> object = parts->FirstSchObject(); object;
         object = parts->NextSchObject()) {
        InterfacePtr<ISch_Component> part;
        if (!Supports(object, part) || part->GetState_LibReference() != QLatin1String("R")) continue;
        QStringList list;
        const InterfacePtr<ISch_Iterator> it = part->SchIterator_Create();
        it->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eParameter});
        const InterfacePtr<ISch_Parameter> comment = part->GetState_SchComment();
        for (InterfacePtr<ISch_BasicContainer> f = it->FirstSchObject(); f; f = it->NextSchObject()) {
            InterfacePtr<ISch_Parameter> field;
            if (!Supports(f, field) || field.Get() == comment.Get() ||
                field->GetState_Name() == QLatin1String("Datasheet"))
                continue;
            list << field->GetState_Name() + u'=' + field->GetState_Text();
        }
        fields[part->GetState_SchDesignator()->GetState_Text()] = list.join(u' ');
    }
    return fields;
}

// The update with the whole symbol replaced, its change order executed.
class TFullUpdateSteps : public host_driver::TModalSteps {
private:
    void Step() override {
        At("LibraryUpdateForm", 0, nullptr, [this](QWidget& w) {
            auto* full = w.findChild<QCheckBox*>(QStringLiteral("Check_FullReplace"));
            if (!full) return Fail(w, QStringLiteral("no set-up page"));
            full->setChecked(true);
            Click(w, "Button_Next");
        });
        At("LibraryUpdateForm", 1, nullptr, [this](QWidget& w) { Click(w, "Button_Finish"); });
        At("ChangeManagementForm", 0, nullptr, [this](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            w.resize(1000, 520);
            QApplication::processEvents();
            SaveScreenshot(w, QStringLiteral("update-from-library-kicad"));
            Click(w, "Button_Close");
        });
    }
};

// Model Manager on the project: its components and models; the row of P3's footprint shows
// the footprint, and its Edit opens the footprint's library and the footprint's dialog, where
// another footprint of that library is chosen; the change order made of it is executed.
class TModelManagerSteps : public host_driver::TModalSteps {
public:
    QStringList Components, Models;
    bool PreviewShown = false;
    QString FoundIn, FoundInAfter, Name, Library;

private:
    static QStringList RowsOf(QAbstractItemView* View) {
        QStringList rows;
        const QAbstractItemModel* model = View ? View->model() : nullptr;
        for (int r = 0; model && r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    void Step() override {
        At("SchImplementationEditorForm", 0, nullptr, [this](QWidget& w) {
            w.resize(1100, 640);
            // Every component chosen: the model editor lists their models once its timer ran.
            if (auto* all = w.findChild<QAction*>(QStringLiteral("MItem_ComponentSelectAll"))) all->trigger();
            FSince.start();
        });
        At(
            "SchImplementationEditorForm", 1,
            [this](QWidget& w) {
                const auto* models = w.findChild<QAbstractItemView*>(QStringLiteral("Grid_Implementation"));
                return (models && models->model() && models->model()->rowCount() > 0) ||
                       FSince.elapsed() > 10000;
            },
            [this](QWidget& w) {
                Components = RowsOf(w.findChild<QAbstractItemView*>(QStringLiteral("Grid_Component")));
                auto* grid = w.findChild<QAbstractItemView*>(QStringLiteral("Grid_Implementation"));
                Models = RowsOf(grid);
                int row = -1;
                for (int r = 0; r < Models.size() && row < 0; ++r)
                    if (Models[r].startsWith(QLatin1String("40tex-Ell600|"))) row = r;
                if (row < 0) return Fail(w, QStringLiteral("no row of 40tex-Ell600"));
                grid->setCurrentIndex(grid->model()->index(row, 0));
                QApplication::processEvents();
                for (QWidget* painter : w.findChildren<QWidget*>(QStringLiteral("PcbComponentPainter")))
                    PreviewShown = PreviewShown || painter->isVisible();
                SaveScreenshot(w, QStringLiteral("model-manager-kicad"));
                FSince.restart();
                Click(w, "Button_EditImplementation");
            });
        At("PcbModelForm", 0, nullptr, [this](QWidget& w) {
            const auto text = [&](const char* Name) {
                auto* edit = w.findChild<QLineEdit*>(QLatin1String(Name));
                return edit ? edit->text() : QString();
            };
            Name = text("Edit_Name");
            Library = text("Edit_Library");
            auto* found = w.findChild<QLabel*>(QStringLiteral("Label_FoundIn"));
            FoundIn = found ? found->text() : QString();
            if (auto* edit = w.findChild<QLineEdit*>(QStringLiteral("Edit_Name"))) edit->setText("RV2X4");
            FoundInAfter = found ? found->text() : QString();
            SaveScreenshot(w, QStringLiteral("model-manager-edit-kicad"));
            Click(w, "Button_OK");
        });
        At(
            "SchImplementationEditorForm", 2,
            [this](QWidget& w) {
                auto* accept = w.findChild<QPushButton*>(QStringLiteral("Button_CreateECO"));
                return (accept && accept->isEnabled() && !host_driver::VisibleWindow("PcbModelForm")) ||
                       FSince.elapsed() > 20000;
            },
            [this](QWidget& w) {
                auto* accept = w.findChild<QPushButton*>(QStringLiteral("Button_CreateECO"));
                if (!accept || !accept->isEnabled())
                    return Fail(w, QStringLiteral("the edit changed nothing"));
                Click(w, "Button_CreateECO");
            });
        At("ChangeManagementForm", 0, nullptr, [](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            w.resize(1000, 360);
            QApplication::processEvents();
            SaveScreenshot(w, QStringLiteral("model-manager-eco-kicad"));
            Click(w, "Button_Close");
        });
    }
    QElapsedTimer FSince;
};

} // namespace host_kicad_update_from_library_test

TEST(HostKicadUpdateFromLibraryChild, DISABLED_TheResistorsTakeTheirLibrarySymbolsNewField) {
    const host_driver::TKicadDemoCopy demo = host_driver::CopyOfKicadDemo();
    ASSERT_FALSE(demo.Workspace.isEmpty());
    if (demo.Sheet.isEmpty()) GTEST_SKIP() << "the KiCad demo designs are not installed";
    const QString copy = demo.Workspace, folder = demo.Folder, sheet = demo.Sheet, library = demo.Library;
    ASSERT_TRUE(QFileInfo::exists(sheet));
    // The library's resistor gains a field since the sheet placed it.
    QByteArray symbols = testing_support::ReadFile(library);
    const qsizetype r = symbols.indexOf("  (symbol \"R\" ");
    ASSERT_GT(r, 0);
    const qsizetype value = symbols.indexOf("(property \"Value\"", r);
    ASSERT_GT(value, r);
    symbols.insert(value, "(property \"Manufacturer\" \"Acme\" (id 5) (at 0 0 0)\n      (effects (font (size "
                          "1.27 1.27)) hide))\n    ");
    testing_support::WriteFile(library, symbols);
    const QByteArray before = testing_support::ReadFile(sheet);
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(ledgerkeep.Loaded());
    host_driver::ListDemoResistor(ledgerkeep, library);
    const QString program = host_driver::ProgramFolderWithEcoEditors({});
    rackmere::FileExtensions_Create(program);
    auto user = std::make_unique<host_kicad_update_from_library_test::TFullUpdateSteps>();
    QStringList userDone, userProblems;
    std::map<QString, QString> then, now;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        // The library module, whose model types give the footprints their editor.
        ASSERT_TRUE(client.StartServer(QStringLiteral("Shelvane")));
        InterfacePtr<ISch_ServerInterface> sch;
        ASSERT_TRUE(Supports(client.ClientInterface()->GetServerModuleByName(QStringLiteral("SCH")), sch));
        // The sheet as it was, read by the schematic module from a copy beside it.
        const QString was = testing_support::WriteFile(folder + QStringLiteral("/before.kicad_sch"), before);
        const InterfacePtr<ISch_Document> wasRead = sch->GetSchDocumentByPath(was);
        ASSERT_TRUE(wasRead);
        then = host_kicad_update_from_library_test::ResistorFields(*wasRead);
        client.OpenDocumentsNamed({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
        host_driver::TShownDialogs notices;
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=LibrarySynch");
        // The update's steps end with it, so that the Model Manager's change order is its own.
        userDone = user->Done;
        userProblems = user->Problems;
        user.reset();
        // Model Manager lists the parts' footprints, which the sheet's Footprint fields give.
        host_kicad_update_from_library_test::TModelManagerSteps models;
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=ImplementationManagement|ModelType=PCBLIB");
        EXPECT_EQ(models.Problems.join(u'|').toStdString(), "");
        EXPECT_EQ(models.Done.join(u'|').toStdString(),
                  "SchImplementationEditorForm 0|SchImplementationEditorForm 1|PcbModelForm 0|"
                  "SchImplementationEditorForm 2|ChangeManagementForm 0");
        // The row's footprint was drawn, and Edit named it, its library and where it was found,
        // and the footprint chosen instead was found there too.
        EXPECT_TRUE(models.PreviewShown) << "the footprint's preview";
        EXPECT_EQ(models.Name.toStdString(), "40tex-Ell600");
        EXPECT_EQ(models.Library.toStdString(), "footprints");
        EXPECT_TRUE(models.FoundIn.endsWith(QLatin1String("/libs/pic_programmer_fp.pretty")))
            << models.FoundIn.toStdString();
        EXPECT_EQ(models.FoundInAfter.toStdString(), models.FoundIn.toStdString());
        // Edit opened the footprint's library as a document of the PCB editor.
        EXPECT_TRUE(client.ClientInterface()->GetDocumentByPath(models.FoundIn)) << "the library document";
        EXPECT_GT(models.Components.size(), 40) << models.Components.join(u'\n').toStdString();
        // P3's footprint is the project's own library's; every part has its current one.
        EXPECT_FALSE(
            models.Models.filter(QRegularExpression(QStringLiteral("^40tex-Ell600\\|.*\\|footprints\\|")))
                .isEmpty())
            << models.Models.join(u'\n').toStdString();
        EXPECT_EQ(
            models.Components.filter(QRegularExpression(QStringLiteral("^\\|P3\\|SUPP40\\|40tex-Ell600\\|")))
                .size(),
            1)
            << models.Components.join(u'\n').toStdString();
        EXPECT_GT(models.Models.size(), 15);
        // The saved sheet read back by the schematic module, from a copy of the file.
        const QString saved = testing_support::WriteFile(folder + QStringLiteral("/after.kicad_sch"),
                                                         testing_support::ReadFile(sheet));
        const InterfacePtr<ISch_Document> savedRead = sch->GetSchDocumentByPath(saved);
        ASSERT_TRUE(savedRead);
        now = host_kicad_update_from_library_test::ResistorFields(*savedRead);
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    EXPECT_EQ(userProblems.join(u'|').toStdString(), "");
    EXPECT_EQ(userDone.join(u'|').toStdString(),
              "LibraryUpdateForm 0|LibraryUpdateForm 1|ChangeManagementForm 0");

    // Every resistor has the library's new field and keeps its designator, value and
    // footprint; the sheet holds the library's symbol as its copy.
    ASSERT_GT(then.size(), 10u);
    ASSERT_EQ(now.size(), then.size());
    for (const auto& [designator, list] : then) {
        SCOPED_TRACE(designator.toStdString());
        ASSERT_TRUE(now.count(designator));
        EXPECT_EQ(now.at(designator).toStdString(),
                  (list + QStringLiteral(" Manufacturer=Acme")).toStdString());
    }
    const QByteArray after = testing_support::ReadFile(sheet);
    const qsizetype copyOfR = after.indexOf("(symbol \"pic_programmer_schlib:R\"");
    ASSERT_GT(copyOfR, 0);
    EXPECT_TRUE(after.mid(copyOfR, 600).contains("\"Manufacturer\" \"Acme\""))
        << "the sheet's copy of the symbol";
    // P3, on the sockets' sheet, takes the footprint chosen in the Model Manager.
    const QByteArray sockets = testing_support::ReadFile(folder + QStringLiteral("/pic_sockets.kicad_sch"));
    const qsizetype p3 = sockets.indexOf("(property \"Reference\" \"P3\"");
    ASSERT_GT(p3, 0);
    const qsizetype footprint = sockets.indexOf("(property \"Footprint\" ", p3);
    ASSERT_GT(footprint, p3);
    EXPECT_TRUE(sockets.mid(footprint).startsWith("(property \"Footprint\" \"footprints:RV2X4\" "))
        << sockets.mid(footprint, 60).toStdString();
}

TEST(HostKicadUpdateFromLibraryRun, TheResistorsTakeTheirLibrarySymbolsNewFieldInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadUpdateFromLibraryChild.DISABLED_TheResistorsTakeTheirLibrarySymbolsNewField"),
        QString());
}

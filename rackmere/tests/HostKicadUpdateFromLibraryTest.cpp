// Update From Library with the whole symbol replaced, on a copy of the KiCad demo project in
// the running program: the project's resistor symbol gained a field in its library since
// the sheet placed it; "DocumentOptions" Action=LibrarySynch with "full replace" on orders
// each resistor's update, whose execution brings the library's symbol and its new field into
// the sheet, keeps each resistor's designator, value and footprint, and the saved sheet reads
// back in the schematic module with the new field on every resistor. Then Model Manager
// ("DocumentOptions" Action=ImplementationManagement) lists each part's footprint, taken
// from its sheet's Footprint field, with the footprint library it comes from, draws the
// footprint of the row chosen, and its Edit opens the footprint's library and dialog, where
// another footprint is chosen, which the change order writes into the sheet. The design items
// are the installation's own design-item module's (System/Ledgerkeep.dll, its server started as
// the host starts it), which finds them in the demo's KiCad library tables.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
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

// The text of the field of the part of that designator as the schematic module reads it
// ("no part" when the sheet has none).
QString FieldOf(ISch_Document& Sheet, const QString& Designator, const QString& Name) {
    const InterfacePtr<ISch_Iterator> parts = Sheet.SchIterator_Create();
    parts->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
    for (InterfacePtr<ISch_BasicContainer> object = parts->FirstSchObject(); object;
         object = parts->NextSchObject()) {
        InterfacePtr<ISch_Component> part;
        if (!Supports(object, part) || part->GetState_SchDesignator()->GetState_Text() != Designator)
            continue;
        const InterfacePtr<ISch_Iterator> it = part->SchIterator_Create();
        it->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eParameter});
        for (InterfacePtr<ISch_BasicContainer> f = it->FirstSchObject(); f; f = it->NextSchObject())
            if (InterfacePtr<ISch_Parameter> field; Supports(f, field) && field->GetState_Name() == Name)
                return field->GetState_Text();
        return QString();
    }
    return QStringLiteral("no part");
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
    QString FoundIn, FoundInAfter, Name, Library, Validated;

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
        if (FFinished) return;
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
                // Validate names where the footprint of the row was found.
                if (auto* validate =
                        w.findChild<QPushButton*>(QStringLiteral("Button_ValidateImplementation")))
                    validate->click();
                QApplication::processEvents();
                // The whole path behind the cell's shortened text.
                Validated = grid->model()->index(row, 0).data(Qt::UserRole + 12).toString();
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
        At("ChangeManagementForm", 0, nullptr, [this](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            w.resize(1000, 360);
            QApplication::processEvents();
            SaveScreenshot(w, QStringLiteral("model-manager-eco-kicad"));
            FFinished = true;
            Click(w, "Button_Close");
        });
    }
    QElapsedTimer FSince;
    // Its steps are done: a later Model Manager is another user's.
    bool FFinished = false;
};

// Change PCB Library in the Model Manager: the row of RV2X4 (P3's and RV1's footprint now)
// takes the library folder Library, which the project's footprint library table names, and
// the row of a DIP-28 socket a folder of no table; the change order of both is executed, and
// the change list's rows after it are kept.
class TChangeLibrarySteps : public host_driver::TModalSteps {
public:
    TChangeLibrarySteps(QString ALibrary, QString ALoose)
        : FLibraries{std::move(ALibrary), std::move(ALoose)} {}
    QStringList Changes;
    // What "Choose..." showed (its filter and folder) and the location it gave.
    QString Chooser, Chosen;

private:
    // The row of the footprint chosen, and Change PCB Library asked for it.
    bool ChangeLibraryOf(QWidget& w, const QString& Footprint) {
        auto* grid = w.findChild<QAbstractItemView*>(QStringLiteral("Grid_Implementation"));
        auto* change = w.findChild<QAction*>(QStringLiteral("MenuItem_EditLocations"));
        const QAbstractItemModel* model = grid ? grid->model() : nullptr;
        for (int r = 0; model && change && r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == Footprint) {
                grid->setCurrentIndex(model->index(r, 0));
                QApplication::processEvents();
                QTimer::singleShot(0, change, &QAction::trigger);
                return true;
            }
        Fail(w, QStringLiteral("no row of ") + Footprint);
        return false;
    }
    bool Settled(QWidget& w) {
        const auto* models = w.findChild<QAbstractItemView*>(QStringLiteral("Grid_Implementation"));
        return ((models && models->model() && models->model()->rowCount() > 0) &&
                !host_driver::VisibleWindow("EditModelLocationForm")) ||
               FSince.elapsed() > 10000;
    }
    void Step() override {
        At("SchImplementationEditorForm", 0, nullptr, [this](QWidget& w) {
            w.resize(1100, 640);
            if (auto* all = w.findChild<QAction*>(QStringLiteral("MItem_ComponentSelectAll"))) all->trigger();
            FSince.start();
        });
        At(
            "SchImplementationEditorForm", 1, [this](QWidget& w) { return Settled(w); },
            [this](QWidget& w) { ChangeLibraryOf(w, QStringLiteral("RV2X4")); });
        // The dialog is made anew each time: its uses are counted here.
        if (QWidget* dialog = host_driver::VisibleWindow("EditModelLocationForm");
            dialog && !dialog->property("served").toBool() && FDialogs < 2) {
            dialog->setProperty("served", true);
            Done << QStringLiteral("EditModelLocationForm %1").arg(FDialogs);
            auto* path = dialog->findChild<QRadioButton*>(QStringLiteral("Radio_Path"));
            auto* location = dialog->findChild<QLineEdit*>(QStringLiteral("Edit_Location"));
            if (!path || !location) return Fail(*dialog, QStringLiteral("no library path in the dialog"));
            // "Library path" chosen as a click does, the others cleared.
            path->click();
            for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
                radio->setChecked(radio == path);
            if (FDialogs == 0) {
                // The first through "Choose...": a footprint file of the library's folder.
                FChooseFrom = FLibraries[FDialogs++];
                Click(*dialog, "Button_Choose");
                return;
            }
            location->setText(FLibraries[FDialogs++]);
            FSince.restart();
            Click(*dialog, "Button_OK");
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* files = qobject_cast<QFileDialog*>(window);
                files && files->isVisible() && !FChooseFrom.isEmpty()) {
                Chooser = files->selectedNameFilter() + u'|' + files->directory().absolutePath();
                files->setDirectory(FChooseFrom);
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QStringLiteral("RV2X4.kicad_mod"));
                FChooseFrom.clear();
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            }
        if (QWidget* dialog = host_driver::VisibleWindow("EditModelLocationForm");
            dialog && FDialogs == 1 && FChooseFrom.isEmpty() && !dialog->property("chosen").toBool()) {
            auto* location = dialog->findChild<QLineEdit*>(QStringLiteral("Edit_Location"));
            if (location && location->text().endsWith(QLatin1String(".kicad_mod"))) {
                dialog->setProperty("chosen", true);
                Chosen = location->text();
                FSince.restart();
                Click(*dialog, "Button_OK");
            }
        }
        At(
            "SchImplementationEditorForm", 2, [this](QWidget& w) { return FDialogs == 1 && Settled(w); },
            [this](QWidget& w) { ChangeLibraryOf(w, QStringLiteral("DIP-28_W7.62mm_Socket_LongPads")); });
        At(
            "SchImplementationEditorForm", 3,
            [this](QWidget& w) {
                auto* accept = w.findChild<QPushButton*>(QStringLiteral("Button_CreateECO"));
                return FDialogs == 2 && Settled(w) && accept && accept->isEnabled();
            },
            [this](QWidget& w) {
                SaveScreenshot(w, QStringLiteral("model-manager-change-library-kicad"));
                Click(w, "Button_CreateECO");
            });
        At("ChangeManagementForm", 0, nullptr, [this](QWidget& w) {
            w.findChild<QPushButton*>(QStringLiteral("Button_Execute"))->click();
            w.resize(1200, 420);
            QApplication::processEvents();
            // The change rows under their groups' rows.
            const std::function<void(const QAbstractItemModel&, const QModelIndex&)> rows =
                [&](const QAbstractItemModel& Model, const QModelIndex& Parent) {
                    for (int r = 0; r < Model.rowCount(Parent); ++r) {
                        QStringList cells;
                        for (int c = 0; c < Model.columnCount(Parent); ++c)
                            cells << Model.index(r, c, Parent).data().toString();
                        Changes << cells.join(u'|');
                        rows(Model, Model.index(r, 0, Parent));
                    }
                };
            if (auto* grid = w.findChild<QAbstractItemView*>(QStringLiteral("Grid")); grid && grid->model())
                rows(*grid->model(), QModelIndex());
            SaveScreenshot(w, QStringLiteral("model-manager-change-library-eco-kicad"));
            Click(w, "Button_Close");
        });
    }
    QString FLibraries[2];
    // The library folder "Choose..." is to take a footprint file of.
    QString FChooseFrom;
    int FDialogs = 0;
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
    // A second library of the project's sockets, which its footprint library table names, and
    // a folder of footprints that no table names.
    const QString sockets = folder + QStringLiteral("/libs/sockets.pretty");
    const QString loose = folder + QStringLiteral("/libs/loose.pretty");
    for (const char* name : {"RV2X4", "40tex-Ell600"}) {
        const QByteArray footprint = testing_support::ReadFile(
            folder + QStringLiteral("/libs/pic_programmer_fp.pretty/%1.kicad_mod").arg(name));
        ASSERT_FALSE(footprint.isEmpty());
        testing_support::WriteFile(sockets + QStringLiteral("/%1.kicad_mod").arg(name), footprint);
        testing_support::WriteFile(loose + QStringLiteral("/DIP-28_W7.62mm_Socket_LongPads.kicad_mod"),
                                   footprint);
    }
    {
        QByteArray table = testing_support::ReadFile(folder + QStringLiteral("/fp-lib-table"));
        const qsizetype end = table.lastIndexOf(')');
        ASSERT_GT(end, 0);
        table.insert(end, "  (lib (name sockets)(type KiCad)(uri ${KIPRJMOD}/libs/sockets.pretty)(options "
                          "\"\")(descr \"\"))\n");
        testing_support::WriteFile(folder + QStringLiteral("/fp-lib-table"), table);
    }
    QStringList changeDone, changeProblems, changes;
    QString p3Read, dipRead;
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
        // The installed design-item module, no stand-in: the runtime takes its server's manager.
        ASSERT_TRUE(client.StartServer(QStringLiteral("Ledgerkeep")));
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
        // The installed module is the one that answered: it finds the footprint of a plain
        // model name in the project's footprint libraries, which no stand-in was told of.
        InterfacePtr<ILifeCycleManager> lifeCycle;
        ASSERT_TRUE(Supports(GetLifeCycleManager(), lifeCycle));
        QString footprintFile;
        lifeCycle->GetModelDatafilePath(eLibIdentifierKind_Any, QString(), QString(),
                                        QStringLiteral("40tex-Ell600"), QStringLiteral("PCBLIB"),
                                        footprintFile);
        // Validate found it there too.
        EXPECT_EQ(models.Validated.toStdString(), models.FoundIn.toStdString());
        EXPECT_EQ(footprintFile.toStdString(),
                  (models.FoundIn + QStringLiteral("/40tex-Ell600.kicad_mod")).toStdString());
        // Change PCB Library: RV2X4 (P3's and RV1's) into the project's sockets library, chosen
        // through "Choose..." by a footprint file in its folder; the DIP-28 socket's into a
        // folder of no table, which is refused.
        {
            // The sheet's view activated, as a user clicks it (Edit left the footprint library,
            // a free document, focused), so that the project is the demo's again.
            client.ClientInterface()->BroadcastNotification(
                InterfacePtr<INotification>(new TDocumentNotification(
                    cDocumentActivating, client.ClientInterface()->GetDocumentByPath(sheet))));
            host_kicad_update_from_library_test::TChangeLibrarySteps change(sockets, loose);
            host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                     "ObjectKind=Project|Action=ImplementationManagement|ModelType=PCBLIB");
            changeDone = change.Done;
            changeProblems = change.Problems;
            changes = change.Changes;
            EXPECT_TRUE(change.Chooser.startsWith(QLatin1String("KiCad Footprints (*.kicad_mod)|")))
                << change.Chooser.toStdString();
            EXPECT_TRUE(change.Chosen.endsWith(QLatin1String("/sockets.pretty/RV2X4.kicad_mod")))
                << change.Chosen.toStdString();
        }
        const QString socketsRead = testing_support::WriteFile(
            folder + QStringLiteral("/sockets-after.kicad_sch"),
            testing_support::ReadFile(folder + QStringLiteral("/pic_sockets.kicad_sch")));
        if (const InterfacePtr<ISch_Document> read = sch->GetSchDocumentByPath(socketsRead)) {
            p3Read = host_kicad_update_from_library_test::FieldOf(*read, QStringLiteral("P3"),
                                                                  QStringLiteral("Footprint"));
            dipRead = host_kicad_update_from_library_test::FieldOf(*read, QStringLiteral("P2"),
                                                                   QStringLiteral("Footprint"));
        }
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
    // P3, on the sockets' sheet, takes the footprint chosen in the Model Manager, then its other library.
    const QByteArray socketsSheet =
        testing_support::ReadFile(folder + QStringLiteral("/pic_sockets.kicad_sch"));
    const qsizetype p3 = socketsSheet.indexOf("(property \"Reference\" \"P3\"");
    ASSERT_GT(p3, 0);
    const qsizetype footprint = socketsSheet.indexOf("(property \"Footprint\" ", p3);
    ASSERT_GT(footprint, p3);
    EXPECT_TRUE(socketsSheet.mid(footprint).startsWith("(property \"Footprint\" \"sockets:RV2X4\" "))
        << socketsSheet.mid(footprint, 60).toStdString();

    // Change PCB Library: the library chosen by its folder is written by the nickname the
    // project's table gives it, and read back so; the folder of no table is refused, with the
    // reason in the change list, and the DIP-28 socket keeps its library.
    EXPECT_EQ(changeProblems.join(u'|').toStdString(), "");
    EXPECT_EQ(changeDone.join(u'|').toStdString(),
              "SchImplementationEditorForm 0|SchImplementationEditorForm 1|EditModelLocationForm 0|"
              "SchImplementationEditorForm 2|EditModelLocationForm 1|SchImplementationEditorForm 3|"
              "ChangeManagementForm 0");
    EXPECT_EQ(p3Read.toStdString(), "sockets:RV2X4");
    EXPECT_EQ(dipRead.toStdString(), "Package_DIP:DIP-28_W7.62mm_Socket_LongPads");
    EXPECT_EQ(changes.filter(QStringLiteral("is in no footprint library table")).size(), 1)
        << changes.join(u'\n').toStdString();
    EXPECT_TRUE(testing_support::ReadFile(sheet).contains("(property \"Footprint\" \"sockets:RV2X4\""))
        << "RV1's footprint";
}

TEST(HostKicadUpdateFromLibraryRun, TheResistorsTakeTheirLibrarySymbolsNewFieldInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostKicadUpdateFromLibraryChild.DISABLED_TheResistorsTakeTheirLibrarySymbolsNewField"),
        QString());
}

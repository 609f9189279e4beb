// The HDL entity chooser offscreen, on the real analyser module's browser: the dialog over
// several entities, one module answered without it, the error box, the open editor's
// unsaved text, and a package of a second project document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/dialogs/Rt_ChooseVHDLEntity.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/TextDocumentInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Answers just path, kind and owning project; the remaining interface methods come from the stub
// base.
class TKindDocument : public TInterfacedObject<IDocumentStub> {
public:
    TKindDocument(QString APath, QString AKind, IProject* AProject)
        : FPath(std::move(APath))
        , FKind(std::move(AKind))
        , FProject(AProject) {}
    QString DM_FullPath() override { return FPath; }
    QString DM_DocumentKind() override { return FKind; }
    InterfacePtr<IProject> DM_Project() override { return FProject; }

private:
    QString FPath, FKind;
    // A plain pointer, because the project already holds its documents through InterfacePtr and a
    // counted pointer back would tie the two in a cycle.
    IProject* FProject; // outlives the test's use
};

// Serves documents in the order they were pushed, which is the project order the package test
// relies on. An index out of range, negative ones included, throws from at().
class TDocumentsProject : public TInterfacedObject<IProjectStub> {
public:
    QString DM_ProjectFullPath() override { return QStringLiteral("/p/Chooser.PrjFpg"); }
    int32_t DM_LogicalDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return Documents.at(size_t(Index));
    }
    std::vector<InterfacePtr<IDocument>> Documents;
};

// An open editor's document with its current text.
class TEditorDocument : public TInterfacedObject<IServerDocumentStub, ITextDocumentStub> {
public:
    explicit TEditorDocument(QString AText)
        : Text(std::move(AText)) {}
    QString GetText() override { return Text; }
    QString Text;
};

// Stands for the running editor: a path in Open has a document with live text, and any other path
// answers null, meaning the file is not open.
class TEditorClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        const auto it = Open.find(Path);
        return it == Open.end() ? nullptr : InterfacePtr<IServerDocument>(it->second.Get());
    }
    // the dialog's font: the form's own
    void QuerySystemFont(TFontQueryMode, bool& AUseSysFont, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        AUseSysFont = false;
    }
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    std::map<QString, InterfacePtr<TEditorDocument>> Open;
};

// Replaces the surroundings of the chooser: analyser module, workspace, client, message boxes and
// the dialog runner. These are process-wide settings, so TearDown must undo each one or later
// tests would inherit them.
class ChooseEntity : public ::testing::Test {
protected:
    void SetUp() override {
        hdl_binding_testing::UseAnalyserModule(QStringLiteral(HDL_ANALYSER_MODULE));
        // The chooser reaches the test documents through this project, so it has to be in the
        // workspace before it is called.
        FWorkspace->Projects.push_back(InterfacePtr<IProject>(FProject.Get()));
        rt_workspace_testing::SetWorkspaceOverride(FWorkspace);
        SetClient(FClient.Get());
        FFolder = testing_support::MakeTempDir();
        // Records each box as "caption|message" and answers OK, so a test never blocks on one and
        // can compare the exact text. The lambda holds this fixture's pointer, which is why the
        // previous hook must return before the fixture is destroyed.
        FPreviousHook = SetDialogHook([this](TDialogRequest& Request) {
            Boxes << Request.Caption + u'|' + Request.Msg;
            return int32_t(mrOk);
        });
        // Saved because the tests assign lambdas that refer to their own local variables; leaving
        // one installed would keep dangling references.
        FPreviousRunner = ChooseEntityRunner;
    }
    void TearDown() override {
        ChooseEntityRunner = FPreviousRunner;
        SetDialogHook(FPreviousHook);
        // The client was set from a pointer owned by this fixture, so it is withdrawn while the
        // object is still alive.
        SetClient(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        hdl_binding_testing::UseInstalledAnalyserModule();
    }

    // A project document, saved with Saved and open in the editor with Current (a null
    // text: not open).
    QString AddDocument(const QString& Name, const QString& Kind, const QByteArray& Saved,
                        const char* Current) {
        const QString path = QDir(FFolder).filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Saved);
        // Closing flushes the text to disk before anything tries to read the saved file.
        f.close();
        FProject->Documents.push_back(InterfacePtr<IDocument>(new TKindDocument(path, Kind, FProject.Get())));
        // Tests the pointer, not the length: an empty string still means open with empty text, as
        // the schematic sheet below uses it.
        if (Current)
            FClient->Open[path] =
                InterfacePtr<TEditorDocument>(new TEditorDocument(QString::fromUtf8(Current)));
        return path;
    }

    InterfacePtr<testing_support::TFakeWorkspace> FWorkspace{new testing_support::TFakeWorkspace};
    InterfacePtr<TDocumentsProject> FProject{new TDocumentsProject};
    InterfacePtr<TEditorClient> FClient{new TEditorClient};
    QString FFolder;
    QStringList Boxes;
    TDialogHook FPreviousHook;
    std::function<int(TChooseEntityForm&)> FPreviousRunner;
};

// Three entities and one architecture. The architecture must not show up in the list, so exactly
// three names are expected from it.
const char* const cThree = "entity alpha is end;\narchitecture a of alpha is begin end;\n"
                           "entity beta is end;\nentity gamma is end;\n";

} // namespace

TEST_F(ChooseEntity, ThreeEntitiesOpenTheDialogWithTheFirstPreselected) {
    const QString path = AddDocument(QStringLiteral("three.vhd"), QStringLiteral("VHDL"), cThree, cThree);
    QStringList shown;
    // Runs in place of the modal loop: it inspects the filled form and returns the dialog result.
    // The findings are collected in one list: title, column header, then the rows.
    ChooseEntityRunner = [&](TChooseEntityForm& Form) {
        shown << Form.windowTitle() << Form.List_Entities->headerItem()->text(0);
        for (int i = 0; i < Form.List_Entities->topLevelItemCount(); ++i)
            shown << Form.List_Entities->topLevelItem(i)->text(0);
        EXPECT_EQ(Form.List_Entities->currentItem(), Form.List_Entities->topLevelItem(0));
        EXPECT_EQ(Form.objectName(), QStringLiteral("ChooseEntityForm"));
        EXPECT_EQ(Form.Button_OK->text(), QStringLiteral("OK"));
        EXPECT_EQ(Form.Button_Cancel->text(), QStringLiteral("Cancel"));
        const QImage picture = SaveScreenshot(Form, QStringLiteral("hdl-entity-chooser"));
        EXPECT_GE(picture.width(), 200);
        return int(QDialog::Accepted);
    };
    // The namespace is needed because the fixture is also called ChooseEntity, and inside a test
    // that name means the class. Nothing is selected in the runner, so "alpha" comes from the
    // preselected first row.
    EXPECT_EQ(atlasdesk::ChooseEntity(path), QStringLiteral("alpha"));
    EXPECT_EQ(shown, QStringList({QStringLiteral("Choose VHDL Entity"), QStringLiteral("VHDL Entity Names"),
                                  QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    // Rejecting gives an empty name, like the error case, but without a box; the check on Boxes
    // tells the two apart.
    ChooseEntityRunner = [](TChooseEntityForm&) { return int(QDialog::Rejected); };
    EXPECT_EQ(atlasdesk::ChooseEntity(path), QString());
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(ChooseEntity, OneModuleIsTheAnswerWithoutADialog) {
    const char* text = "module only(input a);\nendmodule\n";
    const QString path = AddDocument(QStringLiteral("one.v"), QStringLiteral("VERILOG"), text, text);
    bool dialog = false;
    // Accepts if it is called, so the name alone could not reveal an unwanted dialog. The flag
    // does.
    ChooseEntityRunner = [&](TChooseEntityForm&) {
        dialog = true;
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(atlasdesk::ChooseEntity(path), QStringLiteral("only"));
    EXPECT_FALSE(dialog);
}

TEST_F(ChooseEntity, NoEntityGivesTheErrorBoxAClosedDocumentItsSavedEntitiesAndOtherKindsNothing) {
    // A valid VHDL text that declares a package but no entity, so the list of candidates is empty.
    const char* text = "package p is end;\n";
    const QString path = AddDocument(QStringLiteral("none.vhd"), QStringLiteral("VHDL"), text, text);
    EXPECT_EQ(atlasdesk::ChooseEntity(path), QString());
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("Error|No valid VHDL Entity found in Document:\r\r") + path});
    // Emptied so that the later checks cover just the calls after this point.
    Boxes.clear();
    // not open in an editor: the saved file's entities are offered
    const QString closed = AddDocument(QStringLiteral("closed.vhd"), QStringLiteral("VHDL"), cThree, nullptr);
    QStringList offered;
    ChooseEntityRunner = [&](TChooseEntityForm& Form) {
        for (int i = 0; i < Form.List_Entities->topLevelItemCount(); ++i)
            offered << Form.List_Entities->topLevelItem(i)->text(0);
        return int(QDialog::Rejected);
    };
    // The runner rejects, so the answer is empty even though three names were offered.
    EXPECT_EQ(atlasdesk::ChooseEntity(closed), QString());
    EXPECT_EQ(offered,
              QStringList({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_TRUE(Boxes.isEmpty());
    // Two silent cases follow: a document that is open but of a kind without entities, and a path
    // that belongs to no project document. Both give an empty name and no error box.
    const QString sheet = AddDocument(QStringLiteral("Top.SchDoc"), QStringLiteral("SCH"), "", "");
    EXPECT_EQ(atlasdesk::ChooseEntity(sheet), QString());
    EXPECT_EQ(atlasdesk::ChooseEntity(QStringLiteral("/nowhere/x.vhd")), QString());
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(ChooseEntity, TheEditorsUnsavedTextCounts) {
    // The saved file has one module and the editor text has two. Reading the file would give
    // "saved" with no dialog at all, so the offered list proves which text was used.
    const QString path =
        AddDocument(QStringLiteral("edit.v"), QStringLiteral("VERILOG"), "module saved; endmodule\n",
                    "module saved; endmodule\nmodule added_in_editor; endmodule\n");
    QStringList offered;
    ChooseEntityRunner = [&](TChooseEntityForm& Form) {
        for (int i = 0; i < Form.List_Entities->topLevelItemCount(); ++i)
            offered << Form.List_Entities->topLevelItem(i)->text(0);
        // Picks the second row, so the result cannot be confused with the default selection.
        Form.List_Entities->setCurrentItem(Form.List_Entities->topLevelItem(1));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(atlasdesk::ChooseEntity(path), QStringLiteral("added_in_editor"));
    EXPECT_EQ(offered, QStringList({QStringLiteral("saved"), QStringLiteral("added_in_editor")}));
}

TEST_F(ChooseEntity, APackageOfAnotherProjectDocumentIsAnalysedFirst) {
    // the user comes first in the project; the passes analyse the package, then the user
    const char* user = "use work.types.all;\nentity user is port (a : in bit); end;\n";
    const QString path = AddDocument(QStringLiteral("user.vhd"), QStringLiteral("VHDL"), user, user);
    // Added after its user and not open in the editor, so the order has to be worked out and the
    // package text has to come from the saved file.
    AddDocument(QStringLiteral("types.vhd"), QStringLiteral("VHDL"), "package types is end;\n", nullptr);
    THdlLibraryList libraries;
    CollectProjectVhdlLibraries(FProject.Get(), libraries);
    // Asserted because the lines below index into the list. Both files fall into the single
    // library "work", with types.vhd first although it was added second.
    ASSERT_EQ(libraries.size(), size_t(1));
    EXPECT_EQ(libraries[0].first, QStringLiteral("work"));
    ASSERT_EQ(libraries[0].second.size(), 2);
    EXPECT_TRUE(libraries[0].second[0].endsWith(QLatin1String("types.vhd")));
    EXPECT_TRUE(libraries[0].second[1].endsWith(QLatin1String("user.vhd")));
    // With one entity in the file the name comes back directly, and the empty box list shows that
    // the use clause caused no error.
    EXPECT_EQ(atlasdesk::ChooseEntity(path), QStringLiteral("user"));
    EXPECT_TRUE(Boxes.isEmpty());
}

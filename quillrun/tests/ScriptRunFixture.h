// What the tests of script runs stand on: the scripting-system object on the fake host, the
// fake workspace and the fake script editor, a folder for the test's files, and the boxes
// the run showed (answered OK).
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "quillrun/Quillrun.h"
#include "quillrun/QuillrunSettings.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeScriptHost.h"
#include "testing/FakeWorkspace.h"

namespace quillrun_tests {

class TScriptRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        rt_workspace_testing::SetWorkspaceOverride(WorkspaceRef);
        quillrun::CreateQuillrunSettings();
        Quillrun = InterfacePtr<quillrun::TQuillrun>(new quillrun::TQuillrun);
    }
    void TearDown() override {
        Quillrun->FinishAllScripts();
        Quillrun = nullptr;
        quillrun::FreeQuillrunSettings();
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
    }
    // Writes the file of the test's folder; answers its path.
    QString Write(const QString& Name, const QString& Text) { return Write(Name, Text.toUtf8()); }
    QString Write(const QString& Name, const QByteArray& Text) {
        QFile file(Dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Text);
        return Dir.filePath(Name);
    }
    QString Write(const QString& Name, const char* Text) { return Write(Name, QByteArray(Text)); }
    InterfacePtr<IQuillrun> Face() {
        return InterfacePtr<IQuillrun>(static_cast<IQuillrun*>(Quillrun.Get()));
    }
    QStringList Messages() const {
        QStringList texts;
        for (const TDialogRequest& request : Answers.Asked)
            texts << request.Msg;
        return texts;
    }

    // A kind of one module only keeps its first module and refuses a second.
    template <class TProject> static void ExpectOneModuleOnly(const QString& Extension, const QString& Text) {
        InterfacePtr<TProject> project(new TProject);
        project->AddModule(u"/scripts/A"_qs + Extension, Text);
        try {
            project->AddModule(u"/scripts/B"_qs + Extension, Text);
            ADD_FAILURE() << "a second module was taken";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"This project supports only one module."_qs);
        }
        EXPECT_EQ(project->ModuleName(), u"/scripts/A"_qs + Extension);
    }

    testing_support::TFakeScriptHost Host;
    testing_support::DialogAnswers Answers{mrOk};
    testing_support::TFakeWorkspace* Workspace = new testing_support::TFakeWorkspace;
    InterfacePtr<IWorkspace> WorkspaceRef{Workspace};
    QTemporaryDir Dir;
    InterfacePtr<quillrun::TQuillrun> Quillrun;
};

} // namespace quillrun_tests

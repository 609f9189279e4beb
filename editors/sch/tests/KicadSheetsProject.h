// What the cases that compile KiCad designs share: a board project of KiCad sheets served by
// this editor's module, compiled as the installation compiles one (the annotation service
// installed, so that the compile takes KiCad's designators of each placement), closed again
// between designs; what an editor object refused goes to the failure's output.
#pragma once

#include <cstdio>
#include <memory>

#include <QStringList>

#include "atlasdesk/annotation/AnnotationService.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/SchEditorModule.h"

namespace sch_testing {

class KicadSheetsProject : public project_testing::ProjectTest {
protected:
    KicadSheetsProject() {
        FHook = SetSafecallExceptionHook(
            [](const QString& Message) { std::fprintf(stderr, "%s\n", qPrintable(Message)); });
        Env.Client->DocumentKinds[QStringLiteral("KICAD_SCH")] = QStringLiteral("SCH");
        Env.Client->Serve(QStringLiteral("SCH"), Module.Get());
        atlasdesk::InstallAnnotationService();
    }
    ~KicadSheetsProject() override {
        Drop();
        atlasdesk::UninstallAnnotationService();
        SetSafecallExceptionHook(FHook);
    }

    // Closes the project of the last design.
    void Drop() {
        if (!Project) return;
        Workspace.SetFocusedProject(nullptr);
        Workspace.Opened.clear();
        Project->ViolationManager()->ClearViolations();
        Project.reset();
    }

    // A board project "Design.PrjPcb" in the folder of the documents (paths relative to it),
    // loaded in place of the last and compiled: its flattened design, or nullptr when the
    // compile failed or was cancelled.
    atlasdesk::TDocumentFlattened* CompileDocuments(const QString& AFolder, const QStringList& Documents) {
        Drop();
        QByteArray project = "[Design]\r\nVersion=1.0\r\nHierarchyMode=2\r\n";
        for (qsizetype i = 0; i < Documents.size(); ++i)
            project +=
                QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(i + 1).arg(Documents[i]).toUtf8();
        Project = Load(testing_support::WriteFile(AFolder + QStringLiteral("/Design.PrjPcb"), project));
        Workspace.Opened = {Project.get()};
        bool cancelled = false;
        if (!Project->Compile(2, nullptr, cancelled) || cancelled) return nullptr;
        return Project->FlattenedDocument();
    }

    TSafecallExceptionHook FHook = nullptr;
    InterfacePtr<TSchModule> Module{new TSchModule};
    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<atlasdesk::TProject> Project;
};

} // namespace sch_testing

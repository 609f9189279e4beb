// A compiled board design for the board-level annotation tests: sheets of the stand-in
// schematic editor in a hierarchy (the first sheet on top), the annotation service
// installed, and the project's annotation file open in a text document as the client opens
// it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "atlasdesk/annotation/AnnotationService.h"
#include "atlasdesk/annotation/tests/AnnotationSheets.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/TextEditDocument.h"

namespace annotation_testing {

// A sheet symbol placing File, designated Name.
inline QString Symbol(const QString& Name, const QString& File, int X) {
    return QStringLiteral(R"({"kind": "sheetsymbol", "text": "%1", "file": "%2", "uniqueId": "U%1",
        "at": [%3, 1000], "bounds": [%3, 900, %4, 1000]})")
        .arg(Name, File)
        .arg(X)
        .arg(X + 100);
}

class BoardDesignTest : public project_testing::ProjectTest {
protected:
    BoardDesignTest() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new atlasdesk::TMessagesManager);
        atlasdesk::InstallAnnotationService();
    }
    ~BoardDesignTest() override {
        atlasdesk::UninstallAnnotationService();
        if (Project) Project->ViolationManager()->ClearViolations();
    }
    // The sheets (name and objects) as a hierarchical project, the first one on top.
    atlasdesk::TProject& Hierarchy(const std::vector<std::pair<QString, QStringList>>& Sheets) {
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\nHierarchyMode=2\r\n");
        int n = 0;
        for (const auto& [name, objects] : Sheets) {
            File(name, SheetOf(objects).toUtf8());
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(name);
        }
        Env.Sch->Sheets.clear();
        Workspace.Focused = nullptr;
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        Project = Load(File(QStringLiteral("P.PrjPcb"), text.toUtf8()));
        return *Project;
    }
    // Top places Child twice (S1 and S2) and holds a part of its own; Child holds ChildParts.
    atlasdesk::TProject& Design(const QStringList& ChildParts, const QStringList& TopParts = {}) {
        QStringList top = {Symbol("S1", "Child.SchDoc", 0), Symbol("S2", "Child.SchDoc", 200)};
        top << TopParts;
        return Hierarchy({{QStringLiteral("Top.SchDoc"), top}, {QStringLiteral("Child.SchDoc"), ChildParts}});
    }
    // The annotation file open in the text editor, as the client opens it.
    testing_support::TTextEditDocument& OpenAnnotationFile(const QStringList& Lines = {}) {
        if (!AnnotationText) {
            AnnotationText =
                InterfacePtr<testing_support::TTextEditDocument>(new testing_support::TTextEditDocument(
                    Folder + QStringLiteral("/P.Annotation"), Lines, QStringLiteral("Annotation")));
            Env.Client->Documents.push_back(
                InterfacePtr<fake_editors::TFakeServerDocument>(AnnotationText.Get()));
        }
        return *AnnotationText;
    }

    testing_support::TFakeProjectWorkspace Workspace;
    std::unique_ptr<atlasdesk::TProject> Project;
    InterfacePtr<testing_support::TTextEditDocument> AnnotationText;
};

} // namespace annotation_testing

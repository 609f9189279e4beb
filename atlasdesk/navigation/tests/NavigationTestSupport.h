// What the navigation tests share: the small design of testing/ProjectCompileDesign.h
// compiled on the fake schematic editor (Top places Sub once and Chan as the channels CH1
// to CH3; the net SIG runs over all three sheets), the editor client of
// testing/NavigationEditors.h with its log, and lookups of the compiled objects.
#pragma once

#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/FakeSchEditor.h"
#include "testing/NavigationEditors.h"
#include "testing/ProjectCompileDesign.h"

namespace navigation_test_support {

class NavigationTest : public project_testing::ProjectTest {
protected:
    NavigationTest() {
        fake_editors::InstallSheetFiles(*Env.Sch);
        Client->Serve(QStringLiteral("SCH"), Env.Sch.Get());
        SetClient(Client.Get());
    }
    ~NavigationTest() override {
        Env.Workspace->FocusedDocument = nullptr;
        Client->Documents.clear();
        Client->Current = nullptr;
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        SetClient(Env.Client.Get());
    }

    // The design compiled in the hierarchy mode given.
    atlasdesk::TProject& Design(int32_t Mode = 0) {
        const QString path = compile_design::WriteDesign(Folder + QStringLiteral("/design"), Mode);
        Project = Load(path);
        EXPECT_TRUE(Project->CompileAndReport());
        return *Project;
    }
    InterfacePtr<IProject> ProjectInterface() {
        return atlasdesk::ModelObjectInterface<IProject>(Project.get());
    }
    QString SheetPath(const QString& FileName) const {
        return Folder + QStringLiteral("/design/") + FileName;
    }
    atlasdesk::TSourceDocument* Logical(const QString& FileName) {
        for (atlasdesk::TSourceDocument* document : Project->LogicalDocuments())
            if (document->FileName() == FileName) return document;
        return nullptr;
    }
    // The physical document of a channel room ("CH2"), or of the sheet when it has one.
    atlasdesk::TSourceDocument* Physical(const QString& FileName, const QString& Room = QString()) {
        for (atlasdesk::TSourceDocument* document : Project->PhysicalDocuments)
            if (document->FileName() == FileName && (Room.isEmpty() || document->PhysicalRoomName == Room))
                return document;
        return nullptr;
    }
    static InterfacePtr<IDocument> Face(atlasdesk::TSourceDocument* Document) {
        return atlasdesk::ModelObjectInterface<IDocument>(Document);
    }
    // The net of that name on the document.
    static InterfacePtr<INet> Net(atlasdesk::TSourceDocument* Document, const QString& Name) {
        for (int32_t i = 0; i < Document->Nets.GetCount(); ++i) {
            auto* net = static_cast<atlasdesk::TNet*>(Document->Nets.GetItem(i));
            if (net->GetShortDescriptor() == Name) return atlasdesk::ModelObjectInterface<INet>(net);
        }
        return nullptr;
    }
    // The part of that designator on the document.
    static InterfacePtr<IPart> Part(atlasdesk::TSourceDocument* Document, const QString& Designator) {
        for (int32_t i = 0; i < Document->Parts.GetCount(); ++i) {
            auto* part = static_cast<atlasdesk::TPart*>(Document->Parts.GetItem(i));
            if (part->GetPhysicalDesignator() == Designator || part->LogicalDesignator == Designator)
                return atlasdesk::ModelObjectInterface<IPart>(part);
        }
        return nullptr;
    }
    void Focus(atlasdesk::TSourceDocument* Document) { Env.Workspace->FocusedDocument = Face(Document); }
    // The log since the last call.
    QStringList Take() { return std::exchange(Log, {}); }

    QStringList Log;
    InterfacePtr<navigation_testing::TNavigationClient> Client{
        new navigation_testing::TNavigationClient(Log)};
    std::unique_ptr<atlasdesk::TProject> Project;
};

} // namespace navigation_test_support

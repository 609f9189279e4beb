// Doubles of the workspace model for the project packager: documents, projects and a
// workspace that answer what the packager asks of them, and nothing else.
#pragma once

#include <utility>
#include <vector>

#include "rtl/idl/LocalHistoryInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"

namespace packager_testing {

// Holds a fixed path and kind given at construction, and a component list that the test fills
// directly. TPackProjectOf keeps these documents through IDocument pointers and finds them again
// by DM_FullPath.
class TPackDocument : public TInterfacedObject<IDocumentStub> {
public:
    explicit TPackDocument(QString Path, QString Kind = QStringLiteral("SCH"))
        : FPath(std::move(Path))
        , FKind(std::move(Kind)) {}
    std::vector<InterfacePtr<IComponent>> Components;
    QString DM_FullPath() override { return FPath; }
    QString DM_DocumentKind() override { return FKind; }
    bool DM_DocumentIsLoaded() override { return true; }
    // Nothing is compiled: -1 is the LongBool form of true, so the caller goes straight on to
    // whatever Components holds.
    LongBool DM_ScrapCompileWithOptions(bool, const QString&) override { return -1; }
    int32_t DM_ComponentCount() override { return int32_t(Components.size()); }
    // The bounds-checked at() makes a bad index throw; a negative one turns into a huge size_t and
    // throws as well.
    InterfacePtr<IComponent> DM_Components(int32_t Index) override { return Components.at(size_t(Index)); }

private:
    QString FPath;
    QString FKind;
};

// The interface stub is a parameter, so the same project behaviour can sit on any stub that
// declares these methods as virtual; TPackProject is the plain IProjectStub case.
template <class Base> class TPackProjectOf : public TInterfacedObject<Base> {
public:
    explicit TPackProjectOf(QString Path)
        : FPath(std::move(Path)) {}
    QString Output;
    std::vector<InterfacePtr<IDocument>> Documents, Generated;
    std::vector<InterfacePtr<IProject>> Owned;
    QString DM_ProjectFullPath() override { return FPath; }
    void DM_SetAsCurrentProject() override {}
    QString DM_GetOutputPath() override { return Output; }
    int32_t DM_LogicalDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return Documents.at(size_t(Index));
    }
    int32_t DM_GeneratedDocumentCount() override { return int32_t(Generated.size()); }
    InterfacePtr<IDocument> DM_GeneratedDocuments(int32_t Index) override {
        return Generated.at(size_t(Index));
    }
    int32_t DM_OwnedProjectCount() override { return int32_t(Owned.size()); }
    InterfacePtr<IProject> DM_OwnedProjects(int32_t Index) override { return Owned.at(size_t(Index)); }
    // Looks through Documents only, not Generated, and compares paths exactly, case included. The
    // first match wins, and nil means no match.
    InterfacePtr<IDocument> DM_GetScrapDocument(const QString& Path) override {
        for (const auto& document : Documents)
            if (document->DM_FullPath() == Path) return document;
        return nullptr;
    }
    // The new document has the default kind "SCH" whatever the path's extension. Duplicates are
    // not checked, so adding one path twice raises the logical count by two.
    void DM_AddSourceDocument(const QString& Path) override {
        Documents.emplace_back(new TPackDocument(Path));
    }
    void DM_RemoveSourceDocument(const QString& Path) override {
        // Drops every document with the path, not just the first, and later documents move down:
        // after removing index 0 of three, the old index 1 answers to 0.
        std::erase_if(Documents, [&](const InterfacePtr<IDocument>& Document) {
            return Document->DM_FullPath() == Path;
        });
    }
    void DM_AddDeviceSheetFolder(const QString& Folder, bool IncludeSubFolders) override {
        // Calls are kept as text in call order; "/sheets" with sub-folders is recorded as "/sheets
        // (with sub-folders)".
        DeviceSheetFolders << Folder +
                                  (IncludeSubFolders ? QStringLiteral(" (with sub-folders)") : QString());
    }
    QStringList DeviceSheetFolders;

private:
    QString FPath;
};
using TPackProject = TPackProjectOf<IProjectStub>;

// Histories beside each document: the manager keeps no folder of its own.
class TPackHistory : public TInterfacedObject<ILocalHistoryManagerStub> {
public:
    QString GetHistoryFolder() override { return QString(); }
    // Suspends counts all begins and never falls, while Depth counts those still open. Two
    // balanced pairs leave Suspends at 2 and Depth at 0.
    void BeginSuspend() override { ++Suspends, ++Depth; }
    void EndSuspend() override { --Depth; }
    int Suspends = 0;
    int Depth = 0;
};

class TPackWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    QString File;
    InterfacePtr<TPackProject> Free{new TPackProject(QString())};
    std::vector<InterfacePtr<TPackProject>> Projects;
    InterfacePtr<IProject> Focused;
    QString DM_WorkspaceFullPath() override { return File; }
    // The free documents project takes index 0, ahead of Projects. With two entries in Projects
    // the count is 3, and index 2 gives Projects[1].
    int32_t DM_ProjectCount() override { return int32_t(Projects.size()) + 1; }
    InterfacePtr<IProject> DM_Projects(int32_t Index) override {
        return Index == 0 ? InterfacePtr<IProject>(Free.Get())
                          : InterfacePtr<IProject>(Projects.at(size_t(Index - 1)).Get());
    }
    // Stays nil until the test sets it, and is not tied to Projects.
    InterfacePtr<IProject> DM_FocusedProject() override { return Focused; }
    InterfacePtr<IProject> DM_FreeDocumentsProject() override { return InterfacePtr<IProject>(Free.Get()); }
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& Path) override {
        // The free documents project is not searched here; it is reached by index 0 or
        // DM_FreeDocumentsProject.
        for (const auto& project : Projects)
            if (project->DM_ProjectFullPath() == Path) return InterfacePtr<IProject>(project.Get());
        return nullptr;
    }
    InterfacePtr<ILocalHistoryManager> DM_LocalHistoryManager() override { return History; }
    InterfacePtr<ILocalHistoryManager> History{new TPackHistory};
};

} // namespace packager_testing

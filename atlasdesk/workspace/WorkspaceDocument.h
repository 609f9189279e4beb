// The workspace document: the one server document of kind "ProjectGroup", whose file name
// is the workspace file's path. It owns the workspace and reads and writes its file when
// the host loads and saves it.
#pragma once

#include <memory>

#include "rtl/plugin/server/RT_ServerDocument.h"

namespace atlasdesk {

class TWorkspace;

class TWorkspaceDocument : public TServerDocument {
public:
    static constexpr const char* cDefaultName = "Workspace1.DsnWrk";

    TWorkspaceDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                       const QString& AKind);
    ~TWorkspaceDocument() override;
    TWorkspace* Workspace() const { return FWorkspace.get(); }

protected:
    // The workspace has no editor window: its panels are its face.
    void CreateViews() override {}
    LongBool LoadFromFile() override;
    LongBool SaveToFile(const QString& AFormat) override;

private:
    std::unique_ptr<TWorkspace> FWorkspace;
};

// The one workspace document; nil before it is made and after it is freed.
TWorkspaceDocument* CurrentWorkspaceDocument();

} // namespace atlasdesk

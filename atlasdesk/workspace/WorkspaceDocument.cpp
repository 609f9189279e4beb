/*
 * Ties the life of the workspace to that of its server document: the constructor makes the
 * workspace and publishes both as current, loading and saving hand it the document's own file
 * name, and the destructor withdraws both.
 */
#include "atlasdesk/workspace/WorkspaceDocument.h"

#include "atlasdesk/workspace/Workspace.h"

namespace atlasdesk {

namespace {
TWorkspaceDocument* gDocument = nullptr;
}

TWorkspaceDocument* CurrentWorkspaceDocument() {
    return gDocument;
}

TWorkspaceDocument::TWorkspaceDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                                       const QString& AKind)
    : TServerDocument(AModule, AKind, AFileName) {
    gDocument = this;
    FWorkspace = std::make_unique<TWorkspace>(static_cast<IServerDocumentImpl*>(this));
    SetCurrentWorkspace(FWorkspace.get());
}

TWorkspaceDocument::~TWorkspaceDocument() {
    ReleaseFileOwnership();
    // Withdrawn before the workspace is freed, so code run by its destructor finds no current one.
    SetCurrentWorkspace(nullptr);
    FWorkspace.reset();
    if (gDocument == this) gDocument = nullptr;
}

LongBool TWorkspaceDocument::LoadFromFile() {
    FWorkspace->LoadFromFile(FFileName);
    return -1;
}

LongBool TWorkspaceDocument::SaveToFile(const QString&) {
    FWorkspace->SaveToFile(FFileName);
    FWorkspace->SetNewWorkspace(false);
    return -1;
}

} // namespace atlasdesk

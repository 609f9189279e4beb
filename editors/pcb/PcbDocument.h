// A board document of the editor: the host opens and closes it; its one view shows the
// board read-only; it takes the change orders the workspace sends (IECO): designators,
// values and net names changed, nets added, pads moved between nets and components removed
// are written back into the board's file; any other change answers that this editor cannot
// make it. A navigation's net or component is highlighted on the board (IHighlightedDocument
// through the workspace's net and part names).
#pragma once

#include "editors/pcb/PcbServer.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

namespace pcb_editor {

class TPcbBoardView;

class TPcbDocument : public TServerDocument, public IECOImpl {
public:
    TPcbDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName,
                 TPcbServer& AServer);
    ~TPcbDocument() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        return TServerDocument::QueryInterface(iid, obj);
    }
    int32_t _AddRef() noexcept override { return TServerDocument::_AddRef(); }
    int32_t _Release() noexcept override { return TServerDocument::_Release(); }

    void DM_Begin() override {}
    void DM_End() override;
    bool DM_AddObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ReferenceObject) override;
    bool DM_RemoveObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ObjectToRemove) override;
    bool DM_AddMemberToObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ReferenceMember,
                              const InterfacePtr<IDMObject>& ReferenceParent,
                              const InterfacePtr<IDMObject>& TargetParent) override;
    bool DM_RemoveMemberFromObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& MemberObject,
                                   const InterfacePtr<IDMObject>& ParentObject) override;
    bool DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind,
                         const InterfacePtr<IDMObject>& ObjectToChange,
                         const InterfacePtr<IDMObject>& ReferenceObject) override;

    // Highlights the board's net of the name (none for empty) and zooms to it.
    void HighlightNet(const QString& ANetName);
    TPcbBoardView* View() const { return FView; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;
    void CreateViews() override;
    LongBool LoadFromFile() override;

private:
    TPcbBoard* Board() const;
    // The board's object behind a design object (by the handle the workspace read, else by
    // its name), of the kind, or nil.
    TPcbObject* ObjectOf(const InterfacePtr<IDMObject>& AObject, uint8_t AKind) const;
    // Runs a write, reporting a failure to the workspace; false when it failed.
    bool Write(const std::function<void()>& AWrite);
    void Redraw();

    InterfacePtr<TPcbServer> FServer;
    TPcbBoardView* FView = nullptr; // the view's form, owned by the view
};

} // namespace pcb_editor

// A schematic document of the editor: the host opens and closes it; it takes the change
// orders the workspace sends (IECO). Designators, comments and parameter values are written
// back into the sheet's file; any other change answers that this editor cannot make it.
#pragma once

#include "editors/sch/SchServer.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

namespace sch_editor {

class TSchDocument : public TServerDocument, public IECOImpl {
public:
    TSchDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName,
                 TSchServer& AServer);
    ~TSchDocument() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        return TServerDocument::QueryInterface(iid, obj);
    }
    int32_t _AddRef() noexcept override { return TServerDocument::_AddRef(); }
    int32_t _Release() noexcept override { return TServerDocument::_Release(); }

    void DM_Begin() override {}
    void DM_End() override {}
    bool DM_AddObject(TECO_Mode, const InterfacePtr<IDMObject>&) override { return false; }
    bool DM_RemoveObject(TECO_Mode, const InterfacePtr<IDMObject>&) override { return false; }
    bool DM_AddMemberToObject(TECO_Mode, const InterfacePtr<IDMObject>&, const InterfacePtr<IDMObject>&,
                              const InterfacePtr<IDMObject>&) override {
        return false;
    }
    bool DM_RemoveMemberFromObject(TECO_Mode, const InterfacePtr<IDMObject>&,
                                   const InterfacePtr<IDMObject>&) override {
        return false;
    }
    bool DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                         const InterfacePtr<IDMObject>& Reference) override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;
    void CreateViews() override;
    LongBool LoadFromFile() override;

private:
    // Held: the module lets go of its server before its documents.
    InterfacePtr<TSchServer> FServer;
    class TSchSheetView* FView = nullptr; // the view's form, owned by the view
};

} // namespace sch_editor

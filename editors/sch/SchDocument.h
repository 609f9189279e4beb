// A schematic document of the editor: the host opens and closes it; it highlights what a
// navigation of the design hands it (IHighlightedDocument: the net's pins, labels and
// ports, parts, objects), and takes the change orders the workspace sends (IECO). Designators, comments,
// parameter values and pins' swap ids are written back into the sheet's file; any other change answers that
// this editor cannot make it.
#pragma once

#include "editors/sch/SchServer.h"
#include "rtl/idl/DocumentInterfacesDefaults.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

namespace sch_editor {

class TSchDocument : public TServerDocument, public IECOImpl, public IHighlightedDocumentDefault {
public:
    TSchDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName,
                 TSchServer& AServer);
    ~TSchDocument() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        return TServerDocument::QueryInterface(iid, obj);
    }
    int32_t _AddRef() noexcept override { return TServerDocument::_AddRef(); }
    int32_t _Release() noexcept override { return TServerDocument::_Release(); }
    // What the highlighting side asks of the document as a server document.
    QString GetFileName() override { return TServerDocument::GetFileName(); }
    QString GetKind() override { return TServerDocument::GetKind(); }
    InterfacePtr<IServerModule> GetServerModule() override { return TServerDocument::GetServerModule(); }
    LongBool GetIsShown() override { return TServerDocument::GetIsShown(); }

    void HL_Begin() override {}
    void HL_End() override { Redraw(); }
    void HL_Perform() override { Redraw(); }
    void HL_HighlightMethod_Add(THighlightMethod) override {}
    void HL_HighlightMethod_Remove(THighlightMethod) override {}
    void HL_HighlightMethod_Clear(THighlightMethod) override {}
    bool HL_HighlightMethod_IsApplicable(THighlightMethod) override { return true; }
    void HL_Register_DMObject(const InterfacePtr<IDMObject>& AnObject) override { Mark(AnObject); }
    void HL_Register_NetItem(const InterfacePtr<INetItem>& ANetItem) override;
    void HL_Register_Net(const InterfacePtr<INet>& ANet) override { HL_SetHighlightedNet(ANet); }
    void HL_Register_Part(const InterfacePtr<IPart>& APart) override;
    void HL_Register_Component(const InterfacePtr<IComponent>& AComponent) override;
    void HL_UnRegister_Object(const InterfacePtr<IDMObject>& AnObject) override;
    void HL_UnRegister_AllObjects() override;
    int32_t HL_ObjectCount() override { return int32_t(FRegistered.size()); }
    InterfacePtr<IDMObject> HL_Objects(int32_t AnIndex) override { return FRegistered.at(size_t(AnIndex)); }
    void HL_SetHighlightedNet(const InterfacePtr<INet>& ANet) override;
    InterfacePtr<INet> HL_GetHighlightedNet() override { return FNet; }
    InterfacePtr<IDMObject> HL_GetLinkedObject(const InterfacePtr<IDMObject>& ADMObject) override {
        return ADMObject;
    }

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
    // Marks the editor's object behind a design object of this sheet.
    void Mark(const InterfacePtr<IDMObject>& AObject);
    // The pin takes the swap id its design object carries.
    bool ChangePinSwapId(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin);
    void Redraw();
    std::vector<InterfacePtr<IDMObject>> FRegistered;
    InterfacePtr<INet> FNet;
    // Held: the module lets go of its server before its documents.
    InterfacePtr<TSchServer> FServer;
    class TSchSheetView* FView = nullptr; // the view's form, owned by the view
};

} // namespace sch_editor

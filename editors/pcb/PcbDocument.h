// A board document of the editor: the host opens and closes it; its one view shows the
// board read-only; it takes the change orders the workspace sends (IECO): designators,
// values and net names changed, nets added, pads moved between nets, components added (their
// footprints from the libraries, PcbFootprintLibraries.h) and removed, footprints replaced
// with their libraries', and parameters as footprint properties are written back into the
// board's file; any other change
// is refused with its reason in the workspace's messages, which the change list shows. A
// navigation's net or component is highlighted on the board (IHighlightedDocument through
// the workspace's net and part names).
#pragma once

#include "editors/pcb/PcbServer.h"
#include "rtl/idl/DocumentInterfacesDefaults.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

namespace pcb_editor {

class TPcbBoardView;

class TPcbDocument : public TServerDocument, public IECOImpl, public IHighlightedDocumentDefault {
public:
    TPcbDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName,
                 TPcbServer& AServer);
    ~TPcbDocument() override;

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        return TServerDocument::QueryInterface(iid, obj);
    }
    int32_t _AddRef() noexcept override { return TServerDocument::_AddRef(); }
    int32_t _Release() noexcept override { return TServerDocument::_Release(); }
    // The highlighted face is this server document too: whatever the navigation or a probe
    // asks of it as one (shown, focus, views, ...) answers as the document does.
    void AddView(const InterfacePtr<IServerDocumentView>& V) override { TServerDocument::AddView(V); }
    void SetModified(LongBool V) override { TServerDocument::SetModified(V); }
    void SetIsShown(LongBool V) override { TServerDocument::SetIsShown(V); }
    void SetBeingClosed(LongBool V) override { TServerDocument::SetBeingClosed(V); }
    void Focus() override { TServerDocument::Focus(); }
    LongBool DoFileLoad() override { return TServerDocument::DoFileLoad(); }
    LongBool DoFileSave(const QString& K) override { return TServerDocument::DoFileSave(K); }
    LongBool SupportsReload() override { return TServerDocument::SupportsReload(); }
    LongBool GetCanClose() override { return TServerDocument::GetCanClose(); }
    int32_t GetCount() override { return TServerDocument::GetCount(); }
    QString GetFileName() override { return TServerDocument::GetFileName(); }
    QString SetFileName(const QString& F) override { return TServerDocument::SetFileName(F); }
    QString GetKind() override { return TServerDocument::GetKind(); }
    LongBool GetModified() override { return TServerDocument::GetModified(); }
    LongBool GetIsShown() override { return TServerDocument::GetIsShown(); }
    LongBool GetBeingClosed() override { return TServerDocument::GetBeingClosed(); }
    TDateTime GetFileModifiedDate() override { return TServerDocument::GetFileModifiedDate(); }
    void UpdateModifiedDate() override { TServerDocument::UpdateModifiedDate(); }
    InterfacePtr<IServerModule> GetServerModule() override { return TServerDocument::GetServerModule(); }
    InterfacePtr<IServerDocumentView> GetView(int32_t I) override { return TServerDocument::GetView(I); }
    InterfacePtr<IServerDocumentView> GetViewByName(const QString& N) override {
        return TServerDocument::GetViewByName(N);
    }
    void NotifyViews(const InterfacePtr<INotification>& N) override { TServerDocument::NotifyViews(N); }
    LongBool GetSupportsOwnSave() override { return TServerDocument::GetSupportsOwnSave(); }
    QString GetContextHelpTopicName() override { return TServerDocument::GetContextHelpTopicName(); }
    void SetFileModifiedDate(TDateTime V) override { TServerDocument::SetFileModifiedDate(V); }
    LongBool WarnIfOwnedByOther(TFileOwnershipWarningLevel L) override {
        return TServerDocument::WarnIfOwnedByOther(L);
    }
    void AcquireFileOwnership() override { TServerDocument::AcquireFileOwnership(); }
    void ReleaseFileOwnership() override { TServerDocument::ReleaseFileOwnership(); }
    void ReleaseDataFileHandle() override { TServerDocument::ReleaseDataFileHandle(); }
    void AcquireDataFileHandle() override { TServerDocument::AcquireDataFileHandle(); }
    bool OwnsFile() override { return TServerDocument::OwnsFile(); }
    LongBool DoSafeFileSave(const QString& K) override { return TServerDocument::DoSafeFileSave(K); }
    LongBool DoSafeChangeFileNameAndSave(const QString& F, const QString& K) override {
        return TServerDocument::DoSafeChangeFileNameAndSave(F, K);
    }
    bool CreateSnippetFile(const InterfacePtr<IServerDocumentView>& V, const QString& P,
                           TSnippetCreationMode M, bool C) override {
        return TServerDocument::CreateSnippetFile(V, P, M, C);
    }
    void ZoomSnippetContents() override { TServerDocument::ZoomSnippetContents(); }
    InterfacePtr<IServerDocumentView> GetSnippetView() override { return TServerDocument::GetSnippetView(); }
    void PlaceSnippet(const QString& A, const InterfacePtr<IServerDocumentView>& V) override {
        TServerDocument::PlaceSnippet(A, V);
    }
    bool CanPlaceSnippet(const QString& P) override { return TServerDocument::CanPlaceSnippet(P); }
    bool CanCreateSnippet(const InterfacePtr<IServerDocumentView>& V, TSnippetCreationMode M,
                          bool C) override {
        return TServerDocument::CanCreateSnippet(V, M, C);
    }

    // A navigation or probe between Begin and End replaces the last one's highlight; End
    // applies its methods: Zoom zooms the view to what it found on the board, Dim fades the
    // rest. Nets, parts and pins are found on the board by their names.
    void HL_Begin() override;
    void HL_End() override { ApplyHighlightMethods(); }
    void HL_Perform() override { ApplyHighlightMethods(); }
    void HL_HighlightMethod_Add(THighlightMethod AMethod) override { FMethods |= uint8_t(1u << AMethod); }
    void HL_HighlightMethod_Remove(THighlightMethod AMethod) override {
        FMethods &= uint8_t(~(1u << AMethod));
    }
    void HL_HighlightMethod_Clear(THighlightMethod) override { FMethods = 0; }
    bool HL_HighlightMethod_IsApplicable(THighlightMethod) override { return true; }
    void HL_Register_DMObject(const InterfacePtr<IDMObject>& AnObject) override { Register(AnObject); }
    void HL_Register_NetItem(const InterfacePtr<INetItem>& ANetItem) override {
        Register(InterfacePtr<IDMObject>(ANetItem.Get()));
    }
    void HL_Register_Net(const InterfacePtr<INet>& ANet) override {
        Register(InterfacePtr<IDMObject>(ANet.Get()));
    }
    void HL_Register_Part(const InterfacePtr<IPart>& APart) override {
        Register(InterfacePtr<IDMObject>(APart.Get()));
    }
    void HL_Register_Component(const InterfacePtr<IComponent>& AComponent) override {
        Register(InterfacePtr<IDMObject>(AComponent.Get()));
    }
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
    // Adds why the change is not made to the workspace's messages (the change list shows it
    // beside the change); false.
    bool Refuse(const QString& AReason);
    // A component's footprint replaced with the library's one the other side of the order
    // names (a design's part by its footprint, a library model by its name).
    bool ChangeFootprint(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                         const InterfacePtr<IDMObject>& Reference);
    // The part's footprint property of the name takes the value, is added, or (Remove) goes.
    bool WriteParameter(TECO_Mode Mode, const InterfacePtr<IDMObject>& Part, const QString& Name,
                        const QString& Value, bool Remove);
    void Redraw();
    // The board's object a design object stands for (a net, component or pad), or nil.
    TPcbObject* BoardObjectOf(const InterfacePtr<IDMObject>& AObject) const;
    // Marks what the object stands for on the board and keeps it when it is there.
    void Register(const InterfacePtr<IDMObject>& AObject);
    void ApplyHighlightMethods();

    // The registered objects found on this board.
    std::vector<InterfacePtr<IDMObject>> FRegistered;
    // The highlight methods of the navigation in progress, bit n for method n.
    uint8_t FMethods = 0;
    InterfacePtr<INet> FNet;
    InterfacePtr<TPcbServer> FServer;
    TPcbBoardView* FView = nullptr; // the view's form, owned by the view
};

} // namespace pcb_editor

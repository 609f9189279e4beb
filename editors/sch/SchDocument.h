// A schematic document of the editor: the host opens and closes it; it highlights what a
// navigation of the design hands it (IHighlightedDocument: the net's pins, labels and
// ports, parts, objects), and takes the change orders the workspace sends (IECO). Designators, comments,
// parameter values, added, renamed and removed parameters, footprints, removed symbols, pins' swap ids and
// pin swaps (the pin's own net labels renamed) are written back into the sheet's file; any other change is
// refused with its reason in the workspace's messages, which the change list shows. Its save writes the
// objects joined to the sheet since it was read.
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
    // applies its methods: Zoom zooms the view to the objects found on this sheet, Select
    // selects them, Dim fades the rest.
    void HL_Begin() override;
    void HL_End() override;
    void HL_Perform() override { ApplyHighlightMethods(); }
    void HL_HighlightMethod_Add(THighlightMethod AMethod) override { FMethods |= uint8_t(1u << AMethod); }
    void HL_HighlightMethod_Remove(THighlightMethod AMethod) override {
        FMethods &= uint8_t(~(1u << AMethod));
    }
    void HL_HighlightMethod_Clear(THighlightMethod) override { FMethods = 0; }
    bool HL_HighlightMethod_IsApplicable(THighlightMethod) override { return true; }
    void HL_Register_DMObject(const InterfacePtr<IDMObject>& AnObject) override;
    void HL_Register_NetItem(const InterfacePtr<INetItem>& ANetItem) override;
    void HL_Register_Net(const InterfacePtr<INet>& ANet) override;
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
    // Reads the sheet again when an order changed a library symbol's copy in it.
    void DM_End() override;
    // Symbols join a sheet where they are placed: refused with the reason.
    bool DM_AddObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object) override;
    // A symbol of the sheet leaves it: its node goes from the file.
    bool DM_RemoveObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object) override;
    // A parameter added to a part: a hidden field after the symbol's last one. False for any
    // other member, or a field the symbol has already.
    bool DM_AddMemberToObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                              const InterfacePtr<IDMObject>& SourceContainer,
                              const InterfacePtr<IDMObject>& TargetContainer) override;
    // A parameter leaves a symbol: its field goes from the file (Footprint and Datasheet are
    // emptied; Reference and Value stay, refused); a footprint model empties Footprint.
    bool DM_RemoveMemberFromObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                                   const InterfacePtr<IDMObject>& Container) override;
    bool DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                         const InterfacePtr<IDMObject>& Reference) override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;
    void CreateViews() override;
    LongBool LoadFromFile() override;
    // Writes the objects joined to the sheet since it was read (SchAddedObjects.h).
    LongBool SaveToFile(const QString& AFormat) override;

private:
    // Marks the editor's object behind a design object of this sheet; false when it is not
    // on this sheet.
    bool Mark(const InterfacePtr<IDMObject>& AObject);
    // Marks the items of the net that lie on this sheet; false when none does.
    bool MarkNet(const InterfacePtr<INet>& ANet);
    // Keeps a registered object that marked something here (HL_ObjectCount counts hits).
    void Register(const InterfacePtr<IDMObject>& AObject, bool AHit);
    void ApplyHighlightMethods();
    // The pin takes the swap id its design object carries.
    bool ChangePinSwapId(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin);
    // The pin moves to the net: the net labels that connect it alone are renamed to the
    // net's name. False when the pin has no label of its own (its net reaches other pins).
    bool SwapPin(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin, const InterfacePtr<IDMObject>& Net);
    void Redraw();
    // Adds why the change is not made to the workspace's messages (the change list shows it
    // beside the change); false.
    bool Refuse(const QString& AReason);
    // The symbol of the sheet behind a part, or behind a model's part; nil when none is here.
    class TSchComponent* ComponentOf(const InterfacePtr<IDMObject>& AObject) const;
    // The symbol's Footprint field takes the footprint the other part or the library model
    // names (a name without its library keeps the old footprint's library).
    bool ChangeFootprint(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                         const InterfacePtr<IDMObject>& Reference);
    // The field the parameter names takes its new name.
    bool RenameField(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object,
                     const InterfacePtr<IDMObject>& Reference);
    bool RemoveField(TECO_Mode Mode, class TSchComponent& Component, class TSchParameter& Field);
    // The library's symbol of the part (AName, else its design item), loaded from its
    // library; nil when it cannot be (the reason in the messages).
    class TSchComponent* LibraryComponentOf(const InterfacePtr<IDMObject>& APart, const QString& AName);
    // The sheet's copy of the symbol becomes the library's; Full: the library's fields too.
    bool UpdateFromLibrary(TECO_Mode Mode, bool Full, const InterfacePtr<IDMObject>& Object,
                           const InterfacePtr<IDMObject>& Reference);
    // The symbol takes another library symbol of its library (its copy joins the sheet's).
    bool ChangeLibrarySymbol(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                             const InterfacePtr<IDMObject>& Reference);
    // Library symbols loaded during an order; let go when it ends.
    std::vector<InterfacePtr<ISch_Component>> FLoaded;
    bool FReadAgain = false;
    // The registered objects found on this sheet.
    std::vector<InterfacePtr<IDMObject>> FRegistered;
    // The highlight methods of the navigation in progress, bit n for method n.
    uint8_t FMethods = 0;
    InterfacePtr<INet> FNet;
    // Held: the module lets go of its server before its documents.
    InterfacePtr<TSchServer> FServer;
    class TSchSheetView* FView = nullptr; // the view's form, owned by the view
    // The sheet's file: the document's name changes while the workspace saves it.
    QString FSheetPath;
};

} // namespace sch_editor

// A document of an editor module that takes the workspace's change orders (IECO) and the
// highlights of a navigation (IHighlightedDocument): the highlighted face answers as the
// server document does, and the parts of the highlight both editors keep alike live here.
#pragma once

#include <vector>

#include "rtl/idl/DocumentInterfacesDefaults.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

// Joins three bases in one object: the server document, the change orders' interface and the
// highlighted document's interface. The last one declares the server document's methods again, so
// each is overridden here and forwarded to TServerDocument, which keeps a single state whichever
// interface a caller holds. An editor derives from this class, fills FRegistered and FNet, and
// overrides what it handles differently; such an override then holds for both document interfaces.
class TEditorDocument : public TServerDocument, public IECOImpl, public IHighlightedDocumentDefault {
public:
    using TServerDocument::TServerDocument;

    // One override serves every base that declares the function, so a query starts in the same
    // place from each interface and reaches GetInterface below through the server document.
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        return TServerDocument::QueryInterface(iid, obj);
    }
    // Counting goes to the server document's counter for all interfaces. With separate counters, a
    // reference held through one interface would not keep the object alive for the others.
    int32_t _AddRef() noexcept override { return TServerDocument::_AddRef(); }
    int32_t _Release() noexcept override { return TServerDocument::_Release(); }
    // The highlighted face is this server document too: whatever the navigation or a probe
    // asks of it as one (shown, focus, views, ...) answers as the document does.
    void AddView(const InterfacePtr<IServerDocumentView>& V) override { TServerDocument::AddView(V); }
    // The class name before the call is needed in this and the following forwarders: it selects
    // the base's version directly, whereas an unqualified call would find this same override and
    // recurse without end. A method newly declared by both document bases needs a forwarder of the
    // same form.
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

    // Method 3 sets bit 3, the value 0x08, and adding it again changes nothing. The mask has eight
    // bits, so a method numbered 8 or higher would be lost in the narrowing.
    void HL_HighlightMethod_Add(THighlightMethod AMethod) override { FMethods |= uint8_t(1u << AMethod); }
    // Clears the one bit and keeps the rest: removing method 1 from 0x0A leaves 0x08. Removing a
    // method that is not set has no effect.
    void HL_HighlightMethod_Remove(THighlightMethod AMethod) override {
        FMethods &= uint8_t(~(1u << AMethod));
    }
    // The argument is ignored: all methods are cleared, not just the one named.
    void HL_HighlightMethod_Clear(THighlightMethod) override { FMethods = 0; }
    // Every method is accepted by default; an editor that cannot show one has to override this.
    bool HL_HighlightMethod_IsApplicable(THighlightMethod) override { return true; }
    int32_t HL_ObjectCount() override { return int32_t(FRegistered.size()); }
    // Valid indexes run from 0 to HL_ObjectCount() - 1. Any other throws std::out_of_range, a
    // negative one included, since it becomes a very large size_t.
    InterfacePtr<IDMObject> HL_Objects(int32_t AnIndex) override { return FRegistered.at(size_t(AnIndex)); }
    // Null as long as the deriving editor has not set a net.
    InterfacePtr<INet> HL_GetHighlightedNet() override { return FNet; }
    // The object stands for itself by default, with no mapping to a counterpart in this document.
    InterfacePtr<IDMObject> HL_GetLinkedObject(const InterfacePtr<IDMObject>& ADMObject) override {
        return ADMObject;
    }

    // Change orders need no preparation at this level, so an editor that has to set something up
    // before the first order overrides this.
    void DM_Begin() override {}

protected:
    // The change orders' and the highlight's faces, then the server document's.
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        // The cast picks the part of the object that carries this interface. Storing a plain this
        // in the untyped pointer would give the address of the whole object, and calls through it
        // could land in the wrong method table. No reference is counted at this point.
        if (iid == IECO::IID) {
            *obj = static_cast<IECO*>(this);
            return true;
        }
        if (iid == IHighlightedDocument::IID) {
            *obj = static_cast<IHighlightedDocument*>(this);
            return true;
        }
        // Any other identifier is left to the base, so a class that adds an interface should test
        // its own first and then call this version.
        return TServerDocument::GetInterface(iid, obj);
    }

    // The registered objects found on this document.
    std::vector<InterfacePtr<IDMObject>> FRegistered;
    // The highlight methods of the navigation in progress, bit n for method n.
    uint8_t FMethods = 0;
    // Handed out by HL_GetHighlightedNet; the smart pointer holds the net for as long as it is set
    // here.
    InterfacePtr<INet> FNet;
};

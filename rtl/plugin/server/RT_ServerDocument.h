// The base of every document a plug-in opens for the host: file name, kind, modified flag
// and date, views, load and save, and ownership of the document file against other
// running instances (a lock file beside it plus a read handle on it), kept up to date by
// a 10-second timer.
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"

class TServerDocument : public TInterfacedObject<IServerDocumentImpl, ITimerHandlerImpl> {
public:
    static constexpr int32_t cOwnershipTimerInterval = 10000;

    // Makes a document of class T, holds it, then registers its timer and creates its
    // views (steps that need the complete object and a reference to it).
    template <class T, class... Args> static InterfacePtr<IServerDocument> Make(Args&&... args) {
        T* document = new T(std::forward<Args>(args)...);
        InterfacePtr<IServerDocument> result(static_cast<IServerDocumentImpl*>(document));
        document->Initialize();
        return result;
    }

    ~TServerDocument() override;

    // IServerDocument
    void AddView(const InterfacePtr<IServerDocumentView>& AView) override;
    void SetModified(LongBool Value) override;
    void SetIsShown(LongBool Value) override { FIsShown = Value; }
    void SetBeingClosed(LongBool Value) override { FBeingClosed = Value; }
    void Focus() override {}
    LongBool DoFileLoad() override;
    LongBool DoFileSave(const QString& AKind) override;
    LongBool SupportsReload() override { return 0; }
    LongBool GetCanClose() override { return -1; }
    int32_t GetCount() override { return static_cast<int32_t>(FViews.size()); }
    QString GetFileName() override { return FFileName; }
    QString SetFileName(const QString& AFileName) override;
    QString GetKind() override { return FKind; }
    LongBool GetModified() override { return FModified; }
    LongBool GetIsShown() override { return FIsShown; }
    LongBool GetBeingClosed() override { return FBeingClosed; }
    TDateTime GetFileModifiedDate() override;
    void UpdateModifiedDate() override;
    InterfacePtr<IServerModule> GetServerModule() override { return FServerModule; }
    InterfacePtr<IServerDocumentView> GetView(int32_t Index) override;
    InterfacePtr<IServerDocumentView> GetViewByName(const QString& ViewName) override;
    void NotifyViews(const InterfacePtr<INotification>& ANotification) override;
    LongBool GetSupportsOwnSave() override { return 0; }
    QString GetContextHelpTopicName() override;
    void SetFileModifiedDate(TDateTime AValue) override;
    LongBool WarnIfOwnedByOther(TFileOwnershipWarningLevel AWarningLevel) override;
    void AcquireFileOwnership() override;
    void ReleaseFileOwnership() override;
    void ReleaseDataFileHandle() override;
    void AcquireDataFileHandle() override;
    bool OwnsFile() override { return FDataFileHandle != -1 || FLockFileHandle != -1; }
    LongBool DoSafeFileSave(const QString& AKind) override;
    LongBool DoSafeChangeFileNameAndSave(const QString& ANewFileName, const QString& AKind) override;
    bool CreateSnippetFile(const InterfacePtr<IServerDocumentView>&, const QString&, TSnippetCreationMode,
                           bool) override {
        return false;
    }
    void ZoomSnippetContents() override {}
    InterfacePtr<IServerDocumentView> GetSnippetView() override { return nullptr; }
    void PlaceSnippet(const QString&, const InterfacePtr<IServerDocumentView>&) override {}
    bool CanPlaceSnippet(const QString& ASnippetPath) override;
    bool CanCreateSnippet(const InterfacePtr<IServerDocumentView>&, TSnippetCreationMode, bool) override {
        return false;
    }

    // ITimerHandler
    void HandleTimerEvent(uint32_t ID) override;

    bool OwnedByOther() const { return FOwnedByOther; }
    int DataFileHandle() const { return FDataFileHandle; }
    int LockFileHandle() const { return FLockFileHandle; }

protected:
    TServerDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                    const QString& AFileName);

    // A derived document makes its views here and passes them to AddView.
    virtual void CreateViews() = 0;
    // The open flags of the data-file handle; the document holds it for reading.
    virtual int GetDataFileShareMode() { return 0x20; }
    virtual LongBool LoadFromFile() { return 0; }
    // For LoadFromFile: the time of last change of the document file read (milliseconds
    // since 1970), when VFS_FileAgeIsStatusTime holds for it, so that the load does not look
    // the file up again.
    void SetLoadedFileAge(int64_t AModifiedMSecs) { FLoadedFileAge = AModifiedMSecs; }
    virtual LongBool SaveToFile(const QString& AFormat) {
        (void)AFormat;
        return 0;
    }
    // For SaveToFile: replaces the document file in one step, so that a save interrupted at
    // any point leaves the old content or the new one, never a part.
    void WriteDocumentFile(const QByteArray& Content);

    QString FFileName;
    QString FKind;
    LongBool FModified = 0;

private:
    void Initialize();
    bool IsInProjectOutputFolder() const;
    void BroadcastDocumentNotification(int32_t Code);
    void BroadcastOwnershipChange();
    // Tracking on: follows the output-folder preference and other instances.
    void FollowOwnershipTracking(bool EnabledOutputDirectory);
    // Tracking off: gives up ownership and follows other instances' locks.
    void FollowOtherOwners();

    InterfacePtr<IServerModule> FServerModule;
    LongBool FIsShown = 0;
    LongBool FBeingClosed = 0;
    TDateTime FFileModifiedDate;
    // Set by LoadFromFile; then the file's age, made a date only when it is asked for (a
    // local time costs a look at the time zone, and a workspace's load asks none).
    std::optional<int64_t> FLoadedFileAge, FFileModifiedMSecs;
    int FDataFileHandle = -1;
    int FLockFileHandle = -1;
    uint32_t FTimerHandle = 0;
    bool FTimerRegistered = false;
    bool FOwnedByOther = false;
    std::vector<InterfacePtr<IServerDocumentView>> FViews;
};

// Notification classes that modules send each other through the client, and the small
// routines every module uses on top of the client/server interfaces.
#pragma once

#include <QStringList>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

// Objects that expose interfaces without reference counting: adding and releasing a
// reference does nothing and reports 0; the owner frees the object.
template <class... Intfs> using TInterfacedObjectNoRef = TNonRefCountedObject<Intfs...>;

// Holds the code; the base of every notification class but TDocumentNotification.
class TNotificationWithCode : public TInterfacedObject<INotificationImpl> {
public:
    explicit TNotificationWithCode(int32_t ACode)
        : FCode(ACode) {}
    int32_t GetCode() { return FCode; }

private:
    int32_t FCode;
};

// A notification class whose interface has no data but the code.
template <class IImpl> class TCodeOnlyNotification : public TInterfacedExtends<TNotificationWithCode, IImpl> {
public:
    explicit TCodeOnlyNotification(int32_t ACode)
        : TInterfacedExtends<TNotificationWithCode, IImpl>(ACode) {}
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
};

using TViewNotification = TCodeOnlyNotification<IViewNotificationImpl>;
using TDocumentFormNotification = TCodeOnlyNotification<IDocumentFormNotificationImpl>;
using TSystemNotification = TCodeOnlyNotification<ISystemNotificationImpl>;
using TMessagesNotification = TCodeOnlyNotification<IMessagesNotificationImpl>;

class TModuleNotification : public TInterfacedExtends<TNotificationWithCode, IModuleNotificationImpl> {
public:
    // The name comes first.
    TModuleNotification(const QString& AModuleName, int32_t ACode);
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    QString GetModuleName() override { return FModuleName; }

private:
    QString FModuleName;
};

class TVarnoxPortalNotification
    : public TInterfacedExtends<TNotificationWithCode, IVarnoxPortalNotificationImpl> {
public:
    TVarnoxPortalNotification(int32_t ACode, const QString& AApplicationName);
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    QString GetApplicationName() override { return FApplicationName; }

private:
    QString FApplicationName;
};

class TDragDropNotification : public TInterfacedExtends<TNotificationWithCode, IDragDropNotificationImpl> {
public:
    TDragDropNotification(int32_t ACode, const InterfacePtr<IDragDropObject>& ADragDropObject);
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    InterfacePtr<IDragDropObject> GetDragDropObject() override { return FDragDropObject; }

private:
    InterfacePtr<IDragDropObject> FDragDropObject;
};

// A question asked of every receiver in turn; the last answer written is what the
// sender reads.
class TDocumentRequest : public TInterfacedExtends<TNotificationWithCode, IDocumentRequestImpl> {
public:
    TDocumentRequest(int32_t ACode, int32_t AInitialResult, const InterfacePtr<IServerDocument>& AServerDoc);
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    InterfacePtr<IServerDocument> GetServerDocument() override { return FServerDocument; }
    int32_t GetRequestResult() override { return FRequestResult; }
    void SetRequestResult(int32_t aResult) override { FRequestResult = aResult; }

private:
    int32_t FRequestResult;
    InterfacePtr<IServerDocument> FServerDocument;
};

class TVCSNotification : public TInterfacedExtends<TNotificationWithCode, IVCSNotificationImpl> {
public:
    // Without a revision.
    TVCSNotification(int32_t ACode, const QString& AVCSFileNames);
    static InterfacePtr<IVCSNotification> CreateForStatusChanged(int32_t ACode, const QString& AVCSFileNames,
                                                                 const QString& AVcsRevisionString);
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    QString GetFileNames() override { return FFileNames; }
    QString GetVcsRevisionString() override { return FVcsRevisionString; }

private:
    QString FFileNames;
    QString FVcsRevisionString;
};

class TFastCrossSelectNotification
    : public TInterfacedExtends<TNotificationWithCode, IFastCrossSelectNotificationImpl> {
public:
    TFastCrossSelectNotification(int32_t ACode, const QString& AObjectType, const QString& AObjectDesignator,
                                 const QString& ASourceKind, bool ASelectionState,
                                 const QString& AParameterString, TLibIdentifierKind ALibIdentifierKind,
                                 const QString& ALibIdentifier, const QString& ADesignItemId);
    // The begin and end marks of a run of cross-selections: only the source kind is set.
    static InterfacePtr<IFastCrossSelectNotification> CreateBatch(int32_t ACode, const QString& ASourceKind);

    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    QString GetState_ObjectType() override { return FObjectType; }
    QString GetState_ObjectDesignator() override { return FObjectDesignator; }
    QString GetState_SourceKind() override { return FSourceKind; }
    bool GetState_SelectionState() override { return FSelectionState; }
    QString GetState_ParameterString() override { return FParameterString; }
    TLibIdentifierKind GetState_LibIdentifierKind() override { return FLibIdentifierKind; }
    QString GetState_LibIdentifier() override { return FLibIdentifier; }
    QString GetState_DesignItemId() override { return FDesignItemId; }

private:
    QString FObjectType;
    QString FObjectDesignator;
    QString FSourceKind;
    bool FSelectionState;
    QString FParameterString;
    TLibIdentifierKind FLibIdentifierKind;
    QString FLibIdentifier;
    QString FDesignItemId;
};

class TSoftDesignNotification
    : public TInterfacedExtends<TNotificationWithCode, ISoftDesignNotificationImpl> {
public:
    explicit TSoftDesignNotification(int32_t ACode)
        : TInterfacedExtends(ACode) {}
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    // An index outside the list raises EListError (a failing status for the caller).
    QString GetBoardUniqueIds(int32_t AIndex) override;
    int32_t GetBoardUniqueIdCount() override { return static_cast<int32_t>(FBoardUniqueIds.size()); }
    void AddBoardUniqueId(const QString& ABoardUniqueId) override { FBoardUniqueIds << ABoardUniqueId; }
    QString GetFirmwareVersions(int32_t AIndex) override;
    void AddFirmwareVersion(const QString& AFirmwareVersion) override {
        FFirmwareVersions << AFirmwareVersion;
    }

private:
    QStringList FBoardUniqueIds;
    QStringList FFirmwareVersions;
};

// Not derived from TNotificationWithCode: it holds its own code.
class TDocumentNotification : public TInterfacedObject<IDocumentNotificationImpl> {
public:
    // Both texts empty.
    TDocumentNotification(int32_t ACode, const InterfacePtr<IServerDocument>& AServerDocument);
    static InterfacePtr<IDocumentNotification>
    CreateForRename(int32_t ACode, const InterfacePtr<IServerDocument>& AServerDocument,
                    const QString& AOldFileName);
    static InterfacePtr<IDocumentNotification>
    CreateForVCSStatusChange(int32_t ACode, const InterfacePtr<IServerDocument>& AServerDocument,
                             const QString& AVcsRevisionString);

    int32_t GetCode() override { return FCode; }
    InterfacePtr<IServerDocument> GetServerDocument() override { return FServerDocument; }
    QString GetOldFileName() override { return FOldFileName; }
    QString GetVcsRevisionString() override { return FVcsRevisionString; }

private:
    int32_t FCode;
    InterfacePtr<IServerDocument> FServerDocument;
    QString FOldFileName;
    QString FVcsRevisionString;
};

QString DocBarGroupingToString(TDocumentsBarGrouping AGrouping);
// "1"/"True" give dbgByDocKind, "0"/"False" dbgNone, else the member whose display text
// matches (ASCII case ignored); anything else dbgNone.
TDocumentsBarGrouping StringToDocBarGrouping(const QString& S);
// Display texts of the update-check frequencies, in member order.
QString WebUpdateCheckFrequencyToString(TWebUpdate_CheckFrequency AFrequency);

// The workspace plug-in's scene manager, or none while that module is not loaded. The
// module is never loaded from here; once found, its export is looked up that one time.
InterfacePtr<ISceneManager> GetSceneManager();

// A new document of the kind, made by the workspace plug-in and taken from the client by
// its path; none without a client or a loaded workspace plug-in, or for a kind the
// workspace does not know.
InterfacePtr<IServerDocument> CreateNewDocumentFromDocumentKind(const QString& ADocumentKind);
InterfacePtr<IServerDocument> CreateNewDocumentFromDocumentKind(const InterfacePtr<IClient>& AClient,
                                                                const InterfacePtr<IWorkspace>& AWorkspace,
                                                                const QString& ADocumentKind);

// A new document of the window kind ADocumentKind, made by the kind's server module under
// the first free name "<new-window caption><i>.<extension>" (i from 1): free means no open
// document of any module and no free document of the workspace carries it, in any case.
// The document is loaded and, when AShow is set, shown. None without a client, for an
// unknown window kind or when its server does not run.
InterfacePtr<IServerDocument> CreateNewFreeDocumentFromDocumentKind(const QString& ADocumentKind, bool AShow);
InterfacePtr<IServerDocument>
CreateNewFreeDocumentFromDocumentKind(const InterfacePtr<IClient>& AClient,
                                      const InterfacePtr<IWorkspace>& AWorkspace,
                                      const QString& ADocumentKind, bool AShow);

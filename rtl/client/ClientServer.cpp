#include "ClientServer.h"

#include "Modules.h"

TModuleNotification::TModuleNotification(const QString& AModuleName, int32_t ACode)
    : TInterfacedExtends(ACode), FModuleName(AModuleName) {}

TVarnoxPortalNotification::TVarnoxPortalNotification(int32_t ACode, const QString& AApplicationName)
    : TInterfacedExtends(ACode), FApplicationName(AApplicationName) {}

TDragDropNotification::TDragDropNotification(int32_t ACode, const InterfacePtr<IDragDropObject>& ADragDropObject)
    : TInterfacedExtends(ACode), FDragDropObject(ADragDropObject) {}

TDocumentRequest::TDocumentRequest(int32_t ACode, int32_t AInitialResult,
                                   const InterfacePtr<IServerDocument>& AServerDoc)
    : TInterfacedExtends(ACode), FRequestResult(AInitialResult), FServerDocument(AServerDoc) {}

TVCSNotification::TVCSNotification(int32_t ACode, const QString& AVCSFileNames)
    : TInterfacedExtends(ACode), FFileNames(AVCSFileNames) {}

InterfacePtr<IVCSNotification> TVCSNotification::CreateForStatusChanged(int32_t ACode, const QString& AVCSFileNames,
                                                                        const QString& AVcsRevisionString) {
    auto* n = new TVCSNotification(ACode, AVCSFileNames);
    n->FVcsRevisionString = AVcsRevisionString;
    return InterfacePtr<IVCSNotification>(n);
}

TFastCrossSelectNotification::TFastCrossSelectNotification(int32_t ACode, const QString& AObjectType,
                                                           const QString& AObjectDesignator,
                                                           const QString& ASourceKind, bool ASelectionState,
                                                           const QString& AParameterString,
                                                           TLibIdentifierKind ALibIdentifierKind,
                                                           const QString& ALibIdentifier,
                                                           const QString& ADesignItemId)
    : TInterfacedExtends(ACode)
    , FObjectType(AObjectType)
    , FObjectDesignator(AObjectDesignator)
    , FSourceKind(ASourceKind)
    , FSelectionState(ASelectionState)
    , FParameterString(AParameterString)
    , FLibIdentifierKind(ALibIdentifierKind)
    , FLibIdentifier(ALibIdentifier)
    , FDesignItemId(ADesignItemId) {}

InterfacePtr<IFastCrossSelectNotification> TFastCrossSelectNotification::CreateBatch(int32_t ACode,
                                                                                      const QString& ASourceKind) {
    return InterfacePtr<IFastCrossSelectNotification>(new TFastCrossSelectNotification(
        ACode, QString(), QString(), ASourceKind, false, QString(), eLibIdentifierKind_Any, QString(), QString()));
}

namespace {
QString ItemAt(const QStringList& list, int32_t index, const char* what) {
    if (index < 0 || index >= list.size())
        throw EListError(QStringLiteral("%1 index out of bounds (%2)").arg(QLatin1String(what)).arg(index));
    return list[index];
}
} // namespace

QString TSoftDesignNotification::GetBoardUniqueIds(int32_t AIndex) {
    return ItemAt(FBoardUniqueIds, AIndex, "Board id");
}

QString TSoftDesignNotification::GetFirmwareVersions(int32_t AIndex) {
    return ItemAt(FFirmwareVersions, AIndex, "Firmware version");
}

TDocumentNotification::TDocumentNotification(int32_t ACode, const InterfacePtr<IServerDocument>& AServerDocument)
    : FCode(ACode), FServerDocument(AServerDocument) {}

InterfacePtr<IDocumentNotification>
TDocumentNotification::CreateForRename(int32_t ACode, const InterfacePtr<IServerDocument>& AServerDocument,
                                       const QString& AOldFileName) {
    auto* n = new TDocumentNotification(ACode, AServerDocument);
    n->FOldFileName = AOldFileName;
    return InterfacePtr<IDocumentNotification>(n);
}

InterfacePtr<IDocumentNotification>
TDocumentNotification::CreateForVCSStatusChange(int32_t ACode, const InterfacePtr<IServerDocument>& AServerDocument,
                                                const QString& AVcsRevisionString) {
    auto* n = new TDocumentNotification(ACode, AServerDocument);
    n->FVcsRevisionString = AVcsRevisionString;
    return InterfacePtr<IDocumentNotification>(n);
}

namespace {
const char* const kDocBarGroupingTexts[] = {"None", "By Document Kind", "By Project"};
const char* const kCheckFrequencyTexts[] = {"Never",      "On Varnox Designer startup", "Every day", "Every 3 days",
                                            "Every week", "Every 2 weeks",              "Every month"};
} // namespace

QString DocBarGroupingToString(TDocumentsBarGrouping AGrouping) {
    if (AGrouping < dbgNone || AGrouping > dbgByProject) return QString();
    return QLatin1String(kDocBarGroupingTexts[AGrouping]);
}

TDocumentsBarGrouping StringToDocBarGrouping(const QString& S) {
    if (S == u"1" || S.compare(u"True", Qt::CaseInsensitive) == 0) return dbgByDocKind;
    if (S == u"0" || S.compare(u"False", Qt::CaseInsensitive) == 0) return dbgNone;
    for (int i = dbgNone; i <= dbgByProject; ++i)
        if (S.compare(QLatin1String(kDocBarGroupingTexts[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TDocumentsBarGrouping>(i);
    return dbgNone;
}

QString WebUpdateCheckFrequencyToString(TWebUpdate_CheckFrequency AFrequency) {
    if (AFrequency < wucfNever || AFrequency > wucfEveryMonth) return QString();
    return QLatin1String(kCheckFrequencyTexts[AFrequency]);
}

InterfacePtr<ISceneManager> GetSceneManager() {
    using TSceneManagerFunc = HRESULT (*)(ISceneManager** Result);
    static TSceneManagerFunc sceneManagerFunc = nullptr;
    static bool looked = false;
    if (!looked) {
        HMODULE module = GetModuleHandle(QStringLiteral("Atlasdesk.so"));
        if (!module) return nullptr;
        looked = true;
        sceneManagerFunc = reinterpret_cast<TSceneManagerFunc>(GetProcAddress(module, "SceneManager"));
    }
    if (!sceneManagerFunc) return nullptr;
    InterfacePtr<ISceneManager> result;
    SafecallCheck(sceneManagerFunc(result.Put()));
    return result;
}

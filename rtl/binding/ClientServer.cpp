/*
 * Builds the notification objects that carry a code and its details, converts two settings to
 * text, and creates new documents. The workspace plug-in is reached through exports looked up by
 * name, so what depends on it answers null while that module is not loaded. Document creation
 * comes in pairs: a short form fetches the client and the workspace and passes them to a long form
 * that takes them as parameters. One pair lets the workspace create the document, the other picks
 * an unused file name and asks the server module directly.
 */
#include "rtl/binding/ClientServer.h"

#include <QRandomGenerator>
#include <QSet>

#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace {

// An export of the workspace plug-in that answers an interface. The module is never
// loaded from here: while it is not loaded the call answers none and looks again next
// time; once found, the export is looked up that one time.
template <class I> class TWorkspaceExport {
public:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    explicit TWorkspaceExport(const char* name)
        : FName(name) {}

    // Answers null in two cases: the module is not loaded yet, which is tried again on the next
    // call, or the module lacks the export, which is remembered. Otherwise the export fills the
    // result through its I** parameter, and its HRESULT is checked before the result is handed
    // out.
    InterfacePtr<I> Call() {
        if (!FLooked) {
            HMODULE module = GetModuleHandle(QStringLiteral("Atlasdesk.so"));
            if (!module) return nullptr;
            FLooked = true;
            FFunc = reinterpret_cast<TFunc>(GetProcAddress(module, FName));
        }
        if (!FFunc) return nullptr;
        InterfacePtr<I> result;
        SafecallCheck(FFunc(result.Put()));
        return result;
    }

private:
    using TFunc = HRESULT (*)(I** Result);
    const char* FName;
    TFunc FFunc = nullptr;
    // Set once the module was found, whether or not it has the export. This tells a null FFunc
    // that was never looked up from one that was looked up in vain.
    bool FLooked = false;
};

} // namespace

TModuleNotification::TModuleNotification(const QString& AModuleName, int32_t ACode)
    : TInterfacedExtends(ACode)
    , FModuleName(AModuleName) {}

TVarnoxPortalNotification::TVarnoxPortalNotification(int32_t ACode, const QString& AApplicationName)
    : TInterfacedExtends(ACode)
    , FApplicationName(AApplicationName) {}

TDragDropNotification::TDragDropNotification(int32_t ACode,
                                             const InterfacePtr<IDragDropObject>& ADragDropObject)
    : TInterfacedExtends(ACode)
    , FDragDropObject(ADragDropObject) {}

// The result starts at AInitialResult, so a request whose result is not changed still carries that
// value.
TDocumentRequest::TDocumentRequest(int32_t ACode, int32_t AInitialResult,
                                   const InterfacePtr<IServerDocument>& AServerDoc)
    : TInterfacedExtends(ACode)
    , FRequestResult(AInitialResult)
    , FServerDocument(AServerDoc) {}

TVCSNotification::TVCSNotification(int32_t ACode, const QString& AVCSFileNames)
    : TInterfacedExtends(ACode)
    , FFileNames(AVCSFileNames) {}

// The constructor takes no revision text, so it is set here before the object is handed out as an
// interface.
InterfacePtr<IVCSNotification> TVCSNotification::CreateForStatusChanged(int32_t ACode,
                                                                        const QString& AVCSFileNames,
                                                                        const QString& AVcsRevisionString) {
    auto* n = new TVCSNotification(ACode, AVCSFileNames);
    n->FVcsRevisionString = AVcsRevisionString;
    return InterfacePtr<IVCSNotification>(n);
}

TFastCrossSelectNotification::TFastCrossSelectNotification(
    int32_t ACode, const QString& AObjectType, const QString& AObjectDesignator, const QString& ASourceKind,
    bool ASelectionState, const QString& AParameterString, TLibIdentifierKind ALibIdentifierKind,
    const QString& ALibIdentifier, const QString& ADesignItemId)
    : TInterfacedExtends(ACode)
    , FObjectType(AObjectType)
    , FObjectDesignator(AObjectDesignator)
    , FSourceKind(ASourceKind)
    , FSelectionState(ASelectionState)
    , FParameterString(AParameterString)
    , FLibIdentifierKind(ALibIdentifierKind)
    , FLibIdentifier(ALibIdentifier)
    , FDesignItemId(ADesignItemId) {}

// Only the code and the source kind are given. The object fields and identifiers stay empty, the
// selection state is false, and the identifier kind is eLibIdentifierKind_Any.
InterfacePtr<IFastCrossSelectNotification>
TFastCrossSelectNotification::CreateBatch(int32_t ACode, const QString& ASourceKind) {
    return InterfacePtr<IFastCrossSelectNotification>(
        new TFastCrossSelectNotification(ACode, QString(), QString(), ASourceKind, false, QString(),
                                         eLibIdentifierKind_Any, QString(), QString()));
}

namespace {
// Checks both ends before indexing, because QStringList does not report a bad index in a release
// build. With two board ids, index 2 raises "Board id index out of bounds (2)", and so does -1
// with its own number.
QString ItemAt(const QStringList& list, int32_t index, const char* what) {
    if (index < 0 || index >= list.size())
        throw EListError(QStringLiteral("%1 index out of bounds (%2)").arg(QLatin1String(what)).arg(index));
    return list[index];
}
} // namespace

QString TSoftDesignNotification::GetBoardUniqueIds(int32_t AIndex) {
    return ItemAt(FBoardUniqueIds, AIndex, "Board id");
}

// Bounded by its own list, not by the board ids: an index that is valid for one list can raise
// EListError on the other.
QString TSoftDesignNotification::GetFirmwareVersions(int32_t AIndex) {
    return ItemAt(FFirmwareVersions, AIndex, "Firmware version");
}

// Unlike the notifications above, this class keeps the code in its own FCode and does not pass it
// to a base constructor.
TDocumentNotification::TDocumentNotification(int32_t ACode,
                                             const InterfacePtr<IServerDocument>& AServerDocument)
    : FCode(ACode)
    , FServerDocument(AServerDocument) {}

// Only this way of creation fills FOldFileName; the plain constructor leaves it empty.
InterfacePtr<IDocumentNotification>
TDocumentNotification::CreateForRename(int32_t ACode, const InterfacePtr<IServerDocument>& AServerDocument,
                                       const QString& AOldFileName) {
    auto* n = new TDocumentNotification(ACode, AServerDocument);
    n->FOldFileName = AOldFileName;
    return InterfacePtr<IDocumentNotification>(n);
}

InterfacePtr<IDocumentNotification> TDocumentNotification::CreateForVCSStatusChange(
    int32_t ACode, const InterfacePtr<IServerDocument>& AServerDocument, const QString& AVcsRevisionString) {
    auto* n = new TDocumentNotification(ACode, AServerDocument);
    n->FVcsRevisionString = AVcsRevisionString;
    return InterfacePtr<IDocumentNotification>(n);
}

namespace {
// Indexed by the value of TDocumentsBarGrouping, so the order must follow the enum.
// StringToDocBarGrouping compares against the same texts: after a change of wording, text written
// before would read as dbgNone.
const char* const kDocBarGroupingTexts[] = {"None", "By Document Kind", "By Project"};
// Indexed from wucfNever to wucfEveryMonth; a new value needs its text at the same position.
const char* const kCheckFrequencyTexts[] = {
    "Never",      "On Varnox Designer startup", "Every day", "Every 3 days", "Every week", "Every 2 weeks",
    "Every month"};
} // namespace

// The range check guards the array access, since a cast integer can lie outside the enum. Such a
// value gives a null string.
QString DocBarGroupingToString(TDocumentsBarGrouping AGrouping) {
    if (AGrouping < dbgNone || AGrouping > dbgByProject) return QString();
    return QLatin1String(kDocBarGroupingTexts[AGrouping]);
}

// Accepts the boolean spellings as well as the texts of the table, without regard to case: "TRUE"
// gives dbgByDocKind and "by project" gives dbgByProject. Unknown or empty text falls back to
// dbgNone.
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
    // The static keeps the lookup state between calls, so a found export is not searched for
    // again.
    static TWorkspaceExport<ISceneManager> sceneManager("SceneManager");
    return sceneManager.Call();
}

namespace {

// The workspace plug-in's model, or none while that module is not loaded.
InterfacePtr<IWorkspace> GetWorkspace() {
    static TWorkspaceExport<IWorkspace> workspace("GetWorkspace");
    return workspace.Call();
}

QString FileNamePart(const QString& path) {
    // The later of the two separators wins, so mixed paths work: in "a\b/c.txt" they sit at 1 and
    // 3, and the text from 4 on is "c.txt". With no separator both searches give -1, and the whole
    // path is the name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

// File names (lower case) of every open document of every server module and of every
// free document of the workspace.
QSet<QString> UsedDocumentNames(const InterfacePtr<IClient>& client,
                                const InterfacePtr<IWorkspace>& workspace) {
    // Names are stored in lower case, so a caller must lower its own name before looking it up.
    // Null modules and documents are skipped.
    QSet<QString> used;
    const int32_t moduleCount = client->GetCount();
    for (int32_t m = 0; m < moduleCount; ++m) {
        InterfacePtr<IServerModule> module = client->GetServerModule(m);
        if (!module) continue;
        const int32_t documentCount = module->GetDocumentCount();
        for (int32_t d = 0; d < documentCount; ++d)
            if (InterfacePtr<IServerDocument> document = module->GetDocuments(d))
                used.insert(FileNamePart(document->GetFileName()).toLower());
    }
    // Without a workspace the names of the server modules' documents still count.
    if (workspace)
        if (InterfacePtr<IProject> freeDocuments = workspace->DM_FreeDocumentsProject()) {
            const int32_t count = freeDocuments->DM_LogicalDocumentCount();
            for (int32_t i = 0; i < count; ++i)
                if (InterfacePtr<IDocument> document = freeDocuments->DM_LogicalDocuments(i))
                    used.insert(document->DM_FileName().toLower());
        }
    return used;
}

} // namespace

InterfacePtr<IServerDocument> CreateNewDocumentFromDocumentKind(const QString& ADocumentKind) {
    // While the workspace module is not loaded GetWorkspace answers null, and the long form then
    // returns null.
    return CreateNewDocumentFromDocumentKind(Client(), GetWorkspace(), ADocumentKind);
}

InterfacePtr<IServerDocument> CreateNewDocumentFromDocumentKind(const InterfacePtr<IClient>& AClient,
                                                                const InterfacePtr<IWorkspace>& AWorkspace,
                                                                const QString& ADocumentKind) {
    if (!AClient || !AWorkspace) return nullptr;
    // The workspace creates the document and answers its path; an empty path means there is none.
    // The client then finds the document by that path.
    const QString path = AWorkspace->DM_CreateNewDocument(ADocumentKind);
    if (path.isEmpty()) return nullptr;
    return AClient->GetDocumentByPath(path);
}

// Needs the client only. A missing workspace is passed on as null and merely narrows the search
// for names in use.
InterfacePtr<IServerDocument> CreateNewFreeDocumentFromDocumentKind(const QString& ADocumentKind,
                                                                    bool AShow) {
    InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    return CreateNewFreeDocumentFromDocumentKind(client, GetWorkspace(), ADocumentKind, AShow);
}

InterfacePtr<IServerDocument>
CreateNewFreeDocumentFromDocumentKind(const InterfacePtr<IClient>& AClient,
                                      const InterfacePtr<IWorkspace>& AWorkspace,
                                      const QString& ADocumentKind, bool AShow) {
    if (!AClient) return nullptr;
    // The kind leads to its window kind, that to the server record, and the record to the server's
    // name. A gap in this chain ends the call with null before a server is started.
    InterfacePtr<IServerWindowKind> windowKind = AClient->GetWindowKindByName(ADocumentKind);
    if (!windowKind) return nullptr;
    InterfacePtr<IServerRecord> record = windowKind->GetServerRecord();
    if (!record) return nullptr;
    const QString serverName = record->GetName();
    // The start comes before the module is asked for by name, so that a server not yet running can
    // supply it.
    AClient->StartServer(serverName);
    InterfacePtr<IServerModule> module = AClient->GetServerModuleByName(serverName);
    if (!module) return nullptr;

    const QString caption = windowKind->GetNewWindowCaption();
    const QString extension = windowKind->GetNewWindowExtension();
    const QSet<QString> used = UsedDocumentNames(AClient, AWorkspace);
    QString fileName;
    // Takes the lowest free number and stops there, because a non-empty fileName ends the loop.
    // With caption "Sheet", extension "Sch" and "sheet1.sch" in use, the first candidate is
    // refused and "Sheet2.Sch" is taken.
    for (int i = 1; i <= 1001 && fileName.isEmpty(); ++i) {
        const QString candidate = caption + QString::number(i) + u'.' + extension;
        if (!used.contains(candidate.toLower())) fileName = candidate;
    }
    // Reached when all numbers from 1 to 1001 are in use. The upper bound of bounded is exclusive,
    // so the number lies between 1000 and 1999.
    if (fileName.isEmpty())
        fileName =
            caption + QString::number(QRandomGenerator::global()->bounded(1000, 2000)) + u'.' + extension;

    // The document gets a bare file name without a folder.
    InterfacePtr<IServerDocument> document = module->CreateDocument(ADocumentKind, fileName);
    if (!document) return nullptr;
    // The load runs before the document is shown. With AShow false the caller receives it loaded
    // but not shown.
    document->DoFileLoad();
    if (AShow) AClient->ShowDocument(document);
    return document;
}

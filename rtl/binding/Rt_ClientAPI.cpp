/*
 * Forwards client calls to exports of the host process that are looked up by name, and falls back
 * to a default or does nothing where an export is absent. A static object binds the slot table at
 * load, takes the client from the host and installs the document-kind and file-content hooks, in
 * that order. Wrappers reach the table through Slots(), which binds it if that has not happened
 * yet. Text crosses as UTF-8 pointers and buffers in some exports and as QString in others. The
 * client and the server module are plain pointers shared by the whole module, and a counter tells
 * when the client was replaced.
 */
#include "rtl/binding/Rt_ClientAPI.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <vector>

#include "platform/KnownFileContent.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ApiBinding.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_KnownFileContentProcs.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/util/RT_Library.h"
#include "rtl/util/RT_Strings.h"

namespace {

// One pointer per entry of the contract list, null at first. The name table is built from the same
// list, so field names and export names cannot drift apart.
struct TClientApiSlots {
    RT_CLIENTAPI_PROCS(RT_API_SLOT_FIELD)
};

// The null initialisers are constants, so the table is valid before any dynamic initialiser runs.
// A wrapper called from another unit's initialiser can bind it, and this unit's own start does not
// clear it again.
TClientApiSlots gSlots;
bool gBound = false;
// A plain pointer without a reference of its own, so the client must stay alive while it is set
// here. Client() hands out counted references.
IClient* gClient = nullptr;
// True while gClient is a non-null client set by SetClientFromHost; Client() then asks the host
// again on every call.
bool gClientFromHost = false;
IServerModule* gServer = nullptr;
uint64_t gClientBinding = 0;

// Wrappers may run before this unit's initialisation (from another unit's); binding on
// first use keeps their answers right all the same.
const TClientApiSlots& Slots() {
    if (!gBound) SetAllClientApiProcedures();
    return gSlots;
}

const TApiSlotNames& SlotNames() {
#define RT_SLOT_NAME(Name, Result, Params) RT_API_SLOT_NAME(TClientApiSlots, Name)
    // Built at first use, so the names are ready even when another unit's initialiser calls a
    // wrapper before this unit has started.
    static const TApiSlotNames names = {RT_CLIENTAPI_PROCS(RT_SLOT_NAME)};
#undef RT_SLOT_NAME
    return names;
}

// The returned array owns the bytes. Writing Utf8(x).constData() as an argument is valid because
// the temporary lives to the end of the full expression; a pointer used inside a lambda needs a
// named array, as in PathText.
QByteArray Utf8(const QString& S) {
    return S.toUtf8();
}

// Common route for exports that take a path and write text into a buffer. The converted path is
// held outside the lambda, so its pointer stays valid however often the lambda is called. A null
// export gives an empty string.
template <class Proc> QString PathText(Proc proc, const QString& Path) {
    if (!proc) return QString();
    const QByteArray path = Utf8(Path);
    return ApiTextFromBuffer(cApiPathBufferSize, [&](char* buffer, int32_t capacity) {
        return proc(path.constData(), buffer, capacity);
    });
}

// References handed to the host by worker threads, withdrawn when the module unloads.
struct TSynchronizeList {
    std::vector<InterfacePtr<IThreadSynchronize>> items;
    ~TSynchronizeList() {
        // The items are moved out first, so a host that calls back into ClientAPI_DoneSynchronize
        // during the loop searches an empty list instead of erasing from the one being walked. The
        // local vector holds the references until every item has been withdrawn.
        auto remaining = std::move(items);
        for (auto& item : remaining)
            if (gSlots.ClientAPI_RemoveSynchronize) gSlots.ClientAPI_RemoveSynchronize(item.Get());
    }
};
TSynchronizeList gSynchronizeList;

// Library kinds asked by any unit of this copy of the runtime go to this module's client.
QString ClientDocumentKind(const QString& Path) {
    // Asked anew on each call, so the answer follows a change of client; without a client the kind
    // is empty.
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(Path) : QString();
}

// What this copy of the runtime reads and writes is kept in the host's store, so that a
// file another module wrote is this process's own to every module; without a host that
// exports the store, this copy keeps its own.
struct THostFileContentProcs {
#define RT_FILE_CONTENT_SLOT(Name, Result, Params) Result(*Name) Params = nullptr;
    RT_KNOWN_FILE_CONTENT_PROCS(RT_FILE_CONTENT_SLOT)
#undef RT_FILE_CONTENT_SLOT
};
// The three functions below call these pointers without a test. That holds because cHostStore is
// installed only after all three exports were found.
THostFileContentProcs gFileContentProcs;

void RememberInHost(const QString& Key, const QByteArray& Digest) {
    gFileContentProcs.ClientAPI_RememberFileContent(Utf8(Key).constData(), Digest.constData(),
                                                    int32_t(Digest.size()));
}

void ForgetInHost(const QString& Key) {
    gFileContentProcs.ClientAPI_ForgetFileContent(Utf8(Key).constData());
}

// The host answers with the digest's size, which may exceed the buffer offered. With 64 bytes
// offered and an answer of 100, the buffer grows to 100 and the call is repeated; an answer of 20
// needs no second call and the array is cut to 20 bytes.
std::optional<QByteArray> RecallFromHost(const QString& Key) {
    const QByteArray key = Utf8(Key);
    QByteArray digest(64, '\0');
    int32_t size = gFileContentProcs.ClientAPI_GetRememberedFileContent(key.constData(), digest.data(),
                                                                        int32_t(digest.size()));
    if (size > digest.size()) {
        digest.resize(size);
        size = gFileContentProcs.ClientAPI_GetRememberedFileContent(key.constData(), digest.data(), size);
    }
    // A negative size means no digest. A size still above the buffer means the entry grew between
    // the two calls, and is treated the same way, so a partial digest is not returned. Zero passes
    // as an empty digest.
    if (size < 0 || size > digest.size()) return std::nullopt;
    digest.truncate(size);
    return digest;
}

constexpr TKnownFileContentStore cHostStore{&RememberInHost, &ForgetInHost, &RecallFromHost};

// Installs the host's store as a complete set or not at all. With a partial set, digests could be
// remembered but not recalled or forgotten, so one missing export leaves the present store in
// place.
void SetHostFileContentStore() {
    HMODULE host = GetHostModuleHandle();
    if (!host) return;
#define RT_BIND_FILE_CONTENT(Name, Result, Params)                                                           \
    gFileContentProcs.Name = reinterpret_cast<Result(*) Params>(GetProcAddress(host, #Name));
    RT_KNOWN_FILE_CONTENT_PROCS(RT_BIND_FILE_CONTENT)
#undef RT_BIND_FILE_CONTENT
    if (gFileContentProcs.ClientAPI_RememberFileContent && gFileContentProcs.ClientAPI_ForgetFileContent &&
        gFileContentProcs.ClientAPI_GetRememberedFileContent)
        SetKnownFileContentStore(&cHostStore);
}

// Load-time set-up. Its object is defined last in this unit, so the globals above are ready when
// it runs. The client is set before ClientDocumentKind, which depends on it, is offered as the
// fallback.
struct TClientApiInit {
    TClientApiInit() {
        SetAllClientApiProcedures();
        SetClientFromHost();
        SetDocumentKindFallback(&ClientDocumentKind);
        SetHostFileContentStore();
    }
} gClientApiInit;

} // namespace

// Binds once. The table counts as bound even without a host handle; its slots are then null and
// the wrappers give their defaults.
void SetAllClientApiProcedures() {
    if (gBound) return;
    BindApiSlots(&gSlots, SlotNames(), GetHostModuleHandle());
    gBound = true;
}

// Goes through Slots(), so the answer is right even before this unit's initialisation. False
// covers both an export the host lacks and a name outside the contract list.
bool ClientApiProcedureBound(const char* ExportName) {
    return ApiSlotBound(&Slots(), SlotNames(), ExportName);
}

// Lists the contract's names whether or not the host exports them, and binds nothing.
QStringList ClientApiProcedureNames() {
    return ApiSlotNameList(SlotNames());
}

// A module that the host did not load itself (a driver module the JTAG library loads) stays
// loaded after the host's client is gone and may still be called then, at exit, or under
// the host's next client: for a client taken from the host, the host's answer now wins over
// the remembered one (none, or the client it has made since).
InterfacePtr<IClient> Client() {
    // A client given directly to SetClient, or none at all, is not checked against the host and
    // goes to the plain answer at the end.
    if (gClient && gClientFromHost) {
        if (const auto proc = Slots().ClientAPI_GetClientInterface) {
            IClient* client = nullptr;
            proc(&client);
            // The host has no client at the moment. The caller gets nil, but gClient and its flag
            // stay set, so the next call asks the host again.
            if (!client) return nullptr;
            if (client != gClient) {
                gClient = client;
                ++gClientBinding;
            }
            // The export hands over a reference through the raw pointer. The smart pointer takes
            // its own before that one is released, so the count cannot reach zero in between.
            InterfacePtr<IClient> current(client);
            client->_Release();
            return current;
        }
    }
    return InterfacePtr<IClient>(gClient);
}
InterfacePtr<IServerModule> Server() {
    return InterfacePtr<IServerModule>(gServer);
}
// Takes no reference and stops Client() from following the host. The counter rises even when the
// same client, or nil, is set.
void SetClient(IClient* AClient) {
    gClient = AClient;
    gClientFromHost = false;
    ++gClientBinding;
}
// Lets a caller that keeps objects obtained from a client see that the client was replaced. If
// set-up brings the counter from 0 to 1, it becomes 2 once Client() finds the host answering with
// another client. Such a change is noticed inside Client(), so call that before comparing.
uint64_t ClientBinding() {
    return gClientBinding;
}
// SetClient clears gClientFromHost, so the flag must be set after it. The temporary reference ends
// with the first statement, which leaves gClient uncounted. If the host has no client yet, the
// flag stays false and Client() does not ask the host until this runs again.
void SetClientFromHost() {
    SetClient(ClientAPI_GetClientInterface().Get());
    gClientFromHost = gClient != nullptr;
}
// Uncounted like the client: Server() makes a new reference from this pointer, so it must be
// replaced or cleared before the module object is freed.
void SetServer(IServerModule* AServer) {
    gServer = AServer;
}

// Makes a getter and a setter for each listed preference. The two slots are tested separately, so
// a host may answer the getter with its own value while the setter does nothing, or the reverse.
#define RT_CLIENTAPI_DEFINE_BOOL_PREF(P, Name, Default)                                                      \
    bool ClientAPI_Get##Name() {                                                                             \
        bool result = Default;                                                                               \
        if (auto proc = Slots().ClientAPI_Get##Name) result = proc();                                        \
        return result;                                                                                       \
    }                                                                                                        \
    void ClientAPI_Set##Name(bool Value) {                                                                   \
        if (auto proc = Slots().ClientAPI_Set##Name) proc(Value);                                            \
    }
// The empty second argument fills the P parameter, which these definitions do not use.
RT_CLIENTAPI_BOOL_PREFS(RT_CLIENTAPI_DEFINE_BOOL_PREF, )
#undef RT_CLIENTAPI_DEFINE_BOOL_PREF

#define RT_CLIENTAPI_DEFINE_INT_PREF(P, Wrapper, Export, Type, Default)                                      \
    Type ClientAPI_Get##Wrapper() {                                                                          \
        Type result = Default;                                                                               \
        if (auto proc = Slots().ClientAPI_Get##Export) result = proc();                                      \
        return result;                                                                                       \
    }                                                                                                        \
    void ClientAPI_Set##Wrapper(Type Value) {                                                                \
        if (auto proc = Slots().ClientAPI_Set##Export) proc(Value);                                          \
    }
RT_CLIENTAPI_INT_PREFS(RT_CLIENTAPI_DEFINE_INT_PREF, )
#undef RT_CLIENTAPI_DEFINE_INT_PREF

InterfacePtr<IClient> ClientAPI_GetClientInterface() {
    // Put() lets the export write its reference straight into the smart pointer, which releases it
    // later; without the export the result stays nil.
    InterfacePtr<IClient> result;
    if (auto proc = Slots().ClientAPI_GetClientInterface) proc(result.Put());
    return result;
}

int32_t ClientAPI_GetPrefNoRestoreKindCount() {
    int32_t result = 0;
    if (auto proc = Slots().ClientAPI_GetPrefNoRestoreKindCount) result = proc();
    return result;
}

// The slot is tested up front because the lambda calls it unchecked. Index goes to the host as
// given; ClientAPI_GetPrefNoRestoreKindCount tells how many entries there are.
QString ClientAPI_GetPrefNoRestoreKind(int32_t Index) {
    auto proc = Slots().ClientAPI_GetPrefNoRestoreKind;
    if (!proc) return QString();
    return ApiTextFromBuffer(cApiPathBufferSize,
                             [&](char* buffer, int32_t capacity) { return proc(Index, buffer, capacity); });
}

void ClientAPI_SetPrefNoRestoreKindClear() {
    if (auto proc = Slots().ClientAPI_SetPrefNoRestoreKindClear) proc();
}

void ClientAPI_SetPrefNoRestoreKindAdd(const QString& Kind) {
    if (auto proc = Slots().ClientAPI_SetPrefNoRestoreKindAdd) proc(Utf8(Kind).constData());
}

QSize ClientAPI_GetFavoritesThumbnailSize() {
    // 96 by 72 is the answer without the export; otherwise the host writes over it through the
    // pointer.
    QSize result(96, 72);
    if (auto proc = Slots().ClientAPI_GetFavoritesThumbnailSize) proc(&result);
    return result;
}

void ClientAPI_SetFavoritesThumbnailSize(const QSize& Size) {
    if (auto proc = Slots().ClientAPI_SetFavoritesThumbnailSize) proc(Size.width(), Size.height());
}

InterfacePtr<IInterface> ClientAPI_GetCurrentOutputGenerator() {
    InterfacePtr<IInterface> result;
    if (auto proc = Slots().ClientAPI_GetCurrentOutputGenerator) proc(result.Put());
    return result;
}

void ClientAPI_SetCurrentOutputGenerator(IInterface* Value) {
    if (auto proc = Slots().ClientAPI_SetCurrentOutputGenerator) proc(Value);
}

void ClientAPI_ShowProductStartup(const QString& BitmapName) {
    if (auto proc = Slots().ClientAPI_ShowProductStartup) proc(Utf8(BitmapName).constData());
}

void ClientAPI_HideProductStartup() {
    if (auto proc = Slots().ClientAPI_HideProductStartup) proc();
}

void ClientAPI_AddStartupMessage(const QString& S) {
    if (auto proc = Slots().ClientAPI_AddStartupMessage) proc(Utf8(S).constData());
}

void ClientAPI_AddShutdownMessage(const QString& S) {
    if (auto proc = Slots().ClientAPI_AddShutdownMessage) proc(Utf8(S).constData());
}

// The host works on the caller's font through the pointer. Without the export the font is left as
// it was and the answer is 0.
LongBool ClientAPI_UpdateFont(QFont* Font) {
    LongBool result = 0;
    if (auto proc = Slots().ClientAPI_UpdateFont) result = proc(Font);
    return result;
}

// The texts cross as QString here, not as UTF-8 bytes, so host and module must run on compatible
// Qt libraries.
void ClientAPI_SetErrorInfo(const QString& ErrorMsg, const QString& ErrorReport, void* ErrorAddr) {
    if (auto proc = Slots().ClientAPI_SetErrorInfo) proc(ErrorMsg, ErrorReport, ErrorAddr);
}

void ClientAPI_ClearErrorInfo() {
    if (auto proc = Slots().ClientAPI_ClearErrorInfo) proc();
}

void ClientAPI_HandleException(const QString& Message) {
    if (auto proc = Slots().ClientAPI_HandleException) proc(Message);
}

// Both outputs are cleared first, so a caller on a host without the export sees empty texts and
// false, not leftovers from an earlier lookup.
bool ClientAPI_GetHelpFileAndTopic(const QString& TopicId, QString& HelpFile, QString& TopicName) {
    HelpFile.clear();
    TopicName.clear();
    bool result = false;
    if (auto proc = Slots().ClientAPI_GetHelpFileAndTopic) result = proc(TopicId, &HelpFile, &TopicName);
    return result;
}

// The outputs are not cleared here. Without the export they keep what the caller put in them, so
// initialise them before the call.
void ClientAPI_QueryUpdatesInfo(QString& UpdatesAddress, QString& UpdatesNetworkPath,
                                LongBool& UseNetworkPath, QString& DownloadFolder,
                                TWebUpdate_CheckFrequency& CheckFrequency) {
    if (auto proc = Slots().ClientAPI_QueryUpdatesInfo)
        proc(&UpdatesAddress, &UpdatesNetworkPath, &UseNetworkPath, &DownloadFolder, &CheckFrequency);
}

void ClientAPI_SetUpdatesInfo(const QString& UpdatesAddress, const QString& UpdatesNetworkPath,
                              LongBool UseNetworkPath, const QString& DownloadFolder,
                              TWebUpdate_CheckFrequency CheckFrequency) {
    if (auto proc = Slots().ClientAPI_SetUpdatesInfo)
        proc(UpdatesAddress, UpdatesNetworkPath, UseNetworkPath, DownloadFolder, CheckFrequency);
}

namespace {
// An empty result may mean that the export is absent, so test it before building a path on it.
QString FolderFromHost(void (*proc)(QString*)) {
    QString result;
    if (proc) proc(&result);
    return result;
}
} // namespace

QString ClientAPI_SpecialFolder_VarnoxLocalApplicationData() {
    return FolderFromHost(Slots().ClientAPI_SpecialFolder_VarnoxLocalApplicationData);
}

QString ClientAPI_SpecialFolder_VarnoxAllUserApplicationData() {
    return FolderFromHost(Slots().ClientAPI_SpecialFolder_VarnoxAllUserApplicationData);
}

QString ClientAPI_SpecialFolder_VarnoxApplicationData() {
    return FolderFromHost(Slots().ClientAPI_SpecialFolder_VarnoxApplicationData);
}

// Hands an object to the host and keeps a reference to it until ClientAPI_DoneSynchronize. Without
// the export nothing is kept.
void ClientAPI_Synchronize(IInterface* Value) {
    auto proc = Slots().ClientAPI_Synchronize;
    if (!proc) return;
    InterfacePtr<IThreadSynchronize> sync;
    // Listed before the host is called: if the object is finished during that call,
    // ClientAPI_DoneSynchronize already finds its entry and drops it.
    if (Value && Supports(Value, IThreadSynchronize::IID, reinterpret_cast<void**>(sync.Put())))
        gSynchronizeList.items.push_back(sync);
    // A null value, or an object without IThreadSynchronize, still reaches the host, as null, and
    // has no entry in the list.
    proc(sync.Get());
}

void ClientAPI_CheckSynchronize() {
    if (auto proc = Slots().ClientAPI_CheckSynchronize) proc();
}

// Speaks to the host alone. The reference kept by ClientAPI_Synchronize stays listed until
// ClientAPI_DoneSynchronize or the module's unload.
void ClientAPI_RemoveSynchronize(IInterface* Value) {
    auto proc = Slots().ClientAPI_RemoveSynchronize;
    if (!proc) return;
    InterfacePtr<IThreadSynchronize> sync;
    if (Value) Supports(Value, IThreadSynchronize::IID, reinterpret_cast<void**>(sync.Put()));
    proc(sync.Get());
}

// Drops the kept reference without calling the host. A null value, an object without the interface
// or one that is not listed changes nothing.
void ClientAPI_DoneSynchronize(IInterface* Value) {
    InterfacePtr<IThreadSynchronize> sync;
    if (!Value || !Supports(Value, IThreadSynchronize::IID, reinterpret_cast<void**>(sync.Put()))) return;
    auto& items = gSynchronizeList.items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        // Both pointers come from a query for the same interface, so they can be compared even
        // when the caller passes another interface of the object.
        if (it->Get() == sync.Get()) {
            // One entry goes per call: an object handed over twice needs two calls. Erasing
            // invalidates the iterator, so the loop must end here.
            items.erase(it);
            return;
        }
    }
}

bool ExistSpecific(const QString& FileName) {
    bool result = false;
    if (auto proc = Slots().ClientAPI_ExistSpecific) result = proc(Utf8(FileName).constData());
    return result;
}

void EraseFile(const QString& FileName) {
    if (auto proc = Slots().ClientAPI_EraseFile) proc(Utf8(FileName).constData());
}

int32_t GetFileSize(const QString& FileName) {
    // Without the export the answer is -1, which cannot be mistaken for the 0 of an empty file.
    int32_t result = -1;
    if (auto proc = Slots().ClientAPI_GetFileSize) result = proc(Utf8(FileName).constData());
    return result;
}

bool IsFileReadOnly(const QString& FileName) {
    bool result = false;
    if (auto proc = Slots().ClientAPI_IsFileReadOnly) result = proc(Utf8(FileName).constData());
    return result;
}

void MakeNewBackUp(const QString& FileName) {
    if (auto proc = Slots().ClientAPI_MakeNewBackUp) proc(Utf8(FileName).constData());
}

int32_t RemoveModuleFromMemory(const QString& ModuleFileName) {
    int32_t result = 0;
    if (auto proc = Slots().ClientAPI_RemoveModuleFromMemory) result = proc(Utf8(ModuleFileName).constData());
    return result;
}

// The comparison is the host's alone, so without the export even two identical names give false.
bool SameFileName(const QString& S1, const QString& S2, TMatchFileNameKind MatchFileNameKind) {
    bool result = false;
    if (auto proc = Slots().ClientAPI_SameFileName)
        result = proc(Utf8(S1).constData(), Utf8(S2).constData(), MatchFileNameKind);
    return result;
}

// A null buffer or a capacity below 1 gives -1 before anything is written. Otherwise the buffer
// starts as an empty string, so it is terminated even when the host lacks the export and the
// answer is -1.
int32_t GetPCharFromFile(char* P, int32_t Capacity, const QString& FileName, int32_t UserID) {
    if (!P || Capacity <= 0) return -1;
    P[0] = '\0';
    int32_t result = -1;
    if (auto proc = Slots().ClientAPI_GetPCharFromFile)
        result = proc(P, Capacity, Utf8(FileName).constData(), UserID);
    return result;
}

// A null P is sent as an empty text, so the host receives a terminated string in either case.
bool SetFileFromPChar(const char* P, const QString& FileName, int32_t UserID) {
    bool result = false;
    if (auto proc = Slots().ClientAPI_SetFileFromPChar)
        result = proc(P ? P : "", Utf8(FileName).constData(), UserID);
    return result;
}

// This and the path helpers below do no parsing of their own. Without the matching export the
// result is empty, not the path unchanged.
QString ExtractFileDirFromPath(const QString& Path) {
    return PathText(Slots().ClientAPI_ExtractFileDirFromPath, Path);
}
QString ExtractFileNameFromPath(const QString& Path) {
    return PathText(Slots().ClientAPI_ExtractFileNameFromPath, Path);
}
QString ExtractFileExtFromPath(const QString& Path) {
    return PathText(Slots().ClientAPI_ExtractFileExtFromPath, Path);
}
QString ExtractWholeFileNameFromPath(const QString& Path) {
    return PathText(Slots().ClientAPI_ExtractWholeFileNameFromPath, Path);
}
QString FilePathInShort(const QString& Path) {
    return PathText(Slots().ClientAPI_FilePathInShort, Path);
}
// Gives the same text as FilePathInShort.
QString FormatFilePath(const QString& Path) {
    return FilePathInShort(Path);
}
QString ConvertFileNameToExeFileName(const QString& Path) {
    return PathText(Slots().ClientAPI_ConvertFileNameToExeFileName, Path);
}
QString ConvertFileNameToWildCard(const QString& Path) {
    return PathText(Slots().ClientAPI_ConvertFileNameToWildCard, Path);
}

QString ForceFileNameExtension(const QString& Name, const QString& Ext) {
    auto proc = Slots().ClientAPI_ForceFileNameExtension;
    if (!proc) return QString();
    // Both arguments need named arrays, because the lambda uses their pointers after these
    // statements have ended.
    const QByteArray name = Utf8(Name);
    const QByteArray ext = Utf8(Ext);
    return ApiTextFromBuffer(cApiPathBufferSize, [&](char* buffer, int32_t capacity) {
        return proc(name.constData(), ext.constData(), buffer, capacity);
    });
}

// Nil when the host lacks the export, as with GetOptionsManager, so test the result before use.
InterfacePtr<ITranslationManager> GetTranslationManager() {
    InterfacePtr<ITranslationManager> result;
    if (auto proc = Slots().ClientAPI_GetTranslationManager) proc(result.Put());
    return result;
}

InterfacePtr<IOptionsManager> GetOptionsManager() {
    InterfacePtr<IOptionsManager> result;
    if (auto proc = Slots().ClientAPI_GetOptionsManager) proc(result.Put());
    return result;
}

namespace {

// Shows a report in one of two ways: a document the client already has under this path is loaded
// again and shown, any other file is opened by its kind. Exceptions pass to
// RunReportEditorWithFile, which turns them into a message.
void OpenReportDocument(IClient& client, const QString& FileName) {
    if (InterfacePtr<IServerDocument> document = client.GetDocumentByPath(FileName)) {
        InterfacePtr<IServerModule> module = document->GetServerModule();
        // Loading comes before showing, because the open document may still hold the text of an
        // earlier report written to the same path.
        document->DoFileLoad();
        client.ShowDocument(document);
        if (module && StringsEqual(module->GetModuleName(), QStringLiteral("TextEdit"))) {
            if (InterfacePtr<ICommandLauncher> launcher = module->GetCommandLauncher()) {
                // The launcher takes a non-const pointer, so the empty parameter text is a
                // writable array, not a literal.
                char parameters[1] = {'\0'};
                launcher->LaunchCommand(const_cast<char*>("TextEdit:MoveCursorToTopOfDocument"), parameters,
                                        0, document->GetView(0));
            }
            // Ends here for every module, not just the text editor; going on would open a path
            // that is already open.
            return;
        }
    }
    // A nil result from OpenDocument shows nothing and raises no message.
    const QString kind = client.GetDocumentKindFromDocumentPath(FileName);
    if (InterfacePtr<IServerDocument> opened = client.OpenDocument(kind, FileName))
        client.ShowDocument(opened);
}

} // namespace

void RunReportEditorWithFile(const QString& FileName, const QString& /*SyntaxName*/) {
    // A missing file or a folder ends the call silently, as does a missing client; the error
    // message is kept for exceptions thrown while opening.
    if (!QFileInfo(FileName).isFile()) return;
    InterfacePtr<IClient> client = Client();
    if (!client) return;
    // Called from buttons and scripts: a report the host cannot show is said, never thrown
    // through the caller's event.
    try {
        OpenReportDocument(*client, FileName);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("The report \"%1\" was written, but it cannot be opened: %2")
                      .arg(QDir::toNativeSeparators(FileName), QString::fromUtf8(e.what())));
    }
}

QString DDB_GetEditModeString(TDDBEditMode Mode) {
    switch (Mode) {
    case eDDBCanceled:
        return QStringLiteral("Cancel");
    case eDDBMove:
        return QStringLiteral("Move...");
    case eDDBLink:
        return QStringLiteral("Create Shortcut...");
    // Also the answer for any value outside the three cases above, so the result is not empty.
    default:
        return QStringLiteral("Copy...");
    }
}

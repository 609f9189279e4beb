/*
 * Provides the host's side of a flat function interface: preferences, file and path helpers, error
 * reporting, module unloading and access to the client object. The preference functions are
 * generated from the macro lists below, and ClientApiExportNames expands the same lists, so
 * definitions and names stay in step. Text that comes as a char pointer is turned into a QString
 * first, and path answers go back through ApiTextToBuffer into the caller's buffer. The kept
 * preferences share one registry key, and a failed read falls back to a default. File functions
 * treat virtual and disk paths apart. The client object is looked up at the time of the call,
 * because there may be none.
 */
#include "rackmere/client/ClientAPI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QVariant>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/KnownFileContent.h"
#include "platform/Registry.h"
#include "platform/SettingsRoot.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/client/RT_ClientImplementation.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/idl/CommandLineClientInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/util/RT_Strings.h"

namespace {

// Editor preferences of a full workstation that this host does not keep: their exports are
// stubs that set nothing, so a getter answers false or 0 and a setter is ignored.
#define RACKMERE_STUB_BOOL_PREFS(X)                                                                          \
    X(PrefSaveToolsLayout)                                                                                   \
    X(PrefAutoTransparency)                                                                                  \
    X(PrefDynamicAutoTransparency)                                                                           \
    X(PrefSuppressStartupScreen)                                                                             \
    X(PrefAnimatedPanels)                                                                                    \
    X(PrefPathInTitleBar)                                                                                    \
    X(PrefUseShadow)                                                                                         \
    X(PrefHideFloatingPanels)                                                                                \
    X(PrefRestoreOpenDocuments)                                                                              \
    X(PrefOpenTasksIfNothingOpen)                                                                            \
    X(PrefHideBinderViewTabs)                                                                                \
    X(PrefRememberFormForDocKind)                                                                            \
    X(AutoShowComponentSymbols)                                                                              \
    X(BuiltInNavigationBar)                                                                                  \
    X(AlwaysShowNavBarInTasks)                                                                               \
    X(EqualButtonsInDocumentsBar)                                                                            \
    X(AutoHideDocumentsBar)                                                                                  \
    X(MultilineDocumentsBar)                                                                                 \
    X(MiddleClickClosesDocumentTab)                                                                          \
    X(IntegratedHelpSystem)                                                                                  \
    X(UseLocalizedResources)                                                                                 \
    X(VSStyleCtrlTab)                                                                                        \
    X(ActivateLastActiveOnClose)

// These entries carry their type as a second argument because one of them is an enumeration, so a
// macro passed as X here must take two arguments.
#define RACKMERE_STUB_INT_PREFS(X)                                                                           \
    X(PrefTransparencyHighest, int32_t)                                                                      \
    X(PrefTransparencyLowest, int32_t)                                                                       \
    X(PrefTransparencyForce, int32_t)                                                                        \
    X(PrefAnimationSpeed, int32_t)                                                                           \
    X(PrefPopupDelay, int32_t)                                                                               \
    X(PrefHideDelay, int32_t)                                                                                \
    X(GroupingInDocumentsBar, TDocumentsBarGrouping)

// Preferences whose getter answers a constant here; only their setters are stubs. The
// library's own XP look is the look this host's controls show, so its switch answers on.
#define RACKMERE_CONSTANT_BOOL_PREFS(X)                                                                      \
    X(PrefUseLuna, true)                                                                                     \
    X(UseSystemLocaleLanguage, true)                                                                         \
    X(UseLocalizedDialogs, false)

// Preferences this host keeps in the user's settings (the Design Insight page sets them),
// with the answer before the user sets one.
#define RACKMERE_KEPT_BOOL_PREFS(X)                                                                          \
    X(PrefEnableDocumentInsight, true)                                                                       \
    X(PrefEnableProjectInsight, true)                                                                        \
    X(PrefEnableConnectivityInsight, true)                                                                   \
    X(PrefConnectivityInsightHoverTree, true)                                                                \
    X(PrefConnectivityInsightHoverPreview, true)                                                             \
    X(PrefConnectivityInsightHoverTextHint, true)                                                            \
    X(PrefConnectivityInsightClickTree, true)                                                                \
    X(PrefConnectivityInsightClickPreview, true)                                                             \
    X(PrefConnectivityInsightClickTextHint, true)

// The other exports, by name, for the list of what this host exports.
#define RACKMERE_OTHER_EXPORTS(X)                                                                            \
    X(ClientAPI_GetReloadDocumentsModifiedOutside)                                                           \
    X(ClientAPI_SetReloadDocumentsModifiedOutside)                                                           \
    X(ClientAPI_GetClientInterface)                                                                          \
    X(ClientAPI_GetPrefNoRestoreKindCount)                                                                   \
    X(ClientAPI_GetPrefNoRestoreKind)                                                                        \
    X(ClientAPI_SetPrefNoRestoreKindClear)                                                                   \
    X(ClientAPI_SetPrefNoRestoreKindAdd)                                                                     \
    X(ClientAPI_GetFavoritesThumbnailSize)                                                                   \
    X(ClientAPI_SetFavoritesThumbnailSize)                                                                   \
    X(ClientAPI_GetCurrentOutputGenerator)                                                                   \
    X(ClientAPI_SetCurrentOutputGenerator)                                                                   \
    X(ClientAPI_ShowProductStartup)                                                                          \
    X(ClientAPI_HideProductStartup)                                                                          \
    X(ClientAPI_AddStartupMessage)                                                                           \
    X(ClientAPI_AddShutdownMessage)                                                                          \
    X(ClientAPI_UpdateFont)                                                                                  \
    X(ClientAPI_SetErrorInfo)                                                                                \
    X(ClientAPI_ClearErrorInfo)                                                                              \
    X(ClientAPI_HandleException)                                                                             \
    X(ClientAPI_GetHelpFileAndTopic)                                                                         \
    X(ClientAPI_QueryUpdatesInfo)                                                                            \
    X(ClientAPI_SetUpdatesInfo)                                                                              \
    X(ClientAPI_SpecialFolder_VarnoxLocalApplicationData)                                                    \
    X(ClientAPI_SpecialFolder_VarnoxAllUserApplicationData)                                                  \
    X(ClientAPI_SpecialFolder_VarnoxApplicationData)                                                         \
    X(ClientAPI_Synchronize)                                                                                 \
    X(ClientAPI_CheckSynchronize)                                                                            \
    X(ClientAPI_RemoveSynchronize)                                                                           \
    X(ClientAPI_ExistSpecific)                                                                               \
    X(ClientAPI_EraseFile)                                                                                   \
    X(ClientAPI_GetFileSize)                                                                                 \
    X(ClientAPI_IsFileReadOnly)                                                                              \
    X(ClientAPI_MakeNewBackUp)                                                                               \
    X(ClientAPI_RemoveModuleFromMemory)                                                                      \
    X(ClientAPI_SameFileName)                                                                                \
    X(ClientAPI_GetPCharFromFile)                                                                            \
    X(ClientAPI_SetFileFromPChar)                                                                            \
    X(ClientAPI_ExtractFileDirFromPath)                                                                      \
    X(ClientAPI_ExtractFileNameFromPath)                                                                     \
    X(ClientAPI_ExtractFileExtFromPath)                                                                      \
    X(ClientAPI_ExtractWholeFileNameFromPath)                                                                \
    X(ClientAPI_FilePathInShort)                                                                             \
    X(ClientAPI_ConvertFileNameToExeFileName)                                                                \
    X(ClientAPI_ConvertFileNameToWildCard)                                                                   \
    X(ClientAPI_ForceFileNameExtension)                                                                      \
    X(ClientAPI_GetTranslationManager)                                                                       \
    X(ClientAPI_GetOptionsManager)                                                                           \
    X(ClientAPI_BeginCursor)                                                                                 \
    X(ClientAPI_EndCursor)                                                                                   \
    X(ClientAPI_ShowHelpTopic)                                                                               \
    X(ClientAPI_GetHelpIDForPL)                                                                              \
    X(ClientAPI_RememberFileContent)                                                                         \
    X(ClientAPI_ForgetFileContent)                                                                           \
    X(ClientAPI_GetRememberedFileContent)

// The stubs of workstation functions that this host lacks: they return
// without touching a result, as the host's ignored assertion leaves them.
inline void NotImplemented(const char* /*ExportName*/) {}

// A null pointer becomes an empty string, so the exports that go through here need no null test of
// their own. The bytes are read as UTF-8.
QString Text(const char* S) {
    return S ? QString::fromUtf8(S) : QString();
}

// Both slash styles and the drive colon count on any platform, so paths written on Windows are
// split too: "C:a.txt" gives the folder part "C:" and the name "a.txt".
bool IsSeparator(QChar c) {
    return c == u'\\' || c == u'/' || c == u':';
}

// Index of the last separator ("\", "/" or the drive colon), -1 for none.
qsizetype LastSeparator(const QString& path) {
    // Searched from the end, so the first hit is the last separator in the text.
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsSeparator(path[i])) return i;
    return -1;
}

// Index of the extension's dot: the last "." behind the last separator, -1 for none.
qsizetype ExtensionDot(const QString& path) {
    // Walking backwards, a dot met before any separator starts the extension; a separator met
    // first means that the name has none. So "/a.b/c" gives -1 although a folder has a dot, and
    // "a.tar.gz" gives 5, the last dot. A leading dot counts as well: ".profile" gives 0.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path[i] == u'.') return i;
        if (IsSeparator(path[i])) break;
    }
    return -1;
}

// The separator stays at the end of the folder part, so a name can be appended directly:
// "/work/a.txt" gives "/work/". Without a separator the index -1 plus 1 is 0, and the result is
// empty.
QString DirPart(const QString& path) {
    return path.left(LastSeparator(path) + 1);
}
// The counterpart of DirPart, cut at the same place, so the two joined give the path again.
// Without a separator it is the whole text.
QString WholeNamePart(const QString& path) {
    return path.mid(LastSeparator(path) + 1);
}
// The dot belongs to the result: "a.txt" gives ".txt". Callers that want the bare letters skip one
// character.
QString ExtPart(const QString& path) {
    const qsizetype dot = ExtensionDot(path);
    return dot < 0 ? QString() : path.mid(dot);
}
// Cuts at the first dot, while ExtPart starts at the last one. For "a.tar.gz" this gives "a" and
// ExtPart gives ".gz", so the two need not add up to the whole name.
QString NamePart(const QString& path) {
    return WholeNamePart(path).section(u'.', 0, 0);
}

// The extension is expected without its dot, because the dot is kept from the name or added here:
// "a.txt" with "pdf" gives "a.pdf", and "a" with "pdf" gives "a.pdf" too.
QString ForceExtension(const QString& name, const QString& ext) {
    const qsizetype dot = ExtensionDot(name);
    // An empty extension removes the old one together with its dot, so "a.txt" becomes "a".
    if (ext.isEmpty() && dot >= 0) return name.left(dot);
    if (dot >= 0) return name.left(dot + 1) + ext;
    return name + u'.' + ext;
}

// For display only: the ".." in the result marks left-out folders and does not lead to the file.
// The 41 characters of "/home/user/projects/board/sheets/main.txt" become "/home/../main.txt",
// since the part before the leading slash is empty and counts as the first. Paths under 40
// characters come back unchanged.
QString PathInShort(const QString& path) {
    if (path.size() < 40) return path;
    // One backslash anywhere makes the whole path split at backslashes; otherwise it is split at
    // slashes.
    const QChar sep = path.contains(u'\\') ? u'\\' : u'/';
    const QStringList parts = path.split(sep);
    // A long name without a separator has nothing to leave out and is returned whole.
    if (parts.size() < 2) return path;
    QString result = parts.first() + sep + parts[1];
    if (parts.size() > 2) result += sep + QStringLiteral("..") + sep + parts.last();
    return result;
}

bool IsVirtual(const QString& path) {
    return VFS_IsVFSFileName(path);
}

// On disk only a file counts, so the name of a folder answers false. ClientAPI_MakeNewBackUp and
// ClientAPI_GetFileSize rely on this to leave folders alone.
bool Exists(const QString& path) {
    return IsVirtual(path) ? VFS_IsValidPath(path) : QFileInfo(path).isFile();
}

// The outcome of the removal is not reported. A caller that must know whether the file is gone has
// to test again with Exists.
void Erase(const QString& path) {
    if (IsVirtual(path))
        VFS_DeleteFile(path, false);
    else if (QFileInfo(path).isFile())
        QFile::remove(path);
}

// The answer is null while there is no global client, so both callers test it before use.
InterfacePtr<ICommandLineClient> CommandLineClient() {
    rackmere::TClient* client = rackmere::GlobalClient();
    if (!client) return nullptr;
    InterfacePtr<ICommandLineClient> result;
    Supports(client->ClientInterface().Get(), ICommandLineClient::IID,
             reinterpret_cast<void**>(result.Put()));
    return result;
}

// Reads at most capacity - 1 bytes of the file without ever opening it for writing.
int32_t ReadIntoBuffer(const QString& name, char* P, int32_t Capacity) {
    QByteArray bytes;
    // Stays -1 when the file cannot be opened, which tells that case from an empty file, whose
    // size is 0. The buffer receives an empty text in both cases.
    int64_t size = -1;
    if (IsVirtual(name)) {
        TVFS_Stream stream(name, 0);
        if (stream.Handle()) {
            bytes.resize(Capacity - 1);
            const int64_t n = stream.Read(bytes.data(), Capacity - 1);
            bytes.resize(std::max<int64_t>(n, 0));
            // Fewer bytes than asked for mean that the end was reached, so their number is the
            // size. A full buffer says nothing about what follows, so the size is looked up. With
            // a Capacity of 1024, 300 bytes read answer 300, while 1023 bytes read lead to the
            // lookup. A negative count from the read is taken as 0 bytes.
            size = std::max<int64_t>(n, 0) < Capacity - 1 ? bytes.size() : VFS_FileSizeByName(name);
        }
    } else {
        QFile file(name);
        if (QFileInfo(name).isFile() && file.open(QIODevice::ReadOnly)) {
            // The whole file's size is answered, not the part that was read, so the caller can see
            // that the text was cut: 5000 bytes read with a Capacity of 1024 put 1023 bytes and
            // the terminator into the buffer and answer 5000.
            size = file.size();
            bytes = file.read(Capacity - 1);
        }
    }
    // At most Capacity - 1 bytes were read, so the terminator still fits. This needs a Capacity of
    // at least 1, which ClientAPI_GetPCharFromFile checks before it calls.
    std::memcpy(P, bytes.constData(), bytes.size());
    P[bytes.size()] = '\0';
    // A size too large for the result is answered as INT32_MAX, so it still reads as larger than
    // the buffer. ClientAPI_GetFileSize answers -1 in that case.
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

} // namespace

namespace rackmere {
// Hands on the reference from the exception module without making a copy.
const TErrorInfo& GetErrorInfo() {
    return ExceptionApi_ErrorInfo();
}

// The names come from the lists that also generate the preference functions, so a preference added
// to a list is named here by itself. An export written out by hand must be added to
// RACKMERE_OTHER_EXPORTS, or it is missing from the answer.
QStringList ClientApiExportNames() {
    QStringList names;
// One entry gives two names: PrefUseShadow becomes ClientAPI_GetPrefUseShadow and
// ClientAPI_SetPrefUseShadow.
#define RACKMERE_NAME_BOOL(Name)                                                                             \
    names << QStringLiteral("ClientAPI_Get" #Name) << QStringLiteral("ClientAPI_Set" #Name);
// This and the next macro only drop the second argument, a type or a value, so that lists of pairs
// can use the one-argument form.
#define RACKMERE_NAME_INT(Name, Type) RACKMERE_NAME_BOOL(Name)
#define RACKMERE_NAME_CONST(Name, Value) RACKMERE_NAME_BOOL(Name)
// These entries are already full function names, so no prefix is added.
#define RACKMERE_NAME_OTHER(Name) names << QStringLiteral(#Name);
    // The hover delay is named singly because its two functions are written out below and belong
    // to no list. The helper macros are undefined again after use, which keeps them from leaking
    // into the rest of the code.
    RACKMERE_STUB_BOOL_PREFS(RACKMERE_NAME_BOOL)
    RACKMERE_STUB_INT_PREFS(RACKMERE_NAME_INT)
    RACKMERE_CONSTANT_BOOL_PREFS(RACKMERE_NAME_CONST)
    RACKMERE_KEPT_BOOL_PREFS(RACKMERE_NAME_CONST)
    RACKMERE_NAME_BOOL(PrefConnectivityInsightHoverDelay)
    RACKMERE_OTHER_EXPORTS(RACKMERE_NAME_OTHER)
#undef RACKMERE_NAME_BOOL
#undef RACKMERE_NAME_INT
#undef RACKMERE_NAME_CONST
#undef RACKMERE_NAME_OTHER
    return names;
}
} // namespace rackmere

// Generates a getter and a setter for one entry. Type{} is false for bool and 0 for a number or an
// enumeration, so the getter has a defined answer although nothing is stored.
#define RACKMERE_DEFINE_STUB(Name, Type)                                                                     \
    Type ClientAPI_Get##Name() {                                                                             \
        NotImplemented("ClientAPI_Get" #Name);                                                               \
        return Type{};                                                                                       \
    }                                                                                                        \
    void ClientAPI_Set##Name(Type) {                                                                         \
        NotImplemented("ClientAPI_Set" #Name);                                                               \
    }
// Supplies the type that the list of bool preferences leaves out, so that both kinds of list share
// one definition.
#define RACKMERE_DEFINE_STUB_BOOL(Name) RACKMERE_DEFINE_STUB(Name, bool)
// The list is expanded outside any namespace, so the generated functions have the same global
// names as the ones written by hand.
RACKMERE_STUB_BOOL_PREFS(RACKMERE_DEFINE_STUB_BOOL)
RACKMERE_STUB_INT_PREFS(RACKMERE_DEFINE_STUB)
#undef RACKMERE_DEFINE_STUB_BOOL
#undef RACKMERE_DEFINE_STUB

#define RACKMERE_DEFINE_CONSTANT_BOOL(Name, Value)                                                           \
    bool ClientAPI_Get##Name() {                                                                             \
        return Value;                                                                                        \
    }                                                                                                        \
    void ClientAPI_Set##Name(bool) {                                                                         \
        NotImplemented("ClientAPI_Set" #Name);                                                               \
    }
RACKMERE_CONSTANT_BOOL_PREFS(RACKMERE_DEFINE_CONSTANT_BOOL)
#undef RACKMERE_DEFINE_CONSTANT_BOOL

namespace {

// How the workspace answers a change of an open document's file made outside the program: kept
// in the user's settings, as the preferences page sets it.
const QString& ReloadPreferenceKey() {
    // The one key under which the kept preferences are stored and looked up. A change of this path
    // would leave the values already saved by users unread, and the defaults would return. The
    // string is built once, at the first call.
    static const QString key = QStringLiteral("\\Software\\Varnox2004\\Client\\Preferences");
    return key;
}

} // namespace

// Falls back to coAskFirst when the key or the value is missing, the number is out of range or the
// read throws, so a damaged setting leads to a question and not to a silent choice.
TConfirmationOption ClientAPI_GetReloadDocumentsModifiedOutside() {
    try {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(ReloadPreferenceKey()) ||
            !registry.ValueExists(QStringLiteral("ReloadDocumentsModifiedOutside")))
            return coAskFirst;
        const int32_t value = registry.ReadInteger(QStringLiteral("ReloadDocumentsModifiedOutside"));
        // The range is tested before the cast, so that a stray number never becomes an enumeration
        // value. A new option must lie between coNever and coAlways, or it would be read back as
        // coAskFirst.
        return value >= coNever && value <= coAlways ? TConfirmationOption(value) : coAskFirst;
    } catch (const std::exception&) {
        // A value that is no number counts as unset.
        return coAskFirst;
    }
}

// There is no result to tell the caller of a failure; an exception from the registry ends in the
// log and does not reach the calling module.
void ClientAPI_SetReloadDocumentsModifiedOutside(TConfirmationOption Value) {
    try {
        TRegistry registry;
        if (registry.OpenKey(ReloadPreferenceKey(), true))
            registry.WriteInteger(QStringLiteral("ReloadDocumentsModifiedOutside"), int32_t(Value));
    } catch (const std::exception& e) {
        rackmere::HostLog_Write(
            QStringLiteral("The preference ReloadDocumentsModifiedOutside could not be saved: %1")
                .arg(QString::fromUtf8(e.what())));
    }
}

namespace {

// A preference kept beside ReloadDocumentsModifiedOutside; Default while the user has set none
// or the stored value is no number.
int32_t ReadKeptPreference(const QString& Name, int32_t Default) {
    // The test for existence tells a stored 0 from a value never set: a switch that is on by
    // default stays off once 0 was saved, and answers on while nothing is stored. The number is
    // returned without a range check, which is left to the caller.
    try {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(ReloadPreferenceKey()) || !registry.ValueExists(Name)) return Default;
        return registry.ReadInteger(Name);
    } catch (const std::exception&) {
        return Default;
    }
}

// Unset, unreadable and stored as empty all give an empty text, so a caller cannot tell them
// apart.
QString ReadKeptText(const QString& Name) {
    try {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(ReloadPreferenceKey()) || !registry.ValueExists(Name)) return QString();
        return registry.ReadString(Name);
    } catch (const std::exception&) {
        return QString();
    }
}

// Several values of one preference page saved together, or none of them.
void WriteKeptPreferences(const QList<std::pair<QString, QVariant>>& Values) {
    try {
        // The batch must exist before the first write and is declared ahead of the registry
        // object, so it is also destroyed after it. A batch moved below the loop would no longer
        // cover the writes.
        TRegistryBatch batch(HKEY_CURRENT_USER);
        TRegistry registry;
        // Leaves before the first write when the key cannot be opened.
        if (!registry.OpenKey(ReloadPreferenceKey(), true)) return;
        // The type of the value picks the form in which it is stored: a QString is written as
        // text, for ReadKeptText, and anything else as an integer, for ReadKeptPreference. Callers
        // therefore turn flags and enumerations into int32_t before they put them into the list.
        for (const auto& [name, value] : Values)
            if (value.typeId() == QMetaType::QString)
                registry.WriteString(name, value.toString());
            else
                registry.WriteInteger(name, value.toInt());
    } catch (const std::exception& e) {
        // Only the first name stands for the group in the log: a failure in
        // ClientAPI_SetUpdatesInfo is reported under UpdatesAddress. The test for an empty list is
        // needed because front() must not be called on one.
        rackmere::HostLog_Write(
            QStringLiteral("The preferences %1 could not be saved: %2")
                .arg(Values.isEmpty() ? QString() : Values.front().first, QString::fromUtf8(e.what())));
    }
}

} // namespace

// The name of the entry is also the name of its registry value, so renaming an entry loses the
// user's stored answer. The setter writes 1 or 0, and the getter takes any number other than 0 as
// true.
#define RACKMERE_DEFINE_KEPT_BOOL(Name, Default)                                                             \
    bool ClientAPI_Get##Name() {                                                                             \
        return ReadKeptPreference(QStringLiteral(#Name), Default) != 0;                                      \
    }                                                                                                        \
    void ClientAPI_Set##Name(bool Value) {                                                                   \
        WriteKeptPreferences({{QStringLiteral(#Name), int32_t(Value)}});                                     \
    }
RACKMERE_KEPT_BOOL_PREFS(RACKMERE_DEFINE_KEPT_BOOL)
#undef RACKMERE_DEFINE_KEPT_BOOL

int32_t ClientAPI_GetPrefConnectivityInsightHoverDelay() {
    // The stored number is answered as it stands, without limits; the default applies only while
    // none can be read.
    return ReadKeptPreference(QStringLiteral("PrefConnectivityInsightHoverDelay"),
                              cDesignInsight_DefaultConnectivityInsightHoverDelay);
}

void ClientAPI_SetPrefConnectivityInsightHoverDelay(int32_t Value) {
    // A list with one pair, so that a single value takes the same path, with its batch and its log
    // entry, as a whole page.
    WriteKeptPreferences({{QStringLiteral("PrefConnectivityInsightHoverDelay"), Value}});
}

// Result must point to a variable, as it is written without a test. Detach gives up the pointer's
// hold, so the reference passes to the caller, who has to release it. Without a client the caller
// gets null.
void ClientAPI_GetClientInterface(IClient** Result) {
    rackmere::TClient* client = rackmere::GlobalClient();
    *Result = client ? client->ClientInterface().Detach() : nullptr;
}

// With a count of 0, a caller that loops over the kinds never asks for one.
int32_t ClientAPI_GetPrefNoRestoreKindCount() {
    NotImplemented("ClientAPI_GetPrefNoRestoreKindCount");
    return 0;
}
// The buffer is not written, not even with a terminator, so its content must not be read after
// this call.
int32_t ClientAPI_GetPrefNoRestoreKind(int32_t, char*, int32_t) {
    NotImplemented("ClientAPI_GetPrefNoRestoreKind");
    return 0;
}
void ClientAPI_SetPrefNoRestoreKindClear() {
    NotImplemented("ClientAPI_SetPrefNoRestoreKindClear");
}
void ClientAPI_SetPrefNoRestoreKindAdd(const char*) {
    NotImplemented("ClientAPI_SetPrefNoRestoreKindAdd");
}
// The size is left as the caller set it, so it should hold a usable value before the call.
void ClientAPI_GetFavoritesThumbnailSize(QSize*) {
    NotImplemented("ClientAPI_GetFavoritesThumbnailSize");
}
void ClientAPI_SetFavoritesThumbnailSize(int32_t, int32_t) {
    NotImplemented("ClientAPI_SetFavoritesThumbnailSize");
}

// The generator is handed over like the client interface: the caller owns the reference. Null
// means either that there is no command-line client or that it has no generator.
void ClientAPI_GetCurrentOutputGenerator(IInterface** Result) {
    InterfacePtr<ICommandLineClient> client = CommandLineClient();
    *Result = client ? client->GetCurrentOutputGenerator().Detach() : nullptr;
}

// Without a command-line client the value is dropped without a message.
void ClientAPI_SetCurrentOutputGenerator(IInterface* Value) {
    if (InterfacePtr<ICommandLineClient> client = CommandLineClient())
        client->SetCurrentOutputGenerator(InterfacePtr<IInterface>(Value));
}

void ClientAPI_ShowProductStartup(const char*) {
    NotImplemented("ClientAPI_ShowProductStartup");
}
void ClientAPI_HideProductStartup() {
    NotImplemented("ClientAPI_HideProductStartup");
}
// Start-up and shutdown messages go to separate functions of the log; a null text arrives there as
// an empty one.
void ClientAPI_AddStartupMessage(const char* S) {
    rackmere::HostLog_StartupMessage(Text(S));
}
void ClientAPI_AddShutdownMessage(const char* S) {
    rackmere::HostLog_ShutdownMessage(Text(S));
}

// The font is left untouched, and 0 tells the caller so.
LongBool ClientAPI_UpdateFont(QFont*) {
    NotImplemented("ClientAPI_UpdateFont");
    return 0;
}

void ClientAPI_SetErrorInfo(const QString& ErrorMsg, const QString& ErrorReport, void* ErrorAddr) {
    rackmere::ExceptionApi_SetErrorInfo(ErrorMsg, ErrorReport, ErrorAddr);
}

void ClientAPI_ClearErrorInfo() {
    rackmere::ExceptionApi_ClearErrorInfo();
}

// Without a client the message is dropped: it is neither shown nor logged here.
void ClientAPI_HandleException(const QString& Message) {
    rackmere::TClient* client = rackmere::GlobalClient();
    if (!client) return;
    // Called from a module's own error handler: a failure here must not raise again there.
    try {
        client->ClientInterface()->HandleException(Message);
    } catch (const std::exception& e) {
        // The dialog could not be shown, so the log keeps the reason. The original message is not
        // part of this entry.
        rackmere::HostLog_Write(QStringLiteral("The error dialog failed: ") + QString::fromUtf8(e.what()));
    }
}

// Unlike the stubs that leave their results alone, this one empties both texts, so a caller that
// overlooks the false answer finds no stale file or topic. Either pointer may be null.
bool ClientAPI_GetHelpFileAndTopic(const QString&, QString* HelpFile, QString* TopicName) {
    if (HelpFile) HelpFile->clear();
    if (TopicName) TopicName->clear();
    NotImplemented("ClientAPI_GetHelpFileAndTopic");
    return false;
}

// Where updates come from and how often to look: kept for the update service, which is not part
// of this installation (its page says so); the program itself fetches nothing.
void ClientAPI_QueryUpdatesInfo(QString* UpdatesAddress, QString* UpdatesNetworkPath,
                                LongBool* UseNetworkPath, QString* DownloadFolder,
                                TWebUpdate_CheckFrequency* CheckFrequency) {
    // A caller may pass null for the parts that it does not want; those are not read at all.
    if (UpdatesAddress) *UpdatesAddress = ReadKeptText(QStringLiteral("UpdatesAddress"));
    if (UpdatesNetworkPath) *UpdatesNetworkPath = ReadKeptText(QStringLiteral("UpdatesNetworkPath"));
    // A LongBool is true as -1, with all bits set, while the setting is stored as 1 or 0. A stored
    // 1 is therefore answered as -1, and the setter turns it back into 1.
    if (UseNetworkPath)
        *UseNetworkPath = ReadKeptPreference(QStringLiteral("UpdatesUseNetworkPath"), 0) ? -1 : 0;
    if (DownloadFolder) *DownloadFolder = ReadKeptText(QStringLiteral("UpdatesDownloadFolder"));
    // A stored number outside the list is handed on as it is: the page shows no choice for it.
    if (CheckFrequency)
        *CheckFrequency = TWebUpdate_CheckFrequency(
            ReadKeptPreference(QStringLiteral("UpdatesCheckFrequency"), wucfEveryDay));
}
void ClientAPI_SetUpdatesInfo(const QString& UpdatesAddress, const QString& UpdatesNetworkPath,
                              LongBool UseNetworkPath, const QString& DownloadFolder,
                              TWebUpdate_CheckFrequency CheckFrequency) {
    // The five values go into one batch, so an address is not saved without the settings that
    // belong to it. The flag is reduced to 1 or 0 and the frequency is cast to int32_t, because
    // the getter reads both as integers.
    WriteKeptPreferences({{QStringLiteral("UpdatesAddress"), UpdatesAddress},
                          {QStringLiteral("UpdatesNetworkPath"), UpdatesNetworkPath},
                          {QStringLiteral("UpdatesUseNetworkPath"), int32_t(UseNetworkPath != 0)},
                          {QStringLiteral("UpdatesDownloadFolder"), DownloadFolder},
                          {QStringLiteral("UpdatesCheckFrequency"), int32_t(CheckFrequency)}});
}
// This and the next two leave the caller's string as it was and do not empty it, so it should be
// empty before the call.
void ClientAPI_SpecialFolder_VarnoxLocalApplicationData(QString*) {
    NotImplemented("ClientAPI_SpecialFolder_VarnoxLocalApplicationData");
}
void ClientAPI_SpecialFolder_VarnoxAllUserApplicationData(QString*) {
    NotImplemented("ClientAPI_SpecialFolder_VarnoxAllUserApplicationData");
}
void ClientAPI_SpecialFolder_VarnoxApplicationData(QString*) {
    NotImplemented("ClientAPI_SpecialFolder_VarnoxApplicationData");
}

// Worker threads have nothing to hand over in this host: these return at once.
void ClientAPI_Synchronize(IThreadSynchronize*) {}
void ClientAPI_CheckSynchronize() {}
void ClientAPI_RemoveSynchronize(IThreadSynchronize*) {}
// The pair keeps no count, so calls that are nested or not balanced make no difference here.
void ClientAPI_BeginCursor(int32_t) {}
void ClientAPI_EndCursor() {}

void ClientAPI_ShowHelpTopic(const char*, const char*) {
    NotImplemented("ClientAPI_ShowHelpTopic");
}
int32_t ClientAPI_GetHelpIDForPL(const char*, const char*, const char*) {
    NotImplemented("ClientAPI_GetHelpIDForPL");
    return 0;
}

// The host's own copy of the store is the process's: every module's runtime is set to it.
void ClientAPI_RememberFileContent(const char* FileName, const char* Digest, int32_t DigestSize) {
    // The digest is raw bytes with a length and may contain zeros, so it cannot be measured like a
    // text. A null digest is refused even with a size of 0, and a negative size is refused because
    // QByteArray would take it as a request to look for a terminator.
    if (!FileName || !Digest || DigestSize < 0) return;
    try {
        // QByteArray copies the bytes, so the caller may free its buffer right after the call.
        OwnKnownFileContentStore().Remember(Text(FileName), QByteArray(Digest, DigestSize));
    } catch (const std::exception&) {
        // Out of memory: the file is not known, so a later save asks by its age.
    }
}

void ClientAPI_ForgetFileContent(const char* FileName) {
    if (!FileName) return;
    try {
        OwnKnownFileContentStore().Forget(Text(FileName));
    } catch (const std::exception&) {
        // Out of memory for the key: nothing else can be done at an export.
    }
}

// Answers the size of the digest, or -1 when none is known. A first call with a null Buffer asks
// for the size, and a second one with enough room fetches the bytes.
int32_t ClientAPI_GetRememberedFileContent(const char* FileName, char* Buffer, int32_t Capacity) {
    if (!FileName) return -1;
    try {
        const std::optional<QByteArray> digest = OwnKnownFileContentStore().Recall(Text(FileName));
        if (!digest) return -1;
        // Copied whole or not at all: a digest of 20 bytes with a Capacity of 16 leaves the buffer
        // untouched and still answers 20, so the caller must compare the answer with its Capacity.
        // No terminator is added.
        if (Buffer && Capacity >= digest->size()) std::memcpy(Buffer, digest->constData(), digest->size());
        return int32_t(digest->size());
    } catch (const std::exception&) {
        return -1;
    }
}

bool ClientAPI_ExistSpecific(const char* FileName) {
    return Exists(Text(FileName));
}

void ClientAPI_EraseFile(const char* FileName) {
    Erase(Text(FileName));
}

// For a disk file, 0 means missing or empty, and -1 means that it exists but cannot be opened or
// is too large for the result. The answer for a virtual file comes straight from the virtual file
// system.
int32_t ClientAPI_GetFileSize(const char* FileName) {
    const QString name = Text(FileName);
    if (IsVirtual(name)) return VFS_FileSizeByName(name);
    if (!Exists(name)) return 0;
    // The file mode is set here and reset below. A return added in between would leave it set for
    // whatever runs next.
    SetFileModeForReading();
    QFile file(name);
    int64_t size = -1;
    if (file.open(QIODevice::ReadOnly)) size = file.size();
    ResetFileMode();
    // Clears the I/O result on the way out, so a caller that checks it afterwards does not find a
    // leftover.
    ClearIOResult();
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

// Found out by trying to open the file for writing, not by its permission bits, so a file system
// mounted read-only is noticed as well. Whatever makes the opening fail counts as read-only.
// Virtual and missing files answer false.
bool ClientAPI_IsFileReadOnly(const char* FileName) {
    const QString name = Text(FileName);
    if (IsVirtual(name) || !Exists(name)) return false;
    SetFileModeForWriting();
    // Opened for writing without truncating or creating: the file is left as it was.
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CLOEXEC);
    // Only the descriptor is closed; its number is still needed below, where a negative one gives
    // the answer.
    if (fd >= 0) ::close(fd);
    ResetFileMode();
    ClearIOResult();
    return fd < 0;
}

void ClientAPI_MakeNewBackUp(const char* FileName) {
    const QString name = Text(FileName);
    if (!Exists(name)) return;
    // Here mid(1) drops the dot, and the next line replaces the first letter by "~": ".txt"
    // becomes "txt" and then "~xt", so the backup of "a.txt" is "a.~xt". Without an extension, or
    // with one of a single letter, the backup is "a.~".
    QString ext = ExtPart(name).mid(1);
    ext = ext.isEmpty() ? QStringLiteral("~") : u'~' + ext.mid(1);
    const QString backup = ForceExtension(name, ext);
    // QFile::rename does not replace an existing file, so the former backup has to go first. Only
    // one backup is kept.
    if (Exists(backup)) Erase(backup);
    // A disk file is moved, not copied: after a successful rename nothing is left under the old
    // name until the caller saves there again.
    if (!IsVirtual(name)) QFile::rename(name, backup);
    ClearIOResult();
}

// Answers 0 when the module is not loaded, otherwise the number of rounds made. The name is
// reduced to the part before its first dot, so folder and extension do not matter.
int32_t ClientAPI_RemoveModuleFromMemory(const char* ModuleFileName) {
    const QString name = NamePart(Text(ModuleFileName));
    if (name.isEmpty()) return 0;
    const QString soName = name + QStringLiteral(".so");
    auto loaded = [&] {
        // The handle is looked for under the name with ".so" first and under the bare name after
        // that.
        HMODULE h = GetModuleHandle(soName);
        return h ? h : GetModuleHandle(name);
    };
    if (!loaded()) return 0;
    // Each round takes the handle afresh, so a module that is gone is never released again.
    int32_t calls = 0;
    // A module can be held several times, so it is released until no handle is found or a release
    // fails. The limit ends the loop for a module that never goes away. The round that finds
    // nothing is counted too: if two releases unload the module, the third round stops the loop
    // and the answer is 3.
    while (calls < 101) {
        ++calls;
        HMODULE h = loaded();
        if (!h || !FreeLibrary(h)) break;
    }
    return calls;
}

// With eMatchByFileName the folders are ignored but the extension counts, so "/a/x.txt" and
// "/b/x.txt" match. For other kinds the paths are compared as given; nothing is resolved here, so
// two spellings of one folder are not recognised as the same.
bool ClientAPI_SameFileName(const char* S1, const char* S2, TMatchFileNameKind MatchFileNameKind) {
    const QString a = Text(S1), b = Text(S2);
    if (MatchFileNameKind == eMatchByFileName) return StringsEqual(WholeNamePart(a), WholeNamePart(b));
    return StringsEqual(a, b);
}

int32_t ClientAPI_GetPCharFromFile(char* P, int32_t Capacity, const char* FileName, int32_t /*UserID*/) {
    // ReadIntoBuffer writes at least a terminator and computes Capacity - 1, so it must not be
    // reached without a buffer of at least one byte.
    if (!P || Capacity <= 0) return -1;
    return ReadIntoBuffer(Text(FileName), P, Capacity);
}

bool ClientAPI_SetFileFromPChar(const char* P, const char* FileName, int32_t /*UserID*/) {
    const QString target = Text(FileName);
    // Both refusals come before anything is written or released, so the target is unchanged when
    // they apply.
    if (target.isEmpty() || RefuseWriteToFileOwnedByOther(target)) return false;
    // The text ends at its first zero byte, so binary content cannot be passed this way. A null
    // pointer writes an empty file.
    const QByteArray text(P ? P : "");
    if (IsVirtual(target)) {
        // A virtual file is filled by way of a temporary file on disk, which is then copied in.
        // The temporary file is removed after the copy and also when writing it fails.
        const QString temporary = GetTemporaryFileName();
        if (temporary.isEmpty()) return false;
        QFile file(temporary);
        // write answers the number of bytes taken, so a partly written text counts as a failure
        // and is not copied to the target.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
            QFile::remove(temporary);
            return false;
        }
        // Closing flushes what QFile still buffers. It must come before the copy, which reads the
        // file by name and would miss those bytes.
        file.close();
        CopyFileToVFSFile(temporary, target, QStringLiteral("Text"));
        QFile::remove(temporary);
        // Told by what arrived: reading the I/O result would clear it for the caller.
        return VFS_FileSizeByName(target) == static_cast<int32_t>(text.size());
    }
    // The new text goes to a temporary file beside the target, which replaces the target in
    // one step: the target is never removed first, and never copied across file systems.
    InterfacePtr<IServerDocument> document;
    if (rackmere::TClient* client = rackmere::GlobalClient()) document = client->GetDocumentByPath(target);
    // An open document's hold on its data file is let go before the file is replaced. A handle
    // kept open across the replacement would still refer to the old file and not to the new one.
    if (document) document->ReleaseDataFileHandle();
    bool ok = true;
    try {
        SaveFileAtomically(target, text);
    } catch (const EAtomicSaveError& e) {
        // A failed save only sets the flag and does not return, so that the document takes its
        // handle again below.
        rackmere::HostLog_Write(QStringLiteral("ClientAPI_SetFileFromPChar: %1").arg(e.Message()));
        ok = false;
    }
    if (document) document->AcquireDataFileHandle();
    return ok;
}

// This and the following path functions leave the copying, the handling of Capacity and the
// returned number to ApiTextToBuffer, so they behave alike towards the caller. The folder comes
// with its closing separator.
int32_t ClientAPI_ExtractFileDirFromPath(const char* Path, char* Buffer, int32_t Capacity) {
    return ApiTextToBuffer(DirPart(Text(Path)), Buffer, Capacity);
}

int32_t ClientAPI_ExtractFileNameFromPath(const char* Path, char* Buffer, int32_t Capacity) {
    return ApiTextToBuffer(NamePart(Text(Path)), Buffer, Capacity);
}

int32_t ClientAPI_ExtractFileExtFromPath(const char* Path, char* Buffer, int32_t Capacity) {
    return ApiTextToBuffer(ExtPart(Text(Path)), Buffer, Capacity);
}

int32_t ClientAPI_ExtractWholeFileNameFromPath(const char* Path, char* Buffer, int32_t Capacity) {
    return ApiTextToBuffer(WholeNamePart(Text(Path)), Buffer, Capacity);
}

int32_t ClientAPI_FilePathInShort(const char* Path, char* Buffer, int32_t Capacity) {
    return ApiTextToBuffer(PathInShort(Text(Path)), Buffer, Capacity);
}

// The folder and extension of the path are dropped, and the program's own folder takes their
// place: "C:\tools\sim.exe" gives "sim" in the program folder, without an extension.
int32_t ClientAPI_ConvertFileNameToExeFileName(const char* Path, char* Buffer, int32_t Capacity) {
    return ApiTextToBuffer(ProgramFolder() + u'/' + NamePart(Text(Path)), Buffer, Capacity);
}

int32_t ClientAPI_ConvertFileNameToWildCard(const char* Path, char* Buffer, int32_t Capacity) {
    const QString path = Text(Path);
    const QString ext = ExtPart(path);
    return ApiTextToBuffer(DirPart(path) + u'*' + (ext.isEmpty() ? QStringLiteral(".*") : ext), Buffer,
                           Capacity);
}

// A null Ext counts as an empty one, so for a name with an extension it removes that extension.
int32_t ClientAPI_ForceFileNameExtension(const char* Name, const char* Ext, char* Buffer, int32_t Capacity) {
    return ApiTextToBuffer(ForceExtension(Text(Name), Text(Ext)), Buffer, Capacity);
}

// Null is written to the result, so the caller can test for the missing manager.
void ClientAPI_GetTranslationManager(ITranslationManager** Result) {
    *Result = nullptr;
}

// Unlike the translation manager above, the caller's pointer is not written, so it must be set to
// null before the call for a test afterwards to mean anything.
void ClientAPI_GetOptionsManager(IOptionsManager**) {
    NotImplemented("ClientAPI_GetOptionsManager");
}

// The contract between the host's ClientAPI_ exports and the modules that bind them by
// name: one entry per export with its exact calling form. The host declares its exports
// from this list and the runtime's slots are typed from it, so neither side can drift.
//
// Calling form: 8-bit texts are zero-terminated UTF-8; a text result is written into the
// caller's buffer of Capacity bytes, terminator included, only when it fits, and the
// export answers the result's length in bytes (without terminator) so that the caller can
// tell a result that did not fit and ask again with room for it.
#pragma once

#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QSize>
#include <QString>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "platform/Interfaces.h"

class QFont;

// The export's side of a text result: the text goes into Buffer when it fits with its
// terminator, else Buffer gets an empty text; answers the length in bytes.
inline int32_t ApiTextToBuffer(const QString& Text, char* Buffer, int32_t Capacity) {
    const QByteArray bytes = Text.toUtf8();
    if (Buffer && Capacity > 0) {
        if (bytes.size() < Capacity)
            std::memcpy(Buffer, bytes.constData(), bytes.size() + 1);
        else
            Buffer[0] = '\0';
    }
    return static_cast<int32_t>(bytes.size());
}

// The caller's side: runs Call(buffer, capacity), an export that answers the length it
// needed, and asks once more with room enough when the first buffer was too small.
template <class Call> QString ApiTextFromBuffer(int32_t FirstCapacity, Call call) {
    QByteArray buffer(FirstCapacity, '\0');
    int32_t needed = call(buffer.data(), FirstCapacity);
    if (needed >= FirstCapacity) {
        buffer = QByteArray(needed + 1, '\0');
        needed = call(buffer.data(), needed + 1);
        if (needed < 0 || needed >= buffer.size()) return QString();
    }
    return QString::fromUtf8(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
}

constexpr int32_t cApiPathBufferSize = 4096;
constexpr int32_t cApiNameBufferSize = 1024;

enum TMatchFileNameKind : int { eMatchByPath, eMatchByFileName };

// Boolean preferences: getter ClientAPI_Get<Name>, setter ClientAPI_Set<Name>, and the
// getter's answer while the host lacks the export.
#define RT_CLIENTAPI_BOOL_PREFS(X, P)                                                                        \
    X(P, PrefAnimatedPanels, false)                                                                          \
    X(P, PrefSaveToolsLayout, false)                                                                         \
    X(P, PrefAutoTransparency, false)                                                                        \
    X(P, PrefDynamicAutoTransparency, false)                                                                 \
    X(P, PrefSuppressStartupScreen, false)                                                                   \
    X(P, PrefPathInTitleBar, false)                                                                          \
    X(P, PrefUseShadow, false)                                                                               \
    X(P, PrefUseLuna, false)                                                                                 \
    X(P, PrefHideFloatingPanels, false)                                                                      \
    X(P, PrefRestoreOpenDocuments, false)                                                                    \
    X(P, PrefOpenTasksIfNothingOpen, false)                                                                  \
    X(P, PrefHideBinderViewTabs, false)                                                                      \
    X(P, PrefRememberFormForDocKind, false)                                                                  \
    X(P, AutoShowComponentSymbols, true)                                                                     \
    X(P, UseExternalWebBrowser, true)                                                                        \
    X(P, PrefEnableDocumentInsight, false)                                                                   \
    X(P, PrefEnableProjectInsight, false)                                                                    \
    X(P, PrefEnableConnectivityInsight, false)                                                               \
    X(P, PrefConnectivityInsightHoverTree, false)                                                            \
    X(P, PrefConnectivityInsightHoverPreview, false)                                                         \
    X(P, PrefConnectivityInsightHoverTextHint, true)                                                         \
    X(P, PrefConnectivityInsightClickTree, false)                                                            \
    X(P, PrefConnectivityInsightClickPreview, false)                                                         \
    X(P, PrefConnectivityInsightClickTextHint, true)                                                         \
    X(P, BuiltInNavigationBar, false)                                                                        \
    X(P, AlwaysShowNavBarInTasks, true)                                                                      \
    X(P, EqualButtonsInDocumentsBar, false)                                                                  \
    X(P, AutoHideDocumentsBar, false)                                                                        \
    X(P, MultilineDocumentsBar, false)                                                                       \
    X(P, MiddleClickClosesDocumentTab, false)                                                                \
    X(P, IntegratedHelpSystem, false)                                                                        \
    X(P, UseSystemLocaleLanguage, false)                                                                     \
    X(P, UseLocalizedDialogs, false)                                                                         \
    X(P, UseLocalizedResources, false)                                                                       \
    X(P, VSStyleCtrlTab, false)                                                                              \
    X(P, ActivateLastActiveOnClose, false)

// 32-bit preferences: wrapper name, export name, value type, unbound answer.
#define RT_CLIENTAPI_INT_PREFS(X, P)                                                                         \
    X(P, PrefTransparencyHighest, PrefTransparencyHighest, int32_t, 0)                                       \
    X(P, PrefTransparencyLowest, PrefTransparencyLowest, int32_t, 0)                                         \
    X(P, PrefTransparencyForce, PrefTransparencyForce, int32_t, 0)                                           \
    X(P, PrefPopupPanelDelay, PrefPopupDelay, int32_t, 0)                                                    \
    X(P, PrefHidePanelDelay, PrefHideDelay, int32_t, 0)                                                      \
    X(P, PrefAnimatedPanelSpeed, PrefAnimationSpeed, int32_t, 0)                                             \
    X(P, PrefConnectivityInsightHoverDelay, PrefConnectivityInsightHoverDelay, int32_t,                      \
      cDesignInsight_DefaultConnectivityInsightHoverDelay)                                                   \
    X(P, GroupingInDocumentsBar, GroupingInDocumentsBar, TDocumentsBarGrouping, dbgByDocKind)                \
    X(P, ReloadDocumentsModifiedOutside, ReloadDocumentsModifiedOutside, TConfirmationOption, coAskFirst)

// Every other export a module binds: name, result type, parameter list.
#define RT_CLIENTAPI_OTHER_PROCS(X)                                                                          \
    X(ClientAPI_GetClientInterface, void, (IClient * *Result))                                               \
    X(ClientAPI_GetPrefNoRestoreKindCount, int32_t, ())                                                      \
    X(ClientAPI_GetPrefNoRestoreKind, int32_t, (int32_t Index, char* Buffer, int32_t Capacity))              \
    X(ClientAPI_SetPrefNoRestoreKindClear, void, ())                                                         \
    X(ClientAPI_SetPrefNoRestoreKindAdd, void, (const char* Kind))                                           \
    X(ClientAPI_GetFavoritesThumbnailSize, void, (QSize * Size))                                             \
    X(ClientAPI_SetFavoritesThumbnailSize, void, (int32_t Width, int32_t Height))                            \
    X(ClientAPI_GetCurrentOutputGenerator, void, (IInterface * *Result))                                     \
    X(ClientAPI_SetCurrentOutputGenerator, void, (IInterface * Value))                                       \
    X(ClientAPI_ShowProductStartup, void, (const char* BitmapName))                                          \
    X(ClientAPI_HideProductStartup, void, ())                                                                \
    X(ClientAPI_AddStartupMessage, void, (const char* S))                                                    \
    X(ClientAPI_AddShutdownMessage, void, (const char* S))                                                   \
    X(ClientAPI_UpdateFont, LongBool, (QFont * Font))                                                        \
    X(ClientAPI_SetErrorInfo, void, (const QString& ErrorMsg, const QString& ErrorReport, void* ErrorAddr))  \
    X(ClientAPI_ClearErrorInfo, void, ())                                                                    \
    X(ClientAPI_HandleException, void, (const QString& Message))                                             \
    X(ClientAPI_GetHelpFileAndTopic, bool, (const QString& TopicId, QString* HelpFile, QString* TopicName))  \
    X(ClientAPI_QueryUpdatesInfo, void,                                                                      \
      (QString * UpdatesAddress, QString * UpdatesNetworkPath, LongBool * UseNetworkPath,                    \
       QString * DownloadFolder, TWebUpdate_CheckFrequency * CheckFrequency))                                \
    X(ClientAPI_SetUpdatesInfo, void,                                                                        \
      (const QString& UpdatesAddress, const QString& UpdatesNetworkPath, LongBool UseNetworkPath,            \
       const QString& DownloadFolder, TWebUpdate_CheckFrequency CheckFrequency))                             \
    X(ClientAPI_SpecialFolder_VarnoxLocalApplicationData, void, (QString * Result))                          \
    X(ClientAPI_SpecialFolder_VarnoxAllUserApplicationData, void, (QString * Result))                        \
    X(ClientAPI_SpecialFolder_VarnoxApplicationData, void, (QString * Result))                               \
    X(ClientAPI_Synchronize, void, (IThreadSynchronize * Value))                                             \
    X(ClientAPI_CheckSynchronize, void, ())                                                                  \
    X(ClientAPI_RemoveSynchronize, void, (IThreadSynchronize * Value))                                       \
    X(ClientAPI_ExistSpecific, bool, (const char* FileName))                                                 \
    X(ClientAPI_EraseFile, void, (const char* FileName))                                                     \
    X(ClientAPI_GetFileSize, int32_t, (const char* FileName))                                                \
    X(ClientAPI_IsFileReadOnly, bool, (const char* FileName))                                                \
    X(ClientAPI_MakeNewBackUp, void, (const char* FileName))                                                 \
    X(ClientAPI_RemoveModuleFromMemory, int32_t, (const char* ModuleFileName))                               \
    X(ClientAPI_SameFileName, bool, (const char* S1, const char* S2, TMatchFileNameKind MatchFileNameKind))  \
    X(ClientAPI_GetPCharFromFile, int32_t,                                                                   \
      (char* P, int32_t Capacity, const char* FileName, int32_t UserID))                                     \
    X(ClientAPI_SetFileFromPChar, bool, (const char* P, const char* FileName, int32_t UserID))               \
    X(ClientAPI_ExtractFileDirFromPath, int32_t, (const char* Path, char* Buffer, int32_t Capacity))         \
    X(ClientAPI_ExtractFileNameFromPath, int32_t, (const char* Path, char* Buffer, int32_t Capacity))        \
    X(ClientAPI_ExtractFileExtFromPath, int32_t, (const char* Path, char* Buffer, int32_t Capacity))         \
    X(ClientAPI_ExtractWholeFileNameFromPath, int32_t, (const char* Path, char* Buffer, int32_t Capacity))   \
    X(ClientAPI_FilePathInShort, int32_t, (const char* Path, char* Buffer, int32_t Capacity))                \
    X(ClientAPI_ConvertFileNameToExeFileName, int32_t, (const char* Path, char* Buffer, int32_t Capacity))   \
    X(ClientAPI_ConvertFileNameToWildCard, int32_t, (const char* Path, char* Buffer, int32_t Capacity))      \
    X(ClientAPI_ForceFileNameExtension, int32_t,                                                             \
      (const char* Name, const char* Ext, char* Buffer, int32_t Capacity))                                   \
    X(ClientAPI_GetTranslationManager, void, (ITranslationManager * *Result))                                \
    X(ClientAPI_GetOptionsManager, void, (IOptionsManager * *Result))

// Host exports that the client binding does not bind: the cursor pair is bound by the
// process routines, the two help functions by nobody.
#define RT_CLIENTAPI_EXTRA_PROCS(X)                                                                          \
    X(ClientAPI_BeginCursor, void, (int32_t Cursor))                                                         \
    X(ClientAPI_EndCursor, void, ())                                                                         \
    X(ClientAPI_ShowHelpTopic, void, (const char* HelpFile, const char* Topic))                              \
    X(ClientAPI_GetHelpIDForPL, int32_t, (const char* HelpFile, const char* PLName, const char* Topic))

// The preference tables spelt out as exports, as (name, result, parameters).
#define RT_CLIENTAPI_BOOL_PREF_PROCS(P, Name, Default)                                                       \
    P(ClientAPI_Get##Name, bool, ()) P(ClientAPI_Set##Name, void, (bool Value))
#define RT_CLIENTAPI_INT_PREF_PROCS(P, Wrapper, Export, Type, Default)                                       \
    P(ClientAPI_Get##Export, Type, ()) P(ClientAPI_Set##Export, void, (Type Value))

// The 135 exports the module's slots are bound to, as P(name, result, parameters).
#define RT_CLIENTAPI_PROCS(P)                                                                                \
    RT_CLIENTAPI_BOOL_PREFS(RT_CLIENTAPI_BOOL_PREF_PROCS, P)                                                 \
    RT_CLIENTAPI_INT_PREFS(RT_CLIENTAPI_INT_PREF_PROCS, P)                                                   \
    RT_CLIENTAPI_OTHER_PROCS(P)

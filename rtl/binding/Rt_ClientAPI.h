// The module's side of the host's ClientAPI_ exports: every export is looked up by name
// on the host's handle, and the module calls it through a wrapper that answers a fixed
// default while the host lacks it. Also the module's Client and Server references.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "rtl/binding/Rt_ClientAPIProcs.h"

// Binds every export once per module; later calls do nothing.
void SetAllClientApiProcedures();
// Whether the slot of that export name holds the host's function (for diagnostics).
bool ClientApiProcedureBound(const char* ExportName);
// The export names the module binds, in slot order.
QStringList ClientApiProcedureNames();

// The module's client and server module, stored without a reference of their own. The
// module's server outlives every use of it; the host's client may not outlive a module that
// the host did not load, hence SetClientFromHost.
InterfacePtr<IClient> Client();
InterfacePtr<IServerModule> Server();
void SetClient(IClient* AClient);
// Remembers the host's client; each use asks the host whether it still has one.
void SetClientFromHost();
void SetServer(IServerModule* AServer);
// A number that changes each time the module's client is set: what a module remembers of
// one client is kept under it, so that a later client at the same address starts afresh.
uint64_t ClientBinding();

// Preference wrappers: ClientAPI_Get<Name>() and ClientAPI_Set<Name>(Value).
#define RT_CLIENTAPI_DECLARE_BOOL_PREF(P, Name, Default)                                                     \
    bool ClientAPI_Get##Name();                                                                              \
    void ClientAPI_Set##Name(bool Value);
RT_CLIENTAPI_BOOL_PREFS(RT_CLIENTAPI_DECLARE_BOOL_PREF, )
#undef RT_CLIENTAPI_DECLARE_BOOL_PREF

#define RT_CLIENTAPI_DECLARE_INT_PREF(P, Wrapper, Export, Type, Default)                                     \
    Type ClientAPI_Get##Wrapper();                                                                           \
    void ClientAPI_Set##Wrapper(Type Value);
RT_CLIENTAPI_INT_PREFS(RT_CLIENTAPI_DECLARE_INT_PREF, )
#undef RT_CLIENTAPI_DECLARE_INT_PREF

InterfacePtr<IClient> ClientAPI_GetClientInterface();
int32_t ClientAPI_GetPrefNoRestoreKindCount();
QString ClientAPI_GetPrefNoRestoreKind(int32_t Index);
void ClientAPI_SetPrefNoRestoreKindClear();
void ClientAPI_SetPrefNoRestoreKindAdd(const QString& Kind);
QSize ClientAPI_GetFavoritesThumbnailSize();
void ClientAPI_SetFavoritesThumbnailSize(const QSize& Size);
InterfacePtr<IInterface> ClientAPI_GetCurrentOutputGenerator();
void ClientAPI_SetCurrentOutputGenerator(IInterface* Value);
void ClientAPI_ShowProductStartup(const QString& BitmapName);
void ClientAPI_HideProductStartup();
void ClientAPI_AddStartupMessage(const QString& S);
void ClientAPI_AddShutdownMessage(const QString& S);
LongBool ClientAPI_UpdateFont(QFont* Font);
void ClientAPI_SetErrorInfo(const QString& ErrorMsg, const QString& ErrorReport, void* ErrorAddr);
void ClientAPI_ClearErrorInfo();
void ClientAPI_HandleException(const QString& Message);
// Both outputs are cleared first.
bool ClientAPI_GetHelpFileAndTopic(const QString& TopicId, QString& HelpFile, QString& TopicName);
void ClientAPI_QueryUpdatesInfo(QString& UpdatesAddress, QString& UpdatesNetworkPath,
                                LongBool& UseNetworkPath, QString& DownloadFolder,
                                TWebUpdate_CheckFrequency& CheckFrequency);
void ClientAPI_SetUpdatesInfo(const QString& UpdatesAddress, const QString& UpdatesNetworkPath,
                              LongBool UseNetworkPath, const QString& DownloadFolder,
                              TWebUpdate_CheckFrequency CheckFrequency);
QString ClientAPI_SpecialFolder_VarnoxLocalApplicationData();
QString ClientAPI_SpecialFolder_VarnoxAllUserApplicationData();
QString ClientAPI_SpecialFolder_VarnoxApplicationData();

// Worker threads hand work to the host through these. A synchronisation object that
// is handed over is remembered until ClientAPI_DoneSynchronize; whatever is still
// remembered when the module unloads is withdrawn from the host.
void ClientAPI_Synchronize(IInterface* Value);
void ClientAPI_CheckSynchronize();
void ClientAPI_RemoveSynchronize(IInterface* Value);
void ClientAPI_DoneSynchronize(IInterface* Value);

// File routines of the host, which understands virtual paths.
bool ExistSpecific(const QString& FileName);
void EraseFile(const QString& FileName);
int32_t GetFileSize(const QString& FileName);
bool IsFileReadOnly(const QString& FileName);
void MakeNewBackUp(const QString& FileName);
int32_t RemoveModuleFromMemory(const QString& ModuleFileName);
bool SameFileName(const QString& S1, const QString& S2, TMatchFileNameKind MatchFileNameKind);
// Reads the file into P (at most Capacity - 1 bytes and a terminating zero); answers the
// file's whole size, so a result of Capacity or more tells that the text was cut, and -1
// when the file cannot be read (P then holds an empty text). The file is never changed.
int32_t GetPCharFromFile(char* P, int32_t Capacity, const QString& FileName, int32_t UserID);
// Replaces the file by the text; false when it could not be written.
bool SetFileFromPChar(const char* P, const QString& FileName, int32_t UserID);
QString ExtractFileDirFromPath(const QString& Path);
QString ExtractFileNameFromPath(const QString& Path);
QString ExtractFileExtFromPath(const QString& Path);
QString ExtractWholeFileNameFromPath(const QString& Path);
QString FilePathInShort(const QString& Path);
QString FormatFilePath(const QString& Path);
QString ConvertFileNameToExeFileName(const QString& Path);
QString ConvertFileNameToWildCard(const QString& Path);
QString ForceFileNameExtension(const QString& Name, const QString& Ext);

InterfacePtr<ITranslationManager> GetTranslationManager();
InterfacePtr<IOptionsManager> GetOptionsManager();

// Opens the file in its editor: reloads and shows it when it is open already, else opens
// it as a document of the kind the client gives for it.
void RunReportEditorWithFile(const QString& FileName, const QString& SyntaxName);

enum TDDBEditMode : int { eDDBCanceled, eDDBCopy, eDDBMove, eDDBLink };
QString DDB_GetEditModeString(TDDBEditMode Mode);

// ClientProcs_imp: the client routine unit for scripts: the host's preferences, start-up
// and shut-down messages, synchronisation, the host's file routines and its managers.
#include <cstring>
#include <utility>

#include <QFont>

#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/ScriptHandles.h"

namespace script_bindings {

namespace {

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
};
const TMetaClass TSize_Class("__TSize__Wrapper", nullptr);

TScriptValue GetFavoritesThumbnailSize_W() {
    const QSize size = ClientAPI_GetFavoritesThumbnailSize();
    return RecordToVariant(&TSize_Class, TSize{size.width(), size.height()});
}

// nil leaves the setting as it is.
void SetFavoritesThumbnailSize_W(const TScriptValue& value) {
    if (const TSize* size = VariantToRecord<TSize>(value))
        ClientAPI_SetFavoritesThumbnailSize(QSize(size->cx, size->cy));
}

InterfacePtr<IInterface> GetCurrentOutputGenerator_W() {
    return ClientAPI_GetCurrentOutputGenerator();
}

void SetCurrentOutputGenerator_W(const InterfacePtr<IInterface>& generator) {
    ClientAPI_SetCurrentOutputGenerator(generator.Get());
}

void Synchronize_W(const InterfacePtr<IInterface>& value) {
    ClientAPI_Synchronize(value.Get());
}

void DoneSynchronize_W(const InterfacePtr<IInterface>& value) {
    ClientAPI_DoneSynchronize(value.Get());
}

// The host reads at most this much of a file into a caller's buffer.
constexpr int32_t cFileTextCapacity = 64000 + 1;

// The bytes of a script's text: its string in UTF-8, or the text of a buffer the program
// handed out.
QByteArray TextBytes(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (v.IsEmpty() || v.IsNull()) return QByteArray();
    if (v.Kind() == TScriptValue::vkText) return v.AsText().toUtf8();
    const auto* p = reinterpret_cast<const char*>(HandleArgument(v, hkText));
    return p ? QByteArray(p, qsizetype(std::strlen(p))) : QByteArray();
}

// The user id goes nowhere: the host keeps no owner of its files.
void SetFileFromPChar_W(const TScriptValue& p, const QString& fileName, const TScriptValue&) {
    if (!::SetFileFromPChar(TextBytes(p).constData(), fileName, 0))
        throw EScriptError(QStringLiteral("SetFileFromPChar cannot write the file \"%1\"").arg(fileName));
}

// The file's text into the script's variable. A buffer the program handed out is not
// written: its size is unknown here, so the text could run past its end.
void GetPCharFromFile_W(TScriptValue& p, const QString& fileName, const TScriptValue&) {
    const TScriptValue v = p.Deref();
    if (!v.IsEmpty() && !v.IsNull() && v.Kind() != TScriptValue::vkText)
        throw EScriptError(QStringLiteral("GetPCharFromFile needs a string variable for the file's text"));
    QByteArray buffer(cFileTextCapacity, '\0');
    if (::GetPCharFromFile(buffer.data(), cFileTextCapacity, fileName, 0) < 0)
        throw EScriptError(QStringLiteral("GetPCharFromFile cannot read the file \"%1\"").arg(fileName));
    p = TScriptValue(DecodeTextFileBytes(QByteArray(buffer.constData())));
}

// The host's font update leaves a font as it is and answers False; nil is not passed on.
LongBool UpdateFont_W(const TScriptValue& font) {
    const TScriptValue& v = font.Deref();
    if (v.IsEmpty() || v.IsNull()) return 0;
    QFont updated;
    return ::ClientAPI_UpdateFont(&updated);
}

// The address arrives as a handle the program gave out (0 for none).
void SetErrorInfo_W(const QString& message, const QString& report, const TScriptValue& address) {
    ::ClientAPI_SetErrorInfo(message, report, reinterpret_cast<void*>(HandleArgument(address, hkPointer)));
}

} // namespace

void Register_ClientProcs_imp() {
    const TBindingUnitStart unit("ClientProcs_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    lists.Add(QStringLiteral("ClientProcs_imp.Records"));
    // The size record serves the two thumbnail-size routines only; it is not a record type
    // of this unit.
    BindRecordField(&TSize_Class, "cx", &TSize::cx);
    BindRecordField(&TSize_Class, "cy", &TSize::cy);

#define CLIENTPROCS_BIND(Name) BindRoutine(#Name, ScriptRoutine(&::Name))
    CLIENTPROCS_BIND(SetAllClientApiProcedures);
    CLIENTPROCS_BIND(ClientAPI_SetPrefNoRestoreKindClear);
    CLIENTPROCS_BIND(ClientAPI_HideProductStartup);
    CLIENTPROCS_BIND(ClientAPI_CheckSynchronize);
    CLIENTPROCS_BIND(ClientAPI_ClearErrorInfo);
    CLIENTPROCS_BIND(ClientAPI_GetClientInterface);
#define CLIENTPROCS_BIND_BOOL_PREF(P, Name, Default)                                                         \
    CLIENTPROCS_BIND(ClientAPI_Get##Name);                                                                   \
    CLIENTPROCS_BIND(ClientAPI_Set##Name);
#define CLIENTPROCS_BIND_INT_PREF(P, Wrapper, Export, Type, Default)                                         \
    CLIENTPROCS_BIND(ClientAPI_Get##Wrapper);                                                                \
    CLIENTPROCS_BIND(ClientAPI_Set##Wrapper);
    RT_CLIENTAPI_BOOL_PREFS(CLIENTPROCS_BIND_BOOL_PREF, )
    RT_CLIENTAPI_INT_PREFS(CLIENTPROCS_BIND_INT_PREF, )
#undef CLIENTPROCS_BIND_BOOL_PREF
#undef CLIENTPROCS_BIND_INT_PREF
    CLIENTPROCS_BIND(ClientAPI_GetPrefNoRestoreKindCount);
    CLIENTPROCS_BIND(ClientAPI_GetPrefNoRestoreKind);
    CLIENTPROCS_BIND(ClientAPI_SetPrefNoRestoreKindAdd);
    CLIENTPROCS_BIND(ClientAPI_ShowProductStartup);
    CLIENTPROCS_BIND(ClientAPI_AddStartupMessage);
    CLIENTPROCS_BIND(ClientAPI_AddShutdownMessage);
    BindRoutine("ClientAPI_Synchronize", ScriptRoutine(&Synchronize_W));
    BindRoutine("ClientAPI_DoneSynchronize", ScriptRoutine(&DoneSynchronize_W));
    BindRoutine("ClientAPI_GetCurrentOutputGenerator", ScriptRoutine(&GetCurrentOutputGenerator_W));
    BindRoutine("ClientAPI_SetCurrentOutputGenerator", ScriptRoutine(&SetCurrentOutputGenerator_W));
    CLIENTPROCS_BIND(ClientAPI_SpecialFolder_VarnoxLocalApplicationData);
    CLIENTPROCS_BIND(ClientAPI_SpecialFolder_VarnoxAllUserApplicationData);
    CLIENTPROCS_BIND(ClientAPI_SpecialFolder_VarnoxApplicationData);
    BindRoutine("ClientAPI_GetFavoritesThumbnailSize", ScriptRoutine(&GetFavoritesThumbnailSize_W));
    BindRoutine("ClientAPI_SetFavoritesThumbnailSize", ScriptRoutine(&SetFavoritesThumbnailSize_W));
    CLIENTPROCS_BIND(ClientAPI_GetHelpFileAndTopic);
    CLIENTPROCS_BIND(ExistSpecific);
    CLIENTPROCS_BIND(GetFileSize);
    CLIENTPROCS_BIND(EraseFile);
    CLIENTPROCS_BIND(ExtractFileDirFromPath);
    CLIENTPROCS_BIND(ExtractFileNameFromPath);
    CLIENTPROCS_BIND(ExtractFileExtFromPath);
    CLIENTPROCS_BIND(ExtractWholeFileNameFromPath);
    CLIENTPROCS_BIND(FormatFilePath);
    CLIENTPROCS_BIND(ConvertFileNameToWildCard);
    CLIENTPROCS_BIND(ForceFileNameExtension);
    CLIENTPROCS_BIND(IsFileReadOnly);
    CLIENTPROCS_BIND(MakeNewBackUp);
    CLIENTPROCS_BIND(FilePathInShort);
    CLIENTPROCS_BIND(ConvertFileNameToExeFileName);
    CLIENTPROCS_BIND(SameFileName);
    BindRoutine("SetFileFromPChar", ScriptRoutine(&SetFileFromPChar_W));
    BindRoutine("GetPCharFromFile", ScriptRoutine(&GetPCharFromFile_W));
    CLIENTPROCS_BIND(RemoveModuleFromMemory);
    CLIENTPROCS_BIND(RunReportEditorWithFile);
    CLIENTPROCS_BIND(GetTranslationManager);
    CLIENTPROCS_BIND(GetOptionsManager);
    BindRoutine("ClientAPI_UpdateFont", ScriptRoutine(&UpdateFont_W));
    BindRoutine("ClientAPI_SetErrorInfo", ScriptRoutine(&SetErrorInfo_W));
    CLIENTPROCS_BIND(ClientAPI_HandleException);
    CLIENTPROCS_BIND(ClientAPI_QueryUpdatesInfo);
    CLIENTPROCS_BIND(ClientAPI_SetUpdatesInfo);
    CLIENTPROCS_BIND(DDB_GetEditModeString);
#undef CLIENTPROCS_BIND

    TBindingList& constants = lists.Add(QStringLiteral("ClientProcs_imp.Constants"));
    BindConstant(constants, "cfaShortcut", 0x10000);
    BindConstant(constants, "cfaLinkedOLEDoc", 0x100000);
    BindConstant(constants, "eDDBCanceled", eDDBCanceled);
    BindConstant(constants, "eDDBCopy", eDDBCopy);
    BindConstant(constants, "eDDBMove", eDDBMove);
    BindConstant(constants, "eDDBLink", eDDBLink);
}

} // namespace script_bindings

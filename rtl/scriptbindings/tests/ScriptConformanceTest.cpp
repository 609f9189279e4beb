// Conformance of the generated registrations: every method the binding units publish from
// the interface declarations, called by name on the generated recording fake, reaches its
// operation with its arguments converted and gives the operation's result back; every
// property reads and writes through its accessors, a parent interface's included.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/output/Rt_AbstractOutput.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/PCBRecords.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

using namespace script_bindings;

namespace {

bool IsIntegerType(const QString& type) {
    static const QStringList integers{u"Integer"_qs,  u"Cardinal"_qs, u"Word"_qs,  u"Byte"_qs,
                                      u"SmallInt"_qs, u"ShortInt"_qs, u"Int64"_qs, u"HWND"_qs};
    return integers.contains(type);
}

// The record objects a wrapped method may take, tried in turn for each of up to two record
// parameters: a method refuses a record of another type before it calls anything.
template <class Rec> TScriptValue RecordOf() {
    return RecordToVariant(RecordClassOf<Rec>(), Rec{});
}
using TRecordMaker = TScriptValue (*)();
const TRecordMaker cRecordMakers[] = {
    &RecordOf<sch::TLocation>,
    &RecordOf<sch::TCoordRect>,
    [] { return LayerRecordToVariant(0); },
    &RecordOf<sch::TLogFont>,
    &RecordOf<TPcbCoordRect>,
    &RecordOf<TCoordPoint>,
    &RecordOf<TPlotterPen>,
    &RecordOf<TSerialParameters>,
    &RecordOf<TPolySegment>,
    &RecordOf<TPadCache>,
    &RecordOf<TDimensionReference>,
    &RecordOf<TCoordPoint3D>,
    &RecordOf<TMechanicalLayerPair>,
};
constexpr int cRecordTypes = int(std::size(cRecordMakers));
constexpr int cRecordKinds = cRecordTypes * cRecordTypes;
int gRecordKind = 0;
int gRecordParam = 0;

TScriptValue RecordSample() {
    const int kind = (gRecordParam++ == 0 ? gRecordKind : gRecordKind / cRecordTypes) % cRecordTypes;
    return cRecordMakers[kind]();
}

// Calls with each kind of record object until one is taken.
template <class F> TScriptValue WithRecords(F&& call) {
    for (gRecordKind = 0;; ++gRecordKind) {
        try {
            return call();
        } catch (const EScriptError& e) {
            if (gRecordKind + 1 == cRecordKinds || e.Message() != u"Interface not supported"_qs) throw;
        }
    }
}

constexpr uintptr_t cSampleAddress = 0x1234;

// The kind of a handle type's values, -1 for other types.
int HandleKindOf(const QString& type) {
    return int(QStringList{u"Pointer"_qs, u"HDC"_qs, u"HBITMAP"_qs, u"PAnsiChar"_qs}.indexOf(type));
}

// A value of the parameter type and the text the recording fake logs for it.
std::pair<TScriptValue, QString> Sample(const QString& type) {
    if (type == u"IDispatch"_qs) return {RecordSample(), QString()};
    if (IsIntegerType(type) || type == u"Variant"_qs) return {TScriptValue(int64_t{3}), u"3"_qs};
    if (type == u"Boolean"_qs) return {TScriptValue(true), u"True"_qs};
    if (type == u"Double"_qs || type == u"Single"_qs) return {TScriptValue(1.5), u"1.5"_qs};
    if (type == u"string"_qs) return {TScriptValue(u"a"_qs), u"'a'"_qs};
    if (type == u"IInterface"_qs) return {TScriptValue::Null(), u"nil"_qs};
    if (type == u"Set"_qs) return {TScriptValue(int64_t{1}), u"[1]"_qs};
    // A script's string list: the operation gets a list of its lines.
    if (type == u"TStringList"_qs) {
        auto lines = std::make_shared<QStringList>(QStringList{u"a"_qs});
        return {OwnedObjectToVariant(std::make_unique<TScriptStrings>(
                    [lines] { return *lines; }, [lines](const QStringList& next) { *lines = next; })),
                u"<address>"_qs};
    }
    // A raw address crosses as a handle the table gave out; the fake sees the address.
    if (const int kind = HandleKindOf(type); kind >= 0)
        return {TScriptValue(TScriptHandles::Module().Handle(cSampleAddress, THandleKind(kind))), QString()};
    ADD_FAILURE() << "no sample of " << type.toStdString();
    return {};
}

// What the fake answers, as the script sees it.
TScriptValue Answer(const QString& type) {
    if (IsIntegerType(type) || type == u"Variant"_qs) return TScriptValue(int64_t{7});
    if (type == u"Boolean"_qs) return TScriptValue(true);
    if (type == u"Double"_qs || type == u"Single"_qs) return TScriptValue(7.0);
    if (type == u"string"_qs) return TScriptValue(u"result"_qs);
    if (type == u"IInterface"_qs) return TScriptValue::Null();
    return TScriptValue();
}

// A set of {0}: the integer 1, or for a set wider than four bytes a byte string whose last
// character is 1.
bool IsSetOfFirstMember(const TScriptValue& v) {
    if (v.Kind() == TScriptValue::vkInteger) return v.AsInteger() == 1;
    const QString text = v.AsText();
    return text.size() > 4 && text.back().unicode() == 1 &&
           text.chopped(1).count(QChar(0)) == text.size() - 1;
}

// What the fake logs for a parameter the implementation base cleared as an out parameter.
QString Cleared(const QString& type) {
    if (IsIntegerType(type) || type == u"Variant"_qs) return type == u"Variant"_qs ? QString() : u"0"_qs;
    if (type == u"Boolean"_qs) return u"False"_qs;
    if (type == u"string"_qs) return u"''"_qs;
    if (type == u"IInterface"_qs) return u"nil"_qs;
    return u"0"_qs;
}

struct TCall {
    std::vector<TScriptValue> Args; // last first
    // What the fake logs: a var parameter as given, an out parameter cleared.
    QRegularExpression Logged;
};

TCall SampleCall(const QString& operation, const std::vector<TParamDesc>& params, int32_t count) {
    TCall call;
    gRecordParam = 0;
    QStringList texts;
    for (int32_t i = 0; i < count; ++i) {
        const TParamDesc& p = params[size_t(i)];
        auto [value, text] = Sample(p.TypeName);
        call.Args.insert(call.Args.begin(), value);
        // An address is logged as its number, or as an address when the operation takes a pointer.
        if (HandleKindOf(p.TypeName) >= 0) {
            texts << u"(?:4660|<address>)"_qs;
            continue;
        }
        // A record is logged as its bytes.
        if (p.TypeName == u"IDispatch"_qs) {
            texts << u"(?:\\{[0-9a-f]*\\}|0)"_qs;
            continue;
        }
        texts << (p.ByRef && p.TypeName != u"Variant"_qs
                      ? u"(?:"_qs + QRegularExpression::escape(text) + u"|"_qs +
                            QRegularExpression::escape(Cleared(p.TypeName)) + u")"_qs
                      : QRegularExpression::escape(text));
    }
    // A derived interface that declares an operation again logs it under the first declarer.
    call.Logged = QRegularExpression(u"^I\\w+::"_qs + QRegularExpression::escape(operation) + u"\\("_qs +
                                     texts.join(u", "_qs) + u"\\)$"_qs);
    return call;
}

// Methods bound by hand, not from the declarations; their own tests check them.
bool IsHandBound(const char* intf, const QString& name) {
    // The methods that read an 8-bit text take a string of their own form.
    if (name == u"Supports"_qs || name == u"Import_FromParameters"_qs) return true;
    // The options' exports fill a buffer of known capacity and give scripts a string.
    if (name.startsWith(u"Export_ToParameters"_qs) && QByteArray(intf).endsWith("Options")) return true;
    // The layer-set family's array forms take a script's array of layer records.
    if (name == u"IncludeA"_qs || name == u"ExcludeA"_qs || name == u"FactoryA"_qs ||
        name == u"AddFilter_LayerSetA"_qs)
        return true;
    if (qstrcmp(intf, "IServerModel") == 0 &&
        (name == u"Name"_qs || name == u"PortName"_qs || name == u"AddPort"_qs || name == u"PortNames"_qs))
        return true;
    // The preview hint's, GUI manager's, preview image's and highlighter's point, rectangle
    // and message forms (RuntimeBindingsTest).
    if (name == u"Get_ActivatedPos"_qs || name == u"ActivatedPos"_qs ||
        name.startsWith(u"ActivateDocument"_qs) || name == u"ProcessMessage"_qs ||
        name == u"InitTransparentToolbars"_qs || name == u"ShowTreeAsPopupAt"_qs ||
        name == u"DrawLargeImageProportional"_qs || name == u"HL_Register_Area"_qs)
        return true;
    // A schematic object's address, which the editors keep as a number, as a handle
    // (HostBindingEdgesTest).
    if (qstrcmp(intf, "ISch_BasicContainer") == 0 && name == u"I_ObjectAddress"_qs) return true;
    // The PCB server's ObjectSupports takes its interface by GUID text or name
    // (HostBindingEdgesTest).
    if (qstrcmp(intf, "IPCB_ServerInterface") == 0 && name == u"ObjectSupports"_qs) return true;
    // Free of the objects scripts make, which no operation stands behind (HostUnitRoutinesTest).
    if (name == u"Free"_qs) return true;
    // The selection listener's one operation under its script name (ShelvaneBindingsTest).
    if (qstrcmp(intf, "IModelEditorSelectionListener") == 0 && name == u"PinSelectionChanged"_qs) return true;
    return qstrcmp(intf, "IKorvoNotificationWithObject") == 0 &&
           (name == u"GetData"_qs || name == u"Data"_qs);
}

bool IsSharedGuid(const QUuid& iid) {
    for (const auto& [key, guid] : SharedGuids())
        if (guid == iid) return true;
    return false;
}

std::vector<testing_support::TRecorderEntry> AllRecorders() {
    std::vector<testing_support::TRecorderEntry> all;
    using namespace conformance;
    for (auto&& list : {WorkspaceRecorders(), UnitRecorders("ClientServer"), UnitRecorders("HostService"),
                        UnitRecorders("Document"), KorvoDeviceRecorders(), UnitRecorders("KorvoNotification"),
                        UnitRecorders("KorvoTessaplex"), UnitRecorders("KorvoWorkspace"),
                        UnitRecorders("Output"), UnitRecorders("Debugger"), UnitRecorders("VHDL"),
                        UnitRecorders("VHDLSynthesis"), UnitRecorders("Shelvane"), UnitRecorders("Supplier"),
                        SchServerRecorders(), PCBServerRecorders(), UnitRecorders("LocalHistory")})
        for (const testing_support::TRecorderEntry& entry : list)
            // An interface whose GUID is shared is registered under its type id, which
            // the recorders do not answer; KorvoBindingsTest checks those.
            if (!IsSharedGuid(ToUuid(entry.IID))) all.push_back(entry);
    // Units whose binding publishes some of their interfaces: those it names.
    const QStringList bound{u"IDeviceFamily"_qs,  u"IDeviceFamilyManager"_qs, u"IDeviceSheet"_qs,
                            u"IDItemRevision"_qs, u"IItemParameter"_qs,       u"ISourceRelationship"_qs,
                            u"IVarnoxLibrary"_qs, u"IVarnoxLibraryManager"_qs};
    for (auto&& list : {UnitRecorders("DeviceFamily"), UnitRecorders("Shelvane"), UnitRecorders("Supplier"),
                        SchServerRecorders()})
        for (const testing_support::TRecorderEntry& entry : list)
            if (bound.contains(QString::fromLatin1(entry.Name))) all.push_back(entry);
    return all;
}

TEST(ScriptConformance, EveryPublishedMethodReachesItsOperation) {
    RegisterScriptBindings();
    int methods = 0;
    for (const testing_support::TRecorderEntry& entry : AllRecorders()) {
        TRegisteredIntfInfo* info = FindInterfaceEntry(ToUuid(entry.IID));
        ASSERT_NE(info, nullptr) << entry.Name;
        for (const QString& name : info->Methods.Names()) {
            if (IsHandBound(entry.Name, name)) continue;
            SCOPED_TRACE((QString::fromLatin1(entry.Name) + u"."_qs + name).toStdString());
            const TIntfMethodInfo* method = info->Methods.Find(name);
            testing_support::TNewRecorder recorder = entry.Make();
            const TScriptValue object = InterfaceToVariant(recorder.Object.Get());
            TCall call;
            TScriptValue result;
            try {
                result = WithRecords([&] {
                    call = SampleCall(name, method->Params(), method->ParamCount());
                    return CallByName(*object.AsObject(), name, DISPATCH_METHOD, call.Args);
                });
            } catch (const Exception& e) {
                ADD_FAILURE() << e.Message().toStdString();
                continue;
            }
            ASSERT_EQ(recorder.Calls->size(), 1u);
            EXPECT_TRUE(call.Logged.match(recorder.Calls->front()).hasMatch())
                << recorder.Calls->front().toStdString();
            if (method->ResultType() == u"Set"_qs) {
                EXPECT_TRUE(IsSetOfFirstMember(result));
            } else if (const int kind = HandleKindOf(method->ResultType()); kind >= 0) {
                // The fake's address (7, or nil for a pointer) comes back as its handle.
                EXPECT_TRUE(result.AsInteger() == 0 ||
                            result.AsInteger() == TScriptHandles::Module().Find(7, THandleKind(kind)))
                    << result.AsInteger();
            } else if (method->ResultType() == u"IDispatch"_qs) {
                EXPECT_EQ(result.Kind(), TScriptValue::vkObject) << "a record result is a new record object";
            } else if (!method->ResultType().isEmpty()) {
                EXPECT_EQ(result, Answer(method->ResultType()));
            }
            ++methods;
        }
    }
    EXPECT_GT(methods, 1000);
}

TEST(ScriptConformance, EveryPropertyGoesThroughItsAccessors) {
    RegisterScriptBindings();
    int properties = 0;
    for (const testing_support::TRecorderEntry& entry : AllRecorders()) {
        TRegisteredIntfInfo* info = FindInterfaceEntry(ToUuid(entry.IID));
        ASSERT_NE(info, nullptr) << entry.Name;
        for (const QString& name : info->Properties.Names()) {
            if (IsHandBound(entry.Name, name)) continue;
            SCOPED_TRACE((QString::fromLatin1(entry.Name) + u"."_qs + name).toStdString());
            const TIntfPropInfo* property = info->Properties.Find(name);
            ASSERT_NE(property->Getter, nullptr) << "a property without its reader";
            testing_support::TNewRecorder recorder = entry.Make();
            const TScriptValue object = InterfaceToVariant(recorder.Object.Get());
            const int32_t indexes = property->Getter->ParamCount();
            // The index and the value are records of the types the accessors take.
            TCall read;
            try {
                WithRecords([&] {
                    read = SampleCall(property->Getter->Name(), property->Getter->Params(), indexes);
                    return CallByName(*object.AsObject(), name, DISPATCH_PROPERTYGET, read.Args);
                });
            } catch (const Exception& e) {
                ADD_FAILURE() << e.Message().toStdString();
                continue;
            }
            const int readKind = gRecordKind;
            ASSERT_EQ(recorder.Calls->size(), 1u);
            EXPECT_TRUE(read.Logged.match(recorder.Calls->back()).hasMatch())
                << recorder.Calls->back().toStdString();
            if (property->Setter) {
                TCall write;
                // The value's record kind is tried in turn, the index's kept as it was read.
                for (int kind = 0;; ++kind) {
                    gRecordKind = readKind;
                    write = SampleCall(property->Setter->Name(), property->Setter->Params(),
                                       property->Setter->ParamCount());
                    std::vector<TScriptValue> args = read.Args;
                    gRecordKind = kind;
                    gRecordParam = 0;
                    if (property->Setter->Params().back().TypeName == u"IDispatch"_qs)
                        write.Args.front() = RecordSample();
                    args.insert(args.begin(), write.Args.front());
                    try {
                        CallByName(*object.AsObject(), name, DISPATCH_PROPERTYPUT, args);
                        break;
                    } catch (const EScriptError& e) {
                        if (kind + 1 == cRecordTypes || e.Message() != u"Interface not supported"_qs) {
                            ADD_FAILURE() << e.Message().toStdString();
                            break;
                        }
                    }
                }
                ASSERT_EQ(recorder.Calls->size(), 2u);
                EXPECT_TRUE(write.Logged.match(recorder.Calls->back()).hasMatch())
                    << recorder.Calls->back().toStdString();
            }
            ++properties;
        }
    }
    EXPECT_GT(properties, 10);
}

// The output framework's classes: each publishes its entries in its declared order,
// constructors as such, the generator's own methods as safecall, and its fields typed.
TEST(ScriptConformance, OutputClassesPublishTheirMembersInOrder) {
    RegisterScriptBindings();
    struct TClassTable {
        TClass Class;
        QStringList Methods;
        QStringList Fields;
    };
    const QString common = u"DocumentPath Board TargetFolder PredefinedOutput Project"_qs;
    const std::vector<TClassTable> tables{
        {&TDocumentToPrint_Class, {u"Create"_qs}, {u"Document"_qs, u"BackgroundLoaded"_qs}},
        {&TGeneratedPage_Class,
         {u"Create"_qs, u"ClosePage"_qs},
         u"Canvas PageRenderer Metafile DocumentData UniqueKey TileRectangle InputValues WindowWidth "
         u"WindowHeight ViewPort BoardOffSet"_qs.split(u' ')},
        {&TOutputFileMaker_Class,
         u"Create Generate GetFolderPath SetFolderPath GetOutputStatus SetOutputStatus "
         u"MakeAddressForOutputFile "
         u"MakeOutputFilenameFromName MakeOutputFilename MakeOutputFilenameFromExtension PrepareOutputFolder "
         u"PrepareSubFolder DocumentPath Board TargetFolder PredefinedOutput Project "
         u"Notify_BeginGeneratingOutputFile Notify_FinishGeneratingOutputFile AllowGenerateCancel "
         u"CheckGenerateCancelled ExplicitTargetFileName OpenOutputs AddToProject ShowError"_qs.split(u' '),
         {u"TargetFilename"_qs, u"OutputSettings"_qs}},
        {&TOutputGenerator_Class,
         u"RunGenerator RunWizard ParameterTransferBegin GetParameterCount GetParameterValue AddParameter "
         u"ClearParameters ParameterTransferEnd GetName SetOutputPath SetOutputMediumType GetPageHandle "
         u"SetPageOptionsToDefault RunPropertiesForm RunPreferencesForm GetPageInterface "
         u"GetExplicitTargetFileName SetExplicitTargetFileName GetOpenOutputs SetOpenOutputs GetAddToProject "
         u"SetAddToProject Export_ToParameterSet Import_FromParameterSet CreateAndLoadPCB UnloadAndFreePCB "
         u"GetOutputMediumType Notify Notify_BeginGeneratingOutputFile Notify_FinishGeneratingOutputFile "
         u"Notify_BeginPrintingDocument Notify_FinishPrintingDocument GetDocumentPath SetDocumentPath "
         u"GetProject GetBoard GetOutputSettings GetBoardHandle AllowGenerateCancel CheckGenerateCancelled"_qs
             .split(u' '),
         u"RenderedPages ParameterSet CallBackHandle Project DocumentPath TargetFolder PredefinedOutput "
         u"Board "
         u"BoardHandle OutputPropertiesForm OutputPreferencesForm Name OutputSettings OutputPreferences "
         u"PageRenderer PrintInputValues PrintPageOptions PrintOutputValues ExplicitTargetFileName "
         u"OpenOutputs "
         u"AddToProject fOutputMediumType"_qs.split(u' ')},
        {&TOutputPreferences_Class,
         u"Create SetState_Default Export_ToIniFile Import_FromIniFile Board BoardHandle DocumentPath "
         u"TargetFolder PredefinedOutput Project"_qs.split(u' '),
         {u"OutputGenerator"_qs}},
        {&TOutputPreferencesForm_Class,
         (u"Create SetState_Controls GetState_Controls DefaultHelpFile "_qs + common).split(u' '),
         {u"OutputPreferences"_qs}},
        {&TOutputPropertiesForm_Class,
         (u"Create SetState_Controls GetState_Controls PreProcess PostProcess DefaultHelpFile "_qs + common +
          u" RunPreferencesForm"_qs)
             .split(u' '),
         {u"OutputSettings"_qs}},
        {&TOutputSettings_Class,
         u"Create SetState_Default Export_ToParameterSet Import_FromParameterSet Export_ToParameters "
         u"Import_FromParameters InitializeFromDefaultOutput ShowError ShowWarning Board BoardHandle "
         u"DocumentPath TargetFolder PredefinedOutput Project"_qs.split(u' '),
         {u"OutputGenerator"_qs}},
        {&TOutputWizard_Class,
         (u"Create SetState_Controls GetState_Controls FormActivate "_qs + common).split(u' '),
         {u"StartX"_qs, u"StartY"_qs, u"OutputSettings"_qs}},
        {&TPageRenderer_Class,
         u"Run SetupPageParameters PreProcessJob PostProcessJob PreProcessDocument PostProcessDocument "
         u"PreProcessPageSet PostProcessPageSet PreProcessPage PostProcessPage RenderPage GetPageDefaults "
         u"Project OutputGenerator DocumentPath GetTotalPageCount LoadRequiredDocuments GetDocumentByIndex "
         u"GetDMDocumentByIndex ReturnDocumentKind ReturnDocumentSortKey ShowError"_qs.split(u' '),
         {}},
    };
    const QStringList plainGeneratorMethods =
        u"SetPageOptionsToDefault Export_ToParameterSet "
        u"Import_FromParameterSet UnloadAndFreePCB GetOutputMediumType "
        u"Notify AllowGenerateCancel CheckGenerateCancelled"_qs.split(u' ');
    for (const TClassTable& table : tables) {
        SCOPED_TRACE(table.Class->ClassName().toStdString());
        ASSERT_TRUE(IsRegisteredClass(table.Class));
        TRegisteredClassInfo* info = FindClassInfo(table.Class);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Methods.Names(), table.Methods);
        EXPECT_EQ(info->Fields.Names(), table.Fields);
        for (const QString& name : table.Methods) {
            const TMethodInfo* method = info->Methods.Find(name);
            EXPECT_EQ(method->Kind(), name == u"Create"_qs ? mkConstructor : mkMethod) << name.toStdString();
            const bool safecall =
                table.Class == &TOutputGenerator_Class && !plainGeneratorMethods.contains(name);
            EXPECT_EQ(method->CallConv(), safecall ? ccSafecall : ccRegister) << name.toStdString();
        }
    }
    // Fields keep their own types: strings, flags and objects are not published as integers.
    TRegisteredClassInfo* generator = FindClassInfo(&TOutputGenerator_Class);
    EXPECT_EQ(generator->Fields.Find(u"DocumentPath"_qs)->TypeName, u"string"_qs);
    EXPECT_EQ(generator->Fields.Find(u"OpenOutputs"_qs)->TypeName, u"Boolean"_qs);
    EXPECT_EQ(generator->Fields.Find(u"OutputSettings"_qs)->TypeName, u"TOutputSettings"_qs);
}

} // namespace

// RT_AbstractOutput_imp: the output-generator framework for scripts: the notification,
// status-line and logging routines, the unique key of a document, a generator reached as
// its interface, and the framework's classes with their methods and fields. The unit has
// no records and no constants.
//
// Fields are published with their own types: strings read and write as strings, flags
// as Booleans, numbers checked against their range; fields that hold objects, records,
// lists or handles are read-only, so no script write lands on a pointer. Objects a
// script makes keep what they were made from alive while they live.
#include <utility>

#include "rtl/output/Rt_AbstractOutput.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_SCRIPT_STEPS(OutputInterfaces)

namespace script_bindings {

namespace {

using ScriptMarshalDetail::CheckCount;
using ScriptMarshalDetail::SelfAs;

// Builds the document record the global routine takes from the interface alone. The physical
// instance path is set only for a physical document; for others it stays empty.
QString GetSchUniqueKey_W(const InterfacePtr<IDocument>& document) {
    if (!document) throw EScriptError(QStringLiteral("GetSchUniqueKey needs a document"));
    TOutputDocument d;
    d.Document = document;
    d.FullPath = document->DM_FullPath();
    if (document->DM_IsPhysicalDocument()) d.PhysicalInstancePath = document->DM_PhysicalInstancePath();
    return ::GetSchUniqueKey(d);
}

// Returns the pointer it checked, so the check can stand inside a call's argument list. The text
// given is the whole error message, where NeedFrom and NeedList put theirs together from a name.
template <class T> T* Need(T* object, const char* what) {
    if (!object) throw EScriptError(QString::fromLatin1(what));
    return object;
}

// ---- records the classes pass: each result a copy of its own

const TMetaClass TRect_Class("TRect", nullptr);
// The address of this object is what identifies the class, both when its fields are bound and when
// a page field wraps a record for a script, so the object has to live as long as the bindings do.
const TMetaClass TPageOptionsRecord_Class("TPageOptionsRecord", nullptr);
const TMetaClass TPageLayoutEntry_Class("TPageLayoutEntry", nullptr);

// Publishes a 32-bit number that the record keeps at a fixed offset instead of in a named member.
// The offset is captured by value because both closures outlive this call. A write is converted to
// int32_t before the record is touched, so a value that fails to convert leaves the record as it
// was.
template <class Rec> void BindFixedInt32(TClass cls, const char* name, int offset) {
    RegisterProperty(
        cls, QString::fromLatin1(name),
        [offset](TScriptable* self, TClass, TScriptArgs) {
            // Script integers are 64 bits wide. The braces accept only a conversion that loses
            // nothing, so a wider source type would fail to compile here.
            return TScriptValue(int64_t{SelfAs<TRecordObject<Rec>>(self)->Value.GetInt32(offset)});
        },
        [offset](TScriptable* self, TClass, TScriptArgs args) {
            SelfAs<TRecordObject<Rec>>(self)->Value.SetInt32(offset,
                                                             TScriptType<int32_t>::FromValue(args[0]));
            return TScriptValue();
        },
        QStringLiteral("Integer"));
}

// The three records differ in how a script comes by them. TRect and TPageLayoutEntry are
// registered as classes only and reach scripts as the values of page fields; TPageOptionsRecord
// goes through BindRecordType, which gives it a name a script can create it by.
void BindRecords() {
    BindRecordField(&TRect_Class, "Left", &TRect::Left);
    BindRecordField(&TRect_Class, "Top", &TRect::Top);
    BindRecordField(&TRect_Class, "Right", &TRect::Right);
    BindRecordField(&TRect_Class, "Bottom", &TRect::Bottom);
    RegisterScriptClass(&TRect_Class);
    // A script makes the page options it hands to SetPageOptionsToDefault.
    BindRecordType<TPageOptionsRecord>(&TPageOptionsRecord_Class, "TPageOptionsRecord");
    // The offsets are four apart because each value takes 32 bits: Width fills bytes 8 to 11 and
    // Height bytes 12 to 15.
    BindFixedInt32<TPageOptionsRecord>(&TPageOptionsRecord_Class, "Width", 8);
    BindFixedInt32<TPageOptionsRecord>(&TPageOptionsRecord_Class, "Height", 12);
    // The read goes through the record's own SetSize accessor, while the write goes straight to
    // byte 53 as exactly 1 or 0. A change to the record's layout has to be carried over to this
    // number by hand.
    RegisterProperty(
        &TPageOptionsRecord_Class, QStringLiteral("SetSize"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(SelfAs<TRecordObject<TPageOptionsRecord>>(self)->Value.SetSize());
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            SelfAs<TRecordObject<TPageOptionsRecord>>(self)->Value.Bytes[53] = args[0].AsBoolean() ? 1 : 0;
            return TScriptValue();
        },
        QStringLiteral("Boolean"));
    // The layout entry's tile counts are reached by offset as well, next to each other at 24 and
    // 28. No other part of the entry is published.
    BindFixedInt32<TPageLayoutEntry>(&TPageLayoutEntry_Class, "TilesX", 24);
    BindFixedInt32<TPageLayoutEntry>(&TPageLayoutEntry_Class, "TilesY", 28);
    RegisterScriptClass(&TPageLayoutEntry_Class);
}

// The page options a script passed, to be filled in place; nil does nothing.
TPageOptionsRecord* PageOptionsOf(const TScriptValue& value) {
    return VariantToRecord<TPageOptionsRecord>(value);
}

// ---- what scripts make: each keeps the objects it was made from

// Holds the script's object (so that one the script made outlives this one) and the
// generator the settings belong to.
struct TMadeFrom {
    // Expects an object that has already been checked. The generator is held on its own as well,
    // because settings or preferences made by native code hand out only a plain pointer to theirs.
    TMadeFrom(TScriptable* from, TOutputGenerator* generator)
        : Object(ObjectToVariant(from))
        , Generator(generator) {}
    // Declared before Generator, so it is destroyed after it: the generator's reference goes
    // first, then the object.
    TScriptValue Object;
    InterfacePtr<IOutputGenerator> Generator;
};

// These overloads are chosen by the pointer's static type alone. NeedFrom calls them exactly when
// the pointer is null, so the parameter has no name and must not be read.
const char* Needed(const TOutputGenerator*) {
    return "an output generator";
}
const char* Needed(const TOutputSettings*) {
    return "output settings";
}
const char* Needed(const TOutputPreferences*) {
    return "output preferences";
}
// One overload for each type a script can build from, so that TScriptMade can find the generator
// without knowing which it has. The settings and preferences overloads follow the pointer, which
// must therefore be checked first.
TOutputGenerator* GeneratorFrom(TOutputGenerator* g) {
    return g;
}
TOutputGenerator* GeneratorFrom(TOutputSettings* s) {
    return s->Generator();
}
TOutputGenerator* GeneratorFrom(TOutputPreferences* p) {
    return p->Generator();
}

template <class From> From* NeedFrom(From* from, TClass cls) {
    if (!from)
        throw EScriptError(
            QStringLiteral("%1.Create needs %2").arg(cls->ClassName(), QLatin1String(Needed(from))));
    return from;
}

// A base made by a script from the object its constructor takes (never nil).
template <class Base, class From, TClass Cls> class TScriptMade : public Base {
public:
    // The base is initialised before the member, so NeedFrom has already thrown on nil by the time
    // GeneratorFrom follows the pointer. Further constructor arguments pass through unchanged; the
    // wizard uses this for its two integers.
    template <class... More>
    explicit TScriptMade(From* from, More... more)
        : Base(NeedFrom(from, Cls), more...)
        , FFrom(from, GeneratorFrom(from)) {}

private:
    // Held only for its lifetime; no method reads it.
    TMadeFrom FFrom;
};

using TScriptSettings = TScriptMade<TOutputSettings, TOutputGenerator, &TOutputSettings_Class>;
using TScriptPreferences = TScriptMade<TOutputPreferences, TOutputGenerator, &TOutputPreferences_Class>;
using TScriptPropertiesForm =
    TScriptMade<TOutputPropertiesForm, TOutputSettings, &TOutputPropertiesForm_Class>;
using TScriptPreferencesForm =
    TScriptMade<TOutputPreferencesForm, TOutputPreferences, &TOutputPreferencesForm_Class>;
using TScriptWizard = TScriptMade<TOutputWizard, TOutputSettings, &TOutputWizard_Class>;

// A class of its own where its siblings are aliases, because Generate has to be overridden. A
// script can make one and use its path and status methods, but a call to Generate raises an error.
class TScriptFileMaker final
    : public TScriptMade<TOutputFileMaker, TOutputSettings, &TOutputFileMaker_Class> {
public:
    using TScriptMade::TScriptMade;
    // Only a descendant knows what to write.
    void Generate() override { throw EScriptError(QStringLiteral("TOutputFileMaker.Generate is abstract")); }
};

// A free function instead of a TScriptMade constructor: TDocumentToPrint is built from a document
// record, which OutputDocumentFor derives from the interface. Nil is refused before that
// conversion.
std::unique_ptr<TDocumentToPrint> NewDocumentToPrint(const InterfacePtr<IDocument>& document) {
    if (!document) throw EScriptError(QStringLiteral("TDocumentToPrint.Create needs a document"));
    return std::make_unique<TDocumentToPrint>(OutputDocumentFor(document));
}

std::unique_ptr<TGeneratedPage> NewGeneratedPage(TPageRenderer* renderer) {
    return std::make_unique<TGeneratedPage>(renderer);
}

// ---- methods

// A routine that takes the object first, registered as a method of the class.
template <class C, class R, class... A> TScriptSignature MethodOf(R (*f)(C&, A...)) {
    using namespace ScriptMarshalDetail;
    // The parameter list describes only A..., since the first parameter of the routine is filled
    // from self. ExportToList, which takes an object and a list, is thus a method with one
    // argument to a script.
    return {ParamDescs<A...>(), ResultName<R>(), mkMethod, [f](TScriptable* self, TClass, TScriptArgs args) {
                C& object = *SelfAs<C>(self);
                // The arguments are passed on as named variables, so a routine may take one by
                // plain reference, as Settings_Export_ToParameters does with its QString. The
                // return type decltype(auto) keeps a reference result a reference.
                return CallWith<R, A...>([&](auto&&... a) -> decltype(auto) { return f(object, a...); },
                                         args);
            }};
}

void Bind(TClass cls, const char* name, TScriptSignature signature, TCallConv callConv = ccRegister) {
    // Copied out first because the call below also moves the signature, and the order in which a
    // call's arguments are evaluated is not fixed.
    const TMethodKind kind = signature.Kind;
    RegisterMethodEx(cls, QString::fromLatin1(name), kind, std::move(signature), callConv);
}

// What the settings, preferences and their dialogs answer of their generator; empty
// values without one.
TOutputGenerator* GeneratorOf(const TOutputSettings& s) {
    // Unlike the GeneratorFrom overloads, which serve construction, these may answer null, and
    // their callers have to allow for it.
    return s.Generator();
}
TOutputGenerator* GeneratorOf(const TOutputPreferences& p) {
    return p.Generator();
}
TOutputGenerator* GeneratorOf(const TOutputPropertiesForm& f) {
    // There are two places where the chain can end: the form may have no settings, and the
    // settings may have no generator. Both come out as null.
    return f.Settings ? f.Settings->Generator() : nullptr;
}
TOutputGenerator* GeneratorOf(const TOutputPreferencesForm& f) {
    return f.Preferences ? f.Preferences->Generator() : nullptr;
}
TOutputGenerator* GeneratorOf(const TOutputWizard& w) {
    return w.Settings ? w.Settings->Generator() : nullptr;
}

// Static functions that take the object first, the shape MethodOf expects, so one template serves
// the settings, the preferences and their dialogs. Overload resolution on GeneratorOf picks the
// way to the generator. It is looked up again on each call, so a dialog answers for the settings
// it holds at that moment. Without a generator, pointers come back null, the board handle 0 and
// strings empty.
template <class C> struct TGeneratorAccessors {
    static TPcbBoard* Board(C& c) {
        TOutputGenerator* g = GeneratorOf(c);
        return g ? g->Board() : nullptr;
    }
    static int32_t BoardHandle(C& c) {
        TOutputGenerator* g = GeneratorOf(c);
        return g ? g->GetBoardHandle() : 0;
    }
    static QString DocumentPath(C& c) {
        TOutputGenerator* g = GeneratorOf(c);
        return g ? g->GetDocumentPath() : QString();
    }
    static QString TargetFolder(C& c) {
        TOutputGenerator* g = GeneratorOf(c);
        return g ? g->TargetFolder() : QString();
    }
    static QString PredefinedOutput(C& c) {
        TOutputGenerator* g = GeneratorOf(c);
        return g ? g->PredefinedOutput() : QString();
    }
    static InterfacePtr<IProject> Project(C& c) {
        TOutputGenerator* g = GeneratorOf(c);
        return g ? g->GetProject() : nullptr;
    }
};

// The generator's values under the names given, in that order.
template <class C> void BindGeneratorAccessors(TClass cls, std::initializer_list<const char*> names) {
    using A = TGeneratorAccessors<C>;
    // The caller's list decides which accessors a class gets. A name that matches no branch is
    // skipped without an error, so a new accessor needs a branch here as well as a function in
    // TGeneratorAccessors.
    for (const char* name : names) {
        // Wrapped so that == compares the characters; two const char pointers would compare their
        // addresses.
        const QByteArray n(name);
        if (n == "Board")
            Bind(cls, name, MethodOf(&A::Board));
        else if (n == "BoardHandle")
            Bind(cls, name, MethodOf(&A::BoardHandle));
        else if (n == "DocumentPath")
            Bind(cls, name, MethodOf(&A::DocumentPath));
        else if (n == "TargetFolder")
            Bind(cls, name, MethodOf(&A::TargetFolder));
        else if (n == "PredefinedOutput")
            Bind(cls, name, MethodOf(&A::PredefinedOutput));
        else if (n == "Project")
            Bind(cls, name, MethodOf(&A::Project));
    }
}

// A script's TStrings in and out of a string list.
TScriptStrings* NeedList(TScriptStrings* list, const char* who) {
    // The name of the calling method goes into the message, so the script's author sees which call
    // was given nil.
    if (!list) throw EScriptError(QStringLiteral("%1 needs a string list").arg(QLatin1String(who)));
    return list;
}
// Works on a copy of the script's list. The copy starts with the lines the list already has, so
// the export sees them, and it is written back only after the export has returned: if that throws,
// the script's list is unchanged.
template <class C> void ExportToList(C& object, TScriptStrings* list) {
    NeedList(list, "Export_ToParameterSet");
    TStringList lines(list->Get());
    object.Export_ToParameterSet(lines);
    list->Set(lines.ToStringList());
}
// One way only: the object reads a temporary list made from the script's lines, and nothing is
// written back to the script.
template <class C> void ImportFromList(C& object, TScriptStrings* list) {
    object.Import_FromParameterSet(TStringList(NeedList(list, "Import_FromParameterSet")->Get()));
}

// Takes the raw script value instead of a record type, so that the generator fills the very record
// inside the script's object and the script sees the new values after the call.
void Generator_SetPageOptionsToDefault(TOutputGenerator& g, const TScriptValue& options) {
    if (TPageOptionsRecord* record = PageOptionsOf(options)) g.SetPageOptionsToDefault(*record);
}
void Generator_Notify(TOutputGenerator& g, TOutputNotificationKind kind, const QString& data) {
    // The notification data travels as UTF-8 bytes, so its length can differ from that of the
    // script's text: a letter such as é takes two bytes.
    g.Notify(kind, data.toUtf8());
}
// GetBoard answers with the same object as the Board field, and GetOutputSettings below with the
// same one as the OutputSettings field. Both are registered as safecall although they go through
// MethodOf.
TPcbBoard* Generator_GetBoard(TOutputGenerator& g) {
    return g.Board();
}
TOutputSettings* Generator_GetOutputSettings(TOutputGenerator& g) {
    return g.Settings();
}

// The parameter text into the script's variable.
void Settings_Export_ToParameters(TOutputSettings& s, QString& parameters) {
    // Replaces whatever the variable held; nothing is appended.
    parameters = s.Export_ToParameters();
}

// A script calls this with one argument, which is accepted and dropped, because the native
// FormActivate takes none.
void Wizard_FormActivate(TOutputWizard& w, const TScriptValue&) {
    w.FormActivate();
}

// Wraps the renderer's generator as a counted interface, so the script's reference is to
// IOutputGenerator and not to the generator's class.
InterfacePtr<IOutputGenerator> Renderer_OutputGenerator(TPageRenderer& r) {
    return InterfacePtr<IOutputGenerator>(r.OutputGenerator());
}
// The native method takes the page by reference, which has no way to express nil, so the pointer
// is checked before it is followed. The numbers are passed on in the order the script gave them.
void Renderer_RenderPage(TPageRenderer& r, TGeneratedPage* page, int32_t tileX, int32_t tileY,
                         int32_t documentNumber, int32_t pageSetNumber, int32_t pageNumber,
                         int32_t totalPages) {
    r.RenderPage(*Need(page, "RenderPage needs a generated page"), tileX, tileY, documentNumber,
                 pageSetNumber, pageNumber, totalPages);
}
// The override gets the record the script passed, never the script's object.
void Renderer_GetPageDefaults(TPageRenderer& r, const TScriptValue& options) {
    if (TPageOptionsRecord* record = PageOptionsOf(options)) r.GetPageDefaults(*record);
}
// Scripts hold documents as interfaces while the renderer wants a document record, so this
// converts with OutputDocumentFor, as NewDocumentToPrint does. Nil is refused first.
QString Renderer_ReturnDocumentSortKey(TPageRenderer& r, const InterfacePtr<IDocument>& document) {
    if (!document) throw EScriptError(QStringLiteral("ReturnDocumentSortKey needs a document"));
    return r.ReturnDocumentSortKey(OutputDocumentFor(document));
}

void BindDocumentToPrint(TClass c) {
    // NewDocumentToPrint is a plain function that returns the new object, so it is wrapped as a
    // routine and then marked as a constructor. Classes built on TScriptMade use ScriptConstructor
    // instead.
    Bind(c, "Create", AsConstructor(ScriptRoutine(&NewDocumentToPrint)));
}

void BindGeneratedPage(TClass c) {
    Bind(c, "Create", AsConstructor(ScriptRoutine(&NewGeneratedPage)));
    Bind(c, "ClosePage", ScriptMethod(&TGeneratedPage::ClosePage));
}

void BindFileMaker(TClass c) {
    using F = TOutputFileMaker;
    // Create makes a TScriptFileMaker, but the methods are bound to its base TOutputFileMaker, so
    // they also work on file makers that native code made.
    Bind(c, "Create", ScriptConstructor<TScriptFileMaker, TOutputSettings*>());
    // A pointer to a virtual method still dispatches on the real object: a native descendant runs
    // its own Generate, and one made by a script raises the "is abstract" error.
    Bind(c, "Generate", ScriptMethod(&F::Generate));
    Bind(c, "GetFolderPath", ScriptMethod(&F::GetFolderPath));
    Bind(c, "SetFolderPath", ScriptMethod(&F::SetFolderPath));
    Bind(c, "GetOutputStatus", ScriptMethod(&F::GetOutputStatus));
    Bind(c, "SetOutputStatus", ScriptMethod(&F::SetOutputStatus));
    Bind(c, "MakeAddressForOutputFile", ScriptMethod(&F::MakeAddressForOutputFile));
    Bind(c, "MakeOutputFilenameFromName", ScriptMethod(&F::MakeOutputFilenameFromName));
    Bind(c, "MakeOutputFilename", ScriptMethod(&F::MakeOutputFilename));
    Bind(c, "MakeOutputFilenameFromExtension", ScriptMethod(&F::MakeOutputFilenameFromExtension));
    Bind(c, "PrepareOutputFolder", ScriptMethod(&F::PrepareOutputFolder));
    Bind(c, "PrepareSubFolder", ScriptMethod(&F::PrepareSubFolder));
    Bind(c, "DocumentPath", ScriptMethod(&F::DocumentPath));
    Bind(c, "Board", ScriptMethod(&F::Board));
    Bind(c, "TargetFolder", ScriptMethod(&F::TargetFolder));
    Bind(c, "PredefinedOutput", ScriptMethod(&F::PredefinedOutput));
    Bind(c, "Project", ScriptMethod(&F::Project));
    Bind(c, "Notify_BeginGeneratingOutputFile", ScriptMethod(&F::Notify_BeginGeneratingOutputFile));
    Bind(c, "Notify_FinishGeneratingOutputFile", ScriptMethod(&F::Notify_FinishGeneratingOutputFile));
    Bind(c, "AllowGenerateCancel", ScriptMethod(&F::AllowGenerateCancel));
    Bind(c, "CheckGenerateCancelled", ScriptMethod(&F::CheckGenerateCancelled));
    Bind(c, "ExplicitTargetFileName", ScriptMethod(&F::ExplicitTargetFileName));
    Bind(c, "OpenOutputs", ScriptMethod(&F::OpenOutputs));
    Bind(c, "AddToProject", ScriptMethod(&F::AddToProject));
    Bind(c, "ShowError", ScriptMethod(&F::ShowError));
}

// No Create is bound, so a script works with a generator it is given, for example through the
// OutputGenerator field of the settings.
void BindGenerator(TClass c) {
    using G = TOutputGenerator;
    // The generator's own methods are safecall; the few the interface does not declare
    // and the record wrapper are plain.
    const TCallConv sc = ccSafecall;
    Bind(c, "RunGenerator", ScriptMethod(&G::RunGenerator), sc);
    Bind(c, "RunWizard", ScriptMethod(&G::RunWizard), sc);
    Bind(c, "ParameterTransferBegin", ScriptMethod(&G::ParameterTransferBegin), sc);
    Bind(c, "GetParameterCount", ScriptMethod(&G::GetParameterCount), sc);
    Bind(c, "GetParameterValue", ScriptMethod(&G::GetParameterValue), sc);
    Bind(c, "AddParameter", ScriptMethod(&G::AddParameter), sc);
    Bind(c, "ClearParameters", ScriptMethod(&G::ClearParameters), sc);
    Bind(c, "ParameterTransferEnd", ScriptMethod(&G::ParameterTransferEnd), sc);
    Bind(c, "GetName", ScriptMethod(&G::GetName), sc);
    Bind(c, "SetOutputPath", ScriptMethod(&G::SetOutputPath), sc);
    Bind(c, "SetOutputMediumType", ScriptMethod(&G::SetOutputMediumType), sc);
    Bind(c, "GetPageHandle", ScriptMethod(&G::GetPageHandle), sc);
    Bind(c, "SetPageOptionsToDefault", MethodOf(&Generator_SetPageOptionsToDefault));
    Bind(c, "RunPropertiesForm", ScriptMethod(&G::RunPropertiesForm), sc);
    Bind(c, "RunPreferencesForm", ScriptMethod(&G::RunPreferencesForm), sc);
    Bind(c, "GetPageInterface", ScriptMethod(&G::GetPageInterface), sc);
    Bind(c, "GetExplicitTargetFileName", ScriptMethod(&G::GetExplicitTargetFileName), sc);
    Bind(c, "SetExplicitTargetFileName", ScriptMethod(&G::SetExplicitTargetFileName), sc);
    Bind(c, "GetOpenOutputs", ScriptMethod(&G::GetOpenOutputs), sc);
    Bind(c, "SetOpenOutputs", ScriptMethod(&G::SetOpenOutputs), sc);
    Bind(c, "GetAddToProject", ScriptMethod(&G::GetAddToProject), sc);
    Bind(c, "SetAddToProject", ScriptMethod(&G::SetAddToProject), sc);
    // Without the last argument Bind falls back to ccRegister. The convention is chosen line by
    // line, and going through MethodOf does not decide it: GetBoard does so too and is safecall.
    Bind(c, "Export_ToParameterSet", MethodOf(&ExportToList<G>));
    Bind(c, "Import_FromParameterSet", MethodOf(&ImportFromList<G>));
    Bind(c, "CreateAndLoadPCB", ScriptMethod(&G::CreateAndLoadPCB), sc);
    Bind(c, "UnloadAndFreePCB", ScriptMethod(&G::UnloadAndFreePCB));
    Bind(c, "GetOutputMediumType", ScriptMethod(&G::GetOutputMediumType));
    Bind(c, "Notify", MethodOf(&Generator_Notify));
    Bind(c, "Notify_BeginGeneratingOutputFile", ScriptMethod(&G::Notify_BeginGeneratingOutputFile), sc);
    Bind(c, "Notify_FinishGeneratingOutputFile", ScriptMethod(&G::Notify_FinishGeneratingOutputFile), sc);
    Bind(c, "Notify_BeginPrintingDocument", ScriptMethod(&G::Notify_BeginPrintingDocument), sc);
    Bind(c, "Notify_FinishPrintingDocument", ScriptMethod(&G::Notify_FinishPrintingDocument), sc);
    Bind(c, "GetDocumentPath", ScriptMethod(&G::GetDocumentPath), sc);
    Bind(c, "SetDocumentPath", ScriptMethod(&G::SetDocumentPath), sc);
    Bind(c, "GetProject", ScriptMethod(&G::GetProject), sc);
    Bind(c, "GetBoard", MethodOf(&Generator_GetBoard), sc);
    Bind(c, "GetOutputSettings", MethodOf(&Generator_GetOutputSettings), sc);
    Bind(c, "GetBoardHandle", ScriptMethod(&G::GetBoardHandle), sc);
    Bind(c, "AllowGenerateCancel", ScriptMethod(&G::AllowGenerateCancel));
    Bind(c, "CheckGenerateCancelled", ScriptMethod(&G::CheckGenerateCancelled));
}

// Made from a generator, as the settings are. Both publish BoardHandle among the generator's
// values, which the dialogs and the wizard leave out.
void BindPreferences(TClass c) {
    using P = TOutputPreferences;
    Bind(c, "Create", ScriptConstructor<TScriptPreferences, TOutputGenerator*>());
    Bind(c, "SetState_Default", ScriptMethod(&P::SetState_Default));
    Bind(c, "Export_ToIniFile", ScriptMethod(&P::Export_ToIniFile));
    Bind(c, "Import_FromIniFile", ScriptMethod(&P::Import_FromIniFile));
    BindGeneratorAccessors<P>(
        c, {"Board", "BoardHandle", "DocumentPath", "TargetFolder", "PredefinedOutput", "Project"});
}

void BindPreferencesForm(TClass c) {
    using F = TOutputPreferencesForm;
    // The form is made from preferences, not from a generator; its accessors reach the generator
    // through the preferences it holds.
    Bind(c, "Create", ScriptConstructor<TScriptPreferencesForm, TOutputPreferences*>());
    Bind(c, "SetState_Controls", ScriptMethod(&F::SetState_Controls));
    Bind(c, "GetState_Controls", ScriptMethod(&F::GetState_Controls));
    Bind(c, "DefaultHelpFile", ScriptMethod(&F::DefaultHelpFile));
    BindGeneratorAccessors<F>(c, {"DocumentPath", "Board", "TargetFolder", "PredefinedOutput", "Project"});
}

void BindPropertiesForm(TClass c) {
    using F = TOutputPropertiesForm;
    // Made from settings, which stay alive as long as the form does. The generator accessors below
    // read through the form's Settings pointer.
    Bind(c, "Create", ScriptConstructor<TScriptPropertiesForm, TOutputSettings*>());
    Bind(c, "SetState_Controls", ScriptMethod(&F::SetState_Controls));
    Bind(c, "GetState_Controls", ScriptMethod(&F::GetState_Controls));
    Bind(c, "PreProcess", ScriptMethod(&F::PreProcess));
    Bind(c, "PostProcess", ScriptMethod(&F::PostProcess));
    Bind(c, "DefaultHelpFile", ScriptMethod(&F::DefaultHelpFile));
    BindGeneratorAccessors<F>(c, {"DocumentPath", "Board", "TargetFolder", "PredefinedOutput", "Project"});
    Bind(c, "RunPreferencesForm", ScriptMethod(&F::RunPreferencesForm));
}

void BindSettings(TClass c) {
    using S = TOutputSettings;
    Bind(c, "Create", ScriptConstructor<TScriptSettings, TOutputGenerator*>());
    Bind(c, "SetState_Default", ScriptMethod(&S::SetState_Default));
    Bind(c, "Export_ToParameterSet", MethodOf(&ExportToList<S>));
    Bind(c, "Import_FromParameterSet", MethodOf(&ImportFromList<S>));
    // Settings travel in two shapes: the ParameterSet pair uses a string list, the Parameters pair
    // a single text. This export needs a wrapper because it hands its text back through the
    // script's variable, while the import only reads and is bound directly.
    Bind(c, "Export_ToParameters", MethodOf(&Settings_Export_ToParameters));
    Bind(c, "Import_FromParameters", ScriptMethod(&S::Import_FromParameters));
    Bind(c, "InitializeFromDefaultOutput", ScriptMethod(&S::InitializeFromDefaultOutput));
    Bind(c, "ShowError", ScriptMethod(&S::ShowError));
    Bind(c, "ShowWarning", ScriptMethod(&S::ShowWarning));
    BindGeneratorAccessors<S>(
        c, {"Board", "BoardHandle", "DocumentPath", "TargetFolder", "PredefinedOutput", "Project"});
}

void BindWizard(TClass c) {
    using W = TOutputWizard;
    // The two integers after the settings pass through TScriptMade to the constructor of
    // TOutputWizard.
    Bind(c, "Create", ScriptConstructor<TScriptWizard, TOutputSettings*, int32_t, int32_t>());
    Bind(c, "SetState_Controls", ScriptMethod(&W::SetState_Controls));
    Bind(c, "GetState_Controls", ScriptMethod(&W::GetState_Controls));
    Bind(c, "FormActivate", MethodOf(&Wizard_FormActivate));
    BindGeneratorAccessors<W>(c, {"DocumentPath", "Board", "TargetFolder", "PredefinedOutput", "Project"});
}

// There is no Create here either. Methods whose native types suit scripts are bound directly. The
// four that go through MethodOf need a conversion: a page or a record passed by reference, a
// document record made from an interface, and a generator handed out as its interface.
void BindRenderer(TClass c) {
    using R = TPageRenderer;
    Bind(c, "Run", ScriptMethod(&R::Run));
    Bind(c, "SetupPageParameters", ScriptMethod(&R::SetupPageParameters));
    Bind(c, "PreProcessJob", ScriptMethod(&R::PreProcessJob));
    Bind(c, "PostProcessJob", ScriptMethod(&R::PostProcessJob));
    Bind(c, "PreProcessDocument", ScriptMethod(&R::PreProcessDocument));
    Bind(c, "PostProcessDocument", ScriptMethod(&R::PostProcessDocument));
    Bind(c, "PreProcessPageSet", ScriptMethod(&R::PreProcessPageSet));
    Bind(c, "PostProcessPageSet", ScriptMethod(&R::PostProcessPageSet));
    Bind(c, "PreProcessPage", ScriptMethod(&R::PreProcessPage));
    Bind(c, "PostProcessPage", ScriptMethod(&R::PostProcessPage));
    Bind(c, "RenderPage", MethodOf(&Renderer_RenderPage));
    Bind(c, "GetPageDefaults", MethodOf(&Renderer_GetPageDefaults));
    Bind(c, "Project", ScriptMethod(&R::Project));
    Bind(c, "OutputGenerator", MethodOf(&Renderer_OutputGenerator));
    Bind(c, "DocumentPath", ScriptMethod(&R::DocumentPath));
    Bind(c, "GetTotalPageCount", ScriptMethod(&R::GetTotalPageCount));
    Bind(c, "LoadRequiredDocuments", ScriptMethod(&R::LoadRequiredDocuments));
    Bind(c, "GetDocumentByIndex", ScriptMethod(&R::GetDocumentByIndex));
    Bind(c, "GetDMDocumentByIndex", ScriptMethod(&R::GetDMDocumentByIndex));
    Bind(c, "ReturnDocumentKind", ScriptMethod(&R::ReturnDocumentKind));
    Bind(c, "ReturnDocumentSortKey", MethodOf(&Renderer_ReturnDocumentSortKey));
    Bind(c, "ShowError", ScriptMethod(&R::ShowError));
}

// ---- fields

// A field read through get; written through set, or refused when set is empty.
template <class C> struct TFieldAccess {
    using TGet = TScriptValue (*)(C&);
    using TSet = void (*)(C&, const TScriptValue&);
};

// The caller has to name C, as in BindField<D>, because it cannot be deduced from the accessor
// types. That also lets a lambda convert to the function pointer asked for, which works only as
// long as it captures nothing.
template <class C>
void BindField(TClass cls, const char* name, const char* typeName, typename TFieldAccess<C>::TGet get,
               typename TFieldAccess<C>::TSet set = nullptr) {
    const QString n = QString::fromLatin1(name);
    // Built once here and copied into the setter, which needs it for its error messages long after
    // this call has returned.
    const QString qualified = cls->ClassName() + QLatin1Char('.') + n;
    TFieldInfo info;
    info.TypeName = QString::fromLatin1(typeName);
    info.Getter = [get](TScriptable* self, TClass, TScriptArgs args) {
        CheckCount(args, 0);
        return get(*SelfAs<C>(self));
    };
    info.Setter = [set, qualified](TScriptable* self, TClass, TScriptArgs args) {
        CheckCount(args, 1);
        // A missing setter is refused when the script writes, not when the field is bound, with a
        // message such as "TOutputGenerator.Board is read-only". The argument count is checked
        // before this.
        if (!set) throw EScriptError(QStringLiteral("%1 is read-only").arg(qualified));
        // Puts the field's name before any script error from the conversion or the setter, so "a
        // string is expected" becomes "TGeneratedPage.UniqueKey: a string is expected". Other
        // exceptions pass through unchanged. Deref lets the setters test the kind of the value
        // itself when the script passes a variable.
        try {
            set(*SelfAs<C>(self), args[0].Deref());
        } catch (const EScriptError& e) {
            throw EScriptError(QStringLiteral("%1: %2").arg(qualified, e.Message()));
        }
        return TScriptValue();
    };
    RegisterField(cls, n, std::move(info));
}

// A string write takes a scalar's text; an object or array is refused.
QString StringValue(const TScriptValue& v) {
    if (v.Kind() == TScriptValue::vkObject || v.Kind() == TScriptValue::vkArray)
        throw EScriptError(QStringLiteral("a string is expected"));
    // Null clears the text: it is stored as a null QString, which compares equal to an empty one.
    return v.IsNull() ? QString() : v.AsText();
}
// Refuses the same two kinds as StringValue. There is no separate case for null here; it goes to
// AsBoolean like the scalars.
bool BooleanValue(const TScriptValue& v) {
    if (v.Kind() == TScriptValue::vkObject || v.Kind() == TScriptValue::vkArray)
        throw EScriptError(QStringLiteral("a Boolean is expected"));
    return v.AsBoolean();
}

TScriptValue Obj(TScriptable* object) {
    return ObjectToVariant(object);
}
// The script gets a record of its own. A change to TileRectangle.Left, for instance, alters that
// copy and not the page.
template <class Rec> TScriptValue Copy(TClass cls, const Rec& value) {
    return RecordToVariant(cls, value);
}

void BindDocumentToPrintFields(TClass c) {
    using D = TDocumentToPrint;
    // The outer Document is the document record and the inner one its interface; only the
    // interface is handed to scripts. The field has no setter, so a script cannot swap the
    // document of an existing object.
    BindField<D>(c, "Document", "IDocument",
                 [](D& d) { return TScriptType<InterfacePtr<IDocument>>::ToValue(d.Document.Document); });
    // The script's BackgroundLoaded is the member LoadedHere, and a script may change it.
    BindField<D>(
        c, "BackgroundLoaded", "Boolean", [](D& d) { return TScriptValue(d.LoadedHere); },
        [](D& d, const TScriptValue& v) { d.LoadedHere = BooleanValue(v); });
}

// Several script names differ from the members behind them: UniqueKey is PageText, WindowWidth and
// WindowHeight are ExtentX and ExtentY, ViewPort is PageRect, InputValues is PageOptions and
// BoardOffSet is PageValue. A renamed member must not change the script's name.
void BindGeneratedPageFields(TClass c) {
    using P = TGeneratedPage;
    // The canvas and the picture stand for the page: its handle (the one GetPageHandle
    // answers), the canvas's only while it is open.
    BindField<P>(c, "Canvas", "Cardinal",
                 [](P& p) { return TScriptValue(int64_t{p.Canvas() ? p.Handle() : 0}); });
    BindField<P>(c, "PageRenderer", "TPageRenderer", [](P& p) { return Obj(p.Renderer); });
    BindField<P>(c, "Metafile", "Cardinal", [](P& p) { return TScriptValue(int64_t{p.Handle()}); });
    BindField<P>(c, "DocumentData", "TPageLayoutEntry",
                 [](P& p) { return Copy(&TPageLayoutEntry_Class, p.LayoutEntry); });
    BindField<P>(
        c, "UniqueKey", "string", [](P& p) { return TScriptValue(p.PageText); },
        [](P& p, const TScriptValue& v) { p.PageText = StringValue(v); });
    BindField<P>(c, "TileRectangle", "TRect", [](P& p) { return Copy(&TRect_Class, p.TileRect); });
    BindField<P>(c, "InputValues", "TPageOptionsRecord",
                 [](P& p) { return Copy(&TPageOptionsRecord_Class, p.PageOptions); });
    // Stored as 32 bits, so a write converts through int32_t, whose largest value is 2147483647. A
    // conversion error leaves the extent as it was and is reported with the field's name.
    BindField<P>(
        c, "WindowWidth", "Integer", [](P& p) { return TScriptValue(int64_t{p.ExtentX}); },
        [](P& p, const TScriptValue& v) { p.ExtentX = TScriptType<int32_t>::FromValue(v); });
    BindField<P>(
        c, "WindowHeight", "Integer", [](P& p) { return TScriptValue(int64_t{p.ExtentY}); },
        [](P& p, const TScriptValue& v) { p.ExtentY = TScriptType<int32_t>::FromValue(v); });
    BindField<P>(c, "ViewPort", "TRect", [](P& p) { return Copy(&TRect_Class, p.PageRect); });
    // The one number of the page that is written with 64 bits: it converts through int64_t, so
    // values beyond the 32-bit range are kept whole.
    BindField<P>(
        c, "BoardOffSet", "Int64", [](P& p) { return TScriptValue(p.PageValue); },
        [](P& p, const TScriptValue& v) { p.PageValue = TScriptType<int64_t>::FromValue(v); });
}

void BindFileMakerFields(TClass c) {
    using F = TOutputFileMaker;
    // The target file name is the only field of a file maker that a script can write; the settings
    // it was made from can be read but not replaced.
    BindField<F>(
        c, "TargetFilename", "string", [](F& f) { return TScriptValue(f.TargetFilename); },
        [](F& f, const TScriptValue& v) { f.TargetFilename = StringValue(v); });
    BindField<F>(c, "OutputSettings", "TOutputSettings", [](F& f) { return Obj(f.Settings); });
}

TScriptValue Text(const QString& s) {
    return TScriptValue(s);
}

void BindGeneratorFields(TClass c) {
    using G = TOutputGenerator;
    // Only the number of pages is published. It is counted at each read, so a script sees it
    // change as pages come and go.
    BindField<G>(c, "RenderedPages", "Integer",
                 [](G& g) { return TScriptValue(static_cast<int64_t>(g.Pages().size())); });
    // Built anew from the indexed parameters at each read. The line break stands only between
    // values: A=1 and B=2 give A=1, a CR LF pair and B=2 with nothing after it, and no parameters
    // give an empty string.
    BindField<G>(c, "ParameterSet", "string", [](G& g) {
        QStringList values;
        for (int32_t i = 0; i < g.GetParameterCount(); ++i)
            values << g.GetParameterValue(i);
        return Text(values.join(QStringLiteral("\r\n")));
    });
    // The value behind CallBackHandle is the generator's UserData. It has no setter, so a script
    // can pass it on but not change it.
    BindField<G>(c, "CallBackHandle", "Integer", [](G& g) { return TScriptValue(int64_t{g.UserData()}); });
    BindField<G>(c, "Project", "IProject",
                 [](G& g) { return TScriptType<InterfacePtr<IProject>>::ToValue(g.GetProject()); });
    BindField<G>(
        c, "DocumentPath", "string", [](G& g) { return Text(g.GetDocumentPath()); },
        [](G& g, const TScriptValue& v) { g.SetDocumentPath(StringValue(v)); });
    // The two directions use different methods: a write goes to SetOutputPath and a read asks
    // TargetFolder, so a script should not count on reading back exactly the text it wrote.
    BindField<G>(
        c, "TargetFolder", "string", [](G& g) { return Text(g.TargetFolder()); },
        [](G& g, const TScriptValue& v) { g.SetOutputPath(StringValue(v)); });
    BindField<G>(c, "PredefinedOutput", "string", [](G& g) { return Text(g.PredefinedOutput()); });
    BindField<G>(c, "Board", "TPcbBoard", [](G& g) { return Obj(g.Board()); });
    BindField<G>(c, "BoardHandle", "Integer", [](G& g) { return TScriptValue(int64_t{g.GetBoardHandle()}); });
    // The dialogs and the renderer live only while the generator runs them.
    BindField<G>(c, "OutputPropertiesForm", "TOutputPropertiesForm", [](G&) { return TScriptValue::Null(); });
    BindField<G>(c, "OutputPreferencesForm", "TOutputPreferencesForm",
                 [](G&) { return TScriptValue::Null(); });
    BindField<G>(c, "Name", "string", [](G& g) { return Text(g.GetName()); });
    BindField<G>(c, "OutputSettings", "TOutputSettings", [](G& g) { return Obj(g.Settings()); });
    BindField<G>(c, "OutputPreferences", "TOutputPreferences", [](G& g) { return Obj(g.Preferences()); });
    BindField<G>(c, "PageRenderer", "TPageRenderer", [](G&) { return TScriptValue::Null(); });
    // This and the two print fields after it are bound so that the names exist. Reading them gives
    // Null and writing them raises the read-only error.
    BindField<G>(c, "PrintInputValues", "TPageOptionsRecord", [](G&) { return TScriptValue::Null(); });
    BindField<G>(c, "PrintPageOptions", "TPageOptionsRecord", [](G&) { return TScriptValue::Null(); });
    BindField<G>(c, "PrintOutputValues", "TPageOptionsRecord", [](G&) { return TScriptValue::Null(); });
    BindField<G>(
        c, "ExplicitTargetFileName", "string", [](G& g) { return Text(g.GetExplicitTargetFileName()); },
        [](G& g, const TScriptValue& v) { g.SetExplicitTargetFileName(StringValue(v)); });
    // The generator keeps this flag as an integer, where anything but 0 is true. A script's True
    // is stored as -1, which reads back as True because -1 != 0; False is stored as 0.
    BindField<G>(
        c, "OpenOutputs", "Boolean", [](G& g) { return TScriptValue(g.GetOpenOutputs() != 0); },
        [](G& g, const TScriptValue& v) { g.SetOpenOutputs(BooleanValue(v) ? -1 : 0); });
    // The same mapping as OpenOutputs: -1 for True, 0 for False, and any nonzero value read as
    // True.
    BindField<G>(
        c, "AddToProject", "Boolean", [](G& g) { return TScriptValue(g.GetAddToProject() != 0); },
        [](G& g, const TScriptValue& v) { g.SetAddToProject(BooleanValue(v) ? -1 : 0); });
    // Despite its name this is no direct access to a member: reads and writes go through the same
    // getter and setter as the methods GetOutputMediumType and SetOutputMediumType.
    BindField<G>(
        c, "fOutputMediumType", "string", [](G& g) { return Text(g.GetOutputMediumType()); },
        [](G& g, const TScriptValue& v) { g.SetOutputMediumType(StringValue(v)); });
}

// The fields of the classes that have only a few, which is why each call names its class. Most of
// them lead back to the object the owner belongs to, from a dialog to its settings or preferences
// and from those to the generator, and have no setter.
void BindOtherFields() {
    BindField<TOutputPreferences>(&TOutputPreferences_Class, "OutputGenerator", "TOutputGenerator",
                                  [](TOutputPreferences& p) { return Obj(p.Generator()); });
    BindField<TOutputPreferencesForm>(&TOutputPreferencesForm_Class, "OutputPreferences",
                                      "TOutputPreferences",
                                      [](TOutputPreferencesForm& f) { return Obj(f.Preferences); });
    BindField<TOutputPropertiesForm>(&TOutputPropertiesForm_Class, "OutputSettings", "TOutputSettings",
                                     [](TOutputPropertiesForm& f) { return Obj(f.Settings); });
    BindField<TOutputSettings>(&TOutputSettings_Class, "OutputGenerator", "TOutputGenerator",
                               [](TOutputSettings& s) { return Obj(s.Generator()); });
    using W = TOutputWizard;
    // The wizard's start position is the one part of it that a script can write as a field; both
    // coordinates convert through int32_t.
    BindField<W>(
        &TOutputWizard_Class, "StartX", "Integer", [](W& w) { return TScriptValue(int64_t{w.StartX}); },
        [](W& w, const TScriptValue& v) { w.StartX = TScriptType<int32_t>::FromValue(v); });
    BindField<W>(
        &TOutputWizard_Class, "StartY", "Integer", [](W& w) { return TScriptValue(int64_t{w.StartY}); },
        [](W& w, const TScriptValue& v) { w.StartY = TScriptType<int32_t>::FromValue(v); });
    BindField<W>(&TOutputWizard_Class, "OutputSettings", "TOutputSettings",
                 [](W& w) { return Obj(w.Settings); });
}

} // namespace

// Binds the whole unit: routines first, then the classes with their methods, their fields, the
// records and last the interfaces.
void Register_RT_AbstractOutput_imp() {
    // A named local, so it lives until everything below is bound. When it tests false, the
    // function returns without binding anything.
    const TBindingUnitStart unit("RT_AbstractOutput_imp");
    if (!unit) return;
    ModuleBindingLists().Add(QStringLiteral("RT_AbstractOutput_imp.Records"));
    // The leading :: picks the global routine, whatever is declared under the same name in
    // script_bindings.
    BindRoutine("Notify_BeginGeneratingOutputFile", ScriptRoutine(&::Notify_BeginGeneratingOutputFile));
    BindRoutine("Notify_FinishGeneratingOutputFile", ScriptRoutine(&::Notify_FinishGeneratingOutputFile));
    BindRoutine("SetStatus1", ScriptRoutine(&::SetStatus1));
    BindRoutine("SetStatus2", ScriptRoutine(&::SetStatus2));
    BindRoutine("Log_OutputerError", ScriptRoutine(&::Log_OutputerError));
    BindRoutine("Log_OutputerWarning", ScriptRoutine(&::Log_OutputerWarning));
    // Published under the native routine's name but bound to the wrapper, because a script has an
    // interface to pass and the native routine takes a document record.
    BindRoutine("GetSchUniqueKey", ScriptRoutine(&GetSchUniqueKey_W));
    BindDocumentToPrint(&TDocumentToPrint_Class);
    BindGeneratedPage(&TGeneratedPage_Class);
    BindFileMaker(&TOutputFileMaker_Class);
    BindGenerator(&TOutputGenerator_Class);
    BindPreferences(&TOutputPreferences_Class);
    BindPreferencesForm(&TOutputPreferencesForm_Class);
    BindPropertiesForm(&TOutputPropertiesForm_Class);
    BindSettings(&TOutputSettings_Class);
    BindWizard(&TOutputWizard_Class);
    BindRenderer(&TPageRenderer_Class);
    // The classes are registered together once their methods are bound, and their fields follow. A
    // new class needs an entry in this list besides its own Bind calls.
    RegisterScriptClasses({&TDocumentToPrint_Class, &TGeneratedPage_Class, &TOutputFileMaker_Class,
                           &TOutputGenerator_Class, &TOutputPreferences_Class, &TOutputPreferencesForm_Class,
                           &TOutputPropertiesForm_Class, &TOutputSettings_Class, &TOutputWizard_Class,
                           &TPageRenderer_Class});
    BindDocumentToPrintFields(&TDocumentToPrint_Class);
    BindGeneratedPageFields(&TGeneratedPage_Class);
    BindFileMakerFields(&TOutputFileMaker_Class);
    BindGeneratorFields(&TOutputGenerator_Class);
    BindOtherFields();
    // The records the classes pass (page options, rectangles, layout entries).
    BindRecords();
    ScriptTypes_OutputInterfaces();
    ScriptMethods_OutputInterfaces();
    ScriptProperties_OutputInterfaces();
}

} // namespace script_bindings

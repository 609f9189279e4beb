// RT_ClientServerInterface_imp: the client, server modules, documents, views, panels,
// notifications and option storage for scripts, with the module's Client and Server, and
// the notification classes scripts make.
#include <optional>
#include <utility>

#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/ScriptHandles.h"

// Joins the generated bindings of three interface groups with handwritten ones for global
// routines, notification constructors and methods that use records. A notification made by a
// script becomes a native object at once and travels on as an interface value; record arguments
// are unpacked into native structs just before the native call.
// Register_RT_ClientServerInterface_imp runs the steps in order: types, routines, methods,
// notification classes, constants, then properties. The order matters where a later step refers by
// name to something bound earlier, or where the first binding of a name has to win.
RACKMERE_IDL_SCRIPT_STEPS(ClientServerInterfaces)
RACKMERE_IDL_SCRIPT_STEPS(DocumentInterfaces)
RACKMERE_IDL_SCRIPT_STEPS(HostServiceInterfaces)

namespace script_bindings {

namespace {

// Bridges the script side, which delivers a counted InterfacePtr, to the global function, which
// takes a plain pointer. Get() hands over no reference, so the caller's pointer keeps the client
// alive only for the length of this call.
void SetClient_W(const InterfacePtr<IClient>& client) {
    ::SetClient(client.Get());
}

// Passes a borrowed pointer, on the same terms as SetClient_W.
void SetServer_W(const InterfacePtr<IServerModule>& server) {
    ::SetServer(server.Get());
}

// The result is typed as an InterfacePtr, so the new document is held by a reference while it is
// turned into a script value.
InterfacePtr<IServerDocument> CreateNewDocumentFromDocumentKind_W(const QString& kind) {
    return ::CreateNewDocumentFromDocumentKind(kind);
}

// A script may leave out show; the registration below supplies true for it.
InterfacePtr<IServerDocument> CreateNewFreeDocumentFromDocumentKind_W(const QString& kind, bool show) {
    return ::CreateNewFreeDocumentFromDocumentKind(kind, show);
}

// ---- the notification classes scripts make and hand to BroadcastNotification or
// DispatchNotification: each constructor gives the notification's interface.

const TMetaClass TInterfacedObjectNoRef_Class("TInterfacedObjectNoRef", nullptr);
// Parent of the classes made by the macro below, so it has to be declared ahead of them: they take
// its address.
const TMetaClass TNotificationWithCode_Class("TNotificationWithCode", nullptr);
// Has no parent, unlike the classes from the macro. NotificationCode follows the same split and
// tests for this class separately.
const TMetaClass TDocumentNotification_Class("TDocumentNotification", nullptr);
// Builds both the variable and the script name from one word:
// NOTIFICATION_CLASS(TModuleNotification) defines TModuleNotification_Class with the name
// "TModuleNotification". The script name therefore cannot drift from the variable's.
#define NOTIFICATION_CLASS(Name) const TMetaClass Name##_Class(#Name, &TNotificationWithCode_Class);
NOTIFICATION_CLASS(TDocumentFormNotification)
NOTIFICATION_CLASS(TDocumentRequest)
NOTIFICATION_CLASS(TDragDropNotification)
NOTIFICATION_CLASS(TFastCrossSelectNotification)
NOTIFICATION_CLASS(TMessagesNotification)
NOTIFICATION_CLASS(TModuleNotification)
NOTIFICATION_CLASS(TSoftDesignNotification)
NOTIFICATION_CLASS(TSystemNotification)
NOTIFICATION_CLASS(TVarnoxPortalNotification)
NOTIFICATION_CLASS(TVCSNotification)
NOTIFICATION_CLASS(TViewNotification)
#undef NOTIFICATION_CLASS

template <class I> TScriptValue NotificationValue(const InterfacePtr<I>& notification) {
    // In the callers the InterfacePtr is a temporary that ends with their statement, so the
    // variant has to hold a reference of its own for the notification to survive the return to the
    // script.
    return InterfaceToVariant(platform_detail::AsIInterface(notification.Get()));
}
template <class I, class T> TScriptValue NewNotification(T* notification) {
    return NotificationValue(InterfacePtr<I>(notification));
}

// Held as plain INotification, the one interface this class offers. Its code is still readable,
// because NotificationCode recognises the native class.
TScriptValue NotificationWithCode_Create(int32_t code) {
    return NewNotification<INotification>(new TNotificationWithCode(code));
}
// The classes whose notification carries the code alone make their own kind, so that a
// receiver asking for that kind's interface finds it.
template <class T, class I> TScriptValue CodeOnly_Create(int32_t code) {
    // Neither template argument can be deduced from the code, so both are written out at
    // registration. CodeOnly_Create<TViewNotification, IViewNotification> given 5 makes a
    // TViewNotification with code 5, held as IViewNotification.
    return NewNotification<I>(new T(code));
}
// The parameter order of this function is also the order in which a script passes its arguments,
// since ScriptRoutine takes the signature from it. That holds for the other _Create functions here
// as well, so reordering parameters changes what scripts must write.
TScriptValue DocumentNotification_Create(int32_t code, const InterfacePtr<IServerDocument>& document) {
    return NewNotification<IDocumentNotification>(new TDocumentNotification(code, document));
}
TScriptValue DocumentNotification_CreateForRename(int32_t code, const InterfacePtr<IServerDocument>& document,
                                                  const QString& oldFileName) {
    // The factory already returns a counted pointer, so this goes to NotificationValue directly;
    // NewNotification is for objects fresh from new.
    return NotificationValue(TDocumentNotification::CreateForRename(code, document, oldFileName));
}
TScriptValue DocumentNotification_CreateForVCSStatusChange(int32_t code,
                                                           const InterfacePtr<IServerDocument>& document,
                                                           const QString& revision) {
    return NotificationValue(TDocumentNotification::CreateForVCSStatusChange(code, document, revision));
}
TScriptValue DocumentRequest_Create(int32_t code, int32_t initialResult,
                                    const InterfacePtr<IServerDocument>& document) {
    // The initial result stands between the code and the document, so two integers are adjacent
    // and a swap would compile without complaint.
    return NewNotification<IDocumentRequest>(new TDocumentRequest(code, initialResult, document));
}
TScriptValue DragDropNotification_Create(int32_t code, const InterfacePtr<IDragDropObject>& object) {
    return NewNotification<IDragDropNotification>(new TDragDropNotification(code, object));
}
TScriptValue FastCrossSelect_Create(int32_t code, const QString& objectType, const QString& designator,
                                    const QString& sourceKind, bool selectionState, const QString& parameters,
                                    TLibIdentifierKind libIdentifierKind, const QString& libIdentifier,
                                    const QString& designItemId) {
    // Six of the parameters are strings or follow strings closely, so the compiler cannot notice
    // two strings exchanged; keep this list in step with the constructor's order.
    return NewNotification<IFastCrossSelectNotification>(
        new TFastCrossSelectNotification(code, objectType, designator, sourceKind, selectionState, parameters,
                                         libIdentifierKind, libIdentifier, designItemId));
}
TScriptValue FastCrossSelect_CreateBatch(int32_t code, const QString& sourceKind) {
    // A batch starts from the code and source kind alone, without the object, designator and
    // library arguments that the Create form asks for.
    return NotificationValue(TFastCrossSelectNotification::CreateBatch(code, sourceKind));
}
// The module name comes first and the code second, while the other constructors here start with
// the code.
TScriptValue ModuleNotification_Create(const QString& moduleName, int32_t code) {
    return NewNotification<IModuleNotification>(new TModuleNotification(moduleName, code));
}
TScriptValue SoftDesignNotification_Create(int32_t code) {
    return NewNotification<ISoftDesignNotification>(new TSoftDesignNotification(code));
}
TScriptValue PortalNotification_Create(int32_t code, const QString& applicationName) {
    return NewNotification<IVarnoxPortalNotification>(new TVarnoxPortalNotification(code, applicationName));
}
TScriptValue VCSNotification_Create(int32_t code, const QString& fileNames) {
    return NewNotification<IVCSNotification>(new TVCSNotification(code, fileNames));
}
TScriptValue VCSNotification_CreateForStatusChanged(int32_t code, const QString& fileNames,
                                                    const QString& revision) {
    // Built by a factory like the other forms with a revision, so it too skips NewNotification.
    return NotificationValue(TVCSNotification::CreateForStatusChanged(code, fileNames, revision));
}

// The name belongs to the class, so one class can have several constructors, as
// TDocumentNotification has three. The signature is moved in and used up; callers pass a fresh one
// each time.
void BindConstructor(TClass cls, const char* name, TScriptSignature signature) {
    RegisterMethodEx(cls, QString::fromLatin1(name), mkConstructor, AsConstructor(std::move(signature)));
}

// The code of a notification of any kind. One this module made (a script's
// TNotificationWithCode carries nothing but INotification) is asked directly; one of another
// module, whose classes this module cannot see, through the interface of its kind.
template <class... Kinds> int32_t NotificationCode(IInterface* ANotification) {
    // The cast also matches native classes derived from TNotificationWithCode, so one test covers
    // them without asking for each kind's interface.
    if (auto* own = dynamic_cast<TNotificationWithCode*>(ANotification)) return own->GetCode();
    if (auto* own = dynamic_cast<TDocumentNotification*>(ANotification)) return own->GetCode();
    // An optional keeps "no kind answered" apart from a real code of 0, which a plain integer
    // could not do.
    std::optional<int32_t> code;
    // The pointer parameter only carries the type K; it is null and is never dereferenced.
    const auto ask = [&]<class K>(K*) {
        InterfacePtr<K> kind;
        // Once a code is found the test on code stops further queries, so the first supported kind
        // in the template list decides the answer.
        if (!code && Supports(ANotification, kind)) code = kind->GetCode();
    };
    (ask(static_cast<Kinds*>(nullptr)), ...);
    // Reached by an object that is neither of the two native classes and supports none of the
    // listed kinds. The script gets an error, not an invented code.
    if (!code) throw EScriptError(QStringLiteral("The notification carries no code"));
    return *code;
}

// Code of every notification, the class property of TNotificationWithCode and its
// descendants; the kinds that publish a Code of their own keep theirs.
void BindNotificationCode() {
    // Registered on INotification, the base interface, so that the getter is not tied to one kind
    // of notification.
    const QUuid iid = ToUuid(INotification::IID);
    TScriptSignature getter{
        {}, QStringLiteral("Integer"), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
            // A property read brings no arguments, so an argument passed to GetCode is refused.
            ScriptMarshalDetail::CheckCount(args, 0);
            IInterface* notification = SelfInterface(self, INotification::IID);
            // The order of this list is the order of asking. A new kind from another module has to
            // be added here, or reading its code ends in the error above unless it also supports a
            // listed kind.
            return TScriptValue(int64_t{
                NotificationCode<IDocumentNotification, IViewNotification, IDocumentFormNotification,
                                 IModuleNotification, ISystemNotification, IVarnoxPortalNotification,
                                 IMessagesNotification, IDragDropNotification, IVCSNotification,
                                 IFastCrossSelectNotification, ISoftDesignNotification>(notification)});
        }};
    RegisterInterfaceMethod(iid, QStringLiteral("GetCode"), std::move(getter), ccRegister);
    // The property finds its getter by the name registered just above, so both strings must stay
    // the same. The empty setter name leaves Code read-only.
    RegisterInterfaceProperty(iid, QStringLiteral("Code"), QStringLiteral("GetCode"), QString(),
                              QStringLiteral("Integer"));
}

void BindNotificationClasses() {
    BindNotificationCode();
    // The four classes that carry only a code and share CodeOnly_Create name their class and
    // interface here; a mismatched pair would fail to compile where T does not implement I.
    BindConstructor(&TDocumentFormNotification_Class, "Create",
                    ScriptRoutine(&CodeOnly_Create<TDocumentFormNotification, IDocumentFormNotification>));
    BindConstructor(&TDocumentNotification_Class, "Create", ScriptRoutine(&DocumentNotification_Create));
    // The variants have names of their own, so a script picks one by name and not by the number or
    // types of its arguments.
    BindConstructor(&TDocumentNotification_Class, "CreateForRename",
                    ScriptRoutine(&DocumentNotification_CreateForRename));
    BindConstructor(&TDocumentNotification_Class, "CreateForVCSStatusChange",
                    ScriptRoutine(&DocumentNotification_CreateForVCSStatusChange));
    BindConstructor(&TDocumentRequest_Class, "Create", ScriptRoutine(&DocumentRequest_Create));
    BindConstructor(&TDragDropNotification_Class, "Create", ScriptRoutine(&DragDropNotification_Create));
    BindConstructor(&TFastCrossSelectNotification_Class, "Create", ScriptRoutine(&FastCrossSelect_Create));
    BindConstructor(&TFastCrossSelectNotification_Class, "CreateBatch",
                    ScriptRoutine(&FastCrossSelect_CreateBatch));
    BindConstructor(&TMessagesNotification_Class, "Create",
                    ScriptRoutine(&CodeOnly_Create<TMessagesNotification, IMessagesNotification>));
    BindConstructor(&TModuleNotification_Class, "Create", ScriptRoutine(&ModuleNotification_Create));
    BindConstructor(&TNotificationWithCode_Class, "Create", ScriptRoutine(&NotificationWithCode_Create));
    // Its methods are those of ISoftDesignNotification, which the notification gives.
    BindConstructor(&TSoftDesignNotification_Class, "Create", ScriptRoutine(&SoftDesignNotification_Create));
    BindConstructor(&TSystemNotification_Class, "Create",
                    ScriptRoutine(&CodeOnly_Create<TSystemNotification, ISystemNotification>));
    BindConstructor(&TVarnoxPortalNotification_Class, "Create", ScriptRoutine(&PortalNotification_Create));
    BindConstructor(&TVCSNotification_Class, "Create", ScriptRoutine(&VCSNotification_Create));
    BindConstructor(&TVCSNotification_Class, "CreateForStatusChanged",
                    ScriptRoutine(&VCSNotification_CreateForStatusChanged));
    BindConstructor(&TViewNotification_Class, "Create",
                    ScriptRoutine(&CodeOnly_Create<TViewNotification, IViewNotification>));
    // A new notification class needs three things to be usable: a class object above, at least one
    // constructor binding and an entry in this list.
    RegisterScriptClasses(
        {&TDocumentFormNotification_Class, &TDocumentNotification_Class, &TDocumentRequest_Class,
         &TDragDropNotification_Class, &TFastCrossSelectNotification_Class, &TInterfacedObjectNoRef_Class,
         &TMessagesNotification_Class, &TModuleNotification_Class, &TNotificationWithCode_Class,
         &TSoftDesignNotification_Class, &TSystemNotification_Class, &TVarnoxPortalNotification_Class,
         &TVCSNotification_Class, &TViewNotification_Class});
}

// ---- interface methods that take or give a point, a rectangle or a message record

const TMetaClass TPoint_Class("__TPoint__Wrapper", nullptr);

// The method's own interface of the script's object; the script's arguments come last first.
using TRecordMethodBody = TScriptValue (*)(IInterface* self, TScriptArgs args);

// Registers one interface method whose arguments or result the generated code does not handle. The
// body gets an interface already fetched for iid and may cast it statically, so the interface in
// each body's cast must be the one whose IID is passed here.
void BindRecordMethod(const TGUID& iid, const char* name, int32_t slot, std::vector<TParamDesc> params,
                      const char* result, TRecordMethodBody body) {
    TScriptSignature signature;
    // Taken before the move on the next line, which would leave params without its elements.
    const size_t count = params.size();
    signature.Params = std::move(params);
    signature.ResultType = QString::fromLatin1(result);
    signature.Kind = mkMethod;
    // Everything is captured by value, including a copy of the GUID behind the reference, because
    // the adapter outlives this call.
    signature.Adapter = [iid, count, body](TScriptable* self, TClass, TScriptArgs args) {
        // Guards the indexing in Arg: after it, a body may read as many arguments as it declared
        // and no more.
        ScriptMarshalDetail::CheckCount(args, count);
        IInterface* intf = SelfInterface(self, iid);
        try {
            return body(intf, args);
        } catch (const ESafecallException& e) {
            // Turns a failed safecall into a script error. It has to throw, since this path
            // returns no value. Other exceptions, such as the EScriptError from ProcessMessage,
            // pass through untouched.
            RaiseStatusError(e);
        }
    };
    const QString n = QString::fromLatin1(name);
    // The slot is noted only if the registration was accepted, so a refused binding leaves no slot
    // entry from here.
    if (RegisterInterfaceMethod(ToUuid(iid), n, std::move(signature), ccRegister))
        NoteSlot(ToUuid(iid), n, slot);
}

TParamDesc Param(const char* type) {
    return TParamDesc{QString::fromLatin1(type), 4, false, false};
}

// Argument I of N, counted from the first.
const TScriptValue& Arg(TScriptArgs args, size_t i) {
    // With three arguments, Arg(args, 0) is args[2] and Arg(args, 2) is args[0]. The index must be
    // below the count, or the unsigned subtraction wraps around.
    return args[args.size() - 1 - i];
}

// Copies the script's record into the native type field by field, so neither depends on the
// other's memory layout.
TPoint PointOf(const TPointRecord& p) {
    return TPoint{p.X, p.Y};
}
// The braces fill TRect by position, so the order left, top, right, bottom has to be kept.
TRect RectOf(const TRectRecord& r) {
    return TRect{r.Left, r.Top, r.Right, r.Bottom};
}

// A nil point, rectangle or message makes the call not happen, as for every record argument.
void BindRecordMethods() {
    BindRecordMethod(IDocumentPreviewHint::IID, "Get_ActivatedPos", 4, {}, "IDispatch",
                     [](IInterface* i, TScriptArgs) {
                         const TPoint p = static_cast<IDocumentPreviewHint*>(i)->Get_ActivatedPos();
                         // The reverse of PointOf: the native point is wrapped as a record of
                         // TPoint_Class, whose fields BindPointFields makes readable for scripts.
                         return RecordToVariant(&TPoint_Class, TPointRecord{p.X, p.Y});
                     });
    BindRecordMethod(IDocumentPreviewHint::IID, "ActivateDocumentPath", 5,
                     {Param("string"), Param("IDispatch")}, "", [](IInterface* i, TScriptArgs a) {
                         // Records are declared as IDispatch because a script passes them as
                         // wrapper objects, which VariantToPoint opens. The pointer it yields is
                         // used only inside this if, and the method returns an empty value whether
                         // or not the call took place.
                         if (const TPointRecord* p = VariantToPoint(Arg(a, 1)))
                             static_cast<IDocumentPreviewHint*>(i)->ActivateDocumentPath(Arg(a, 0).AsText(),
                                                                                         PointOf(*p));
                         return TScriptValue();
                     });
    BindRecordMethod(IDocumentPreviewHint::IID, "ActivateDocumentPreview", 6,
                     {Param("string"), Param("IDispatch"), Param("Integer")}, "",
                     [](IInterface* i, TScriptArgs a) {
                         // Only the point decides whether the call happens; the integer is
                         // narrowed to 32 bits on the way.
                         if (const TPointRecord* p = VariantToPoint(Arg(a, 1)))
                             static_cast<IDocumentPreviewHint*>(i)->ActivateDocumentPreview(
                                 Arg(a, 0).AsText(), PointOf(*p), int32_t(Arg(a, 2).AsInteger()));
                         return TScriptValue();
                     });
    BindRecordMethod(IDocumentPreviewHint::IID, "ActivateDocumentChooser", 7,
                     {Param("string"), Param("IDispatch")}, "", [](IInterface* i, TScriptArgs a) {
                         if (const TPointRecord* p = VariantToPoint(Arg(a, 1)))
                             static_cast<IDocumentPreviewHint*>(i)->ActivateDocumentChooser(
                                 Arg(a, 0).AsText(), PointOf(*p));
                         return TScriptValue();
                     });
    // A message from a script carries no window of the program: its window handle must be one
    // the program gave out.
    BindRecordMethod(IGUIManager::IID, "ProcessMessage", 6, {Param("IDispatch")}, "Boolean",
                     [](IInterface*, TScriptArgs a) {
                         // Looks through a reference first, so a variable holding nil is treated
                         // like a literal nil.
                         const TScriptValue& v = Arg(a, 0).Deref();
                         // Empty, null and integer 0 all count as no message and give false
                         // without touching the GUI manager. Any other value, even another integer
                         // such as 1, goes on to the error.
                         if (v.IsEmpty() || v.IsNull() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0))
                             return TScriptValue(false);
                         throw EScriptError(
                             QStringLiteral("ProcessMessage needs a window message of the program, "
                                            "which scripts cannot make"));
                     });
    BindRecordMethod(IGUIManager::IID, "InitTransparentToolbars", 8, {Param("IDispatch")}, "",
                     [](IInterface* i, TScriptArgs a) {
                         if (const TRectRecord* r = VariantToRect(Arg(a, 0)))
                             static_cast<IGUIManager*>(i)->InitTransparentToolbars(RectOf(*r));
                         return TScriptValue();
                     });
    BindRecordMethod(IGUIManager::IID, "ShowTreeAsPopupAt", 37, {Param("string"), Param("IDispatch")}, "",
                     [](IInterface* i, TScriptArgs a) {
                         if (const TPointRecord* p = VariantToPoint(Arg(a, 1)))
                             static_cast<IGUIManager*>(i)->ShowTreeAsPopupAt(Arg(a, 0).AsText(), PointOf(*p));
                         return TScriptValue();
                     });
    BindRecordMethod(IPreviewImage::IID, "DrawLargeImageProportional", 9, {Param("HDC"), Param("IDispatch")},
                     "", [](IInterface* i, TScriptArgs a) {
                         // The device context is resolved ahead of the rectangle test, so its
                         // handle is examined even when a nil rectangle means nothing will be
                         // drawn.
                         const HDC dc = HandleArgument(Arg(a, 0), hkDC);
                         if (const TRectRecord* r = VariantToRect(Arg(a, 1)))
                             static_cast<IPreviewImage*>(i)->DrawLargeImageProportional(dc, RectOf(*r));
                         return TScriptValue();
                     });
    BindRecordMethod(IHighlightedDocument::IID, "HL_Register_Area", 56, {Param("IDispatch")}, "",
                     [](IInterface* i, TScriptArgs a) {
                         if (const TRectRecord* r = VariantToRect(Arg(a, 0)))
                             static_cast<IHighlightedDocument*>(i)->HL_Register_Area(RectOf(*r));
                         return TScriptValue();
                     });
}

} // namespace

void Register_RT_ClientServerInterface_imp() {
    const TBindingUnitStart unit("RT_ClientServerInterface_imp");
    // Leaves before any step has run, so the unit is registered as a whole or not at all.
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_ClientServerInterfaces();
    ScriptTypes_DocumentInterfaces();
    ScriptTypes_HostServiceInterfaces();
    lists.Add(QStringLiteral("RT_ClientServerInterface_imp.Records"));

    // Client and Server have signatures that ScriptRoutine accepts as they are, so they are bound
    // without a _W function.
    BindRoutine("Client", ScriptRoutine(&::Client));
    BindRoutine("Server", ScriptRoutine(&::Server));
    BindRoutine("SetClient", ScriptRoutine(&SetClient_W));
    BindRoutine("SetServer", ScriptRoutine(&SetServer_W));
    BindRoutine("CreateNewDocumentFromDocumentKind", ScriptRoutine(&CreateNewDocumentFromDocumentKind_W));
    // The single default belongs to the last parameter: calling with just a kind acts as if true
    // had been passed for show, while the kind itself stays required.
    BindDefaultRoutine("CreateNewFreeDocumentFromDocumentKind",
                       ScriptRoutine(&CreateNewFreeDocumentFromDocumentKind_W), {TScriptValue(true)});
    BindRoutine("GetSceneManager", ScriptRoutine(&::GetSceneManager));
    BindRoutine("DocBarGroupingToString", ScriptRoutine(&::DocBarGroupingToString));
    BindRoutine("StringToDocBarGrouping", ScriptRoutine(&::StringToDocBarGrouping));
    // Ahead of the generated methods, so that this form of StopServer is the one in force.
    BindStopServer();
    ScriptMethods_ClientServerInterfaces();
    ScriptMethods_DocumentInterfaces();
    ScriptMethods_HostServiceInterfaces();
    BindRecordMethods();
    // Without its fields the wrapper returned by Get_ActivatedPos would give a script no
    // coordinates to read.
    BindPointFields(&TPoint_Class);
    BindNotificationClasses();

    // Add returns the list that the generated step then fills, so each group of constants has its
    // own named list.
    ScriptConstants_ClientServerInterfaces(
        lists.Add(QStringLiteral("RT_ClientServerInterface_imp.Constants1")));
    ScriptConstants_HostServiceInterfaces(
        lists.Add(QStringLiteral("RT_ClientServerInterface_imp.Constants2")));

    // Properties refer to their accessors by name, as ActivatedPos does with Get_ActivatedPos, so
    // they follow all the method bindings, including those from BindRecordMethods.
    ScriptProperties_ClientServerInterfaces();
    ScriptProperties_DocumentInterfaces();
    ScriptProperties_HostServiceInterfaces();
    // Read through its record wrapper, which the generated properties cannot name.
    BindIntfProperty<IDocumentPreviewHint>("ActivatedPos", "Get_ActivatedPos", "", "TPoint");
}

} // namespace script_bindings

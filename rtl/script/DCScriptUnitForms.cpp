#include "rtl/script/DCScriptUnitForms.h"

#include <map>
#include <mutex>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/DCCompFiler.h"
#include "rtl/script/DCEvents.h"
#include "rtl/script/DCFileSystems.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCSystem.h"
#include "rtl/script/DCWrappers.h"

const TMetaClass TScriptUnitForm_Class("TScriptUnitForm", &TForm_Class);
const TMetaClass TScriptUnitDataModule_Class("TScriptUnitDataModule", &TDataModule_Class);

namespace {

std::map<TClass, TScriptUnitClass*>& LiveClasses() {
    static std::map<TClass, TScriptUnitClass*> live;
    return live;
}

QByteArray ReadFile(const QString& filerId, const QString& fileName, bool& exists) {
    TFileSystem* fileSystem = AcquireFileSystem(filerId);
    struct TRelease {
        TFileSystem* F;
        ~TRelease() { ReleaseFileSystem(F); }
    } release{fileSystem};
    exists = !fileName.isEmpty() && fileSystem->FileExists(fileName);
    if (!exists) return QByteArray();
    return fileSystem->OpenStream(fileName, QIODevice::ReadOnly)->readAll();
}

// A data module's file has no form properties and no controls.
bool IsDataModuleFile(const TFormObject& root) {
    for (const TFormProperty& p : root.Properties)
        for (const char* formOnly : {"Caption", "ClientWidth", "ClientHeight", "Color", "Font.Name"})
            if (p.Name.compare(QLatin1String(formOnly), Qt::CaseInsensitive) == 0) return false;
    for (const TFormObject& child : root.Children)
        if (TClass cls = FindComponentClassByName(child.ClassName); cls && cls->InheritsFrom(&TControl_Class))
            return false;
    return true;
}

// Holds the instance's reference on its class until the instance goes.
TComponentAdapter* MakeInstance(TScriptUnitClass* cls, TComponentAdapter* owner) {
    TComponentAdapter* adapter = CreateComponent(cls->Class(), owner, nullptr);
    AddRefScriptUnitClass(cls);
    QObject::connect(adapter->Object(), &QObject::destroyed, [cls] { ReleaseScriptUnitClass(cls); });
    return adapter;
}

} // namespace

TScriptUnitClass::TScriptUnitClass(TClass templateClass, const QString& name, TDCScripter* scripter)
    : FName(name.toLatin1())
    , FMeta(FName.constData(), templateClass)
    , FScripter(scripter) {
    LiveClasses()[&FMeta] = this;
    RegisterScriptClass(&FMeta);
}

TScriptUnitClass::~TScriptUnitClass() {
    UnregisterScriptClass(&FMeta);
    ForgetClassWrapper(&FMeta);
    LiveClasses().erase(&FMeta);
}

TScriptUnitClass* CreateScriptUnitClass(TClass templateClass, const QString& name, TDCScripter* scripter) {
    return new TScriptUnitClass(templateClass, name, scripter);
}

void AddRefScriptUnitClass(TScriptUnitClass* cls) {
    if (cls) ++cls->FRefs;
}

void ReleaseScriptUnitClass(TScriptUnitClass* cls) {
    if (cls && --cls->FRefs <= 0) delete cls;
}

TScriptUnitClass* FindScriptUnitClass(TClass cls) {
    auto& live = LiveClasses();
    auto it = live.find(cls);
    return it == live.end() ? nullptr : it->second;
}

TDCScripter* GetScriptUnitClassScripter(TClass cls) {
    TScriptUnitClass* unitClass = FindScriptUnitClass(cls);
    return unitClass ? unitClass->Scripter() : nullptr;
}

TDCScripter* GetScripter(QObject* instance) {
    TComponentAdapter* adapter = ScriptableOf(instance);
    return adapter ? GetScriptUnitClassScripter(adapter->ScriptClass()) : nullptr;
}

int32_t LiveScriptUnitClassCount() {
    return static_cast<int32_t>(LiveClasses().size());
}

QObject* CreateScriptUnitInstance(TScriptUnitClass* cls, TComponentAdapter* owner) {
    TComponentAdapter* adapter = MakeInstance(cls, owner);
    QPointer<QObject> instance = adapter->Object();
    try {
        if (TDCScripter* scripter = cls->Scripter()) LoadScriptUnitInstance(scripter, instance);
    } catch (...) {
        delete instance.data();
        throw;
    }
    return instance;
}

void LoadScriptUnitInstance(TDCScripter* scripter, QObject* instance) {
    TComponentAdapter* adapter = ScriptableOf(instance);
    if (!scripter || !adapter) return;
    bool exists = false;
    QByteArray bytes = ReadFile(scripter->ModuleFilerID(), scripter->ModuleFileName(), exists);
    // A module read from a stream of the host's, with no file named, fills its instances
    // from that stream: a form the script makes holds the controls of the unit's form.
    if (!exists && !scripter->ModuleStream().isEmpty()) {
        bytes = scripter->ModuleStream();
        exists = true;
    }
    QString className = scripter->FormClassName();
    if (exists) {
        TCompFiler filer;
        filer.FileName = scripter->ModuleFileName();
        filer.ScriptMode = true;
        const TFormObject tree = filer.Parse(bytes);
        className = tree.ClassName;
        filer.ReadInto(adapter, tree);
    }
    if (TScriptRunner* runner = scripter->GetScriptRunner()) {
        runner->AddNamedObject(adapter->ScriptName(), true, GetWrapper(adapter));
        if (scripter->LinkModuleEvents) BindModuleEvents(adapter, runner);
        adapter->FireNotify(u"OnCreate"_qs);
    }
    if (scripter->OnModuleLoaded) scripter->OnModuleLoaded(scripter, instance, className);
    scripter->AddInstance(instance);
}

void BindModuleEvents(TComponentAdapter* module, TScriptRunner* runner) {
    TCompFiler filer;
    filer.BeginEventFixups();
    struct TEnd {
        TCompFiler& F;
        ~TEnd() { F.EndEventFixups(); }
    } end{filer};
    BindComponentEvents(module, runner, true);
}

void RegisterScriptUnitClasses() {
    static std::once_flag once;
    // Queued registrations that may come back here go first (the listed binding units never
    // do: they stay queued until a script names what they hold).
    MakeUnlistedScriptRegistrations();
    std::call_once(once, [] {
        RegisterStandardComponents();
        RegisterComponentClass(&TScriptUnitForm_Class).IsContainer = true;
        RegisterComponentClass(&TScriptUnitDataModule_Class).IsContainer = true;
        // Create (AOwner) of a unit's run-time class, reached through the class reference.
        TScriptSignature create{
            {TParamDesc{u"TComponent"_qs, 4}},
            u"TObject"_qs,
            mkConstructor,
            [](TScriptable*, TClass cls, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                TScriptUnitClass* unitClass = FindScriptUnitClass(cls);
                if (!unitClass)
                    throw EScriptError(
                        QStringLiteral("%1 is no script form class").arg(cls ? cls->ClassName() : u"nil"_qs));
                TComponentAdapter* owner = VariantToComponent(args[0]);
                return ObjectToVariant(ScriptableOf(CreateScriptUnitInstance(unitClass, owner)));
            }};
        RegisterMethodEx(&TScriptUnitForm_Class, u"Create"_qs, mkConstructor, create);
        RegisterMethodEx(&TScriptUnitDataModule_Class, u"Create"_qs, mkConstructor, create);
        RegisterMethodAs(
            &TComponent_Class, u"Free"_qs,
            TScriptSignature{{}, QString(), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                                 ScriptMarshalDetail::CheckCount(args, 0);
                                 QPointer<QObject> object = AdapterOf(self).Object();
                                 delete object.data();
                                 return TScriptValue();
                             }});
        RegisterMethodAs(
            &TCustomForm_Class, u"Show"_qs,
            TScriptSignature{{}, QString(), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                                 ScriptMarshalDetail::CheckCount(args, 0);
                                 if (auto* w = AdapterOf(self).ObjectAs<QWidget>()) w->show();
                                 return TScriptValue();
                             }});
        RegisterMethodAs(
            &TCustomForm_Class, u"ShowModal"_qs,
            TScriptSignature{{}, u"Integer"_qs, mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                                 ScriptMarshalDetail::CheckCount(args, 0);
                                 auto* w = AdapterOf(self).ObjectAs<QWidget>();
                                 if (!w) throw EScriptError(u"The form no longer exists"_qs);
                                 if (w->isVisible())
                                     throw EScriptError(u"Cannot make a visible window modal"_qs);
                                 return TScriptValue(ShowFormModal(w));
                             }});
        // A modal result set on a modal form ends its ShowModal with it.
        RegisterProperty(
            &TCustomForm_Class, u"ModalResult"_qs,
            [](TScriptable* self, TClass, TScriptArgs) {
                const TScriptValue v = AdapterOf(self).StoredValue(u"ModalResult"_qs);
                return TScriptValue(v.IsEmpty() ? int64_t{0} : v.AsInteger());
            },
            [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                TComponentAdapter& adapter = AdapterOf(self);
                const int64_t result = args[0].Deref().AsInteger();
                adapter.SetStoredValue(u"ModalResult"_qs, TScriptValue(result));
                auto* w = adapter.ObjectAs<QWidget>();
                if (result != 0 && w && w->isModal()) w->hide();
                return TScriptValue();
            },
            u"TModalResult"_qs);
        RegisterMethodAs(
            &TCustomForm_Class, u"Close"_qs,
            TScriptSignature{{}, QString(), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                                 ScriptMarshalDetail::CheckCount(args, 0);
                                 if (auto* w = AdapterOf(self).ObjectAs<QWidget>()) w->close();
                                 return TScriptValue();
                             }});
    });
}

int64_t ShowFormModal(QWidget* Form) {
    QPointer<QWidget> form = Form;
    TComponentAdapter* adapter = ScriptableOf(Form);
    adapter->SetStoredValue(u"ModalResult"_qs, TScriptValue(int64_t{0}));
    Form->hide();
    Form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(Form, &QObject::destroyed, &loop, &QEventLoop::quit);
    struct THideWatch : QObject {
        QEventLoop* Loop = nullptr;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) Loop->quit();
            return false;
        }
    } watch;
    watch.Loop = &loop;
    Form->installEventFilter(&watch);
    Form->show();
    loop.exec();
    if (!form) return mrCancel;
    form->removeEventFilter(&watch);
    form->setWindowModality(Qt::NonModal);
    const TScriptValue result = ScriptableOf(form)->StoredValue(u"ModalResult"_qs);
    return result.IsEmpty() ? 0 : result.AsInteger();
}

// ---- the scripter's side

void TDCScripter::ReleaseUnitClass() {
    if (!FUnitClass) return;
    TScriptUnitClass* cls = FUnitClass;
    FUnitClass = nullptr;
    // Instances that outlive the scripter's interest no longer reach it.
    if (cls->Scripter() == this) cls->ClearScripter();
    ReleaseScriptUnitClass(cls);
}

bool TDCScripter::PrepareModuleClass(const QString& fileName, const QByteArray& stream) {
    RegisterScriptUnitClasses();
    TCompFiler filer;
    filer.FileName = fileName;
    const TFormObject tree = filer.Parse(stream);
    FFormClassName = tree.ClassName;
    ReleaseUnitClass();
    TClass templateClass = &TScriptUnitDataModule_Class;
    if (!IsDataModuleFile(tree)) {
        templateClass = OnGetFormClass ? OnGetFormClass(this) : nullptr;
        if (!templateClass || !templateClass->InheritsFrom(&TScriptUnitForm_Class))
            templateClass = &TScriptUnitForm_Class;
    }
    FUnitClass = CreateScriptUnitClass(templateClass, tree.ClassName, this);
    AddRefScriptUnitClass(FUnitClass);
    bool autoCreate = true;
    if (OnAutoCreateForm) OnAutoCreateForm(this, fileName, FFormClassName, autoCreate);
    return autoCreate;
}

QObject* TDCScripter::LoadModuleFromStream(const QString& fileName, const QByteArray& stream) {
    if (!PrepareModuleClass(fileName, stream)) return nullptr;
    FModuleStream = stream;
    const bool installed = InstallFindGlobalComponent(
        [this](const QString& name) -> void* { return FindGlobalComponent(name); });
    struct TRemove {
        bool Installed;
        ~TRemove() {
            if (Installed) RemoveFindGlobalComponent();
        }
    } remove{installed};
    if (BeforeModuleLoad) BeforeModuleLoad(this);
    TCompFiler filer;
    filer.FileName = fileName;
    filer.ScriptMode = true;
    const TFormObject tree = filer.Parse(stream);
    TComponentAdapter* module = MakeInstance(FUnitClass, nullptr);
    QPointer<QObject> object = module->Object();
    try {
        filer.ReadInto(module, tree);
    } catch (...) {
        delete object.data();
        throw;
    }
    FOwnsModule = true;
    LinkModuleEvents = true;
    return object;
}

QObject* TDCScripter::LoadModule(const QString& filerId, const QString& fileName, bool resolve) {
    if (fileName.isEmpty()) return nullptr;
    QString formFile = fileName;
    if (resolve) {
        TFileSystem* fileSystem = AcquireFileSystem(filerId);
        formFile = fileSystem->ChangeFileExt(fileName, u".dfm"_qs);
        ReleaseFileSystem(fileSystem);
    }
    bool exists = false;
    const QByteArray bytes = ReadFile(filerId, formFile, exists);
    if (!exists) return nullptr;
    FModuleFilerID = filerId;
    FModuleFileName = formFile;
    QObject* module = LoadModuleFromStream(formFile, bytes);
    if (module && OnModuleLoaded) OnModuleLoaded(this, module, FFormClassName);
    return module;
}

std::vector<QObject*> TDCScripter::Instances() const {
    std::vector<QObject*> out;
    for (const QPointer<QObject>& p : FInstances)
        if (p) out.push_back(p.data());
    return out;
}

void TDCScripter::AddInstance(QObject* instance) {
    FInstances.emplace_back(instance);
    FInstanceWatch.push_back(QObject::connect(instance, &QObject::destroyed, [this, instance] {
        std::erase_if(FInstances,
                      [instance](const QPointer<QObject>& p) { return !p || p.data() == instance; });
    }));
}

void TDCScripter::UnloadScriptUnitInstance(QObject* instance) {
    TComponentAdapter* adapter = ScriptableOf(instance);
    if (!adapter) return;
    if (TScriptRunner* runner = GetScriptRunner()) {
        const TEventOwner owner = RunnerEventOwner(runner);
        UnbindComponentEvents(adapter, &owner);
    }
    std::erase_if(FInstances, [instance](const QPointer<QObject>& p) { return !p || p.data() == instance; });
    if (TScriptUnitClass* cls = FindScriptUnitClass(adapter->ScriptClass()); cls && cls->Scripter() == this)
        cls->ClearScripter();
    // An instance nobody owns can be reached by nobody once the run is gone.
    if (!adapter->Owner()) delete instance;
}

QObject* TDCScripter::FindGlobalComponent(const QString& name) const {
    const TDCScripter* root = FRoot ? FRoot : this;
    auto eligible = [&](QObject* candidate) {
        if (!candidate || candidate->objectName().compare(name, Qt::CaseInsensitive) != 0) return false;
        for (TDCScripter* s : PreparedScripters())
            if (s->Module() == candidate && (s->FRoot ? s->FRoot : s) != root) return false;
        return true;
    };
    for (QWidget* w : QApplication::topLevelWidgets())
        if (TComponentAdapter* a = ScriptableOf(w, nullptr);
            a && a->ScriptClass()->InheritsFrom(&TCustomForm_Class) && eligible(w))
            return w;
    for (TDCScripter* s : PreparedScripters()) {
        QObject* module = s->Module();
        if (TComponentAdapter* a = ScriptableOf(module);
            a && a->ScriptClass()->InheritsFrom(&TDataModule_Class) && eligible(module))
            return module;
    }
    return nullptr;
}

void TDCScripter::HookModuleClose() {
    TComponentAdapter* module = ScriptableOf(FModule.data());
    if (!module || !module->ScriptClass()->InheritsFrom(&TCustomForm_Class)) return;
    TMethodPointer& slot = module->EventSlot(u"OnClose"_qs);
    const TMethodPointer kept = slot;
    slot.Code = MakeEventCode([this, kept](std::vector<TScriptValue>& args) {
        if (kept.Code) kept.Code->Call(kept.Data, args);
        if (args.size() >= 2 && args[1].Deref().AsInteger() != caNone && (!FRoot || FRoot == this) &&
            FOwnsModule) {
            args[1] = TScriptValue(int64_t{caFree});
            FOwnsModule = false;
        }
        return TScriptValue();
    });
    slot.Data = this;
}

/*
 * Runs the scripts of one project: each script file becomes a unit with its own runner and, when
 * it has form text, a form. Prepare resets, builds the forms, makes the runners, exchanges the
 * units' objects so that scripts can name one another, then fires the create events. RunMain does
 * this unless the project is ready, shows the start unit's form and calls the start procedure.
 * Linked projects are reached through interfaces, and many steps are passed on to them.
 * FFinishFlag, FInRun, FStopRequested and FShowingForms decide who calls Finish: the run, the last
 * form to go, or Stop.
 */
#include "quillrun/ScripterProject.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>

#include "quillrun/ScriptUtils.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

namespace {

// One count shared by every project in the process, so a Reset in one of them zeroes it for all.
int32_t& SuspendCounter() {
    static int32_t counter = 0;
    return counter;
}

// A script object handed to another project in the unit exchange.
class TScriptObjectRef : public TInterfacedObject<IScriptObjectRef> {
public:
    explicit TScriptObjectRef(TScriptObjectPtr AObject)
        : FObject(std::move(AObject)) {}
    // Gives the address of the smart pointer held here, not of the object; it is valid only while
    // this reference lives.
    void* ObjectRef() override { return &FObject; }

private:
    TScriptObjectPtr FObject;
};

// A missing object gives a null reference, which ImportUnit takes as nothing to add.
InterfacePtr<IInterface> RefOf(TScriptObjectPtr Object) {
    if (!Object) return nullptr;
    return InterfacePtr<IInterface>(static_cast<IScriptObjectRef*>(new TScriptObjectRef(std::move(Object))));
}

// The cast needs exactly the pointer type ObjectRef hands out. The result is a copy, so it
// outlives the reference.
TScriptObjectPtr ObjectOf(const InterfacePtr<IInterface>& Ref) {
    InterfacePtr<IScriptObjectRef> ref;
    if (!Ref || !Supports(Ref, ref)) return nullptr;
    return *static_cast<TScriptObjectPtr*>(ref->ObjectRef());
}

// The unit's name as scripts use it: the file name up to its first dot.
QString UnitNameOf(const QString& ScriptName) {
    // LocalPath goes first so that "\" counts as a folder separator: "C:\S\Main.v2.pas" gives
    // "Main".
    const QString file = QFileInfo(LocalPath(ScriptName)).fileName();
    const qsizetype dot = file.indexOf(u'.');
    return dot < 0 ? file : file.left(dot);
}

const QRegularExpression& FormKindLine() {
    // Matches a whole line, so "  FormKind = fkModal" captures "fkModal"; the trailing \s* also
    // takes the "\r" that splitting at "\n" leaves behind.
    static const QRegularExpression re(QStringLiteral("^\\s*FormKind\\s*=\\s*(\\w+)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The form text without its top-level "FormKind" line, which the form reader does not know.
QString WithoutFormKind(const QString& FormText) {
    QStringList kept;
    int depth = 0;
    for (const QString& line : FormText.split(u'\n')) {
        const QString word = line.trimmed().section(u' ', 0, 0).toLower();
        if (word == u"object" || word == u"inherited") ++depth;
        if (word == u"end") --depth;
        // Only depth 1 counts: under "object Form1" the line is dropped, under an "object Button1"
        // inside it the depth is 2 and the line stays.
        if (depth == 1 && FormKindLine().match(line).hasMatch()) continue;
        kept << line;
    }
    return kept.join(u'\n');
}

// Reports a unit form's showing state and its end to the project.
class TFormWatcher : public QObject {
public:
    TFormWatcher(TCustomScripter* AUnit, QWidget* AForm)
        : FUnit(AUnit)
        , FForm(AForm) {
        AForm->installEventFilter(this);
        // The watcher is the connection's context, so the connection ends with it. A unit whose
        // Project is already cleared reports nothing, which keeps a project's teardown quiet.
        connect(AForm, &QObject::destroyed, this, [this] {
            if (FUnit->Project) FUnit->Project->FormDestroyed(FUnit);
        });
    }
    ~TFormWatcher() override {
        // FForm is null when the form went first.
        if (FForm) FForm->removeEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == FForm && FUnit->Project &&
            (Event->type() == QEvent::Show || Event->type() == QEvent::Hide))
            FUnit->Project->FormVisibilityChanged(FUnit, Event->type() == QEvent::Show);
        // The event is only observed; true here would keep the form from getting it.
        return false;
    }

private:
    TCustomScripter* FUnit;
    QPointer<QWidget> FForm;
};

// The panel form's class is known to the form reader once, before a form is made of it.
void RegisterScriptPanelFormClass() {
    // The static's initialiser runs on the first call only, so calling this for every new unit
    // registers the class once.
    static const bool registered = [] {
        TComponentClassInfo& info =
            RegisterComponentClass(&TScriptPanelForm_Class, [](QObject* parent) -> QObject* {
                // A parent that is no widget becomes null here, and the form is then made without
                // an owner.
                return new TScriptPanelForm(qobject_cast<QWidget*>(parent));
            });
        info.IsControl = true;
        info.IsContainer = true;
        return true;
    }();
    (void)registered;
}

InterfacePtr<IGUIManager> GuiManager() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetGUIManager() : nullptr;
}

} // namespace

const TMetaClass TScriptPanelForm_Class("TScriptPanelForm", &TScriptUnitForm_Class);

// ---- TScriptPanelForm

TScriptPanelForm::TScriptPanelForm(QWidget* Owner)
    : TServerPanelForm(Owner) {
    setAutoFillBackground(true);
}

// Takes the unit's kind as it is at this moment; without a unit the kind is fkNone.
void TScriptPanelForm::SetUnit(TCustomScripter* AUnit) {
    FUnit = AUnit;
    FormKind = AUnit ? AUnit->FormKind : fkNone;
}

void TScriptPanelForm::setVisible(bool Visible) {
    // Through the host: a show while the form is not in the host's frame, or is in a hidden
    // frame; a hide while it shows in the frame. The host's docking itself (the form taken
    // into the frame) takes the ordinary way.
    const bool docked = parentWidget() != nullptr;
    // isHidden tells of the form itself, isVisible also of its parents. A docked form in a hidden
    // frame is neither hidden nor visible, so its show goes to the host; a docked form that was
    // itself hidden is shown the ordinary way.
    const bool viaHost = Visible ? !docked || (!isHidden() && !isVisible()) : docked && isVisible();
    if (viaHost && !FRouting && FUnit && FUnit->FormKind == fkServerPanel && FUnit->PanelView)
        if (const InterfacePtr<IGUIManager> gui = GuiManager()) {
            // The host may call setVisible again while it works; the flag sends that inner call
            // down the ordinary way instead of back to the host.
            const TFlagScope routing(FRouting);
            const QString name = FUnit->PanelView->GetViewName();
            gui->SetPanelVisibleInCurrentForm(name, Visible ? -1 : 0);
            if (Visible) gui->SetPanelActiveInCurrentForm(name);
            return;
        }
    // Also reached when there is no GUI manager, so the form still shows or hides as a plain
    // widget.
    TServerPanelForm::setVisible(Visible);
}

void TScriptPanelForm::showEvent(QShowEvent* Event) {
    TServerPanelForm::showEvent(Event);
    FireScriptFormShow(this);
}

void TScriptPanelForm::closeEvent(QCloseEvent* Event) {
    HandleScriptFormClose(this, Event);
}

void BeginSuspend() {
    ++SuspendCounter();
}

// Stops at zero, because Reset may have cleared the count while the end of a pause is still to
// come.
void EndSuspend() {
    if (SuspendCounter() > 0) --SuspendCounter();
}

int32_t SuspendCount() {
    return SuspendCounter();
}

// ---- TCustomScripter

TCustomScripter::~TCustomScripter() {
    // The watcher goes first so that deleting the form below is not reported to the project as the
    // end of a showing form.
    FWatcher.reset();
    Project = nullptr;
    if (QObject* module = Module()) {
        // Detached before it is deleted, so that Module() does not lead to an object being
        // destroyed.
        SetModule(nullptr);
        delete module;
    }
}

QString TCustomScripter::GetProjectFileName() const {
    return Project ? Project->GetFileName() : QString();
}

// The first top-level FormKind line decides, ignoring case. A missing line or an unknown word
// gives fkNone.
TFormKind TCustomScripter::ReadFormKind(const QString& FormText) {
    int depth = 0;
    for (const QString& line : FormText.split(u'\n')) {
        const QString word = line.trimmed().section(u' ', 0, 0).toLower();
        if (word == u"object" || word == u"inherited") ++depth;
        if (word == u"end") --depth;
        if (depth != 1) continue;
        const QRegularExpressionMatch match = FormKindLine().match(line);
        if (!match.hasMatch()) continue;
        const QString kind = match.captured(1).toLower();
        if (kind == u"fknormal") return fkNormal;
        if (kind == u"fkmodal") return fkModal;
        if (kind == u"fkserverpanel") return fkServerPanel;
        return fkNone;
    }
    return fkNone;
}

// May be called again for the same unit: the old watcher and form go before the new form is read,
// and without form text the unit is left with no module.
void TCustomScripter::LoadModule() {
    FWatcher.reset();
    if (QObject* old = Module()) {
        SetModule(nullptr);
        delete old;
    }
    if (FormText.isEmpty()) return;
    // Must come before the load: the OnGetFormClass handler chooses the panel class by this field.
    FormKind = ReadFormKind(FormText);
    QObject* module = LoadModuleFromStream(GetFormFileName(ScriptName), WithoutFormKind(FormText).toUtf8());
    SetModule(module);
    if (auto* panel = dynamic_cast<TScriptPanelForm*>(module)) panel->SetUnit(this);
    if (QWidget* form = FormWidget()) {
        // The unit owns the form and deletes it itself; closing must only hide it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        // Made after the load, so shows and hides during reading are not reported.
        FWatcher = std::make_unique<TFormWatcher>(this, form);
    }
}

// ---- TScripterProject

TScripterProject::~TScripterProject() {
    // The order matters: the windows are enabled and the imported names removed while the units
    // these steps point to still exist.
    EnableScriptWindows();
    ResetRunners();
    for (auto& unit : FUnits)
        RemovePanelView(*unit);
    // Every unit loses its Project before the first one is destroyed, so none calls back into a
    // project that is going.
    for (auto& unit : FUnits)
        unit->Project = nullptr;
    FUnits.clear();
}

// The caller owns the result; CreateScripterForFile puts it in a unique_ptr at once.
TCustomScripter* TScripterProject::CreateScripter(const QString& ScriptName) {
    auto* scripter = new TCustomScripter(this);
    scripter->SetScriptName(ScriptName);
    return scripter;
}

TCustomScripter* TScripterProject::CreateScripterForFile(const QString& FileName, const QString& ScriptText,
                                                         const QString& FormText) {
    // The unit joins FUnits only at the end, so an unknown extension raises without leaving a
    // half-made unit in the list. The pointer returned stays the project's.
    std::unique_ptr<TCustomScripter> unit(CreateScripter(FileName));
    unit->OnError = [this](TDCScripter* sender, const TExcepInfo& info, int32_t charNo, int32_t lineNo,
                           bool& handled) {
        // "handled" and "stop" are opposites. HandleScriptError always asks to stop, so the error
        // ends up not handled.
        bool stop = !handled;
        HandleScriptError(static_cast<TCustomScripter*>(sender), info, charNo, lineNo, stop);
        handled = !stop;
    };
    QString ext = FileExtOf(FileName);
    // The registry is asked without the dot and ignoring case: ".PAS" becomes "PAS" and matches an
    // entry "pas".
    ext.remove(0, 1);
    const TObjectParamListItem* runner =
        ext.isEmpty() ? nullptr
                      : FindRegisteredItem(&TScriptRunner_Class, {QStringLiteral("ScriptRun.Extension")},
                                           pmIgnoreCase, {ext});
    if (!runner) throw Exception(QStringLiteral("Unknown file extention."));
    unit->Language = GetRegisteredParam(runner, QStringLiteral("ScriptRun.Description")).toString();
    RegisterScriptPanelFormClass();
    TCustomScripter* made = unit.get();
    // The kind is read when a form is made, not now, as LoadModule sets it later. The raw pointer
    // is good for as long as the handler, which the unit itself holds.
    unit->OnGetFormClass = [made](TDCScripter*) -> TClass {
        return made->FormKind == fkServerPanel ? &TScriptPanelForm_Class : nullptr;
    };
    unit->SetScriptText(ScriptText);
    unit->FormText = FormText;
    FUnits.push_back(std::move(unit));
    return FUnits.back().get();
}

void TScripterProject::AddFormModule(const QString& FileName, const QString& ScriptText,
                                     const QString& FormText) {
    CreateScripterForFile(FileName, ScriptText, FormText);
}

void TScripterProject::AddModule(const QString& FileName, const QString& ScriptText) {
    // Empty form text makes LoadModule leave the unit without a form.
    CreateScripterForFile(FileName, ScriptText, QString());
}

// Compares whole names ignoring case, without completing folder or extension as SameScriptFileName
// does. The project's own units win over linked ones, which are searched in link order.
TCustomScripter* TScripterProject::FindUnit(const QString& Name, bool SearchLinked) {
    for (const auto& unit : FUnits)
        if (unit->ScriptName.compare(Name, Qt::CaseInsensitive) == 0) return unit.get();
    if (!SearchLinked) return nullptr;
    for (const auto& linked : FLinkedProjects) {
        InterfacePtr<IScripterLookup> lookup;
        if (!linked || !Supports(linked, lookup)) continue;
        // The void pointer must have been made from a TCustomScripter pointer, as FindScripter
        // does; the cast back relies on it.
        if (void* found = lookup->FindScripter(Name, true)) return static_cast<TCustomScripter*>(found);
    }
    return nullptr;
}

void* TScripterProject::FindScripter(const QString& Name, bool SearchLinked) {
    return FindUnit(Name, SearchLinked);
}

void TScripterProject::SetStartProcedure(const QString& ModuleName, const QString& ProcName,
                                         const QVariant& Params) {
    FStartModule = ModuleName;
    FStartProcedure = ProcName;
    // Anything but a list leaves the parameters set earlier in place.
    if (Params.typeId() == QMetaType::QVariantList) FParams = Params.toList();
}

void TScripterProject::SetBreakPoints(const InterfacePtr<IBreakPoints>& BreakPoints) {
    FBreakPoints = BreakPoints;
    ForLinked<IScriptDebugging>([&](const auto& d) { d->SetBreakPoints(BreakPoints); });
}

void TScripterProject::SetDebugger(const InterfacePtr<IQuillrunDebugger>& Debugger) {
    TScriptProject::SetDebugger(Debugger);
    ForLinked<IBasicScriptProject>([&](const auto& p) { p->SetDebugger(Debugger); });
}

// ---- the unit exchange

void TScripterProject::GetUnitInfo(int32_t Index, QString& ScriptName, QString& ModuleName,
                                   InterfacePtr<IInterface>& ModuleObject, QString& UnitName,
                                   InterfacePtr<IInterface>& UnitScope,
                                   InterfacePtr<IInterface>& UnitWrapper) {
    if (Index < 0 || size_t(Index) >= FUnits.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    TCustomScripter& unit = *FUnits[size_t(Index)];
    ScriptName = unit.ScriptName;
    // A unit without a form answers with an empty module name and a null object.
    ModuleName.clear();
    ModuleObject = nullptr;
    if (TComponentAdapter* module = ScriptableOf(unit.GetModuleComponent())) {
        ModuleName = module->ScriptName();
        ModuleObject = RefOf(GetWrapper(module));
    }
    UnitName = UnitNameOf(unit.ScriptName);
    // Without a runner the scope is null and the unit cannot be named by others, which is why
    // LinkUnits runs before the exchange.
    TScriptRunner* runner = unit.GetScriptRunner();
    UnitScope = RefOf(runner ? runner->GetDispatch() : nullptr);
    UnitWrapper = RefOf(unit.GetRunnerWrapper());
}

void TScripterProject::ImportUnit(const QString& ScriptName, const QString& ModuleName,
                                  const InterfacePtr<IInterface>& ModuleObject, const QString& UnitName,
                                  const InterfacePtr<IInterface>& UnitScope,
                                  const InterfacePtr<IInterface>& UnitWrapper) {
    for (const auto& unit : FUnits) {
        // A unit is not given its own names.
        if (unit->ScriptName == ScriptName) continue;
        TScriptRunner* runner = unit->GetScriptRunner();
        if (!runner) continue;
        // Adds one name to this unit's runner and records it for ResetRunners. A unit Main.pas
        // with a form Form1 gives the others "Form1", "Main" and "Main_____", the last only when
        // it has a wrapper.
        const auto add = [&](const QString& Name, bool Global, const TScriptObjectPtr& Object) {
            if (!Object) return;
            runner->AddNamedObject(Name, Global, Object);
            FImported.emplace_back(unit.get(), Name);
        };
        if (ModuleObject) add(ModuleName, false, ObjectOf(ModuleObject));
        add(UnitName, true, ObjectOf(UnitScope));
        if (UnitWrapper) add(UnitName + QStringLiteral("_____"), true, ObjectOf(UnitWrapper));
    }
}

// Offers each of the project's units to its other units; the linked projects do the same among
// their own. Names cross project borders only in ExchangeUnits.
void TScripterProject::PublishUnits() {
    for (int32_t i = 0; i < GetUnitCount(); ++i) {
        QString script, module, unitName;
        InterfacePtr<IInterface> object, scope, wrapper;
        GetUnitInfo(i, script, module, object, unitName, scope, wrapper);
        ImportUnit(script, module, object, unitName, scope, wrapper);
    }
    ForLinked<IScripterProject>([](const auto& p) { p->PublishUnits(); });
}

void TScripterProject::ResetRunners() {
    // FImported holds plain unit pointers, so this must run before the units are destroyed.
    for (const auto& [unit, name] : FImported)
        if (TScriptRunner* runner = unit->GetScriptRunner()) runner->RemoveNamedObject(name);
    FImported.clear();
    ForLinked<IScripterProject>([](const auto& p) { p->ResetRunners(); });
}

// With linked projects A and B, A's units go into B and B's into A, then both into this project.
// This project's own units are not handed to the linked ones here.
void TScripterProject::ExchangeUnits() {
    PublishUnits();
    std::vector<InterfacePtr<IScripterProject>> linked;
    ForLinked<IScripterProject>([&](const auto& p) { linked.push_back(p); });
    const auto importAll = [](const InterfacePtr<IScripterProject>& From, auto&& Into) {
        for (int32_t i = 0, n = From->GetUnitCount(); i < n; ++i) {
            QString script, module, unitName;
            InterfacePtr<IInterface> object, scope, wrapper;
            From->GetUnitInfo(i, script, module, object, unitName, scope, wrapper);
            Into(script, module, object, unitName, scope, wrapper);
        }
    };
    for (size_t a = 0; a < linked.size(); ++a)
        for (size_t b = 0; b < linked.size(); ++b)
            if (a != b) importAll(linked[a], [&](auto&&... v) { linked[b]->ImportUnit(v...); });
    for (const auto& p : linked)
        importAll(p, [&](auto&&... v) { ImportUnit(v...); });
}

void TScripterProject::LinkUnits() {
    for (const auto& unit : FUnits) {
        // A unit that has no runner yet is prepared, so that the exchange after this step finds
        // its scope.
        if (!unit->GetScriptRunner()) unit->CheckPrepared();
        // What a unit writes without a file goes to the workspace's Output panel, a line at
        // a time; a console is not what a user of the program sees.
        if (auto* runner = dynamic_cast<TDelphiRunner*>(unit->GetScriptRunner()); runner && !runner->Output)
            runner->Output = [pending = QString()](const QString& Text) mutable {
                // The handler keeps the unfinished line between calls: "ab" and then "c\nd" sends
                // "abc", while "d" waits for its line end.
                pending += Text;
                for (qsizetype end = pending.indexOf(u'\n'); end >= 0; end = pending.indexOf(u'\n')) {
                    QByteArray line = pending.left(end).toUtf8();
                    if (line.endsWith('\r')) line.chop(1);
                    // Taken out before the line is sent, so output arriving meanwhile does not
                    // send it twice; without a workspace the line is dropped.
                    pending.remove(0, end + 1);
                    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
                        workspace->DM_AddOutputLine(line.data(), false);
                }
            };
    }
    ForLinked<IScripterProject>([](const auto& p) { p->LinkUnits(); });
}

void TScripterProject::CreateModules() {
    const InterfacePtr<IClient> client = Client();
    for (const auto& unit : FUnits) {
        // The old view goes before LoadModule deletes the form it shows.
        RemovePanelView(*unit);
        unit->LoadModule();
        auto* panel = dynamic_cast<TScriptPanelForm*>(unit->FormWidget());
        // Without a client the panel form gets no view and behaves as a plain window, since
        // setVisible goes to the host only when there is one.
        if (!panel || unit->FormKind != fkServerPanel || !client) continue;
        unit->PanelView =
            InterfacePtr<IServerView>(new TScriptableServerPanelView(panel->windowTitle(), panel));
        client->AddServerView(unit->PanelView);
    }
    ForLinked<IScriptProjectLink>([](const auto& p) { p->CreateModules(); });
}

// ---- running

bool TScripterProject::Prepare() {
    // GetUnitInfo reads both form and runner, so both must exist before the exchange. The create
    // events come last because their code may already use the names of other units.
    Reset();
    CreateModules();
    LinkUnits();
    ExchangeUnits();
    for (const auto& unit : FUnits) {
        if (!unit->Module()) continue;
        // An error in one unit's create event is shown and the next units still get theirs.
        try {
            unit->FireModuleCreate();
        } catch (const std::exception& e) {
            ShowError(ErrorText(e));
        }
        // The user may end the run from within a create event; false makes RunMain finish instead
        // of going on.
        if (DebuggerState() == cDebuggerState_Stopped) return false;
    }
    return true;
}

void TScripterProject::Reset() {
    // Finish raises the count without lowering it again, so a new run has to start from zero.
    SuspendCounter() = 0;
    TScriptProject::Reset();
}

QVariant TScripterProject::Run() {
    // A paused project is not started a second time; the caller gets an invalid value.
    return IsPaused() ? QVariant() : RunMain(false);
}

QVariant TScripterProject::RunPrepared() {
    // Skips Prepare, so the forms, runners and exchanged names must already be in place.
    return IsPaused() ? QVariant() : RunMain(true);
}

QVariant TScripterProject::RunMain(bool Ready) {
    QVariant result;
    FFinishFlag = false;
    FErrorReported = false;
    // While set, a form that hides does not end the run through FormVisibilityChanged, as the
    // start procedure may still be to come.
    const TFlagScope inRun(FInRun);
    if (!Ready && !Prepare()) {
        Finish();
        return result;
    }
    const auto finishIfDone = [this] {
        // With a form still showing the run stays open, and the form's hide or end calls Finish
        // later.
        if (FFinishFlag && !FStopRequested && FShowingForms.empty()) Finish();
    };
    // The start module must be one of this project's own units; linked projects are not searched.
    FMainScripter = FindUnit(FStartModule, false);
    if (!FMainScripter) {
        ShowError(QStringLiteral("Cannot find startup procedure."));
        FFinishFlag = true;
        FInRun = false;
        finishIfDone();
        return result;
    }
    try {
        if (QWidget* form = FMainScripter->FormWidget()) {
            // With no kind and no start procedure there would be nothing to run, so the form is
            // shown as a normal one.
            if (FStartProcedure.isEmpty() && FMainScripter->FormKind == fkNone)
                FMainScripter->FormKind = fkNormal;
            switch (FMainScripter->FormKind) {
            case fkNone:
                FFinishFlag = true;
                break;
            case fkNormal:
            case fkServerPanel:
                // The form outlives this method: the start procedure, if any, is called while it
                // shows, and the run ends when the form goes.
                FActiveForm = FMainScripter;
                form->show();
                FFinishFlag = false;
                break;
            case fkModal: {
                // Qt applies a new modality only at the next show, so a visible form has to be
                // hidden first.
                form->hide();
                form->setWindowModality(Qt::ApplicationModal);
                QEventLoop loop;
                // The script may delete the form while the loop runs; the guard shows that
                // afterwards.
                QPointer<QWidget> watched(form);
                struct TQuitOnHide : QObject {
                    QEventLoop* L;
                    bool eventFilter(QObject*, QEvent* e) override {
                        if (e->type() == QEvent::Hide) L->quit();
                        return false;
                    }
                } quitter;
                quitter.L = &loop;
                form->installEventFilter(&quitter);
                // A form destroyed while showing must end the loop as well.
                QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
                form->show();
                // The form's show event may already have hidden it. That quit came before exec and
                // would be lost, and the loop would wait for a hide that has passed.
                if (watched && watched->isVisible()) loop.exec();
                if (watched) watched->removeEventFilter(&quitter);
                // The start procedure, if there is one, is called only now, after the modal form
                // has closed.
                FFinishFlag = true;
                break;
            }
            }
            // The run may have been ended while the form was being shown; the start procedure is
            // then skipped.
            if (DebuggerState() < cDebuggerState_Running) {
                FInRun = false;
                finishIfDone();
                return result;
            }
        } else {
            FFinishFlag = true;
        }
        if (!FStartProcedure.isEmpty()) {
            // CallProcedure gets the arguments last first: parameters "a", "b" are passed as "b",
            // "a". Each goes as text, and a gap in the numbering as an empty value.
            std::vector<TScriptValue> argsLastFirst;
            for (auto it = FParams.rbegin(); it != FParams.rend(); ++it)
                argsLastFirst.push_back(it->isValid() ? TScriptValue(it->toString()) : TScriptValue());
            const TScriptValue value =
                FMainScripter->CallProcedure(FStartProcedure, std::move(argsLastFirst));
            // A procedure that returns nothing leaves the result invalid; any other value is
            // returned as text.
            if (!value.IsEmpty() && !value.IsNull()) result = value.Deref().AsText();
        }
    } catch (...) {
        // A failed run finishes too, unless forms still show, and the caller gets the exception.
        FFinishFlag = true;
        FInRun = false;
        finishIfDone();
        throw;
    }
    FInRun = false;
    finishIfDone();
    return result;
}

void TScripterProject::FormVisibilityChanged(TCustomScripter* Unit, bool Showing) {
    // Removed before it is added, so a form shown twice is listed once.
    std::erase(FShowingForms, Unit);
    if (Showing) FShowingForms.push_back(Unit);
    if (!FInRun && FShowingForms.empty() && FOwner) Finish();
}

void TScripterProject::FormDestroyed(TCustomScripter* Unit) {
    const size_t before = FShowingForms.size();
    std::erase(FShowingForms, Unit);
    if (FActiveForm == Unit) FActiveForm = nullptr;
    // Only a form that goes while the list was not empty can end the run; the end of a form long
    // hidden does not.
    if (before && FShowingForms.empty() && FOwner) Finish();
}

void TScripterProject::RemovePanelView(TCustomScripter& Unit) {
    // Cleared before the form is moved, so a hide caused by the move finds no view and is not sent
    // to the host.
    const InterfacePtr<IServerView> view = std::exchange(Unit.PanelView, nullptr);
    if (!view) return;
    // Qt deletes children with their parent; taken out of the frame, the form survives the view's
    // removal.
    if (QWidget* form = Unit.FormWidget()) form->setParent(nullptr);
    if (const InterfacePtr<IClient> client = Client()) client->RemoveServerView(view);
}

void TScripterProject::FinishIfPanelShown() {
    // The active panel counts even when it is not in the showing list, as when its frame is
    // hidden.
    const bool panel = (FActiveForm && FActiveForm->FormKind == fkServerPanel) ||
                       std::any_of(FShowingForms.begin(), FShowingForms.end(),
                                   [](TCustomScripter* u) { return u->FormKind == fkServerPanel; });
    if (panel) Finish();
}

void TScripterProject::Stop() {
    FFinishFlag = true;
    // A copy, because each hide below changes FShowingForms through FormVisibilityChanged.
    std::vector<TCustomScripter*> showing = FShowingForms;
    if (FActiveForm && std::find(showing.begin(), showing.end(), FActiveForm) == showing.end())
        showing.push_back(FActiveForm);
    for (TCustomScripter* unit : showing)
        if (unit->FormKind != fkServerPanel)
            if (QWidget* form = unit->FormWidget()) {
                form->hide();
                // The hide itself leads to Finish once no form shows, so the call at the end must
                // not repeat it.
                FFinishFlag = false;
            }
    if (IsPaused()) {
        // WaitWhilePaused carries out the request when the pause ends.
        FStopRequested = true;
    } else {
        // A run that is busy (it keeps the program responsive) ends at its next record.
        Terminate();
        if (FActiveForm && FActiveForm->FormKind == fkServerPanel) {
            FinishIfPanelShown();
            // FinishIfPanelShown has just called Finish; clearing the flag avoids a second call.
            FFinishFlag = false;
        }
    }
    if (FFinishFlag) Finish();
}

void TScripterProject::Finish() {
    FActiveForm = nullptr;
    FShowingForms.clear();
    BeginSuspend();
    TScriptProject::Finish();
}

// Stops at the first error, own units before linked projects. Returns -1 for success and 0 for
// failure.
LongBool TScripterProject::Compile() {
    for (const auto& unit : FUnits) {
        int32_t line = 0, column = 0;
        QString message;
        if (!unit->CheckSyntax(line, column, false, message)) {
            ReportSyntaxError(GetFileName(), unit->ScriptName, std::max(line - 1, 0), std::max(column - 1, 0),
                              message);
            return 0;
        }
    }
    for (const auto& linked : FLinkedProjects) {
        InterfacePtr<IBasicScriptProject> basic;
        if (linked && Supports(linked, basic) && !basic->Compile()) return 0;
    }
    return -1;
}

void TScripterProject::HandleScriptError(TCustomScripter* Scripter, const TExcepInfo& Info, int32_t Column,
                                         int32_t Line, bool& Stop) {
    Stop = true;
    // Only the first error of a run is shown, until RunMain clears the flag. An error with this
    // code and no text stops the script silently.
    if (FErrorReported || (Info.Description.isEmpty() && uint32_t(Info.Code) == 0x80004004u)) return;
    FErrorReported = true;
    const int32_t line = std::max(Line - 1, 0), column = std::max(Column - 1, 0);
    // The message box is the fallback for when the error could not be reported the first way.
    if (!ReportRuntimeError(GetFileName(), Scripter->ScriptName, line, column, Info.Description))
        ShowErrorMessage(Scripter->ScriptName, line, column, false, Info.Description);
}

void TScripterProject::DocumentRenamed(const QString& OldName, const QString& NewName) {
    TScriptProject::DocumentRenamed(OldName, NewName);
    // A bare new name would lose the folder: "/S/Main.pas" renamed to "Main.pas" leaves the units,
    // here and in linked projects, as they are.
    if (!NewName.contains(u'/') && OldName.contains(u'/')) return;
    for (const auto& unit : FUnits)
        if (unit->ScriptName.compare(OldName, Qt::CaseInsensitive) == 0) unit->SetScriptName(NewName);
    ForLinked<IBasicScriptProject>([&](const auto& p) { p->DocumentRenamed(OldName, NewName); });
}

// ---- pauses

bool TScripterProject::ShowPosition(const QString& ProjectFileName, const QString& UnitFileName,
                                    int32_t Line) {
    // Each call must be undone once: by WaitWhilePaused after a pause, or by HoldAt when the
    // position could not be shown.
    BeginSuspend();
    DisableScriptWindows();
    return TScriptProject::ShowPosition(ProjectFileName, UnitFileName, Line);
}

void TScripterProject::HoldAt(const QString& ProjectFileName, const QString& UnitFileName, int32_t Line) {
    if (ShowPosition(ProjectFileName, UnitFileName, Line)) {
        WaitWhilePaused();
        return;
    }
    EndSuspend();
    EnableScriptWindows();
}

void TScripterProject::WaitWhilePaused() {
    // The windows come back on every way out of the pause, an exception included.
    struct TRestore {
        TScripterProject* P;
        ~TRestore() {
            EndSuspend();
            P->EnableScriptWindows();
        }
    } restore{this};
    TScriptProject::WaitWhilePaused();
    // Handles a Stop made during the pause. Stop leaves server panels showing, so the run is
    // finished here for them; the windows are enabled after this.
    if (FStopRequested) {
        Terminate();
        FinishIfPanelShown();
    }
}

void TScripterProject::DisableScriptWindows() {
    if (const InterfacePtr<IClient> client = Client()) {
        const WId handle = WId(client->GetRealMainWindowHandle());
        for (QWidget* window : QApplication::topLevelWidgets())
            if (handle && window->internalWinId() == handle && !window->isEnabled()) {
                FMainWindow = window;
                FSavedMainWindowEnabled = false;
                FMainWindowChanged = true;
                window->setEnabled(true);
            }
    }
    for (const auto& unit : FUnits)
        if (QWidget* form = unit->FormWidget())
            if (form->isEnabled()) {
                FDisabledWindows.emplace_back(form);
                form->setEnabled(false);
            }
    ForLinked<IScriptProjectLink>([](const auto& p) { p->DisableScriptWindows(); });
}

// Does nothing to this project's windows when none were changed, so the destructor and HoldAt may
// call it freely.
void TScripterProject::EnableScriptWindows() {
    if (FMainWindowChanged) {
        if (FMainWindow && FMainWindow->isEnabled() != FSavedMainWindowEnabled)
            FMainWindow->setEnabled(FSavedMainWindowEnabled);
        FMainWindowChanged = false;
        FMainWindow = nullptr;
    }
    // The list is taken over before any window is touched, so events set off by enabling them
    // cannot disturb the loop. Forms destroyed during the pause read as null and are skipped.
    const std::vector<QPointer<QWidget>> windows = std::move(FDisabledWindows);
    FDisabledWindows.clear();
    for (const QPointer<QWidget>& window : windows)
        if (window) {
            window->setEnabled(true);
            window->raise();
        }
    ForLinked<IScriptProjectLink>([](const auto& p) { p->EnableScriptWindows(); });
}

} // namespace quillrun

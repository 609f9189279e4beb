/*
 * Loads an instrument design from a folder, runs its script and moves signal values between the
 * device and the design's controls. Setup must come first: it makes the designed area, the signal
 * manager and the file reader, reads the register lengths and does the first Reload. After that a
 * timer drives UpdateCycle, which takes the inputs from register 1 and lets controls and script
 * act; outputs go to register 3. Script events are bound to the controls, so reloads and the
 * destructor unhook the script before they delete controls. An error sets ScriptError, which keeps
 * the script from running until a full reload.
 */
#include "benchware/CustomInstrument/Frame_CustomInstrument.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>

#include "benchware/CustomInstrument/CustomInstrumentControls.h"
#include "benchware/SignalPanel/Korvo_BaseDIO_Object.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/script/DCCompFiler.h"
#include "rtl/script/DCEvents.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptbindings/RT_CustomInstrument_imp.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

constexpr int32_t cFrameWidth = 724;
constexpr int32_t cFrameHeight = 100;
// The frame's width less the two rack margins: 724 - 40 - 40 = 644.
constexpr int32_t cDesignWidth = 644;
constexpr int32_t cDesignVarId = 1;
const QString cSignalManagerName = QStringLiteral("SignalManager");

using script_bindings::TCustomInstrumentSignal_Class;
using script_bindings::TCustomInstrumentSignalManager_Class;

QByteArray ReadMember(const QString& Path, bool& Exists) {
    QByteArray bytes;
    QString error;
    Exists = ReadWholeFile(Path, bytes, error);
    return bytes;
}

QString MemberPath(const QString& Folder, const char* Name) {
    return QDir(Folder).filePath(QLatin1String(Name));
}

} // namespace

// The order is left, top, right, bottom. A rack design of 644 by 100 thus needs a frame of 724 by
// 151; a free panel is as large as its design.
TDesignMargins DesignMargins(bool IsStandardRackPanel) {
    return IsStandardRackPanel ? TDesignMargins{40, 24, 40, 27} : TDesignMargins{0, 0, 0, 0};
}

// Register text has its highest bit first, while Offset counts from the lowest bit at the right
// end. The text is first cut or zero-filled to Length. "1011" with Offset 1, Width 2 and Length 6
// becomes "001011", and two characters from position 6 - 1 - 2 = 3 give "01". A field that does
// not fit in Length gives an empty string, which the callers turn into 0.
QString SignalField(const QString& RegisterText, int32_t Offset, int32_t Width, int32_t Length) {
    if (Offset < 0 || Width <= 0 || Offset + Width > Length) return QString();
    const QString text = RegisterText.right(Length).rightJustified(Length, u'0');
    return text.mid(Length - Offset - Width, Width);
}

// The counterpart of SignalField with the same bit order. Writing 2 at Offset 1, Width 2 into
// "001011" gives "001101". A field outside Length leaves the text as it was.
QString WithSignalField(const QString& RegisterText, int32_t Offset, int32_t Width, int32_t Length,
                        uint32_t Value) {
    if (Offset < 0 || Width <= 0 || Offset + Width > Length) return RegisterText;
    QString text = RegisterText.right(Length).rightJustified(Length, u'0');
    // Just the low Width bits of the value are kept, so 5 in a field of width 2 is stored as "01".
    // The replacement must be Width characters long, or the bits beside it would shift.
    text.replace(Length - Offset - Width, Width,
                 IntToBinaryStr(Value, Width).right(Width).rightJustified(Width, u'0'));
    return text;
}

// Puts a control's bits into its slice of the signal and keeps the rest. Signal 0xF0 with Bits 1
// in range 5 to 4 has mask 0x30 and gives 0xC0 | 0x10 = 0xD0. A reversed range or a Low outside 0
// to 31 changes nothing, which also keeps the shift within the 32 bits.
uint32_t MergeControlBits(uint32_t SignalValue, uint32_t Bits, int32_t High, int32_t Low) {
    if (High < Low || Low < 0 || Low > 31) return SignalValue;
    const uint32_t mask = MakeBitMask(High, Low, true);
    return (SignalValue & ~mask) | ((Bits << Low) & mask);
}

// ---------------------------------------------------------------------------------------
// The script's faces of the signal manager and the signals

class TCustomInstrumentFrame::TScriptSignal final : public TScriptable {
public:
    explicit TScriptSignal(TCustomInstrumentSignal* ASignal)
        : Signal(ASignal) {}
    TClass ScriptClass() const override { return &TCustomInstrumentSignal_Class; }
    TCustomInstrumentSignal* Signal;
};

class TCustomInstrumentFrame::TScriptManager final : public TScriptable {
public:
    // Scripts can reach a manager in two ways: the frame's own through the name SignalManager, or
    // one they create themselves. Both refer to the same frame and thus to the same signals.
    explicit TScriptManager(TCustomInstrumentFrame& AFrame)
        : Frame(AFrame) {}
    TClass ScriptClass() const override { return &TCustomInstrumentSignalManager_Class; }
    TCustomInstrumentFrame& Frame;
};

namespace {

using TScriptManager = TCustomInstrumentFrame::TScriptManager;
using TScriptSignal = TCustomInstrumentFrame::TScriptSignal;

TScriptValue ObjectValue(TScriptable* Object) {
    return Object ? TScriptValue(TScriptObjectPtr(GetWrapper(Object))) : TScriptValue::Null();
}

void Method(TClass Class, const char* Name, std::vector<TParamDesc> Params, const char* Result,
            std::function<TScriptValue(TScriptable*, TScriptArgs)> Body) {
    // Taken before Params is moved into the signature. The count is checked before Body runs, so a
    // body may use a[0] without a test of its own.
    const size_t count = Params.size();
    RegisterMethodAs(Class, QString::fromLatin1(Name),
                     TScriptSignature{std::move(Params), QString::fromLatin1(Result), mkMethod,
                                      [Body, count](TScriptable* self, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, count);
                                          return Body(self, args);
                                      }});
}

void Property(TClass Class, const char* Name, const char* Type, std::function<TScriptValue(TScriptable*)> Get,
              std::function<void(TScriptable*, const TScriptValue&)> Set = {}) {
    TScriptAdapter setter;
    if (Set)
        setter = [Set](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            Set(self, args[0].Deref());
            return TScriptValue();
        };
    RegisterProperty(
        Class, QString::fromLatin1(Name),
        [Get](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return Get(self);
        },
        std::move(setter), QString::fromLatin1(Type));
}

TCustomInstrumentFrame& FrameOf(TScriptable* Self) {
    return static_cast<TScriptManager*>(Self)->Frame;
}

TCustomInstrumentSignal& SignalOf(TScriptable* Self) {
    return *static_cast<TScriptSignal*>(Self)->Signal;
}

TFrameDesignedAreaPanel& FramePanelOf(QObject* APanel, const char* AName) {
    auto* panel = dynamic_cast<TFrameDesignedAreaPanel*>(APanel);
    if (!panel)
        throw EScriptError(QStringLiteral("%1: %2 is not the designed area panel of a custom instrument")
                               .arg(QLatin1String(AName), APanel->objectName()));
    return *panel;
}

// What the binding unit's class methods do in this module.
void HandOverRuntime() {
    script_bindings::TCustomInstrumentRuntime runtime;
    runtime.GetIsStandardRackPanel = [](QObject* p) {
        return FramePanelOf(p, "GetIsStandardRackPanel").GetIsStandardRackPanel();
    };
    runtime.ShowOptionsDialog = [](QObject* p) { FramePanelOf(p, "ShowOptionsDialog").ShowOptionsDialog(); };
    runtime.InstrumentAction = [](QObject* p, uint8_t AInstrumentID, uint8_t AnAction) {
        FramePanelOf(p, "InstrumentAction").InstrumentAction(AInstrumentID, TInstrumentAction(AnAction));
    };
    runtime.ForceGetSetValue = [](TScriptable* s) { SignalOf(s).ForceGetSetValue(); };
    runtime.CreateSignalManager = [](QObject* p) {
        TCustomInstrumentFrame& frame = FramePanelOf(p, "TCustomInstrumentSignalManager.Create").Frame();
        return OwnedObjectToVariant(std::make_unique<TScriptManager>(frame));
    };
    script_bindings::SetCustomInstrumentRuntime(runtime);
}

void RegisterSignalScriptClasses() {
    script_bindings::Register_RT_CustomInstrument_imp();
    HandOverRuntime();
    // The classes are the binding unit's, whose end at the module's stop takes them out with
    // these methods: they are made again for the next start.
    const TRegisteredClassInfo* made = FindClassInfo(&TCustomInstrumentSignalManager_Class);
    // Runs for each new frame. GetInputSignalCount serves as the mark that the methods below are
    // there, so it must stay among them, or a second frame would register them again.
    if (made && made->Methods.Find(QStringLiteral("GetInputSignalCount"))) return;
    RegisterScriptClass(&TCustomInstrumentSignalManager_Class);
    RegisterScriptClass(&TCustomInstrumentSignal_Class);
    const TClass manager = &TCustomInstrumentSignalManager_Class;
    const TParamDesc integer{QStringLiteral("Integer"), 4};
    const TParamDesc text{QStringLiteral("string"), 4};
    Property(manager, "InputSignalCount", "Integer",
             [](TScriptable* s) { return TScriptValue(int64_t{FrameOf(s).GetInputSignalCount()}); });
    Property(manager, "OutputSignalCount", "Integer",
             [](TScriptable* s) { return TScriptValue(int64_t{FrameOf(s).GetOutputSignalCount()}); });
    Method(manager, "GetInputSignalCount", {}, "Integer", [](TScriptable* s, TScriptArgs) {
        return TScriptValue(int64_t{FrameOf(s).GetInputSignalCount()});
    });
    Method(manager, "GetOutputSignalCount", {}, "Integer", [](TScriptable* s, TScriptArgs) {
        return TScriptValue(int64_t{FrameOf(s).GetOutputSignalCount()});
    });
    Method(manager, "IsInUpdate", {}, "Boolean",
           [](TScriptable* s, TScriptArgs) { return TScriptValue(FrameOf(s).SignalManager->IsInUpdate()); });
    Method(manager, "GetInputSignal", {integer}, "TObject", [](TScriptable* s, TScriptArgs a) {
        TCustomInstrumentFrame& frame = FrameOf(s);
        return ObjectValue(frame.SignalScriptObject(frame.GetInputSignal(int32_t(a[0].AsInteger()))));
    });
    Method(manager, "GetOutputSignal", {integer}, "TObject", [](TScriptable* s, TScriptArgs a) {
        TCustomInstrumentFrame& frame = FrameOf(s);
        return ObjectValue(frame.SignalScriptObject(frame.GetOutputSignal(int32_t(a[0].AsInteger()))));
    });
    Method(manager, "GetSignalByName", {text}, "TObject", [](TScriptable* s, TScriptArgs a) {
        TCustomInstrumentFrame& frame = FrameOf(s);
        return ObjectValue(frame.SignalScriptObject(frame.GetSignalByName(a[0].AsText())));
    });
    Method(manager, "BeginUpdate", {}, "", [](TScriptable* s, TScriptArgs) {
        FrameOf(s).SignalManager->BeginUpdate();
        return TScriptValue();
    });
    Method(manager, "EndUpdate", {}, "", [](TScriptable* s, TScriptArgs) {
        FrameOf(s).SignalManager->EndUpdate();
        return TScriptValue();
    });
    const TClass signal = &TCustomInstrumentSignal_Class;
    Property(signal, "Name", "string", [](TScriptable* s) { return TScriptValue(SignalOf(s).Name); });
    Property(signal, "Width", "Integer",
             [](TScriptable* s) { return TScriptValue(int64_t{SignalOf(s).Width}); });
    Property(signal, "IsInput", "Boolean", [](TScriptable* s) { return TScriptValue(SignalOf(s).IsInput); });
    // Reading gives the stored value and does not touch the device. Writing keeps the low 32 bits,
    // so -1 becomes 0xFFFFFFFF.
    Property(
        signal, "Value", "Cardinal",
        [](TScriptable* s) { return TScriptValue(int64_t{SignalOf(s).InternalValue}); },
        [](TScriptable* s, const TScriptValue& v) { SignalOf(s).SetValueProperty(uint32_t(v.AsInteger())); });
}

} // namespace

// ---------------------------------------------------------------------------------------

TFrameDesignedAreaPanel::TFrameDesignedAreaPanel(TCustomInstrumentFrame* AFrame, QWidget* AParent)
    : TCustomDesignedAreaPanel(AParent)
    , FFrame(AFrame) {
    setObjectName(QStringLiteral("DesignedAreaPanel"));
}

bool TFrameDesignedAreaPanel::GetIsStandardRackPanel() {
    return FFrame->IsStandardRackPanel;
}

void TFrameDesignedAreaPanel::ShowOptionsDialog() {
    FFrame->ShowOptionsDialog();
}

void TFrameDesignedAreaPanel::InstrumentAction(uint8_t AInstrumentID, TInstrumentAction AnAction) {
    BroadcastInstrumentAction(AInstrumentID, AnAction);
}

// ---------------------------------------------------------------------------------------

TCustomInstrumentFrame::TCustomInstrumentFrame(QWidget* AParent)
    : QWidget(AParent) {
    setObjectName(QStringLiteral("CustomInstrumentFrame"));
    RegisterCustomInstrumentControls();
    RegisterDelphiScript();
    RegisterSignalScriptClasses();
    resize(cFrameWidth, cFrameHeight);
    Panel_Main = new TInstrumentBackgroundPanel(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->setGeometry(0, 0, cFrameWidth, cFrameHeight);
    Panel_Main->SetStyle(ipsDarkGray);
    Panel_Main->SetTitle(QStringLiteral("Custom Instrument"));
    Panel_Main->SetPortID(-1);
    Timer_UpdateInterval = new QTimer(this);
    Timer_UpdateInterval->setObjectName(QStringLiteral("Timer_UpdateInterval"));
    Timer_UpdateInterval->setInterval(250);
    connect(Timer_UpdateInterval, &QTimer::timeout, this, [this] { Timer_UpdateIntervalTimer(); });
    PanelScripter = std::make_unique<TDCScripter>();
    PanelScripter->Language = QStringLiteral("DelphiScript");
    PanelScripter->SilentRun = true;
    PanelScripter->ScriptName = QStringLiteral("code");
    // Handled is left false after the error is recorded. The delayed unhook names the frame as its
    // context, so Qt drops the call if the frame is destroyed first.
    PanelScripter->OnError = [this](TDCScripter*, const TExcepInfo& Info, int32_t CharNo, int32_t LineNo,
                                    bool& Handled) {
        SetScriptError(
            QStringLiteral("%1 (line %2, character %3)").arg(Info.Description).arg(LineNo).arg(CharNo));
        Handled = false;
        // Unhooked from the event loop: the script that failed is still on the stack.
        QTimer::singleShot(0, this, [this] { UnhookScript(); });
    };
    PanelScripter->OnGetUserVarID = [](const QString& Name, int32_t& Id) {
        if (Name.compare(cSignalManagerName, Qt::CaseInsensitive) == 0) Id = cDesignVarId;
    };
    PanelScripter->OnGetUserVar = [this](const QString&, int32_t Id, TScriptValue& Value) {
        if (Id == cDesignVarId && FScriptManager)
            Value = TScriptValue(TScriptObjectPtr(GetWrapper(FScriptManager.get())));
    };
}

TCustomInstrumentFrame::~TCustomInstrumentFrame() {
    // The order matters. The script is unhooked while the controls it is bound to exist, and the
    // scripter goes before the objects it can refer to. The panel is deleted here and not left to
    // QWidget, whose destructor runs after the frame's members, the signal manager among them, are
    // gone.
    Timer_UpdateInterval->stop();
    UnhookScript();
    PanelScripter.reset();
    FScriptSignals.clear();
    FScriptManager.reset();
    delete DesignedAreaPanel;
    DesignedAreaPanel = nullptr;
}

void TCustomInstrumentFrame::Setup(const InterfacePtr<IKorvoDevice>& ADevice, bool AIsStandardRackPanel,
                                   TCustomInstrumentCallbacks ACallbacks) {
    Device = ADevice;
    IsStandardRackPanel = AIsStandardRackPanel;
    FCallbacks = std::move(ACallbacks);
    DesignedAreaPanel = new TFrameDesignedAreaPanel(this, Panel_Main);
    DesignedAreaPanel->show();
    SignalManager = std::make_unique<TCustomInstrumentSignalManager>(
        DesignedAreaPanel, InterfacePtr<IInterface>(static_cast<ICustomInstrumentSignals*>(this)));
    FScriptManager = std::make_unique<TScriptManager>(*this);
    // The driver's own reader, which finds the board as its driver does.
    const InterfacePtr<IKorvoDriver> driver = Device ? Device->KorvoDriver() : nullptr;
    if (auto* base =
            driver ? dynamic_cast<TKorvo_BaseDIO*>(static_cast<TKorvoDriverObject*>(driver->GetObject()))
                   : nullptr)
        FileReader = base->CreateFileReader();
    if (!FileReader) FileReader = std::make_unique<TCustomInstrumentFileReader>(Device);
    ScriptError = false;
    InUpdate = false;
    FileReader->HasChanged();
    // Registers 0 and 2 hold the bit lengths of the input text in register 1 and the output text
    // in register 3. With a length of 0 no signal of one bit or more fits, so inputs read 0 and
    // outputs are passed over. Both lengths must be known before the Reload below.
    InputLength = FCallbacks.OnReadRegisterValue ? FCallbacks.OnReadRegisterValue(0) : 0;
    OutputLength = FCallbacks.OnReadRegisterValue ? FCallbacks.OnReadRegisterValue(2) : 0;
    --LoadingCount;
    Reload(true, true);
    Timer_UpdateInterval->start();
}

void TCustomInstrumentFrame::Reload(bool Force, bool ResizeToDesign) {
    const bool wasActive = Timer_UpdateInterval->isActive();
    Timer_UpdateInterval->stop();
    // Restores the timer when the function is left, by an exception too. A timer that was stopped,
    // for instance by an interval of 0, stays stopped.
    struct TRestore {
        QTimer* Timer;
        bool Active;
        ~TRestore() {
            if (Active) Timer->start();
        }
    } restore{Timer_UpdateInterval, wasActive};
    const bool changed = FileReader && FileReader->HasChanged();
    // Unchanged files still lead to a Restart, which rebuilds the controls and compiles the script
    // again but keeps the signals and their values.
    if (Force || changed)
        FullReload(ResizeToDesign);
    else
        Restart();
}

void TCustomInstrumentFrame::FullReload(bool ResizeToDesign) {
    // While the count is raised, ControlUserChange ignores its calls, so values set on controls
    // during loading do not travel back into the signals.
    ++LoadingCount;
    struct TDone {
        int32_t& Count;
        ~TDone() { --Count; }
    } done{LoadingCount};
    // The script is unhooked first, because its events are bound to the controls deleted next.
    // Just the direct children are listed: deeper ones die with their parents, and listing them
    // too would delete them twice.
    UnhookScript();
    for (QObject* child : DesignedAreaPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    // The old signals are kept to the end of the function so that carry can copy their values. The
    // script faces hold plain pointers to them and are cleared while they still live.
    std::vector<std::unique_ptr<TCustomInstrumentSignal>> oldInputs = std::move(InputSignals);
    std::vector<std::unique_ptr<TCustomInstrumentSignal>> oldOutputs = std::move(OutputSignals);
    InputSignals.clear();
    OutputSignals.clear();
    FScriptSignals.clear();
    const QSize oldSize = size();
    ScriptError = false;
    ScriptErrorText.clear();
    if (FCallbacks.OnScriptErrorChanged) FCallbacks.OnScriptErrorChanged();
    if (FileReader) {
        try {
            FileReader->LoadDesign([this](const QString& Folder) { LoadFromFolder(Folder); });
        } catch (const Exception& E) {
            SetScriptError(E.Message());
        }
    }
    const TDesignMargins m = DesignMargins(IsStandardRackPanel);
    if (ResizeToDesign)
        SetFrameSize(DesignedAreaPanel->width() + m.Left + m.Right,
                     DesignedAreaPanel->height() + m.Top + m.Bottom);
    else
        SetFrameSize(oldSize.width(), oldSize.height());
    // The signals come from ConfigurationText, so they cannot be built until LoadFromFolder has
    // read it.
    BuildSignals();
    // A signal that keeps its name across the reload keeps its value; case is ignored and the
    // first match wins. A new name stays with what ImportFrom_ParamString gave it.
    const auto carry = [](std::vector<std::unique_ptr<TCustomInstrumentSignal>>& Now,
                          const std::vector<std::unique_ptr<TCustomInstrumentSignal>>& Old) {
        for (auto& signal : Now)
            for (const auto& old : Old)
                if (old->Name.compare(signal->Name, Qt::CaseInsensitive) == 0) {
                    signal->SetValueProperty(old->InternalValue);
                    break;
                }
    };
    carry(InputSignals, oldInputs);
    carry(OutputSignals, oldOutputs);
    if (FCallbacks.OnConfigurationLoaded) FCallbacks.OnConfigurationLoaded(ConfigurationText);
    if (FCallbacks.OnDesignLoaded) FCallbacks.OnDesignLoaded();
    // The controls made by LoadFromFolder found no signals, as the lists were empty then. Restart
    // builds them again, and this time BindControls can connect them.
    Restart();
    // OnCreate follows the script's start, since its handler is in the script. A plain Restart
    // does not fire it, and neither does a reload that ended in an error.
    if (TComponentAdapter* area = ScriptableOf(DesignedAreaPanel, &TDesignedAreaPanel_Class);
        area && !ScriptError) {
        try {
            area->FireNotify(QStringLiteral("OnCreate"));
        } catch (const Exception& E) {
            SetScriptError(E.Message());
        }
    }
    Panel_Main->update();
}

void TCustomInstrumentFrame::LoadFromFolder(const QString& Folder) {
    UnhookScript();
    bool exists = false;
    const QByteArray config = ReadMember(MemberPath(Folder, "config"), exists);
    // A missing member leaves the former text in place, so a folder with just a new design keeps
    // the configuration and code read before.
    if (exists) ConfigurationText = QString::fromUtf8(config);
    const QByteArray code = ReadMember(MemberPath(Folder, "code"), exists);
    if (exists)
        PanelScripter->SetScriptText(
            QString::fromUtf8(code).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QByteArray design = ReadMember(MemberPath(Folder, "design"), exists);
    if (exists) {
        DesignStream = design;
        InstantiateDesign();
    }
}

void TCustomInstrumentFrame::InstantiateDesign() {
    // Runs twice in a full reload: from LoadFromFolder, which gives the area its size, and from
    // Restart, which binds the controls to the signals. Without a design the area is left as it
    // is.
    if (DesignStream.isEmpty()) return;
    for (QObject* child : DesignedAreaPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    DesignedAreaPanel->resize(cDesignWidth, DesignedAreaPanel->height());
    TComponentAdapter* area = ScriptableOf(DesignedAreaPanel, &TDesignedAreaPanel_Class);
    TCompFiler filer;
    filer.FileName = QStringLiteral("design");
    filer.ScriptMode = true;
    try {
        filer.ReadInto(area, DesignStream);
    } catch (const Exception& E) {
        // A design that cannot be read leaves the area empty and says why.
        SetScriptError(E.Message());
        return;
    }
    PanelScripter->SetModule(DesignedAreaPanel);
    PanelScripter->LinkModuleEvents = true;
    BindControls();
    PushSignalsToControls();
    DesignedAreaPanel->show();
}

void TCustomInstrumentFrame::BindControls() {
    // The controls are of various classes, so signal and slot are looked up by name at run time.
    // Renaming ControlUserChange means changing this string too, or the method found is invalid
    // and nothing is connected.
    const QMetaMethod handler = staticMetaObject.method(staticMetaObject.indexOfSlot("ControlUserChange()"));
    for (QObject* control : DesignedAreaPanel->findChildren<QObject*>()) {
        const QVariant name = control->property("SignalName");
        if (!name.isValid()) continue;
        QString base;
        int32_t high = 0, low = 0;
        if (!ParseSignalNameAndRange(name.toString(), base, high, low)) high = low = 0;
        TCustomInstrumentSignal* signal = FindSignal(base);
        if (!signal || signal->IsInput) continue;
        // The control gets its slice of the signal: of 0xD0, range 5 to 4 gives 1. On a fresh
        // control this happens before the connection below, so it does not come back as a user
        // change.
        control->setProperty("SignalValue",
                             QVariant::fromValue(ExtractBits(signal->InternalValue, high, low)));
        const int index = control->metaObject()->indexOfSignal("OnUserChange()");
        if (index >= 0)
            connect(control, control->metaObject()->method(index), this, handler, Qt::UniqueConnection);
    }
}

void TCustomInstrumentFrame::PushSignalsToControls() {
    if (!SignalManager) return;
    SignalManager->BeginUpdate();
    for (auto* list : {&InputSignals, &OutputSignals})
        for (auto& signal : *list)
            SignalManager->SignalValueChanged(signal.get());
    SignalManager->EndUpdate();
}

void TCustomInstrumentFrame::ControlUserChange() {
    QObject* control = sender();
    if (!control || IsLoading()) return;
    QString base;
    int32_t high = 0, low = 0;
    if (!ParseSignalNameAndRange(control->property("SignalName").toString(), base, high, low)) high = low = 0;
    TCustomInstrumentSignal* signal = FindSignal(base);
    if (!signal || signal->IsInput) return;
    const uint32_t bits = control->property("SignalValue").toUInt();
    // The control stands for just its own bits, so they are merged in: another control on the same
    // signal keeps its part.
    signal->SetValueProperty(MergeControlBits(signal->InternalValue, bits, high, low));
}

void TCustomInstrumentFrame::Restart() {
    // An error stays until FullReload clears it, so a failed script is not started again each time
    // the form is shown.
    if (!PanelScripter || ScriptError) return;
    // A fresh design has fresh controls: the program is compiled again so that their events
    // are bound to it.
    UnhookScript();
    InstantiateDesign();
    // The design may have failed to load just now. Blank code is no error: such a panel works with
    // its controls alone.
    if (ScriptError || PanelScripter->ScriptText().trimmed().isEmpty()) return;
    try {
        PanelScripter->UseExceptions = true;
        PanelScripter->Run();
    } catch (const Exception& E) {
        SetScriptError(E.Message());
        UnhookScript();
    }
}

void TCustomInstrumentFrame::BuildSignals() {
    const auto build = [this](bool Inputs) {
        const QString kind = GetKindName(Inputs);
        QString name;
        // Numbers run from 0 to the first gap: with names numbered 0, 1 and 3 in the
        // configuration, 3 is not read. The order matters beyond this loop, since OffsetOf adds up
        // the widths in it to find a signal's bits.
        for (int32_t n = 0; GetState_ParameterFromString(
                 ConfigurationText, kind + QString::number(n) + QStringLiteral("Name"), name);
             ++n) {
            std::unique_ptr<TCustomInstrumentSignal> signal;
            if (Inputs)
                signal = std::make_unique<TCustomInstrumentInputSignal>(
                    SignalManager.get(), QString(), 0, 0, true,
                    [this](TCustomInstrumentSignal* s) { DirectInputRead(s); });
            else
                signal = std::make_unique<TCustomInstrumentOutputSignal>(
                    SignalManager.get(), QString(), 0, 0, false,
                    [this](TCustomInstrumentSignal* s) { DirectOutputWrite(s); });
            signal->ImportFrom_ParamString(n, ConfigurationText);
            (Inputs ? InputSignals : OutputSignals).push_back(std::move(signal));
        }
    };
    build(true);
    build(false);
}

void TCustomInstrumentFrame::UnhookScript() {
    if (!PanelScripter) return;
    PanelScripter->StopRun();
    PanelScripter->ResetRun();
    if (DesignedAreaPanel)
        if (TComponentAdapter* area = ScriptableOf(DesignedAreaPanel, &TDesignedAreaPanel_Class))
            UnbindComponentEvents(area, nullptr);
}

void TCustomInstrumentFrame::SetScriptError(const QString& Text) {
    const bool was = ScriptError;
    ScriptError = true;
    // Later errors do not replace the first text, and the host hears just of the change into the
    // error state, after the text is set.
    if (ScriptErrorText.isEmpty()) ScriptErrorText = Text;
    if (!was && FCallbacks.OnScriptErrorChanged) FCallbacks.OnScriptErrorChanged();
}

void TCustomInstrumentFrame::SetFrameSize(int32_t AWidth, int32_t AHeight) {
    const TDesignMargins m = DesignMargins(IsStandardRackPanel);
    // Sizes are held at 0 or above: a rack frame 60 wide would give 60 - 80 = -20 and is set to 0.
    if (DesignedAreaPanel)
        DesignedAreaPanel->setGeometry(m.Left, m.Top, std::max(AWidth - m.Left - m.Right, 0),
                                       std::max(AHeight - m.Top - m.Bottom, 0));
    Panel_Main->setGeometry(0, 0, AWidth, AHeight);
    resize(AWidth, AHeight);
}

void TCustomInstrumentFrame::FormShown() {
    Reload(false, false);
    UpdateCycle(true);
    // The reload may have set the area back to the design width, so it is laid out again for the
    // frame's present size.
    SetFrameSize(width(), height());
    Panel_Main->update();
}

bool TCustomInstrumentFrame::DeviceOnline() {
    if (!Device) return false;
    const InterfacePtr<IJTagChannel> channel = Device->JTagChannel();
    return channel && channel->DeviceOnline(Device->JTagIndex());
}

void TCustomInstrumentFrame::UpdateCycle(bool WriteOutputs) {
    // Handlers run below may start a cycle themselves, for example through the options dialog;
    // InUpdate makes that inner call return at once.
    if (InUpdate || !SignalManager) return;
    InUpdate = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{InUpdate};
    const bool online = DeviceOnline();
    try {
        if (online) {
            SignalManager->BeginUpdate();
            // Ends the update when the block is left, even by an exception, and before the
            // controls and the script act on the new inputs.
            struct TEnd {
                TCustomInstrumentSignalManager& M;
                ~TEnd() { M.EndUpdate(); }
            } end{*SignalManager};
            for (auto& signal : InputSignals)
                signal->ForceGetSetValue();
        }
        if (!ScriptError) {
            // This part also runs without a device, so controls and script go on working offline;
            // an error drops it until the next full reload.
            DesignedAreaPanel->DoReadWrite();
            if (TComponentAdapter* area = ScriptableOf(DesignedAreaPanel, &TDesignedAreaPanel_Class))
                area->FireNotify(QStringLiteral("OnReadWrite"));
        }
    } catch (const Exception& E) {
        SetScriptError(E.Message());
        UnhookScript();
    }
    // Outputs are queued whether changed or not, which brings a newly attached device into step
    // with the values on the panel.
    if (WriteOutputs && online) {
        SignalManager->BeginUpdate();
        for (auto& signal : OutputSignals)
            SignalManager->QueueOutput(signal.get());
        SignalManager->EndUpdate();
    }
}

void TCustomInstrumentFrame::Timer_UpdateIntervalTimer() {
    if (!isVisible() || (FCallbacks.OnQueryBusy && FCallbacks.OnQueryBusy())) return;
    UpdateCycle(false);
}

void TCustomInstrumentFrame::ShowOptionsDialog() {
    Timer_UpdateInterval->stop();
    int32_t interval = Timer_UpdateInterval->interval();
    if (ShowCustomInstrumentOptions(interval)) {
        // 0 means no automatic update and leaves the timer stopped. Anything from 1 to 99 is
        // raised to 100, so 30 becomes 100. If the dialog is not accepted, the timer goes on with
        // the old interval.
        if (interval != 0 && interval < 100) interval = 100;
        Timer_UpdateInterval->setInterval(interval);
        UpdateCycle(true);
    }
    if (Timer_UpdateInterval->interval() > 0) Timer_UpdateInterval->start();
}

// ---- the signal source

TCustomInstrumentSignal* TCustomInstrumentFrame::GetInputSignal(int32_t Index) {
    return Index >= 0 && size_t(Index) < InputSignals.size() ? InputSignals[size_t(Index)].get() : nullptr;
}

TCustomInstrumentSignal* TCustomInstrumentFrame::GetOutputSignal(int32_t Index) {
    return Index >= 0 && size_t(Index) < OutputSignals.size() ? OutputSignals[size_t(Index)].get() : nullptr;
}

TCustomInstrumentSignal* TCustomInstrumentFrame::GetSignalByName(const QString& Name) {
    // The name may be given without its range: "LEDS" finds "LEDS[7..0]" but not "LEDS2", because
    // the bracket is part of the test. Inputs come first, so they win over an output of the same
    // name.
    for (auto* list : {&InputSignals, &OutputSignals})
        for (auto& signal : *list)
            if (signal->Name.compare(Name, Qt::CaseInsensitive) == 0 ||
                signal->Name.startsWith(Name + u'[', Qt::CaseInsensitive))
                return signal.get();
    return nullptr;
}

// Unlike GetSignalByName, this strips the range from the stored name and compares just the base,
// as BindControls and ControlUserChange have already split theirs off.
TCustomInstrumentSignal* TCustomInstrumentFrame::FindSignal(const QString& BaseName) {
    for (auto* list : {&InputSignals, &OutputSignals})
        for (auto& signal : *list) {
            QString base;
            int32_t high = 0, low = 0;
            ParseSignalNameAndRange(signal->Name, base, high, low);
            if (base.compare(BaseName, Qt::CaseInsensitive) == 0) return signal.get();
        }
    return nullptr;
}

QString TCustomInstrumentFrame::ReadRegisterText(int32_t Index) {
    return FCallbacks.OnReadRegisterText ? FCallbacks.OnReadRegisterText(Index) : QStringLiteral("0");
}

void TCustomInstrumentFrame::BeginSignalUpdate() {
    // Keeps one reading of register 1, from which GetInputSignalValue cuts its fields; inputs
    // taken from it thus belong to the same moment.
    InputValueText = ReadRegisterText(1);
}

// Signals lie packed from bit 0 in list order, inputs and outputs counted apart. With widths 8, 4
// and 1 the third signal starts at 12. An unknown signal gives -1 and leaves IsInput untouched.
int32_t TCustomInstrumentFrame::OffsetOf(const TCustomInstrumentSignal* Signal, bool& IsInput) const {
    for (bool inputs : {true, false}) {
        int32_t offset = 0;
        for (const auto& s : inputs ? InputSignals : OutputSignals) {
            if (s.get() == Signal) {
                IsInput = inputs;
                return offset;
            }
            offset += s->Width;
        }
    }
    return -1;
}

uint32_t TCustomInstrumentFrame::GetInputSignalValue(TCustomInstrumentSignal* Signal) {
    bool input = false;
    const int32_t offset = OffsetOf(Signal, input);
    if (offset < 0 || !input) return 0;
    const QString field = SignalField(InputValueText, offset, Signal->Width, InputLength);
    return field.isEmpty() ? 0 : BinToIntDef(field, 0);
}

void TCustomInstrumentFrame::WriteOutputSignals(const std::vector<TCustomInstrumentSignal*>& Signals) {
    if (Signals.empty()) return;
    // Register 3 is read once, changed for the whole list and written once, so that signals not in
    // the list keep the bits just read. With two signals of width 4 and OutputLength 8, putting 3
    // into the second turns "10100101" into "00110101".
    QString text = ReadRegisterText(3);
    bool any = false;
    for (TCustomInstrumentSignal* signal : Signals) {
        bool input = true;
        const int32_t offset = OffsetOf(signal, input);
        // Inputs, unknown signals and fields past OutputLength are passed over; if none is left,
        // nothing is written.
        if (offset < 0 || input || offset + signal->Width > OutputLength) continue;
        text = WithSignalField(text, offset, signal->Width, OutputLength, signal->InternalValue);
        any = true;
    }
    if (any && FCallbacks.OnWriteRegisterText) FCallbacks.OnWriteRegisterText(3, text);
}

void TCustomInstrumentFrame::DirectInputRead(TCustomInstrumentSignal* Signal) {
    bool input = false;
    const int32_t offset = OffsetOf(Signal, input);
    if (offset < 0 || !input) return;
    const QString field = SignalField(ReadRegisterText(1), offset, Signal->Width, InputLength);
    Signal->SetValueProperty(field.isEmpty() ? 0 : BinToIntDef(field, 0));
}

void TCustomInstrumentFrame::DirectOutputWrite(TCustomInstrumentSignal* Signal) {
    WriteOutputSignals({Signal});
}

TScriptable* TCustomInstrumentFrame::SignalScriptObject(TCustomInstrumentSignal* Signal) {
    if (!Signal) return nullptr;
    // A signal gets one face, made on first demand and then reused. FScriptSignals owns it; its
    // address stays the same as the list grows, since the list holds unique_ptr, and it lasts
    // until the next full reload.
    for (auto& s : FScriptSignals)
        if (s->Signal == Signal) return s.get();
    FScriptSignals.push_back(std::make_unique<TScriptSignal>(Signal));
    return FScriptSignals.back().get();
}

} // namespace benchware

/*
 * Keeps one shared, hold-counted manager of the signal instruments found on the workbench, and
 * links that tie bit ranges of their signals to controls. Client notifications rebuild the
 * instrument list, and each rebuild raises a generation number by which links notice that the
 * signals they resolved may be stale. A timer tick first makes the instruments update their
 * inputs, then calls the registered link managers, which pass the poll to their links; a link
 * joins its chunks into one value and hands a changed value to its event and controls. In the
 * other direction, a user change in an output control goes through the output link, which splits
 * the value over its chunks and writes the signals. A link manager takes a hold on the shared
 * manager when constructed and gives it up when destroyed, except in design mode, where it takes
 * none.
 */
#include "rtl/dio/RT_Digital_IO.h"

#include <algorithm>
#include <climits>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QTimer>

#include "platform/PostRoutine.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"

// ---------------------------------------------------------------------------------------
// Signal instrument manager

namespace {

InterfacePtr<ISignalInstrumentManager> FGlobalManager;
// Number of CreateSignalInstrumentManager calls not yet balanced by a release; the global manager
// is dropped when it returns to 0.
int32_t FHoldCount = 0;
// Raised whenever the instrument list or the global manager changes. Links store the number they
// resolved their signals under and compare it later, so any path that replaces instruments has to
// raise it.
uint64_t FGeneration = 1;
std::function<InterfacePtr<IKorvoWorkbench>()> FWorkbenchSource;

InterfacePtr<IKorvoWorkbench> Workbench() {
    return FWorkbenchSource ? FWorkbenchSource() : GetKorvoWorkbench();
}

void DropGlobalManager() {
    // Cleared before the release, so that a manager dying here is no longer the global one.
    InterfacePtr<ISignalInstrumentManager> old = std::move(FGlobalManager);
    FGlobalManager = nullptr;
    ++FGeneration;
    old.Reset();
}

} // namespace

// Stands between the client and the manager, so that what the client is given is this object and
// not the manager itself. The pointer back is plain and holds no reference; once Detach has
// cleared it, notifications that still arrive are ignored.
class TInstrumentNotificationForwarder : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit TInstrumentNotificationForwarder(TAbstractInstrumentManager* AOwner)
        : FOwner(AOwner) {}
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        if (FOwner) FOwner->HandleNotification(ANotification);
    }
    void Detach() { FOwner = nullptr; }

private:
    TAbstractInstrumentManager* FOwner;
};

TAbstractInstrumentManager::TAbstractInstrumentManager()
    : FForwarderObject(new TInstrumentNotificationForwarder(this)) {
    // The interface pointer holds the forwarder alive, while FForwarderObject is the same object
    // under its own class, needed to call Detach.
    FForwarder = FForwarderObject;
}

TAbstractInstrumentManager::~TAbstractInstrumentManager() {
    // Detached before unregistering, so that a notification arriving in between cannot call into a
    // manager whose derived part is already destroyed.
    FForwarderObject->Detach();
    try {
        UnregisterFromClient();
    } catch (...) {
        // The client is going away itself; nothing is left to undo.
    }
}

// Kept apart from the constructor because building the list calls AcceptInstrument, which the
// derived class supplies and which a base constructor could not reach.
void TAbstractInstrumentManager::Initialize() {
    RegisterWithClient();
    BuildInstrumentList();
}

void TAbstractInstrumentManager::RegisterWithClient() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    // Set before the call, so that a registration that raises halfway is still undone by
    // UnregisterFromClient.
    FRegistered = true;
    client->RegisterNotificationHandler(FForwarder);
}

void TAbstractInstrumentManager::UnregisterFromClient() {
    if (!FRegistered) return;
    // Cleared before the call, so that the destructor does not unregister a second time after a
    // shutdown notification has already done so.
    FRegistered = false;
    if (const InterfacePtr<IClient> client = Client()) client->UnregisterNotificationHandler(FForwarder);
}

void TAbstractInstrumentManager::ClearInstrumentList() {
    FInstruments.clear();
    // Tells links that their resolved signals may be stale, even when the rebuilt list turns out
    // the same.
    ++FGeneration;
}

// Starts from an empty list each time and walks ports, then soft devices, so the instrument order
// is port order and then device order. Without a workbench the list stays empty. Ports with no
// JTAG port and links with no device are passed over.
void TAbstractInstrumentManager::BuildInstrumentList() {
    ClearInstrumentList();
    const InterfacePtr<IKorvoWorkbench> workbench = Workbench();
    if (!workbench) return;
    const int32_t portCount = workbench->GetKorvoPortCount();
    for (int32_t p = 0; p < portCount; ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        if (!port || !port->GetJtagPort()) continue;
        const int32_t deviceCount = port->GetSoftDeviceCount();
        for (int32_t d = 0; d < deviceCount; ++d) {
            const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(d);
            if (!link || !link->GetKorvoDevice()) continue;
            InterfacePtr<IInterface> instrument;
            if (AcceptInstrument(link, instrument) && instrument) FInstruments.push_back(instrument);
        }
    }
}

// A view notification is finished here whatever its code; only the shutdown code has an effect,
// ending the registration and releasing the instruments while the application is still there.
// Korvo notifications rebuild the list, a chain change only when its port has a JTAG port.
void TAbstractInstrumentManager::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IViewNotification> view;
    if (Supports(ANotification, view)) {
        if (view->GetCode() == cApplicationShutdownStarted) {
            UnregisterFromClient();
            ClearInstrumentList();
        }
        return;
    }
    InterfacePtr<IKorvoNotification> korvo;
    if (!Supports(ANotification, korvo)) return;
    switch (korvo->GetCode()) {
    case cKorvoPortsChanged:
    case cKorvoFPGAProgrammed:
        BuildInstrumentList();
        break;
    case cKorvoPortChainsChanged: {
        InterfacePtr<IKorvoNotificationWithObject> withObject;
        if (!Supports(ANotification, withObject)) break;
        // The cast depends on this notification code carrying a TKorvoPortChainsData; nothing at
        // run time checks the type.
        const auto* data = static_cast<const TKorvoPortChainsData*>(withObject->GetData());
        if (data && data->KorvoPort && data->KorvoPort->GetJtagPort()) BuildInstrumentList();
        break;
    }
    default:
        break;
    }
}

TSignalInstrumentManager::TSignalInstrumentManager()
    : FTimer(std::make_unique<QTimer>()) {
    FTimer->setInterval(cDefaultPollingInterval);
    // Ticks come from the event loop, so none can run between this constructor and the Initialize
    // call that follows it in CreateSignalInstrumentManager.
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Poll(); });
    FTimer->start();
}

TSignalInstrumentManager::~TSignalInstrumentManager() {
    // The timer goes first, so no tick can find the handler list half destroyed.
    FTimer.reset();
    FHandlers.clear();
}

bool TSignalInstrumentManager::AcceptInstrument(const InterfacePtr<IDeviceLink>& DeviceLink,
                                                InterfacePtr<IInterface>& Instrument) {
    Instrument = nullptr;
    const InterfacePtr<IKorvoDevice> device = DeviceLink->GetKorvoDevice();
    const InterfacePtr<IKorvoDriver> driver = device ? device->KorvoDriver() : nullptr;
    InterfacePtr<ISignalInstrument> signalInstrument;
    if (!driver || !Supports(driver, signalInstrument)) return false;
    // The driver is kept: the instrument's face need not answer the driver's interfaces,
    // which the look-up by JTAG index asks for.
    Instrument = InterfacePtr<IInterface>(driver.Get());
    return true;
}

int32_t TSignalInstrumentManager::GetSignalInstrumentCount() {
    return static_cast<int32_t>(FInstruments.size());
}

// Raises EListError outside 0..count-1. The entries are stored as drivers, so the signal interface
// is queried anew on each call.
InterfacePtr<ISignalInstrument> TSignalInstrumentManager::GetSignalInstrument(int32_t Index) {
    if (Index < 0 || Index >= GetSignalInstrumentCount())
        throw EListError(QStringLiteral("Signal instrument index out of bounds (%1)").arg(Index));
    return QueryInterfacePtr<ISignalInstrument>(FInstruments[static_cast<size_t>(Index)].Get());
}

InterfacePtr<ISignalInstrument>
TSignalInstrumentManager::GetSignalInstrumentByDesignator(const QString& ADesignator) {
    // Letter case is ignored and the first match in list order wins, so with duplicate designators
    // the later instruments cannot be reached by name.
    for (int32_t i = 0; i < GetSignalInstrumentCount(); ++i) {
        const InterfacePtr<ISignalInstrument> instrument = GetSignalInstrument(i);
        if (instrument && instrument->GetDesignator().compare(ADesignator, Qt::CaseInsensitive) == 0)
            return instrument;
    }
    return nullptr;
}

InterfacePtr<ISignalInstrument> TSignalInstrumentManager::GetSignalInstrumentByJtagIndex(int32_t AJtagIndex) {
    for (const InterfacePtr<IInterface>& entry : FInstruments) {
        // The index belongs to the device, so the search goes from the stored driver back to its
        // device before comparing.
        const InterfacePtr<IKorvoDriver> driver = QueryInterfacePtr<IKorvoDriver>(entry.Get());
        const InterfacePtr<IKorvoDevice> device = driver ? driver->GetKorvoDevice() : nullptr;
        if (device && device->JTagIndex() == AJtagIndex)
            return QueryInterfacePtr<ISignalInstrument>(entry.Get());
    }
    return nullptr;
}

void TSignalInstrumentManager::BeginUpdate() {
    for (int32_t i = 0; i < GetSignalInstrumentCount(); ++i)
        GetSignalInstrument(i)->BeginUpdate();
}

void TSignalInstrumentManager::EndUpdate() {
    for (int32_t i = 0; i < GetSignalInstrumentCount(); ++i)
        GetSignalInstrument(i)->EndUpdate();
}

void TSignalInstrumentManager::UpdateSignals(LongBool AInput, LongBool AOutput) {
    for (int32_t i = 0; i < GetSignalInstrumentCount(); ++i)
        GetSignalInstrument(i)->UpdateSignals(AInput, AOutput);
}

LongBool TSignalInstrumentManager::GetAutoPolling() {
    return FTimer->isActive();
}

void TSignalInstrumentManager::SetAutoPolling(LongBool AValue) {
    if (AValue)
        FTimer->start();
    else
        FTimer->stop();
}

uint32_t TSignalInstrumentManager::GetPollingInterval() {
    return static_cast<uint32_t>(FTimer->interval());
}

void TSignalInstrumentManager::SetPollingInterval(uint32_t AValue) {
    // The timer counts in a signed int; longer intervals are held at its limit.
    FTimer->setInterval(static_cast<int>(std::min<uint32_t>(AValue, INT_MAX)));
}

void TSignalInstrumentManager::RegisterEventHandler(
    const InterfacePtr<ISignalInstrumentEventHandler>& AEventHandler) {
    if (!AEventHandler) return;
    // A handler is listed once however often it registers, so it gets one call per tick and a
    // single unregister removes it.
    if (std::find(FHandlers.begin(), FHandlers.end(), AEventHandler) == FHandlers.end())
        FHandlers.push_back(AEventHandler);
}

void TSignalInstrumentManager::UnregisterEventHandler(
    const InterfacePtr<ISignalInstrumentEventHandler>& AEventHandler) {
    const auto it = std::find(FHandlers.begin(), FHandlers.end(), AEventHandler);
    if (it != FHandlers.end()) FHandlers.erase(it);
}

// Inputs are updated on all instruments before the first handler is called, so handlers see values
// of the same tick. The Raw_ calls return a status instead of raising, and it is not looked at:
// one failing instrument or handler does not keep the rest from their turn.
void TSignalInstrumentManager::Poll() {
    // Kept alive for the whole tick: a handler may release the global manager.
    const InterfacePtr<ISignalInstrumentManager> self(this);
    // The copy holds its own references, so a list rebuilt during the loop neither upsets the
    // iteration nor frees an instrument in use.
    const std::vector<InterfacePtr<IInterface>> instruments = FInstruments;
    for (const InterfacePtr<IInterface>& entry : instruments)
        if (const InterfacePtr<ISignalInstrument> instrument =
                QueryInterfacePtr<ISignalInstrument>(entry.Get()))
            instrument->Raw_UpdateSignals(true, false);
    // Copied because a handler may register or unregister handlers; one added during this tick is
    // first called on the next.
    const std::vector<InterfacePtr<ISignalInstrumentEventHandler>> handlers = FHandlers;
    for (const InterfacePtr<ISignalInstrumentEventHandler>& handler : handlers) {
        // A handler unregistered by an earlier one during this tick is not told.
        if (std::find(FHandlers.begin(), FHandlers.end(), handler) == FHandlers.end()) continue;
        handler->Raw_Handle_OnPoll();
    }
}

InterfacePtr<ISignalInstrumentManager> SignalInstrumentManager() {
    return FGlobalManager;
}

// Each call adds a hold and has to be matched by one ReleaseSignalInstrumentManager. With two
// users the count goes 1, 2; the first release leaves 1 and the manager stays, the second reaches
// 0 and drops it.
void CreateSignalInstrumentManager() {
    ++FHoldCount;
    if (FGlobalManager) return;
    // The manager's timer must not outlive the application object.
    static TApplicationPostRoutine dropAtApplicationEnd([] {
        // Zeroed so that link managers destroyed after this point can still call the release,
        // which then finds nothing to do.
        FHoldCount = 0;
        if (FGlobalManager) DropGlobalManager();
    });
    dropAtApplicationEnd.Ensure();
    auto* manager = new TSignalInstrumentManager();
    // Made global before Initialize, so the new object has an owner while the list is built and
    // notifications can already arrive.
    FGlobalManager = InterfacePtr<ISignalInstrumentManager>(manager);
    ++FGeneration;
    manager->Initialize();
}

void ReleaseSignalInstrumentManager() {
    // The count stops at 0, so a surplus release cannot cancel a hold taken later.
    if (FHoldCount > 0) --FHoldCount;
    if (FHoldCount == 0 && FGlobalManager) DropGlobalManager();
}

uint64_t SignalInstrumentListGeneration() {
    return FGeneration;
}

namespace rt_dio_testing {

void SetWorkbenchSource(std::function<InterfacePtr<IKorvoWorkbench>()> ASource) {
    FWorkbenchSource = std::move(ASource);
}

// Drops the manager regardless of outstanding holds and raises the generation even when there was
// no manager, which makes existing links resolve again.
void ResetSignalInstrumentManager() {
    FHoldCount = 0;
    DropGlobalManager();
}

} // namespace rt_dio_testing

// Walks from the object up through its parents, so anything below an object whose DesignMode
// property is true counts as designed. A null object, or one without the property anywhere above
// it, gives false.
bool IsInDesignMode(const QObject* AObject) {
    for (const QObject* o = AObject; o; o = o->parent())
        if (o->property("DesignMode").toBool()) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Signal links

namespace {

// One item of a structure text before its signal is looked up. The zero defaults make an item
// without a range mean bit 0.
struct TChunkText {
    QString Designator;
    QString SignalName;
    int32_t High = 0;
    int32_t Low = 0;
};

// The items of a structure text; raises ESignalLinkError for a range that is malformed,
// reversed or outside bits 0..31, or a total above 32 bits.
std::vector<TChunkText> SplitStructureText(const QString& AText) {
    TStringList items;
    // For example, "U1:LED[7..4],U2:KEY[3..0]" gives two chunks of 4 bits each, 8 bits in total.
    items.SetCommaText(AText);
    std::vector<TChunkText> result;
    int32_t width = 0;
    for (int i = 0; i < items.Count(); ++i) {
        const QString& item = items[i];
        const qsizetype colon = item.indexOf(u':');
        // An item without a colon names no instrument and is skipped without an error, so an empty
        // text gives no chunks.
        if (colon < 0) continue;
        TChunkText chunk;
        chunk.Designator = item.left(colon);
        const QString rest = item.mid(colon + 1);
        const bool ranged = ParseSignalNameAndRange(rest, chunk.SignalName, chunk.High, chunk.Low);
        // A failed parse alone is not an error, since a plain name has no range and stands for bit
        // 0. Only text that has a "[" but does not parse is refused.
        if (!ranged && rest.contains(u'['))
            throw ESignalLinkError(QStringLiteral("Signal link \"%1\": the range of \"%2\" is not "
                                                  "Name[High..Low] or Name[Bit]")
                                       .arg(AText, item));
        // Checked before the width is added up, so the subtraction below works on bounds within
        // 0..31 and cannot overflow.
        if (chunk.Low < 0 || chunk.High > 31 || chunk.High < chunk.Low)
            throw ESignalLinkError(QStringLiteral("Signal link \"%1\": the range of \"%2\" must lie "
                                                  "within bits 31..0 with the high bit first")
                                       .arg(AText, item));
        width += chunk.High - chunk.Low + 1;
        // Tested after each item, so the width in the message counts the items up to this one:
        // [31..0] followed by a single bit stops at 33.
        if (width > 32)
            throw ESignalLinkError(QStringLiteral("Signal link \"%1\" is %2 bits wide or more; a "
                                                  "link carries at most 32 bits")
                                       .arg(AText)
                                       .arg(width));
        result.push_back(chunk);
    }
    return result;
}

InterfacePtr<ISignalControl> SignalControlOf(QObject* AControl) {
    ISignalControl* control = qobject_cast<ISignalControl*>(AControl);
    return InterfacePtr<ISignalControl>(control);
}

bool HasProperty(const QObject* AObject, const char* AName) {
    return AObject->metaObject()->indexOfProperty(AName) >= 0;
}

void SetSignalValue(QObject* AObject, TSignalValueType AValue) {
    AObject->setProperty("SignalValue", QVariant::fromValue<uint>(AValue));
}

// Looks the signal up by its signature at run time, so controls need no common base class for it.
// The result is an invalid method when the control has no such signal, which callers test with
// isValid.
QMetaMethod UserChangeSignal(const QObject* AControl) {
    const int index = AControl->metaObject()->indexOfSignal("OnUserChange()");
    return index >= 0 ? AControl->metaObject()->method(index) : QMetaMethod();
}

} // namespace

TDesignSignalChunk::TDesignSignalChunk(const InterfacePtr<IIOSignal>& ASignal, int32_t AHigh, int32_t ALow)
    : Signal(ASignal)
    , High(AHigh)
    , Low(ALow) {
    if (const InterfacePtr<ISignalInstrument> instrument = Signal->GetSignalInstrument())
        Designator = instrument->GetDesignator();
    int32_t high = 0;
    int32_t low = 0;
    // Takes just the bare name; the signal's own range is thrown away. A signal named LED[7..0]
    // requested for bits 7..4 gives SignalName LED with High 7 and Low 4.
    ParseSignalNameAndRange(Signal->GetName(), SignalName, high, low);
}

TDesignSignalChunk::TDesignSignalChunk(const QString& ADesignator, const QString& ASignalName, int32_t AHigh,
                                       int32_t ALow)
    : Designator(ADesignator)
    , SignalName(ASignalName)
    , High(AHigh)
    , Low(ALow) {}

std::unique_ptr<TDesignSignalChunk> TDesignSignalChunk::Clone() const {
    auto result = std::make_unique<TDesignSignalChunk>(Designator, SignalName, High, Low);
    // The copy refers to the same signal object, so both chunks read and write the same bits.
    result->Signal = Signal;
    return result;
}

// A chunk whose signal was not found reads as 0, yet it keeps its width and so its place in the
// link's value.
TSignalValueType TDesignSignalChunk::GetValue() const {
    return Signal ? ExtractBits(Signal->GetValue(), High, Low) : 0;
}

// Rewrites the chunk's own bits and keeps the signal's others. With bits 7..4, a signal at 0xA3
// and AValue 0x5, the mask is 0xF0 and the result 0x03 | 0x50 = 0x53. Bits of AValue above the
// chunk's width are masked off, which DistributeValue relies on. Without a signal, nothing is
// written.
void TDesignSignalChunk::SetValue(TSignalValueType AValue) const {
    if (!Signal || Low < 0 || Low > 31) return;
    const TSignalValueType mask = MakeBitMask(High, Low, true);
    Signal->SetValue((Signal->GetValue() & ~mask) | (mask & (AValue << Low)));
}

TIOSignalLink::TIOSignalLink(QObject* AOwner)
    : QObject(AOwner) {}

// Leaves the manager first, so that no further event reaches the link, then unhooks the controls.
// The loop runs over a copy because RemoveControl erases from FControls.
TIOSignalLink::~TIOSignalLink() {
    SetManager(nullptr);
    const std::vector<QPointer<QObject>> controls = FControls;
    for (const QPointer<QObject>& control : controls)
        if (control) RemoveControl(control);
}

void TIOSignalLink::SetCompoundSignalName(const QString& AValue) {
    if (AValue == FCompoundSignalName) return;
    SplitStructureText(AValue); // refuses unusable text before anything changes
    FCompoundSignalName = AValue;
    FChunksValid = false;
    ParseChunks();
    // Done after the chunks are parsed, so a control that asks for the width or maximum gets the
    // new one.
    ApplyRangeToControls();
}

void TIOSignalLink::ApplyRangeToControls() {
    const std::vector<QPointer<QObject>> controls = FControls;
    for (const QPointer<QObject>& control : controls)
        if (control)
            if (const InterfacePtr<ISignalControl> signalControl = SignalControlOf(control))
                signalControl->ApplySignalLinkRange();
}

// Turns the text into chunks, binding each to a signal when the instrument and name are found. An
// item that is not found is kept by name alone and tried again once the generation changes.
void TIOSignalLink::ParseChunks() {
    FChunks.clear();
    FChunksValid = true;
    // Noted before the look-ups, so that a list that changes while they run is seen as newer and
    // makes the next EnsureChunks parse again.
    FChunksGeneration = SignalInstrumentListGeneration();
    const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager();
    for (const TChunkText& item : SplitStructureText(FCompoundSignalName)) {
        InterfacePtr<IIOSignal> signal;
        if (manager)
            if (const InterfacePtr<ISignalInstrument> instrument =
                    manager->GetSignalInstrumentByDesignator(item.Designator))
                signal = instrument->GetSignalByName(item.SignalName);
        if (signal)
            FChunks.push_back(std::make_unique<TDesignSignalChunk>(signal, item.High, item.Low));
        else
            FChunks.push_back(
                std::make_unique<TDesignSignalChunk>(item.Designator, item.SignalName, item.High, item.Low));
    }
}

void TIOSignalLink::EnsureChunks() {
    // Signals resolved before the instrument list changed may belong to instruments that
    // are gone: resolve them again.
    if (!FChunksValid || FChunksGeneration != SignalInstrumentListGeneration()) ParseChunks();
}

// The reference points at FChunks itself, whose elements are destroyed when the link parses again;
// do not keep a chunk across a call that may change the instrument list.
const std::vector<std::unique_ptr<TDesignSignalChunk>>& TIOSignalLink::Chunks() {
    EnsureChunks();
    return FChunks;
}

int32_t TIOSignalLink::Width() {
    int32_t result = 0;
    for (const auto& chunk : Chunks())
        result += chunk->Width();
    return result;
}

TSignalValueType TIOSignalLink::GetMaxValue() {
    const int32_t width = Width();
    // Computed in 64 bits because a width of 32 would shift a 32-bit 1 out of range. Width 8 gives
    // 255, width 32 gives 0xFFFFFFFF and width 0 gives 0.
    return static_cast<TSignalValueType>((uint64_t(1) << width) - 1);
}

QStringList TIOSignalLink::SignalNames() {
    QStringList result;
    for (const auto& chunk : Chunks())
        result << chunk->Designator + u':' + chunk->SignalName;
    return result;
}

// The first chunk in the text holds the most significant bits: two 4-bit chunks reading 0xA and
// 0x5 give 0xA5. The sum is 64 bits wide so that the shift by 32 for a full-width chunk stays
// defined.
TSignalValueType TIOSignalLink::ComposeValue() {
    uint64_t result = 0;
    for (const auto& chunk : Chunks())
        result = (result << chunk->Width()) | chunk->GetValue();
    return static_cast<TSignalValueType>(result);
}

// The inverse of ComposeValue, so it starts at the last chunk, which holds the lowest bits. For
// 0xA5 over two 4-bit chunks, the last takes the 5 and the first then sees 0xA. Higher bits may be
// passed along, as each chunk masks its own.
void TIOSignalLink::DistributeValue(TSignalValueType AValue) {
    const auto& chunks = Chunks();
    uint64_t value = AValue;
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
        (*it)->SetValue(static_cast<TSignalValueType>(value));
        value >>= (*it)->Width();
    }
}

void TIOSignalLink::SetValue(TSignalValueType AValue) {
    if (AValue == FValue) return;
    FValue = AValue;
    // FValue goes by reference, so DoChange can alter it before the controls receive it. Setting
    // the value already held raises no event.
    DoChange(FValue);
    // Controls may come, go or be deleted while values are set; the copied QPointers turn null for
    // deleted ones.
    const std::vector<QPointer<QObject>> controls = FControls;
    for (const QPointer<QObject>& control : controls) {
        if (!control) continue;
        if (SignalControlOf(control)) {
            SetSignalValue(control, FValue);
        } else if (IGraphSignalList* graph = qobject_cast<IGraphSignalList*>(control)) {
            // A graph can show signals of several links, so just the items whose SignalLink is
            // this link take the value.
            for (QObject* item : graph->GetGraphSignals())
                if (item && qvariant_cast<QObject*>(item->property("SignalLink")) == this)
                    SetSignalValue(item, FValue);
        }
    }
}

// User changes have no effect on the base link; the output link overrides this to write the
// signals.
void TIOSignalLink::DoUserChange(QObject*) {}

// The clone gets the same parent, manager and value but none of the controls. If the new text is
// refused, the unique_ptr destroys the clone, which takes itself out of the manager's list again.
TIOSignalLink* TIOSignalLink::Clone(const QString& ACompoundSignalName) {
    std::unique_ptr<TIOSignalLink> result(CreateSameClass(parent()));
    AssignTo(result.get());
    result->SetCompoundSignalName(ACompoundSignalName);
    result->AutoName();
    return result.release();
}

void TIOSignalLink::AssignEvents(TIOSignalLink&) const {}

void TIOSignalLink::AssignTo(QObject* Dest) const {
    auto* dest = qobject_cast<TIOSignalLink*>(Dest);
    if (!dest)
        throw ESignalLinkError(
            QStringLiteral("Cannot assign a %1 to a %2")
                .arg(QString::fromLatin1(metaObject()->className()),
                     Dest ? QString::fromLatin1(Dest->metaObject()->className()) : u"nil"_qs));
    if (dest == this) return;
    dest->FCompoundSignalName = FCompoundSignalName;
    // Copied straight into the field, so the destination raises no change event.
    dest->FValue = FValue;
    dest->FChunks.clear();
    for (const auto& chunk : FChunks)
        dest->FChunks.push_back(chunk->Clone());
    dest->FChunksValid = FChunksValid;
    // Copied along with the chunks, so chunks that are stale here are recognised as stale in the
    // destination too.
    dest->FChunksGeneration = FChunksGeneration;
    if (dest->IsInput() == IsInput()) AssignEvents(*dest);
    dest->SetManager(FManager);
    dest->ApplyRangeToControls();
}

// Gives an unnamed link a name made from its first chunk: U1_LED_7_4 for bits 7..4, U1_LED_3 for a
// single bit. If a direct child of the parent has that name, the next tried is U1_LED_7_4_1. A
// link with a name, or without chunks, is left alone.
void TIOSignalLink::AutoName() {
    if (!objectName().isEmpty()) return;
    const auto& chunks = Chunks();
    if (chunks.empty()) return;
    const TDesignSignalChunk& first = *chunks.front();
    QString candidate = first.Designator + u'_' + first.SignalName + u'_' + QString::number(first.High);
    if (first.High != first.Low) candidate += u'_' + QString::number(first.Low);
    QObject* owner = parent();
    auto taken = [&](const QString& AName) {
        return owner && owner->findChild<QObject*>(AName, Qt::FindDirectChildrenOnly) != nullptr;
    };
    QString name = candidate;
    // A name already in the form gets the first free number after it.
    for (int n = 1; taken(name); ++n)
        name = candidate + u'_' + QString::number(n);
    setObjectName(name);
}

void TIOSignalLink::AddControl(QObject* AControl) {
    if (!AControl) return;
    for (const QPointer<QObject>& control : FControls)
        if (control == AControl) return;
    FControls.emplace_back(AControl);
    // The QPointer would merely turn null when the control dies; this connection also takes the
    // entry out of the list.
    connect(AControl, &QObject::destroyed, this, [this](QObject* AObject) { ControlDestroyed(AObject); });
    HookControl(AControl, true);
}

void TIOSignalLink::RemoveControl(QObject* AControl) {
    const auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end()) return;
    FControls.erase(it);
    disconnect(AControl, &QObject::destroyed, this, nullptr);
    HookControl(AControl, false);
}

// Qt clears QPointers before it emits destroyed, so the dying control is normally found as a null
// entry rather than by its address.
void TIOSignalLink::ControlDestroyed(QObject* AControl) {
    FControls.erase(std::remove_if(FControls.begin(), FControls.end(),
                                   [&](const QPointer<QObject>& c) { return c.isNull() || c == AControl; }),
                    FControls.end());
}

// Concerns output controls alone, since the others send no user changes to a link. It may be
// called repeatedly for the same control: UniqueConnection prevents a second connection, which
// would handle each change twice.
void TIOSignalLink::HookControl(QObject* AControl, bool AHook) {
    const InterfacePtr<ISignalControl> signalControl = SignalControlOf(AControl);
    if (!signalControl || !signalControl->IsOutputControl()) return;
    const QMetaMethod signal = UserChangeSignal(AControl);
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfMethod("ControlUserChanged()"));
    if (AHook) {
        // The control takes the link's value before its signal is first connected, so this
        // starting value does not come back as a user change.
        if (HasProperty(AControl, "SignalValue")) SetSignalValue(AControl, FValue);
        if (signal.isValid()) connect(AControl, signal, this, slot, Qt::UniqueConnection);
    } else if (signal.isValid()) {
        disconnect(AControl, signal, this, slot);
    }
}

void TIOSignalLink::ControlUserChanged() {
    // sender() names the control that emitted the signal and is meaningful only while the slot is
    // being called by it, so ControlUserChanged cannot be called directly in its place.
    DoUserChange(sender());
}

// Goes through DropLink and AddLink so that FManager and the managers' lists agree; a link is in
// at most one list.
void TIOSignalLink::SetManager(TSignalLinkManager* AManager) {
    if (AManager == FManager) return;
    if (FManager) FManager->DropLink(this);
    FManager = nullptr;
    if (AManager) AManager->AddLink(this);
}

void TIOSignalLink::HandleManagerEvent(TSignalLinkManagerEvent AEvent) {
    if (IsInDesignMode(this)) return;
    switch (AEvent) {
    case slePoll:
        // A link without chunks keeps its value; composing would give 0 and raise a change for a
        // link that reads nothing.
        if (!Chunks().empty()) SetValue(ComposeValue());
        break;
    case sleSetOnUserChange: {
        const std::vector<QPointer<QObject>> controls = FControls;
        for (const QPointer<QObject>& control : controls)
            if (control) HookControl(control, true);
        break;
    }
    }
}

void TInputIOSignalLink::DoChange(TSignalValueType& AValue) {
    if (OnChange) OnChange(this, AValue);
}

namespace {

// Only a link of the same class takes the handler: the two events differ in type.
template <class TLink> void CopyOnChange(const TLink& Source, TIOSignalLink& Dest) {
    // The cast is valid only when Dest really is a TLink; AssignTo compares IsInput on both links
    // before it calls AssignEvents.
    auto& dest = static_cast<TLink&>(Dest);
    dest.OnChange = Source.OnChange;
    dest.OnChangeName = Source.OnChangeName;
}

} // namespace

void TInputIOSignalLink::AssignEvents(TIOSignalLink& Dest) const {
    CopyOnChange(*this, Dest);
}

void TOutputIOSignalLink::DoChange(TSignalValueType& AValue) {
    if (OnChange) OnChange(this, AValue);
}

void TOutputIOSignalLink::AssignEvents(TIOSignalLink& Dest) const {
    CopyOnChange(*this, Dest);
}

// The base call runs the event and updates the controls, then the signals are written. GetValue()
// is written rather than AValue, so a value altered by the event is what reaches the signals.
void TOutputIOSignalLink::SetValue(TSignalValueType AValue) {
    if (AValue == GetValue()) return;
    TIOSignalLink::SetValue(AValue);
    DistributeValue(GetValue());
}

void TOutputIOSignalLink::DoUserChange(QObject* AnObject) {
    if (IsInDesignMode(this) || (AnObject && IsInDesignMode(AnObject))) return;
    if (Chunks().empty()) return;
    const InterfacePtr<ISignalControl> signalControl = SignalControlOf(AnObject);
    if (!signalControl || !signalControl->IsOutputControl()) return;
    // The signals' present value is the starting point, replaced by the control's when it has a
    // SignalValue property.
    TSignalValueType newValue = ComposeValue();
    if (HasProperty(AnObject, "SignalValue")) newValue = AnObject->property("SignalValue").toUInt();
    // Compared with the value the link held before, as a poll would.
    SetValue(newValue);
}

// Design mode is read once, from the owner, and decides whether this object takes a hold on the
// shared manager and handles events at all.
TSignalLinkManager::TSignalLinkManager(QObject* AOwner)
    : QObject(AOwner)
    , FDesigning(IsInDesignMode(AOwner)) {
    if (FDesigning) return;
    CreateSignalInstrumentManager();
    if (const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager()) {
        // Remembered as the answers to give when no shared manager exists any more.
        FAutoPolling = manager->GetAutoPolling();
        FPollingInterval = manager->GetPollingInterval();
        manager->RegisterEventHandler(InterfacePtr<ISignalInstrumentEventHandler>(this));
        // Kept so that the destructor unregisters from the very manager it registered with, even
        // if the global one has been replaced.
        FInstrumentManager = manager;
    }
}

// Links go first, while this manager is still whole, because each calls back into DropLink. The
// own reference is reset before the hold is released, so that it does not keep the shared manager
// alive past the last hold.
TSignalLinkManager::~TSignalLinkManager() {
    ClearSignalLinks();
    if (FInstrumentManager) {
        // Unregistered through the status form: a destructor raises nothing, and the
        // manager forgets this handler whatever else fails.
        FInstrumentManager->Raw_UnregisterEventHandler(this);
        FInstrumentManager.Reset();
    }
    if (!FDesigning) ReleaseSignalInstrumentManager();
}

bool TSignalLinkManager::GetAutoPolling() {
    const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager();
    return manager ? manager->GetAutoPolling() != 0 : FAutoPolling;
}

// The setting belongs to the shared manager's timer, so a change here applies to every link
// manager using it. The same holds for the polling interval.
void TSignalLinkManager::SetAutoPolling(bool AValue) {
    if (AValue == GetAutoPolling()) return;
    FAutoPolling = AValue;
    if (const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager())
        manager->SetAutoPolling(AValue);
}

uint32_t TSignalLinkManager::GetPollingInterval() {
    const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager();
    return manager ? manager->GetPollingInterval() : FPollingInterval;
}

void TSignalLinkManager::SetPollingInterval(uint32_t AValue) {
    if (AValue == GetPollingInterval()) return;
    FPollingInterval = AValue;
    if (const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager())
        manager->SetPollingInterval(AValue);
}

void TSignalLinkManager::DoPoll() {
    if (OnPoll) OnPoll(this);
}

void TSignalLinkManager::SendEvent(TSignalLinkManagerEvent AEvent) {
    if (FDesigning) return;
    // Iterates over a copy, so links added by a handler wait for the next event; the copy's plain
    // pointers are looked up in FLinks before use because freed links are not nulled.
    const std::vector<TIOSignalLink*> links = FLinks;
    for (TIOSignalLink* link : links)
        // A handler may free links of this manager while the event runs.
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->HandleManagerEvent(AEvent);
}

// All links take their new values before OnPoll runs, so its handler sees them up to date.
void TSignalLinkManager::Handle_OnPoll() {
    SendEvent(slePoll);
    DoPoll();
}

// Hooks the output controls again, which brings them to their links' values and connects any whose
// signal was not connected before.
void TSignalLinkManager::Loaded() {
    SendEvent(sleSetOnUserChange);
}

void TSignalLinkManager::UpdateSignals(bool AInput, bool AOutput) {
    if (const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager())
        manager->UpdateSignals(AInput, AOutput);
    // Runs at once rather than at the next tick, and also when auto polling is off. It reaches
    // this manager's links alone; other link managers see the new values on their own next poll.
    Handle_OnPoll();
}

void TSignalLinkManager::ClearSignalLinks() {
    while (!FLinks.empty())
        delete FLinks.back(); // the link leaves the list as it goes
}

TIOSignalLink* TSignalLinkManager::SignalLinks(int32_t Index) const {
    if (Index < 0 || Index >= SignalLinkCount())
        throw EListError(QStringLiteral("Signal link index out of bounds (%1)").arg(Index));
    return FLinks[static_cast<size_t>(Index)];
}

// Does not look at a manager the link may already have; SetManager drops the link from the old one
// before calling this.
void TSignalLinkManager::AddLink(TIOSignalLink* ALink) {
    FLinks.push_back(ALink);
    ALink->FManager = this;
}

void TSignalLinkManager::DropLink(TIOSignalLink* ALink) {
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), ALink), FLinks.end());
    if (ALink->FManager == this) ALink->FManager = nullptr;
}

// The digital-I/O instruments of the design on the board, as script forms use them:
//
// - the process-wide signal instrument manager, which finds every soft device on the live
//   JTAG ports whose driver is a signal instrument, looks instruments up, and polls them
//   on a timer, telling its registered handlers after each poll;
// - signal links, which join bit ranges of instrument signals into one value of at most
//   32 bits and keep controls in step with it, and the signal link manager that owns the
//   links of a form and passes the polls on.
//
// Structure text of a link: items separated by commas or blanks (double quotes group an
// item), each Designator:SignalName[High..Low], Designator:SignalName[Bit] or
// Designator:SignalName (bit 0); the first item is the most significant. Items without ":"
// are ignored. Every range lies within bits 0..31 with High >= Low, and the widths add up
// to at most 32 bits; other text is refused (ESignalLinkError), never cut.
//
// Controls are QObjects. A control shows or drives a link when it answers ISignalControl
// (Q_INTERFACES(ISignalControl)) and has the property "SignalValue" (unsigned 32-bit); it
// reports user changes with a signal "OnUserChange()". An object is in design mode while it
// or one of its parents has the dynamic property "DesignMode" set to true.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DIOSignalInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

Q_DECLARE_INTERFACE(ISignalControl, "Rackmere.ISignalControl/799FD19B-AAF7-41CA-9771-4EA793EF9385")
Q_DECLARE_INTERFACE(IGraphSignalList, "Rackmere.IGraphSignalList/4B657FC5-561B-4784-9D6D-EE1DE80FF98A")

// A structure text that cannot be used, or a link assigned to something that is not one.
RACKMERE_DECLARE_EXCEPTION(ESignalLinkError, Exception)

class QTimer;

// ---------------------------------------------------------------------------------------
// Signal instrument manager

class TInstrumentNotificationForwarder;

class TAbstractInstrumentManager : public TInterfacedObject<INotificationHandlerImpl> {
public:
    TAbstractInstrumentManager();
    ~TAbstractInstrumentManager() override;

    // Registers with the client and builds the list. Separate from the constructor, which
    // cannot hand out references to an object that nobody holds yet.
    virtual void Initialize();
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override;

protected:
    // Whether the device link's soft device carries an instrument of this manager's kind;
    // the interface to keep through Instrument.
    virtual bool AcceptInstrument(const InterfacePtr<IDeviceLink>& DeviceLink,
                                  InterfacePtr<IInterface>& Instrument) = 0;
    void RegisterWithClient();
    void UnregisterFromClient();
    void BuildInstrumentList();
    void ClearInstrumentList();

    std::vector<InterfacePtr<IInterface>> FInstruments;

private:
    bool FRegistered = false;
    // The client is handed this forwarder rather than the manager itself, so that the
    // manager can still unregister while its last reference is being dropped.
    InterfacePtr<INotificationHandler> FForwarder;
    TInstrumentNotificationForwarder* FForwarderObject = nullptr;
};

class TSignalInstrumentManager
    : public TInterfacedExtends<TAbstractInstrumentManager, ISignalInstrumentManagerImpl> {
public:
    TSignalInstrumentManager();
    ~TSignalInstrumentManager() override;

    int32_t GetSignalInstrumentCount() override;
    InterfacePtr<ISignalInstrument> GetSignalInstrument(int32_t Index) override;
    InterfacePtr<ISignalInstrument> GetSignalInstrumentByDesignator(const QString& ADesignator) override;
    InterfacePtr<ISignalInstrument> GetSignalInstrumentByJtagIndex(int32_t AJtagIndex) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void UpdateSignals(LongBool AInput, LongBool AOutput) override;
    LongBool GetAutoPolling() override;
    void SetAutoPolling(LongBool AValue) override;
    uint32_t GetPollingInterval() override;
    void SetPollingInterval(uint32_t AValue) override;
    void RegisterEventHandler(const InterfacePtr<ISignalInstrumentEventHandler>& AEventHandler) override;
    void UnregisterEventHandler(const InterfacePtr<ISignalInstrumentEventHandler>& AEventHandler) override;

    // One tick of the timer: the inputs of every instrument are read, then every handler is
    // told, in registration order. A failing instrument or handler does not stop the rest.
    void Poll();

protected:
    bool AcceptInstrument(const InterfacePtr<IDeviceLink>& DeviceLink,
                          InterfacePtr<IInterface>& Instrument) override;

private:
    std::vector<InterfacePtr<ISignalInstrumentEventHandler>> FHandlers;
    std::unique_ptr<QTimer> FTimer;
};

// The global manager, or nil.
InterfacePtr<ISignalInstrumentManager> SignalInstrumentManager();
// Creates the global manager when there is none, and takes one hold on it.
void CreateSignalInstrumentManager();
// Gives up one hold; the global reference goes with the last hold, so one link manager
// going away does not take the manager from the others. The object itself lives on while
// someone else still references it. The global reference is also dropped when the
// application object goes.
void ReleaseSignalInstrumentManager();
// Counts every change of the global manager and of its instrument list, so that whatever
// resolved signals from it knows when to resolve them again.
uint64_t SignalInstrumentListGeneration();

namespace rt_dio_testing {
// While set, the managers take the workbench from here instead of the devices view.
void SetWorkbenchSource(std::function<InterfacePtr<IKorvoWorkbench>()> ASource);
// Drops the global manager and every hold on it.
void ResetSignalInstrumentManager();
} // namespace rt_dio_testing

// True while the object or one of its parents has the dynamic property "DesignMode" set.
bool IsInDesignMode(const QObject* AObject);

// ---------------------------------------------------------------------------------------
// Signal links

// One bit range of one instrument signal. The signal is held with a counted reference, so
// it stays valid until the link resolves its chunks again after the instrument list
// changes.
class TDesignSignalChunk {
public:
    TDesignSignalChunk(const InterfacePtr<IIOSignal>& ASignal, int32_t AHigh, int32_t ALow);
    TDesignSignalChunk(const QString& ADesignator, const QString& ASignalName, int32_t AHigh, int32_t ALow);

    std::unique_ptr<TDesignSignalChunk> Clone() const;
    int32_t Width() const { return High - Low + 1; }
    // 0 without a signal.
    TSignalValueType GetValue() const;
    // Read-modify-write of the signal's bits High..Low; dropped without a signal.
    void SetValue(TSignalValueType AValue) const;

    InterfacePtr<IIOSignal> Signal;
    QString Designator;
    QString SignalName;
    int32_t High;
    int32_t Low;
};

class TSignalLinkManager;

class TIOSignalLink : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CompoundSignalName READ GetCompoundSignalName WRITE SetCompoundSignalName)
    Q_PROPERTY(uint Value READ GetValue WRITE SetValue)
    Q_PROPERTY(int Tag MEMBER Tag)

public:
    ~TIOSignalLink() override;

    // Raises ESignalLinkError for a structure text that cannot be used; the link keeps its
    // old structure then. Linked controls take their range from the link after a change.
    void SetCompoundSignalName(const QString& AValue);
    QString GetCompoundSignalName() const { return FCompoundSignalName; }
    TSignalValueType GetValue() const { return FValue; }
    virtual void SetValue(TSignalValueType AValue);
    virtual void DoChange(TSignalValueType& AValue) = 0;
    virtual void DoUserChange(QObject* AnObject);
    virtual bool IsInput() const = 0;

    int32_t Width();
    TSignalValueType GetMinValue() const { return 0; }
    TSignalValueType GetMaxValue();
    // "Designator:SignalName" per chunk, in chunk order.
    QStringList SignalNames();
    const std::vector<std::unique_ptr<TDesignSignalChunk>>& Chunks();
    // The value of the signals, the first chunk in the highest bits.
    TSignalValueType ComposeValue();
    // Writes the value to the signals, the last chunk receiving the lowest bits.
    void DistributeValue(TSignalValueType AValue);

    // A new link of the same class with the same owner, a copy of this one with the given
    // structure, named automatically.
    TIOSignalLink* Clone(const QString& ACompoundSignalName);
    // Copies this link into Dest, which must be a signal link.
    void AssignTo(QObject* Dest) const;
    // Names the link after its first chunk when it has no name yet.
    void AutoName();

    void AddControl(QObject* AControl);
    void RemoveControl(QObject* AControl);
    int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
    TSignalLinkManager* Manager() const { return FManager; }
    void SetManager(TSignalLinkManager* AManager);
    // What the manager sends; ignored in design mode.
    void HandleManagerEvent(TSignalLinkManagerEvent AEvent);

    int32_t Tag = 0;
    // The name of the script handler of OnChange, kept for the form text.
    QString OnChangeName;

protected:
    explicit TIOSignalLink(QObject* AOwner);
    virtual TIOSignalLink* CreateSameClass(QObject* AOwner) const = 0;
    virtual void AssignEvents(TIOSignalLink& Dest) const;
    void SetValueField(TSignalValueType AValue) { FValue = AValue; }
    void EnsureChunks();

private:
    void ParseChunks();
    void HookControl(QObject* AControl, bool AHook);
    void ApplyRangeToControls();
    void ControlDestroyed(QObject* AControl);

private Q_SLOTS:
    // A hooked control's OnUserChange().
    void ControlUserChanged();

private:
    friend class TSignalLinkManager;
    TSignalLinkManager* FManager = nullptr;
    QString FCompoundSignalName;
    TSignalValueType FValue = 0;
    std::vector<QPointer<QObject>> FControls;
    std::vector<std::unique_ptr<TDesignSignalChunk>> FChunks;
    bool FChunksValid = false;
    uint64_t FChunksGeneration = 0;
};

class TInputIOSignalLink : public TIOSignalLink {
    Q_OBJECT
public:
    using TInputSignalChangedEvent = std::function<void(TIOSignalLink* Sender, TSignalValueType AValue)>;

    explicit TInputIOSignalLink(QObject* AOwner = nullptr)
        : TIOSignalLink(AOwner) {}
    void DoChange(TSignalValueType& AValue) override;
    bool IsInput() const override { return true; }

    TInputSignalChangedEvent OnChange;

protected:
    TIOSignalLink* CreateSameClass(QObject* AOwner) const override { return new TInputIOSignalLink(AOwner); }
    void AssignEvents(TIOSignalLink& Dest) const override;
};

class TOutputIOSignalLink : public TIOSignalLink {
    Q_OBJECT
public:
    // The handler may change the value before it is written.
    using TOutputSignalChangedEvent = std::function<void(TIOSignalLink* Sender, TSignalValueType& AValue)>;

    explicit TOutputIOSignalLink(QObject* AOwner = nullptr)
        : TIOSignalLink(AOwner) {}
    void DoChange(TSignalValueType& AValue) override;
    void DoUserChange(QObject* AnObject) override;
    void SetValue(TSignalValueType AValue) override;
    bool IsInput() const override { return false; }

    TOutputSignalChangedEvent OnChange;

protected:
    TIOSignalLink* CreateSameClass(QObject* AOwner) const override { return new TOutputIOSignalLink(AOwner); }
    void AssignEvents(TIOSignalLink& Dest) const override;
};

// Owns the links of a form in effect (it frees them), although they are children of the
// form's owner; passes the global manager's polls on to them.
class TSignalLinkManager : public QObject, public TNonRefCountedObject<ISignalInstrumentEventHandlerImpl> {
    Q_OBJECT
    Q_PROPERTY(bool AutoPolling READ GetAutoPolling WRITE SetAutoPolling)
    Q_PROPERTY(uint PollingInterval READ GetPollingInterval WRITE SetPollingInterval)
    Q_PROPERTY(int Tag MEMBER Tag)

public:
    explicit TSignalLinkManager(QObject* AOwner = nullptr);
    ~TSignalLinkManager() override;

    // Answer the global manager's settings when there is one; writing a different value
    // changes the global timer, for every form.
    bool GetAutoPolling();
    void SetAutoPolling(bool AValue);
    uint32_t GetPollingInterval();
    void SetPollingInterval(uint32_t AValue);

    virtual void DoPoll();
    void Handle_OnPoll() override;
    // After the form is loaded: hooks the output controls of every link.
    void Loaded();
    void UpdateSignals(bool AInput, bool AOutput);
    void ClearSignalLinks();
    int32_t SignalLinkCount() const { return static_cast<int32_t>(FLinks.size()); }
    TIOSignalLink* SignalLinks(int32_t Index) const;

    std::function<void(TSignalLinkManager* Sender)> OnPoll;
    QString OnPollName;
    int32_t Tag = 0;

private:
    friend class TIOSignalLink;
    void AddLink(TIOSignalLink* ALink);
    void DropLink(TIOSignalLink* ALink);
    void SendEvent(TSignalLinkManagerEvent AEvent);

    bool FDesigning;
    bool FAutoPolling = true;
    uint32_t FPollingInterval = cDefaultPollingInterval;
    std::vector<TIOSignalLink*> FLinks;
    // The manager this one registered with, held so that it can always unregister there.
    InterfacePtr<ISignalInstrumentManager> FInstrumentManager;
};

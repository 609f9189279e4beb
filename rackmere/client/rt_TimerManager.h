// The host's shared timer service: handlers asking for the same interval share one
// timer, and a timer runs only while one of its handlers is enabled.
#pragma once

#include <memory>
#include <vector>

#include <QTimer>

#include "rtl/idl/HostServiceInterfaces.h"

namespace rackmere {

// One timer and the handlers on it; the three lists run in parallel.
class TTimerObject {
public:
    TTimerObject(uint16_t AId, int32_t AInterval);

    uint16_t Id() const { return FId; }
    int32_t Interval() const { return FTimer.interval(); }
    bool IsActive() const { return FTimer.isActive(); }
    // Handler numbers are never reused; a timer object that has given out the last one
    // takes no more handlers.
    bool IsFull() const { return FLastHandlerId == 0xFFFF; }

    uint16_t AddHandler(ITimerHandler* AHandler, bool AEnabled);
    // Index of the handler with that number, or -1.
    int IndexOfHandler(uint16_t AHandlerId) const;
    void RemoveAt(int AIndex);
    bool EnabledAt(int AIndex) const { return FEnabled[AIndex]; }
    void SetEnabledAt(int AIndex, bool AEnabled);
    // Runs the timer exactly while one handler is enabled.
    void UpdateTimer();
    void SetTimerEnabled(bool AEnabled);
    // One tick: every enabled handler in order, the count read anew at each step.
    void Tick();

private:
    uint16_t FLastHandlerId = 0;
    uint16_t FId;
    QTimer FTimer;
    std::vector<uint16_t> FHandlerIds;
    // Not counted: a handler removes itself before it goes away.
    std::vector<ITimerHandler*> FHandlers;
    std::vector<bool> FEnabled;
    size_t FEnabledCount = 0;
};

class TTimerManager : public TInterfacedObject<ITimerManagerImpl> {
public:
    explicit TTimerManager(bool AShareTimers = true)
        : FShareTimers(AShareTimers) {}

    uint32_t AddHandler(const InterfacePtr<ITimerHandler>& Handler, int32_t Interval, bool Enabled) override;
    void RemoveHandler(uint32_t ID) override;
    bool GetHandlerEnabled(uint32_t ID) override;
    void SetHandlerEnabled(uint32_t ID, bool AEnabled) override;
    void SetGlobalEnabled(bool AEnabled) override;

    // For the host's diagnostics and tests.
    int TimerCount() const { return static_cast<int>(FTimers.size()); }
    const TTimerObject& Timer(int AIndex) const { return *FTimers[AIndex]; }

private:
    struct THandlerPlace {
        TTimerObject* Timer = nullptr;
        int Index = -1;
    };
    THandlerPlace Find(uint32_t ID) const;

    uint16_t FLastTimerId = 0;
    std::vector<std::unique_ptr<TTimerObject>> FTimers;
    bool FShareTimers;
};

} // namespace rackmere

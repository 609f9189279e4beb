/*
 * Calls registered handlers at their intervals, with handlers of equal interval on one QTimer when
 * sharing is on. The manager picks or creates the timer object and returns an ID with the timer's
 * number in the upper 16 bits and the handler's in the lower 16. Later calls split that ID to find
 * the place again, and Tick rebuilds it for the handler. Each change to a handler ends in
 * UpdateTimer, which starts or stops the QTimer by the count of enabled handlers. Emptied timer
 * objects stay in the list, stopped.
 */
#include "rackmere/client/rt_TimerManager.h"

#include <algorithm>

#include "platform/Application.h"

namespace rackmere {

TTimerObject::TTimerObject(uint16_t AId, int32_t AInterval)
    : FId(AId) {
    FTimer.setInterval(AInterval);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
}

uint16_t TTimerObject::AddHandler(ITimerHandler* AHandler, bool AEnabled) {
    // The caller checks IsFull first: past 0xFFFF the number would wrap to 0 and break the rising
    // order that IndexOfHandler searches by.
    ++FLastHandlerId;
    FHandlerIds.push_back(FLastHandlerId);
    FHandlers.push_back(AHandler);
    FEnabled.push_back(AEnabled);
    if (AEnabled) ++FEnabledCount;
    UpdateTimer();
    return FLastHandlerId;
}

int TTimerObject::IndexOfHandler(uint16_t AHandlerId) const {
    // Numbers are given out rising and never reused, so the list stays sorted.
    const auto at = std::lower_bound(FHandlerIds.begin(), FHandlerIds.end(), AHandlerId);
    // lower_bound gives the first number not below the one sought, so equality must be checked:
    // with 1, 3, 4 in the list, a search for 2 lands on 3 and answers -1.
    return at != FHandlerIds.end() && *at == AHandlerId ? static_cast<int>(at - FHandlerIds.begin()) : -1;
}

void TTimerObject::RemoveAt(int AIndex) {
    // The flag has to be read before the erasures, after which AIndex means the next handler or
    // none.
    if (FEnabled[AIndex]) --FEnabledCount;
    FHandlerIds.erase(FHandlerIds.begin() + AIndex);
    FHandlers.erase(FHandlers.begin() + AIndex);
    FEnabled.erase(FEnabled.begin() + AIndex);
    UpdateTimer();
}

void TTimerObject::SetEnabledAt(int AIndex, bool AEnabled) {
    // Counted only on a real change; enabling a handler twice would otherwise leave the timer
    // running after it is disabled.
    if (FEnabled[AIndex] != AEnabled) AEnabled ? ++FEnabledCount : --FEnabledCount;
    FEnabled[AIndex] = AEnabled;
    UpdateTimer();
}

void TTimerObject::UpdateTimer() {
    // A running timer keeps its count: restarting it on every change would hold back the
    // tick of the handlers already on it for as long as others keep coming.
    if (FEnabledCount > 0) {
        if (!FTimer.isActive()) FTimer.start();
    } else {
        FTimer.stop();
    }
}

void TTimerObject::SetTimerEnabled(bool AEnabled) {
    if (AEnabled)
        FTimer.start();
    else
        FTimer.stop();
}

void TTimerObject::Tick() {
    try {
        // Goes by index because a handler may add or remove handlers during its call, which would
        // invalidate iterators.
        for (size_t i = 0; i < FHandlers.size(); ++i) {
            if (!FEnabled[i]) continue;
            const uint32_t id = (uint32_t(FId) << 16) | FHandlerIds[i];
            SafecallCheck(FHandlers[i]->Raw_HandleTimerEvent(id));
        }
    } catch (...) {
        // The rest of this tick is skipped; the error goes where unhandled errors go.
        ApplicationHandleException(std::current_exception());
    }
}

uint32_t TTimerManager::AddHandler(const InterfacePtr<ITimerHandler>& Handler, int32_t Interval,
                                   bool Enabled) {
    TTimerObject* timer = nullptr;
    if (FShareTimers)
        for (const auto& t : FTimers)
            if (t->Interval() == Interval && !t->IsFull()) {
                timer = t.get();
                break;
            }
    if (!timer) {
        if (FLastTimerId == 0xFFFF)
            throw EListError(QStringLiteral("No timer left for interval %1").arg(Interval));
        ++FLastTimerId;
        FTimers.push_back(std::make_unique<TTimerObject>(FLastTimerId, Interval));
        timer = FTimers.back().get();
    }
    const uint16_t number = timer->AddHandler(Handler.Get(), Enabled);
    // Timer 2 with handler 3 gives 0x00020003. Both numbers start at 1, so 0 is never a valid ID.
    return (uint32_t(timer->Id()) << 16) | number;
}

TTimerManager::THandlerPlace TTimerManager::Find(uint32_t ID) const {
    const uint16_t timerId = static_cast<uint16_t>(ID >> 16);
    for (const auto& t : FTimers)
        if (t->Id() == timerId) return {t.get(), t->IndexOfHandler(static_cast<uint16_t>(ID & 0xFFFF))};
    // An unknown timer gives Index -1, as does an unknown handler on a known timer, so callers
    // need to test only Index before using Timer.
    return {};
}

void TTimerManager::RemoveHandler(uint32_t ID) {
    const THandlerPlace place = Find(ID);
    if (place.Index >= 0) place.Timer->RemoveAt(place.Index);
}

bool TTimerManager::GetHandlerEnabled(uint32_t ID) {
    const THandlerPlace place = Find(ID);
    return place.Index >= 0 && place.Timer->EnabledAt(place.Index);
}

void TTimerManager::SetHandlerEnabled(uint32_t ID, bool AEnabled) {
    const THandlerPlace place = Find(ID);
    if (place.Index >= 0) place.Timer->SetEnabledAt(place.Index, AEnabled);
}

void TTimerManager::SetGlobalEnabled(bool AEnabled) {
    for (const auto& t : FTimers)
        t->SetTimerEnabled(AEnabled);
}

} // namespace rackmere

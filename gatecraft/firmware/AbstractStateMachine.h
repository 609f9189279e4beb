// A state machine of owned states: each step asks the current state for the next one,
// which may be itself (stay), another (move on) or none (stop).
#pragma once

#include <memory>

class TAbstractStateMachine;

class TAbstractState {
public:
    explicit TAbstractState(TAbstractStateMachine* AMachine)
        : Machine(AMachine) {}
    virtual ~TAbstractState() = default;
    TAbstractState(const TAbstractState&) = delete;
    TAbstractState& operator=(const TAbstractState&) = delete;

    virtual void Enter() {}
    // Answers this to stay, a new state to move on, or null to stop the machine. A new
    // state is handed over with ownership.
    virtual TAbstractState* NextState(TAbstractStateMachine* AMachine) = 0;
    virtual void Leave() {}

    TAbstractStateMachine* Machine;
};

class TAbstractStateMachine {
public:
    TAbstractStateMachine() = default;
    virtual ~TAbstractStateMachine() = default; // frees Current without Leave
    TAbstractStateMachine(const TAbstractStateMachine&) = delete;
    TAbstractStateMachine& operator=(const TAbstractStateMachine&) = delete;

    // Makes ANew current (taking it): the old state leaves and goes, then the new enters.
    void SetState(TAbstractState* ANew);
    void Step();
    TAbstractState* Current() const { return FCurrent.get(); }

private:
    std::unique_ptr<TAbstractState> FCurrent;
};

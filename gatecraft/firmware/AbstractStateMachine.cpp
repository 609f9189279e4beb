#include "gatecraft/firmware/AbstractStateMachine.h"

void TAbstractStateMachine::SetState(TAbstractState* ANew) {
    if (ANew == FCurrent.get()) return;
    std::unique_ptr<TAbstractState> old = std::move(FCurrent);
    FCurrent.reset(ANew);
    if (old) old->Leave();
    old.reset();
    if (FCurrent) FCurrent->Enter();
}

void TAbstractStateMachine::Step() {
    if (FCurrent) SetState(FCurrent->NextState(this));
}

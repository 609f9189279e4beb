#include "atlasdesk/bom/BomSupplierAnswers.h"

#include "atlasdesk/bom/BomModel.h"
#include "platform/Messages.h"
#include "rtl/supplier/Rt_Supplier.h"

namespace atlasdesk {

TBomSupplierAnswers::TBomSupplierAnswers(TBomModel& AModel, std::function<void()> AChanged, QObject* Parent)
    : QObject(Parent)
    , FModel(AModel)
    , FChanged(std::move(AChanged)) {
    qRegisterMetaType<TSupplierAnswer>();
    // Queued even when posted on the main thread: the answer waits for the event loop.
    connect(this, &TBomSupplierAnswers::Answered, this, &TBomSupplierAnswers::Receive, Qt::QueuedConnection);
    FHandle = SupplierWindowHandle(this);
}

TBomSupplierAnswers::~TBomSupplierAnswers() = default;

void TBomSupplierAnswers::Post(TSupplierAnswer Answer) {
    if (Answer) emit Answered(std::move(Answer));
}

void TBomSupplierAnswers::customEvent(QEvent* Event) {
    if (Event->type() != TMessageEvent::EventType()) return;
    auto* message = static_cast<TMessageEvent*>(Event);
    if (message->Msg != CM_SUPPLIER_SEARCHRESULT) return;
    // Taken: the sender lets go of nothing more.
    message->Result = 1;
    Post(TSupplierAnswer::Adopt(reinterpret_cast<ISupplierSourceRelationship*>(message->WParam)));
}

void TBomSupplierAnswers::Receive(const TSupplierAnswer& Answer) {
    if (FModel.ReceiveSupplierAnswer(Answer) && FChanged) FChanged();
}

} // namespace atlasdesk

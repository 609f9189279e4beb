// Where the supplier module's background answers for the bill of materials arrive: on any
// thread, as a message to the answer window's handle or through Post; each answer travels
// to the main thread in a queued signal that holds a counted reference, so an answer that
// finds its receiver gone is released there and never delivered.
#pragma once

#include <functional>

#include <QObject>

#include "platform/Interfaces.h"
#include "platform/WinTypes.h"
#include "rtl/idl/SupplierInterfaces.h"

namespace atlasdesk {

class TBomModel;

using TSupplierAnswer = InterfacePtr<ISupplierSourceRelationship>;

class TBomSupplierAnswers : public QObject {
    Q_OBJECT
public:
    // Changed runs after an answer that a supplier part of the model waited for.
    TBomSupplierAnswers(TBomModel& AModel, std::function<void()> AChanged, QObject* Parent = nullptr);
    ~TBomSupplierAnswers() override;
    // The handle the supplier module answers to.
    HWND Handle() const { return FHandle; }
    // Callable from any thread.
    void Post(TSupplierAnswer Answer);

signals:
    void Answered(atlasdesk::TSupplierAnswer Answer);

protected:
    // The supplier module's answer message: its WParam carries one reference for us, and
    // the message's result 1 tells the sender it was taken.
    void customEvent(QEvent* Event) override;

private:
    void Receive(const TSupplierAnswer& Answer);
    TBomModel& FModel;
    std::function<void()> FChanged;
    HWND FHandle = 0;
};

} // namespace atlasdesk

Q_DECLARE_METATYPE(atlasdesk::TSupplierAnswer)

// The navigation history of one project: every object navigation is a step that the user
// can step back to and forward again. Stepping broadcasts the new current step (view
// notification 160), on which the workspace shows the step's object again without
// recording a new step.
//
// A compile frees the model objects that the steps name, so a step holds its object by the
// model's live-object id, never by address: a step whose object is gone is dropped the
// next time the history is read or stepped, and is never read itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/binding/ClientServer.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

class TNavigationHistoryItem {
public:
    TNavigationHistoryItem(const InterfacePtr<IInterface>& AObject, const QString& ADocumentPath,
                           uint8_t AFlags);
    // The object while it lives; nil once it is gone.
    InterfacePtr<IDMObject> GetObject() const;
    bool IsStale() const { return !GetObject(); }
    // The focused document's path when the step was recorded; empty when none was.
    QString GetDocumentPath() const { return FDocumentPath; }
    uint8_t GetFlags() const { return FFlags; }
    // An object of one document reports that document now; a bus, net, document or
    // component spans several, so the document the user was in is reported.
    QString GetAddress() const;

private:
    // The model object's live id; 0 for an object of another module, held by reference.
    int64_t FSerialId = 0;
    InterfacePtr<IDMObject> FForeign;
    QString FDocumentPath;
    uint8_t FFlags;
};

// Not reference counted: the project owns it and hands it out as INavigationHistory.
class TNavigationHistory : public TInterfacedObjectNoRef<INavigationHistoryImpl> {
public:
    TNavigationHistory() = default;
    ~TNavigationHistory() override { Clear(); }

    LongBool CanMoveBackward() override;
    LongBool CanMoveForward() override;
    void MoveBackward() override;
    void MoveForward() override;

    // Records a navigation; steps undone by moving back are put back first, in the order in
    // which they were recorded, so no step is ever lost.
    void AddStep(const InterfacePtr<IInterface>& Object, uint8_t Flags);
    void Clear();
    // The current step; nil when there is none.
    const TNavigationHistoryItem* GetCurrent();
    // The steps before the current one, oldest first.
    std::vector<const TNavigationHistoryItem*> GetBackwardSteps();
    // The steps undone, the next one forward last.
    std::vector<const TNavigationHistoryItem*> GetForwardSteps();

private:
    using TItems = std::vector<std::unique_ptr<TNavigationHistoryItem>>;
    void DropStaleSteps();
    void BroadcastCurrent();
    TItems FBack;
    TItems FForward;
};

} // namespace atlasdesk

/*
 * Keeps the steps on two stacks whose tops meet: the last item of FBack is the current step, the
 * last item of FForward the one undone most recently. Moving shifts one item across, and a new
 * step first empties FForward onto FBack. Reading and stepping begin with DropStaleSteps, which
 * looks every object up again; AddStep does not, so a stale step can stay until the next read. A
 * move ends in BroadcastCurrent, which stays silent without a current step.
 */
#include "atlasdesk/navigation/NavigationHistory.h"

#include <algorithm>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Whether the object is one of this module's model objects, and then its live id (0 when its
// object is gone already).
bool ModelObjectId(const InterfacePtr<IInterface>& Object, int64_t& Id) {
    Id = 0;
    InterfacePtr<IAdapter> adapter;
    if (!Object || !Supports<IAdapter>(Object.Get(), adapter)) return false;
    // No adapter of this module means a foreign object, which the caller keeps by reference. True
    // with Id 0 is a different answer: ours, but its model is gone.
    TBaseAdapter* ours = TBaseAdapter::FromAdapterInterface(adapter.Get());
    if (!ours) return false;
    if (TAbstractObject* model = ours->ModelObject()) Id = model->SerialId();
    return true;
}

} // namespace

TNavigationHistoryItem::TNavigationHistoryItem(const InterfacePtr<IInterface>& AObject,
                                               const QString& ADocumentPath, uint8_t AFlags)
    : FDocumentPath(ADocumentPath)
    , FFlags(AFlags) {
    // One of our objects without a model leaves both the id and FForeign empty, so the step is
    // stale from the start.
    if (!ModelObjectId(AObject, FSerialId)) Supports(AObject, FForeign);
}

InterfacePtr<IDMObject> TNavigationHistoryItem::GetObject() const {
    if (FSerialId == 0) return FForeign;
    return ModelObjectInterface<IDMObject>(TAbstractObject::FindLiveObject(FSerialId));
}

QString TNavigationHistoryItem::GetAddress() const {
    const InterfacePtr<IDMObject> object = GetObject();
    if (!object) return QString();
    if (ObjectAs<IBus>(object) || ObjectAs<INet>(object) || ObjectAs<IDocument>(object) ||
        ObjectAs<IComponent>(object))
        return FDocumentPath;
    return object->DM_OwnerDocumentFullPath();
}

void TNavigationHistory::DropStaleSteps() {
    const auto stale = [](const std::unique_ptr<TNavigationHistoryItem>& Item) { return Item->IsStale(); };
    std::erase_if(FBack, stale);
    std::erase_if(FForward, stale);
}

LongBool TNavigationHistory::CanMoveBackward() {
    DropStaleSteps();
    // A single step is enough: moving back from it leaves the history without a current step.
    return FBack.empty() ? 0 : -1;
}

LongBool TNavigationHistory::CanMoveForward() {
    DropStaleSteps();
    return FForward.empty() ? 0 : -1;
}

void TNavigationHistory::BroadcastCurrent() {
    const TNavigationHistoryItem* current = GetCurrent();
    if (!current) return;
    BroadcastNavigation(new THistoryNotification(cNavigationHistory, current->GetAddress(),
                                                 current->GetFlags(), current->GetObject()));
}

void TNavigationHistory::MoveBackward() {
    DropStaleSteps();
    if (!FBack.empty()) {
        FForward.push_back(std::move(FBack.back()));
        FBack.pop_back();
    }
    BroadcastCurrent();
}

void TNavigationHistory::MoveForward() {
    DropStaleSteps();
    if (FForward.empty()) return;
    FBack.push_back(std::move(FForward.back()));
    FForward.pop_back();
    BroadcastCurrent();
}

void TNavigationHistory::AddStep(const InterfacePtr<IInterface>& Object, uint8_t Flags) {
    // Taking from the end restores the recorded order: with R1 in FBack and R3 R2 in FForward,
    // FBack becomes R1 R2 R3 before the new step follows.
    while (!FForward.empty()) {
        FBack.push_back(std::move(FForward.back()));
        FForward.pop_back();
    }
    QString path;
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        if (const InterfacePtr<IDocument> focused = workspace->DM_FocusedDocument())
            path = focused->DM_FullPath();
    FBack.push_back(std::make_unique<TNavigationHistoryItem>(Object, path, Flags));
}

void TNavigationHistory::Clear() {
    FBack.clear();
    FForward.clear();
}

// The pointer leads into FBack, so it ends when Clear or a later stale check removes the step.
const TNavigationHistoryItem* TNavigationHistory::GetCurrent() {
    DropStaleSteps();
    return FBack.empty() ? nullptr : FBack.back().get();
}

std::vector<const TNavigationHistoryItem*> TNavigationHistory::GetBackwardSteps() {
    DropStaleSteps();
    std::vector<const TNavigationHistoryItem*> steps;
    // Leaves out the current step; adding to i, not subtracting from size(), keeps an empty
    // history from wrapping around.
    for (size_t i = 0; i + 1 < FBack.size(); ++i)
        steps.push_back(FBack[i].get());
    return steps;
}

std::vector<const TNavigationHistoryItem*> TNavigationHistory::GetForwardSteps() {
    DropStaleSteps();
    std::vector<const TNavigationHistoryItem*> steps;
    for (const auto& item : FForward)
        steps.push_back(item.get());
    return steps;
}

} // namespace atlasdesk

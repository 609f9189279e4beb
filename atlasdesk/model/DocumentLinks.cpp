/*
 * Keeps the pointers that net items hold to their nets and to each other in step with one
 * document. Setting either owner and clearing the physical one share a single walk over the net
 * lists, so these steps reach an item only while a net holds it. Peer links are cleared by a
 * separate walk over sheet symbols and parts.
 */
#include "atlasdesk/model/DocumentLinks.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"

namespace atlasdesk {

namespace {

// Every item of every net and harness net, in list order; nil entries are skipped.
template <class Visit> void ForEachNetItem(TSourceDocument& Document, Visit&& Visitor) {
    for (const TConnectiveList* list : {&Document.Nets, &Document.HarnessNets})
        for (int32_t n = 0; n < list->GetCount(); ++n) {
            auto* net = static_cast<TNet*>(list->GetItem(n));
            if (!net) continue;
            for (TNetItem* item : net->AllNetItems)
                if (item) Visitor(*item, net);
        }
}

// The cast is unchecked, so callers must pass net items. The far end is cleared first because the
// item's own pointer is the way to reach it. The partner then has no link and returns at once if
// the walk comes to it later.
void Unlink(TAbstractObject* Object) {
    auto* item = static_cast<TNetItem*>(Object);
    if (!item || !item->LinkObject) return;
    item->LinkObject->LinkObject = nullptr;
    item->LinkObject = nullptr;
}

} // namespace

void LinkNetItemsToNets(TSourceDocument& Document) {
    ForEachNetItem(Document, [](TNetItem& Item, TNet* Net) { Item.OwnerNetLogical = Net; });
}

void LinkNetItemsToPhysicalNets(TSourceDocument& Document) {
    ForEachNetItem(Document, [](TNetItem& Item, TNet* Net) { Item.OwnerNetPhysical = Net; });
}

// Run this before items leave their nets: an item that no net holds keeps its old pointer.
void ClearPhysicalNetLinks(TSourceDocument& Document) {
    ForEachNetItem(Document, [](TNetItem& Item, TNet*) { Item.OwnerNetPhysical = nullptr; });
}

void ClearLinkObjects(TSourceDocument& Document) {
    for (int32_t s = 0; s < Document.SheetSymbols.GetCount(); ++s)
        if (auto* symbol = static_cast<TSheetSymbol*>(Document.SheetSymbols.GetItem(s)))
            for (int32_t e = 0; e < symbol->SheetEntries.GetCount(); ++e)
                Unlink(symbol->SheetEntries.GetItem(e));
    for (int32_t c = 0; c < Document.Components.GetCount(); ++c)
        if (auto* component = static_cast<TPart*>(Document.Components.GetItem(c)))
            for (int32_t p = 0; p < component->Pins.GetCount(); ++p)
                Unlink(component->Pins.GetItem(p));
}

} // namespace atlasdesk

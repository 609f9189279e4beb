/*
 * Each constructor adds the one list pair of its document kind, which reads both documents into
 * the shared store; the inherited common run does the comparing.
 */
#include "atlasdesk/comparator/PhysicalComparators.h"

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/LibraryListPairs.h"
#include "atlasdesk/comparator/PhysicalListPairs.h"

namespace atlasdesk {

TDocumentComparator_Physical::~TDocumentComparator_Physical() {
    // FStore is destroyed before the base class part, so pairs left to the base destructor would
    // outlive the objects they refer to.
    FreeListPairs();
    if (FManager.Count() > 0) FManager.AdoptObjects(std::move(FStore));
}

bool TDocumentComparator_Physical::Compare() {
    return CommonRun();
}

TDocumentComparator_PhysicalSchematics::TDocumentComparator_PhysicalSchematics(TDifferenceManager& Manager)
    : TDocumentComparator_Physical(Manager) {
    // The list pair asks this comparator for both documents while it is being constructed, so the
    // manager must already have them.
    Add(std::make_unique<TListPair_SchematicObjects>(this, FStore));
}

TDocumentComparator_PhysicalPcb::TDocumentComparator_PhysicalPcb(TDifferenceManager& Manager)
    : TDocumentComparator_Physical(Manager) {
    Add(std::make_unique<TListPair_PCBObjects>(this, FStore));
}

TDocumentComparator_PhysicalSchLib::TDocumentComparator_PhysicalSchLib(TDifferenceManager& Manager)
    : TDocumentComparator_Physical(Manager) {
    Add(std::make_unique<TListPair_SchLibObjects>(this, FStore));
}

TDocumentComparator_PhysicalPCBLib::TDocumentComparator_PhysicalPCBLib(TDifferenceManager& Manager)
    : TDocumentComparator_Physical(Manager) {
    Add(std::make_unique<TListPair_PCBLibObjects>(this, FStore));
}

} // namespace atlasdesk

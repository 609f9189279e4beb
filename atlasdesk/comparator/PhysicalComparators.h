// The comparators of documents as drawn: sheet against sheet, board against board,
// schematic library against schematic library, PCB library against PCB library. Each owns
// one list pair of its kind, made (and so the two documents read from their editors) with
// the comparator, and runs it by the common run.
//
// The objects the reads make are what the differences point to: when the comparator goes
// and the manager holds differences, the manager takes them and frees them with its
// differences; else they go with the comparator.
#pragma once

#include "atlasdesk/comparator/DocumentComparators.h"
#include "atlasdesk/comparator/PhysicalReaders.h"

namespace atlasdesk {

class TDocumentComparator_Physical : public TDocumentComparator_Abstract {
public:
    using TDocumentComparator_Abstract::TDocumentComparator_Abstract;
    // The list pairs go first (their results mark the objects read), then the objects go
    // to the manager or with the comparator.
    ~TDocumentComparator_Physical() override;
    bool Compare() override;

protected:
    TPhysicalObjectStore FStore;
};

class TDocumentComparator_PhysicalSchematics : public TDocumentComparator_Physical {
public:
    explicit TDocumentComparator_PhysicalSchematics(TDifferenceManager& Manager);
};

class TDocumentComparator_PhysicalPcb : public TDocumentComparator_Physical {
public:
    explicit TDocumentComparator_PhysicalPcb(TDifferenceManager& Manager);
};

class TDocumentComparator_PhysicalSchLib : public TDocumentComparator_Physical {
public:
    explicit TDocumentComparator_PhysicalSchLib(TDifferenceManager& Manager);
};

class TDocumentComparator_PhysicalPCBLib : public TDocumentComparator_Physical {
public:
    explicit TDocumentComparator_PhysicalPCBLib(TDifferenceManager& Manager);
};

} // namespace atlasdesk

// Document comparators: what one compare or synchronize command runs over two documents.
// A comparator owns the list pairs of the kinds it compares and runs them in a fixed order
// against the difference manager its caller prepared (Document1 the reference, Document2
// the target); the synchronizing kinds then act on the result: the component synchronizer
// writes component links into a PCB, the net synchronizer turns net differences into a
// change order. A comparator lives for one command: made, compared once, read, freed.
//
// The logical comparators run eight list pairs in this order (the components first: their
// pairs give the pins the match keys the nets compare by): components, component classes,
// nets, net classes, differential pairs, rooms, channel classes, rules.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "atlasdesk/comparator/ComponentLinkRules.h"
#include "atlasdesk/comparator/ListPairs.h"

namespace atlasdesk {

class TDifferenceManager;
class TListPair_Components;
class TPart;

class TDocumentComparator_Abstract : public TListPairComparator {
public:
    explicit TDocumentComparator_Abstract(TDifferenceManager& Manager);
    // Clears every list pair's results before the pairs go (the net list pair gives the
    // reference pins their designators back as it goes).
    ~TDocumentComparator_Abstract() override;
    TDocumentComparator_Abstract(const TDocumentComparator_Abstract&) = delete;
    TDocumentComparator_Abstract& operator=(const TDocumentComparator_Abstract&) = delete;

    // False when the user cancelled or a list pair stopped the run.
    virtual bool Compare() = 0;

    TDifferenceManager* GetDifferenceManager() const override { return &FManager; }
    TSourceDocument* GetDocument1() const override;
    TSourceDocument* GetDocument2() const override;
    const std::vector<std::unique_ptr<TListPair>>& ListPairs() const { return FListPairs; }

protected:
    // The busy cursor, a cleared message list, the list pairs in order up to the first
    // that stops, the documents' lookup indexes freed.
    bool CommonRun();
    void BuildIndexes();
    void FreeIndexes();
    TListPair& Add(std::unique_ptr<TListPair> Pair);
    // Clears every list pair's results and frees the pairs, the last first.
    void FreeListPairs();

    TDifferenceManager& FManager;
    // Both sides of a kind that a document cannot hold, which so compares equal; it outlives
    // the pairs over it.
    std::unique_ptr<TConnectiveList> FNotHeld;
    std::vector<std::unique_ptr<TListPair>> FListPairs;
};

class TDocumentComparator_Logical : public TDocumentComparator_Abstract {
public:
    // Makes the eight logical list pairs over the two documents' model lists.
    explicit TDocumentComparator_Logical(TDifferenceManager& Manager);

protected:
    // Nil while the documents are not both set.
    TListPair_Components* Components() const;
    TListPair* Nets() const;

private:
    std::array<TListPair*, 8> FByKind{};
};

// The project's compare: every kind, differences to the manager.
class TDocumentComparator_Synchronizer : public TDocumentComparator_Logical {
public:
    using TDocumentComparator_Logical::TDocumentComparator_Logical;
    bool Compare() override;
};

// The project's component links: components by unique id, confirmed in the Component
// Links Editor, then written into the PCB.
class TDocumentComparator_ComponentSynchronizer : public TDocumentComparator_Logical {
public:
    using TDocumentComparator_Logical::TDocumentComparator_Logical;
    bool Compare() override;
};

// Components matched and their differences reported; the caller reads the pairs.
class TDocumentComparator_ComponentLinker : public TDocumentComparator_Logical {
public:
    using TDocumentComparator_Logical::TDocumentComparator_Logical;
    bool Compare() override;
    // The matched components (reference, target) after Compare.
    std::vector<TComponentLink> ComponentPairs() const;
    std::vector<TPart*> UnmatchedReferences() const;
    std::vector<TPart*> UnmatchedTargets() const;
};

// Nets of Document2 brought in line with Document1. Mode 0: silently, answering whether
// differences exist; 1: the change order made and executed silently; 2: the same with its
// dialogs and the questions.
class TDocumentComparator_NetSynchronizer : public TDocumentComparator_Logical {
public:
    TDocumentComparator_NetSynchronizer(TDifferenceManager& Manager, uint8_t AMode);
    bool Compare() override;
    uint8_t Mode() const { return FMode; }

private:
    uint8_t FMode;
};

} // namespace atlasdesk

// The component list pair: components of two documents matched by the unique id the
// schematic gives each component and the PCB carries as its link, and on request by
// designator. Each matched pair numbers the pins of both its components alike (the pin
// match keys), by which the net comparison recognises a net on both sides.
#pragma once

#include <memory>

#include "atlasdesk/comparator/ListPairs.h"

namespace atlasdesk {

class TFullComponent;
class TSourceDocument;

// Whether the document is a KiCad board: one that records no component classes or rooms, and
// of a footprint's symbol only its designator, value and path.
bool IsKicadBoard(const TSourceDocument* Document);

// The matching modes of MatchComponents.
enum TComponentMatchMode : uint8_t {
    eComponentMatch_Designator = 0,
    eComponentMatch_UniqueId = 1,
    eComponentMatch_UniqueIdThenDesignator = 2,
};

class TListPair_Components : public TListPair {
public:
    // Sorted copies of the two lists (by physical, then logical designator in natural
    // order) without the mechanical and graphical components, which are marked instead so
    // that nothing can match them.
    TListPair_Components(TListPairComparator* AComparator, TConnectiveList* AReferenceComponents,
                         TConnectiveList* ATargetComponents);
    ~TListPair_Components() override;

    QString ClassName() const override { return QStringLiteral("TListPair_Components"); }
    // Opens the log, clears the marks and builds both documents' component indexes.
    void BeginCompare() override;
    void EndCompare() override;
    // By unique id, then on the user's word by designator; false when the user said No or,
    // while silent, when components stayed unmatched on both sides.
    bool Run() override;
    void FindPerfectMatches() override {}
    void FindPartialMatches() override {}
    void ReportObjectDifferences(TMatchedPair& Pair) override;
    // For a document of the kind "ULKOPCB" only.
    bool ComparesParameters() override;

    void MatchComponents(TComponentMatchMode Mode);
    void MatchAndCollect(TComponentMatchMode Mode);
    void MatchByUniqueIdOnly();
    // "COMP<pair index>-<pin designator in upper case>" on the pins of both components of
    // every pair; the pins of unmatched components get none.
    void AssignPinMatchKeys();

    static bool TakesPart(const TFullComponent& Component);

private:
    // WithoutFootprintLeftOut: the source is a design compared with a KiCad board, whose
    // update places no footprint for a part that names none; such a part is left out.
    void FillSorted(TConnectiveList* Source, TConnectiveList& Own, bool WithoutFootprintLeftOut);
    void FreeOwnIndexes();
    std::unique_ptr<TConnectiveList> FOwnTargets;
    std::unique_ptr<TConnectiveList> FOwnReferences;
    // The mechanical and graphical components marked at construction, unmarked when freed.
    std::vector<TConnective*> FLeftOut;
    bool FBuiltIndexes = false;
};

// The caption and text of the question asked when unique ids left components unmatched:
// Unmatched the larger unmatched count, Count the larger of the two component counts.
QString DesignatorQuestionCaption(int32_t Unmatched, int32_t Count);
QString DesignatorQuestionText();

} // namespace atlasdesk

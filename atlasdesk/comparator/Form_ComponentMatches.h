// The Component Links Editor: the user confirms and edits the component pairs of two
// documents before the component links are written. The unmatched components of both
// sides stand in two grids (each with a designator mask), the pairs in a third; ">" pairs
// the two focused components, "<" and "<<" break pairs, "Add Pairs Matched By >>" pairs by
// designator, comment and footprint. "Perform Update" asks before it breaks a pair the
// editor opened with. The lists and their rules are TComponentLinks (ComponentLinkRules.h).
#pragma once

#include <QString>

#include "atlasdesk/comparator/ComponentLinkRules.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QLabel;
class TXPBitBtn;
class TXPEdit;
class TXPTreeList;
using TdxTreeListNode = class QStandardItem;

namespace atlasdesk {

class TGridBands;
class TListPair_Components;
class TSourceDocument;

class TComfirmCompMatchesForm : public TDialog {
public:
    TComfirmCompMatchesForm(TSourceDocument* Document1, TSourceDocument* Document2, QWidget* Owner = nullptr);
    ~TComfirmCompMatchesForm() override;

    // Captions, masks and the three grids from the lists given.
    void Fill(const std::vector<TPart*>& UnmatchedReference, const std::vector<TPart*>& UnmatchedTarget,
              const std::vector<TComponentLink>& Pairs);
    TComponentLinks& Links() { return FLinks; }

    TXPTreeList* ReferenceGrid() const { return FReferenceGrid; }
    TXPTreeList* TargetGrid() const { return FTargetGrid; }
    TXPTreeList* MatchedGrid() const { return FMatchedGrid; }
    TXPEdit* ReferenceMask() const { return FReferenceMask; }
    TXPEdit* TargetMask() const { return FTargetMask; }
    TGridBands* Bands(int Grid) const { return FBands[Grid]; }

    // The component a row of an unmatched grid shows, the reference component of a
    // matched row's pair; nil for none.
    TPart* ComponentOfRow(TXPTreeList* Grid, const TdxTreeListNode* Node) const;
    // The row showing the component (a pair's reference component in the matched grid).
    TdxTreeListNode* RowOf(TXPTreeList* Grid, const TPart* Component) const;

    // The grids anew; the row of Focus (in whichever grid shows it) is focused.
    void RefreshGrids(const TPart* Focus = nullptr);

    void Button_CreateSoftMatchClick();
    void Button_DestroySoftMatchClick();
    void Button_RemoveAllMatchesClick();
    void Button_MatchByDesignatorsClick();
    void ReferenceMaskChange();
    void TargetMaskChange();
    // Whether the dialog may close with the result given: OK asks before breaking a pair
    // the editor opened with.
    bool FormCloseQuery(int Result);

    void done(int Result) override;

private:
    void RefreshUnmatched(TXPTreeList* Grid, TLinkSide Side, const QString& Mask, const TPart* Focus);
    void RefreshMatched(const TPart* Focus);

    TSourceDocument* FDocument1;
    TSourceDocument* FDocument2;
    TComponentLinks FLinks;
    QLabel* FInfo;
    TXPTreeList* FReferenceGrid;
    TXPTreeList* FTargetGrid;
    TXPTreeList* FMatchedGrid;
    TGridBands* FBands[3];
    TXPEdit* FReferenceMask;
    TXPEdit* FTargetMask;
    QCheckBox* FByDesignator;
    QCheckBox* FByComment;
    QCheckBox* FByFootprint;
};

// The Component Links Editor over the lists given; on "Perform Update" the lists hold the
// edit and the result is true; on Cancel they are left as they were.
bool EditComponentLinkLists(std::vector<TPart*>& UnmatchedReference, std::vector<TPart*>& UnmatchedTarget,
                            std::vector<TComponentLink>& Pairs, TSourceDocument* Document1,
                            TSourceDocument* Document2);

// The same over the component list pair's results: on "Perform Update" its unmatched lists
// are refilled from the editor's and its pairs replaced by the editor's (100.0 each).
bool EditComponentLinks(TListPair_Components& ListPair, TSourceDocument* Document1,
                        TSourceDocument* Document2);

} // namespace atlasdesk

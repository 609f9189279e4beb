#include "atlasdesk/comparator/ComponentListPair.h"

#include <algorithm>

#include "atlasdesk/comparator/ListPairReports.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace atlasdesk {

namespace {

TFullComponent* ComponentAt(const TConnectiveList& List, int32_t Index) {
    return static_cast<TFullComponent*>(List.GetItem(Index));
}

int CompareByDesignators(TAbstractObject* A, TAbstractObject* B) {
    auto* a = static_cast<TFullComponent*>(A);
    auto* b = static_cast<TFullComponent*>(B);
    if (const int order = CompareStrings(a->GetPhysicalDesignator(), b->GetPhysicalDesignator()))
        return order;
    return CompareStrings(a->LogicalDesignator, b->LogicalDesignator);
}

bool EmptyLibrary(const QString& Name) {
    return Name.isEmpty() || Name == QStringLiteral("*");
}

} // namespace

bool IsKicadBoard(const TSourceDocument* Document) {
    return Document && Document->FullPath().endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive);
}

QString DesignatorQuestionCaption(int32_t Unmatched, int32_t Count) {
    return QStringLiteral("Failed to Match ") + QString::number(Unmatched) + QStringLiteral(" of ") +
           QString::number(Count) + QStringLiteral(" Components using Unique Identifiers.");
}

QString DesignatorQuestionText() {
    return QStringLiteral("Do you want to try and match the remaining components using their designators?\r\r"
                          "Choose yes to match remaining components by designator.\r"
                          "Choose no to abort the process. \r\r"
                          "(Use the \"Project:Component Links\" command from PCB to update the links).");
}

bool TListPair_Components::TakesPart(const TFullComponent& Component) {
    return Component.ComponentKind != eComponentKind_Mechanical &&
           Component.ComponentKind != eComponentKind_Graphical;
}

TListPair_Components::TListPair_Components(TListPairComparator* AComparator,
                                           TConnectiveList* AReferenceComponents,
                                           TConnectiveList* ATargetComponents)
    : TListPair(AComparator, nullptr, nullptr) {
    FOwnTargets = std::make_unique<TConnectiveList>(
        ATargetComponents ? ATargetComponents->OwnerDocument : nullptr, CompareByDesignators, 1, 50, 10);
    FOwnReferences = std::make_unique<TConnectiveList>(
        AReferenceComponents ? AReferenceComponents->OwnerDocument : nullptr, CompareByDesignators, 1, 50,
        10);
    const bool targetBoard = IsKicadBoard(ATargetComponents ? ATargetComponents->OwnerDocument : nullptr);
    const bool referenceBoard =
        IsKicadBoard(AReferenceComponents ? AReferenceComponents->OwnerDocument : nullptr);
    FillSorted(ATargetComponents, *FOwnTargets, referenceBoard && !targetBoard);
    FillSorted(AReferenceComponents, *FOwnReferences, targetBoard && !referenceBoard);
    FTargetObjects = FOwnTargets.get();
    FReferenceObjects = FOwnReferences.get();
}

TListPair_Components::~TListPair_Components() {
    ClearResults();
    for (TConnective* component : FLeftOut)
        Unmark(component);
    FreeOwnIndexes();
}

void TListPair_Components::FillSorted(TConnectiveList* Source, TConnectiveList& Own,
                                      bool WithoutFootprintLeftOut) {
    if (!Source) return;
    std::vector<TFullComponent*> components;
    components.reserve(size_t(Source->GetCount()));
    for (int32_t i = 0; i < Source->GetCount(); ++i) {
        TFullComponent* component = ComponentAt(*Source, i);
        if (!component) continue;
        if (TakesPart(*component) && !(WithoutFootprintLeftOut && component->GetFootprint().isEmpty())) {
            components.push_back(component);
        } else {
            Mark(component);
            FLeftOut.push_back(component);
        }
    }
    // Sorted once and appended in order: inserting one by one moves the list for each.
    std::stable_sort(components.begin(), components.end(),
                     [](TFullComponent* A, TFullComponent* B) { return CompareByDesignators(A, B) < 0; });
    for (TFullComponent* component : components)
        Own.Append(component);
}

void TListPair_Components::BeginCompare() {
    TListPair::BeginCompare();
    for (TSourceDocument* document : {TargetDocument(), ReferenceDocument()})
        if (document) document->BuildComponentIndexes();
    FBuiltIndexes = true;
}

void TListPair_Components::FreeOwnIndexes() {
    // A comparator frees the indexes after its whole run; alone, the pair frees its own.
    if (!FBuiltIndexes || FComparator) return;
    for (TSourceDocument* document : {TargetDocument(), ReferenceDocument()})
        if (document) document->FreeComponentIndexes();
    FBuiltIndexes = false;
}

void TListPair_Components::EndCompare() {
    TListPair::EndCompare();
    FreeOwnIndexes();
}

void TListPair_Components::MatchComponents(TComponentMatchMode Mode) {
    UnmarkAll(*FTargetObjects);
    UnmarkAll(*FReferenceObjects);
    TSourceDocument* target = TargetDocument();
    ProgressInit(QStringLiteral("Finding Matched Components..."), FReferenceObjects->GetCount());
    for (int32_t i = 0; i < FReferenceObjects->GetCount(); ++i) {
        ProgressStep();
        TFullComponent* r = ComponentAt(*FReferenceObjects, i);
        if (!r || !target) continue;
        TFullComponent* q = nullptr;
        if (Mode != eComponentMatch_Designator && r->HasUniqueIdName())
            q = target->FindComponent(r->GetUniqueId());
        // A component of several parts is the one the other side records by any part's id.
        for (int32_t p = 0; !q && Mode != eComponentMatch_Designator && p < r->SubParts.GetCount(); ++p)
            if (const TPart* part = r->SubPart(p); part && part->HasUniqueIdName())
                q = target->FindComponent(part->GetUniqueId());
        if (!q && Mode != eComponentMatch_UniqueId) q = target->FindComponent(r->GetPhysicalDesignator());
        // A component matched to an earlier one, or left out, is refused: the first
        // reference component in list order wins a shared key.
        if (!q || IsMarked(q) || !TakesPart(*q)) continue;
        AddMatch(r, q, 100.0);
    }
    ProgressFinish();
}

void TListPair_Components::MatchAndCollect(TComponentMatchMode Mode) {
    MatchComponents(Mode);
    CollectUnmatchedTargets();
    CollectUnmatchedReferences();
}

void TListPair_Components::MatchByUniqueIdOnly() {
    BeginCompare();
    MatchAndCollect(eComponentMatch_UniqueId);
    EndCompare();
}

bool TListPair_Components::Run() {
    BeginCompare();
    MatchAndCollect(eComponentMatch_UniqueId);
    const int32_t pairs = int32_t(FPairs.size());
    const int32_t targets = FTargetObjects->GetCount(), references = FReferenceObjects->GetCount();
    // KiCad's update links a footprint to its symbol by the symbol's path alone: on a KiCad board
    // a footprint no symbol's path names is the board's own (a logo, a stale copy), and a symbol
    // no footprint's path names is one to add, whatever their references.
    const bool kicad = IsKicadBoard(TargetDocument()) || IsKicadBoard(ReferenceDocument());
    if (!kicad && pairs < targets && pairs < references && FUnmatchedTargets.GetCount() > 0 &&
        FUnmatchedReferences.GetCount() > 0) {
        if (SilentComparison) {
            EndCompare();
            return false;
        }
        const int32_t unmatched = std::max(FUnmatchedTargets.GetCount(), FUnmatchedReferences.GetCount());
        if (!ConfirmNoYesWithCaption(DesignatorQuestionCaption(unmatched, std::max(targets, references)),
                                     DesignatorQuestionText())) {
            EndCompare();
            return false;
        }
        ClearResults();
        MatchAndCollect(eComponentMatch_UniqueIdThenDesignator);
    }
    AssignPinMatchKeys();
    ReportPairDifferences();
    ReportExtraObjects();
    EndCompare();
    return true;
}

void TListPair_Components::AssignPinMatchKeys() {
    ClearPinMatchKeys();
    for (size_t i = 0; i < FPairs.size(); ++i) {
        const QString prefix = QStringLiteral("COMP") + QString::number(i) + u'-';
        for (TConnective* side : {FPairs[i]->ReferenceObject, FPairs[i]->TargetObject}) {
            auto* component = static_cast<TFullComponent*>(side);
            for (int32_t k = 0; k < component->Pins.GetCount(); ++k)
                if (auto* pin = static_cast<TConnective*>(component->Pins.GetItem(k)))
                    SetPinMatchKey(pin, prefix + ComparisonPinDesignator(pin).toUpper());
        }
    }
}

void TListPair_Components::ReportObjectDifferences(TMatchedPair& Pair) {
    auto* r = static_cast<TFullComponent*>(Pair.ReferenceObject);
    auto* t = static_cast<TFullComponent*>(Pair.TargetObject);
    const auto report = [&](TDifferenceReport Kind) { ReportChanged(*this, Kind, r, t); };
    if (r->GetPhysicalDesignator() != t->GetPhysicalDesignator()) report(eDifferenceReport_Designator);
    if (r->GetComment() != t->GetComment()) report(eDifferenceReport_Comment);
    // A footprint given where there was none is no change to report.
    if (const QString footprint = r->GetFootprint(); !footprint.isEmpty() && footprint != t->GetFootprint())
        report(eDifferenceReport_Footprint);
    // A KiCad 6 board does not take a symbol's "in BOM" flag from the sheets: a part left out
    // of the bill of materials is no other kind of part there.
    const auto standard = [](int32_t Kind) {
        return Kind == eComponentKind_Standard || Kind == eComponentKind_Standard_NoBOM;
    };
    const bool kicad = IsKicadBoard(ReferenceDocument()) || IsKicadBoard(TargetDocument());
    if (r->ComponentKind != t->ComponentKind &&
        !(kicad && standard(r->ComponentKind) && standard(t->ComponentKind)))
        report(eDifferenceReport_ComponentKind);
    // A KiCad board records of a footprint's symbol only its designator, value and path: not
    // the symbol's library name, its library or its description (its "descr" is the
    // footprint's). No change order could write them into it, so they are not compared.
    if (kicad) return;
    if (!SameText(r->DesignItemID, t->DesignItemID)) report(eDifferenceReport_DesignItemID);
    if (r->Description != t->Description) report(eDifferenceReport_Description);
    if (!(EmptyLibrary(r->SourceLibraryName) && EmptyLibrary(t->SourceLibraryName)) &&
        !SameText(r->SourceLibraryName, t->SourceLibraryName))
        report(eDifferenceReport_ComponentLibrary);
}

bool TListPair_Components::ComparesParameters() {
    for (TSourceDocument* document : {TargetDocument(), ReferenceDocument()})
        if (document && SameText(document->GetDocumentKind(), QStringLiteral("ULKOPCB"))) return true;
    return false;
}

} // namespace atlasdesk

// The spatial analyser: turns the geometry of one schematic sheet (wires, buses and
// harnesses as lines, pins and other net items as points) into the sheet's nets. The
// reader enters lines, items and break points while it reads, then runs the steps in
// order; the nets, lines and items belong to the document.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "atlasdesk/documents/SpatialIndex.h"
#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TNet;

// Where the connection points of a sheet go back to the schematic editor.
class TConnectionCollector {
public:
    virtual ~TConnectionCollector() = default;
    virtual void AddPoint(int32_t X, int32_t Y) = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void AddLineEnd(int32_t X, int32_t Y, int32_t Width) = 0;
};

class TSpatialAnalyser : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TSpatialAnalyser, TAbstractObject)
public:
    explicit TSpatialAnalyser(const QString& AName);
    ~TSpatialAnalyser() override;

    QString Name;
    std::vector<TNet*> GraphicalNets;
    TLineBreakPoints BreakPoints;
    TSourceDocument* Document = nullptr;
    // Sorted by name.
    std::vector<TNet*> HiddenNets;
    THorizontalVertical VerticalLines{true};
    THorizontalVertical HorizontalLines{false};
    TSpatialLineArray SlantedLines{nullptr, nullptr};
    TSpatialObjectArray Pins;
    TSpatialObjectArray Items;
    TNet* CurrentNet = nullptr;

    // ---- entering geometry
    // Nil when P = Q.
    TSpatialLine* AddLine(const TSpatialPoint& P, const TSpatialPoint& Q);
    // A pin also cuts the lines it sits on.
    void AddPin(TNetItem* Pin);
    void AddNetItem(TNetItem* Item);
    void AddBreakPoint(const TSpatialPoint& P) { BreakPoints.AddPoint(P); }
    // A hidden pin joins the hidden net of its net name (trimmed, upper case); a pin with
    // an empty name is left alone.
    void AddHiddenPin(TNetItem* Pin, const QString& HiddenNetName);
    // A net made elsewhere joins the graphical nets, owned here until handed over.
    TNet* AdoptNet(std::unique_ptr<TNet> Net);

    // ---- queries
    TSpatialLine* FindLineAt(const TSpatialPoint& P) const;
    bool HasObjectAt(const TSpatialPoint& P) const;

    // ---- life cycle
    void SetDocument(TSourceDocument* ADocument);
    void SetUnitSystem(int32_t Index);
    // Ends a sheet: the nets found stay with the document when handed over, the others
    // are freed.
    void Reset();
    // Moves the graphical nets into the document's net list, which owns them from then on.
    void HandNetsToDocument();

    // ---- the steps
    void CollectLineEnds();
    void BuildNets();
    void CheckFloatingLabels();
    void ReportConnectionPoints(TConnectionCollector& Collector);
    void LinkItemsToNets();
    void Finish(int32_t& CounterA, int32_t& CounterB);
    void MergeHiddenNets();
    void CheckPowerObjectScope();

    QString GetLongDescriptor() override { return Name; }
    // A node of the analyser's name with the groups "Graphical Nets" and "Hidden Nets",
    // each only when it holds nets.
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    // "Graphical Net Count" and "Hidden Net Count".
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    // The violations of a kind this analyser reported since its sheet began (the project's
    // manager keeps one of those with equal texts).
    int32_t ReportedCount(int32_t Kind) const;

private:
    enum class EVisit : uint8_t { Pin, Item, Vertical, Horizontal, Slanted };
    struct TNeighbour {
        TAbstractObject* Object;
        EVisit Kind;
    };
    struct TFrame {
        TAbstractObject* Object;
        EVisit Kind;
        size_t Begin;
        size_t Next;
        size_t End;
    };
    void Report(const char* ClassName, int32_t Kind, std::vector<TAbstractObject*> Kept);
    TNet* NewNet(const QString& NetName = {});
    void FreeNet(TNet* Net);
    void Grow(TAbstractObject* Seed, EVisit Kind);
    void Enter(TAbstractObject* Object, EVisit Kind);
    void CollectOfItem(TNetItem& Item);
    void CollectOfVertical(TSpatialLine& Line);
    void CollectOfHorizontal(TSpatialLine& Line);
    void CollectOfSlanted(TSpatialLine& Line);
    void MergeByName(std::vector<TNetItem*>& List);
    void MergeNetInto(TNet* From, TNet* Into);

    std::vector<TNeighbour> FNeighbours;
    std::vector<TFrame> FFrames;
    std::vector<TNetItem*> FLabels;
    std::vector<TNetItem*> FConnectors;
    // Every net made here and not yet handed to the document.
    std::vector<TNet*> FOwnedNets;
    std::vector<TNet*> FRetiredNets;
    std::map<int32_t, int32_t> FReported;
};

// Whether the nets of a project of this kind keep power objects on sheets with ports.
bool ProjectKeepsPowerObjectScope(const QString& ProjectKind);

} // namespace atlasdesk

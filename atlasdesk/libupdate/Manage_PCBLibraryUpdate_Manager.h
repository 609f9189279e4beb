// "Update From PCB Libraries": each component of a board against the footprint of the same
// name in its library. The library footprint is loaded into a free component laid over the
// placed one; both sides' primitives are exported as attribute strings ("Name=Value|...")
// and matched object by object, distances in the comparison unit at display precision and
// within its tolerance. Components the user keeps chosen become change orders that replace
// the placed footprints.
//
// Matching an item: holders of equal keys pair first (an item whose every board holder
// finds a partner is identical); of the rest, at most 100 per object kind and side take
// part in the pairwise search, which pairs the most similar holders while their similarity
// stays above 75 (a component pairs above 76 whatever its attributes); what is left over is
// only on the board or only in the library.
#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

class TComponentImplementation;
class TPart;
class TProject;
class TSourceDocument;
class TChangeManager;

class TPCBLayerHolder {
public:
    TPCBLayerHolder(const InterfacePtr<IPCB_LayerObject>& ALayer, int32_t ALayerId, const QString& AName);
    InterfacePtr<IPCB_LayerObject> Layer;
    int32_t LayerId = 0;
    QString Name;
    bool Include = true;
};

// The layer ids 0 to 87 that the comparison reads.
using TIncludedLayers = std::bitset<88>;

class TComparisonOptions {
public:
    // 1 imperial (mils), 0 metric (millimetres).
    uint8_t Unit = 1;
    int32_t CoordTolerance = 10;
    // In the unit: what the attribute comparison uses.
    double UnitTolerance = 0.001;
    std::vector<std::unique_ptr<TPCBLayerHolder>> Layers;

    bool Imperial() const { return Unit == 1; }
    // The stored "FootprintCompare" preferences, read only when the document's board is
    // open; the defaults follow the board's display unit.
    void Load(TSourceDocument* PcbDocument);
    void Save() const;
    TIncludedLayers GetIncludedLayers() const;
};

// A distance attribute: its coordinate and its value in the comparison unit.
class TCoordParameter : public ::TParameter {
public:
    TCoordParameter(const QString& AName, const QString& AValue, int32_t ACoord, uint8_t AUnit,
                    double AUnitValue);
    int32_t Coord = 0;
    uint8_t Unit = 1;
    double UnitValue = 0;
};

using TAttributeEntry = std::variant<::TParameter, TCoordParameter>;

// One object of a footprint.
class TPCBObjectHolder {
public:
    enum TMatchState : uint8_t {
        eNotMatched,
        eMatched,
        eMatchedWithDifferences,
        eBoardOnly,
        eLibraryOnly,
        eSkipped
    };

    // The object's attribute string normalised for comparing: editor bookkeeping of its kind
    // removed, distances rewritten in the options' unit. Raises EParameterError for a text
    // that is no attribute string. TextStringsDiffer: a text object whose converted string is
    // not its underlying one, whose corners then follow what it shows.
    static std::unique_ptr<TPCBObjectHolder> Create(TObjectId Kind, const QString& AttributeText,
                                                    const TComparisonOptions& Options,
                                                    bool TextStringsDiffer = false);

    QString Key;
    // Upper case, for the sorted lists.
    QString SortKey;
    TObjectId Kind = eNoObject;
    InterfacePtr<IPCB_Primitive> PcbObject;
    QString Descriptor;
    uint8_t MatchState = eNotMatched;
    std::vector<TAttributeEntry> Attributes;

    int32_t AttributeCount() const { return int32_t(Attributes.size()); }
    const ::TParameter& Attribute(int32_t Index) const;
    // The first entry of the name (letter case ignored); null when none.
    const TAttributeEntry* FindAttribute(const QString& Name) const;
    void RemoveAttributes(const std::vector<int32_t>& Indexes);
    void ClearAttributes();
    QString AttributeText() const;

private:
    void RebuildIndex();
    // The entries by name (letter case ignored), equal names in entry order.
    std::vector<int32_t> FAttributeIndex;
};

using THolderList = std::vector<std::unique_ptr<TPCBObjectHolder>>;

struct TFootprintMatchedPair {
    double Percentage = 0;
    TPCBObjectHolder* BoardObject = nullptr;
    TPCBObjectHolder* LibraryObject = nullptr;
};

// One attribute of a pair as shown: both values, or the one side's.
struct TSplitAttribute {
    QString Name;
    QString BoardValue;
    QString LibraryValue;
};

class TFootprintComparisonData;

class TFootprintComparator {
public:
    static constexpr int32_t cKindCount = eBoardOutlineObject + 1;
    static constexpr int32_t cMostSearched = 100;

    explicit TFootprintComparator(TFootprintComparisonData& AData);

    void Compare(double UnitTolerance);
    // The similarity 0..100 of a board and a library holder (see the unit's comment).
    static double Similarity(const TPCBObjectHolder& Board, const TPCBObjectHolder& Library,
                             double UnitTolerance, std::vector<int32_t>* BoardMatched = nullptr,
                             std::vector<int32_t>* LibraryMatched = nullptr);
    static bool AttributesEqual(const TAttributeEntry& A, const TAttributeEntry& B, double UnitTolerance);
    void SplitAttributes(const TFootprintMatchedPair& Pair, std::vector<TSplitAttribute>& Common,
                         std::vector<TSplitAttribute>& BoardOnly,
                         std::vector<TSplitAttribute>& LibraryOnly) const;

    int32_t PairCount() const { return int32_t(Pairs.size()); }
    // The pairs below 100 percent, in pair order.
    std::vector<const TFootprintMatchedPair*> ModifiedPairs() const;

    TFootprintComparisonData& Data;
    std::vector<TFootprintMatchedPair> Pairs;
    std::array<std::vector<TPCBObjectHolder*>, cKindCount> BoardByKind, LibraryByKind;
    std::vector<TPCBObjectHolder*> BoardOnly, LibraryOnly;

private:
    bool MatchExactly();
    void LimitSearch();
    void MatchPartially(int32_t Kind, double UnitTolerance);
};

// One component of the comparison.
class TFootprintComparisonData {
public:
    enum TResult : uint8_t { eNotCompared, eIdentical, eDifferent };

    TFootprintComparisonData();
    ~TFootprintComparisonData();
    TFootprintComparisonData(const TFootprintComparisonData&) = delete;
    TFootprintComparisonData& operator=(const TFootprintComparisonData&) = delete;

    TPart* BoardPart = nullptr;
    TPart* DesignPart = nullptr;
    std::unique_ptr<TComponentImplementation> Footprint;
    InterfacePtr<IPCB_Component> BoardComponent;
    InterfacePtr<IPCB_Component> LibraryComponent;
    // Sorted by key, letter case ignored, equal keys in the order added.
    THolderList BoardObjects, LibraryObjects;
    uint8_t Result = eNotCompared;
    std::unique_ptr<TFootprintComparator> Comparator;
    bool Update = true;
    // Whether the library footprint was looked up and found: an item whose footprint is
    // not found is never compared, whatever its (empty) lists would say.
    bool LibraryFootprintLoaded = false;

    // Adds in key order.
    static void AddHolder(THolderList& List, std::unique_ptr<TPCBObjectHolder> Holder);

    QString Designator() const;
    QString BoardFootprint() const;
    QString BoardLibrary() const;
    QString LibraryFootprint() const;
    QString FoundPath();
    QString LibraryToInstall() const;
    bool NamesAgree() const;
    bool IsBoardComponentSelected() const;
    // The objects left out of the pairwise search, board and library side together.
    int32_t SkippedCount() const;
    // Writes the reason to the Messages panel when the item cannot become a change order.
    bool CheckProcessable();
    // For tests and the messages: the text CheckProcessable writes, empty when processable.
    QString UnprocessedReason();

private:
    QString FFoundPath;
    bool FFoundPathResolved = false;
    QString FLibraryPath;
};

class TFootprintComparisonManager {
public:
    // Compiles the project (unless it holds free documents), reads the board again and lists
    // its layers.
    TFootprintComparisonManager(TProject* AProject, TSourceDocument* APcbDocument);
    ~TFootprintComparisonManager();

    // Builds the items (only the board's selected components with SelectedOnly) and
    // compares them.
    void Run(bool SelectedOnly);
    // True when the change orders were accepted, or when none was needed.
    bool CreateECO();
    // The modifications CreateECO would hand the change manager; how many.
    int32_t AddModifications(TChangeManager& Manager);
    bool RunOptionsDialog();

    int32_t ItemCount() const { return int32_t(Items.size()); }
    TFootprintComparisonData* Item(int32_t Index) const { return Items.at(size_t(Index)).get(); }
    TComparisonOptions& GetOptions() { return *Options; }

    // An item from the parts given, prepared and compared: the tests' and the run's way in.
    TFootprintComparisonData* AddItem(TPart* ABoardPart, TPart* ADesignPart);
    void PrepareItem(TFootprintComparisonData& Item);
    void CompareItem(TFootprintComparisonData& Item);

    std::vector<std::unique_ptr<TFootprintComparisonData>> Items;
    TProject* Project = nullptr;
    TSourceDocument* PcbDocument = nullptr;
    std::unique_ptr<TComparisonOptions> Options;

private:
    InterfacePtr<IPCB_Board> Board() const;
    void FillLayers();
    void LoadLibraryFootprint(TFootprintComparisonData& Item);
    void CollectObjects(TFootprintComparisonData& Item, IPCB_Component& Component, THolderList& Into);
    QString ExportParameters(IPCB_ServerInterface& Server, const InterfacePtr<IPCB_Primitive>& Primitive);
    InterfacePtr<IPCB_ParameterBuffer> FBuffer;
};

// The board's component of a model part's PCB handle; null when the editor has none.
InterfacePtr<IPCB_Component> BoardComponentOfPart(const TPart* Part);

} // namespace atlasdesk

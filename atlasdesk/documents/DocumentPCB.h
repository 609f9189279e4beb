// The source document of a PCB (kind "PCB"): read from the board the PCB editor holds
// open, compiled with a few of the base steps, and the three hooks of an engineering
// change order. Components an ECO adds to the board are found there, grouped by the
// schematic document they come from, turned when wider than high, placed in rows to the
// right of the board, and the rooms of their component classes are fitted around them.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "atlasdesk/documents/SourceDocument.h"
#include "rtl/pcb/RT_PCBApiProcs.h"

class TPCBComponentEx;

namespace atlasdesk {

class TFullComponent;

class TDocumentPCB : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentPCB, TSourceDocument)
public:
    TDocumentPCB(TProject* AProject, const QString& AFullPath);
    ~TDocumentPCB() override;

    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    void ClearModel() override;
    // Reads the open board through the PCB reader (ReadContents).
    void ReadModel() override;
    // The editor holds the board of the document's path open.
    bool DocumentIsLoaded() override;
    // Opens the document through the client when needed; true when its board is open then,
    // with BoardHandle set.
    bool EnsureOpenInEditor();
    bool LoadDocument() override { return EnsureOpenInEditor(); }
    // The model steps a board needs: item names, net completion, item lists, ports, buses
    // and full components.
    void BuildConnectivity();
    // A board compiles with those steps alone: no checks, no cancel tests.
    void CompileModel() override { BuildConnectivity(); }
    void CheckDuplicateUniqueIds() override;

    // ---- engineering change orders
    bool AddObjectByEco(int32_t Mode, TAbstractObject* Object);
    void BeginEco();
    void EndEco();
    // A change order's begin, additions and end on this board.
    void BeginECO() override { BeginEco(); }
    void EndECO() override { EndEco(); }
    bool AddObjectByECO(TECO_Mode Mode, TConnective* Object) override { return AddObjectByEco(Mode, Object); }

    // A multiple of the grid below (SnapDown) or above (SnapUp) the value, negative values
    // too; a grid below one unit counts as one unit.
    static int32_t SnapDown(int32_t Value, int32_t Grid);
    static int32_t SnapUp(int32_t Value, int32_t Grid);

    TPcbHandle BoardHandle = 0;
    // Physical designator -> full component, without regard to case, duplicates kept in
    // the order they came.
    std::vector<std::pair<QString, TFullComponent*>> AddedComponents;
    QStringList AddedRooms;
    int32_t PlacementGridX = 1;
    int32_t PlacementGridY = 1;
    // The board components found for the ECO's components; the document owns them, and
    // they go with the ECO.
    std::map<TFullComponent*, std::unique_ptr<TPCBComponentEx>> BoardComponents;
    // The sheet documents that stand for the members of channel classes.
    std::vector<std::unique_ptr<TSourceDocument>> ChannelClassMembers;

private:
    bool MatchAddedComponents();
    void PlaceAddedComponents();
    void PlaceGroup(TSourceDocument* Group, std::vector<TFullComponent*>& Components, int32_t& CX,
                    int32_t& CY);
    void RotateWideComponents(std::vector<TFullComponent*>& Components);
    void ApplyAutoposition(TPCBComponentEx& Component);
    void FitRoomsToComponents();
    void ReadPlacementGrid();
    TPCBComponentEx* BoardComponentOf(TFullComponent* Component) const;
    // The editor's interface of the object behind the handle, when it has it.
    template <class I> InterfacePtr<I> EditorInterface(TPcbHandle Handle) const;
};

void RegisterPcbDocumentClasses();

} // namespace atlasdesk

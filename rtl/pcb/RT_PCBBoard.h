// A board open in the PCB editor: its own record (file name, origin, grids, options, layer
// stack with dielectrics, drill layer pairs) exchanged with the editor in one Query, with
// one layer wrapper per legacy ordinal 1 to 82 and the stack walked through the layers'
// previous and next links. Lives for one read: made on the board's handle, read, freed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/pcb/RT_PCB.h"
#include "rtl/script/DCMetaClass.h"

struct TPcbDielectric {
    TPcbText256 Material;
    uint8_t Type = 1;
    double Constant = 4.8;
    int32_t Height = 126000;
    TPcbDielectric();
};

class TLayerObject {
public:
    TLayerObject(TPcbHandle ABoardHandle, uint8_t AOrdinal);
    virtual ~TLayerObject() = default;
    virtual int32_t Query(uint8_t Mode);

    uint8_t Ordinal() const { return FOrdinal; }
    QString Name() const { return GetPcbText(NameText); }

    TPcbText256 NameText;
    int32_t Int1 = 14000;
    uint8_t Byte1 = 0, Byte2 = 0;
    uint8_t PreviousLayer = 0, NextLayer = 0;
    uint16_t Word1 = 0;
    TPcbDielectric Dielectric;

protected:
    // The layer's own record: QueryLayer, or QueryInternalPlane for a plane.
    virtual int32_t QueryRecord(uint8_t Mode);
    TPcbHandle FBoardHandle;
    uint8_t FOrdinal;
};

class TInternalPlane : public TLayerObject {
public:
    TInternalPlane(TPcbHandle ABoardHandle, uint8_t AOrdinal);
    QString NetName() const { return GetPcbText(NetNameText); }
    TPcbText256 NetNameText;

protected:
    int32_t QueryRecord(uint8_t Mode) override;
};

class TPcblayerPair {
public:
    TPcblayerPair();
    QString Name() const { return GetPcbText(NameText); }
    TPcbText256 NameText;
    uint32_t Layer1;
    uint32_t Layer2;
    uint8_t Byte1 = 0, Byte2 = 0;
};

// The class scripts know a board by.
extern const TMetaClass TPcbBoard_Class;

class TPcbBoard : public TScriptable {
public:
    explicit TPcbBoard(TPcbHandle ABoardHandle);
    ~TPcbBoard() override;
    TClass ScriptClass() const override { return &TPcbBoard_Class; }

    // The result is the board record's.
    virtual int32_t Query(uint8_t Mode);

    TPcbHandle Handle() const { return FHandle; }
    QString FileName() const { return GetPcbText(FileNameText); }
    // Ordinal 1 to 82; nil outside.
    TLayerObject* Layer(int Ordinal) const;
    TLayerObject* FirstLayerInStack() const;
    TLayerObject* NextLayerInStack(const TLayerObject* Layer) const;
    // 0 when the layer is not in the set; else its place among the set's layers down the
    // stack (1 for the first).
    int32_t StackPosition(const TV6_LayerSet& Set, const TLayerObject* Layer) const;
    const std::vector<std::unique_ptr<TPcblayerPair>>& LayerPairs() const { return FLayerPairs; }

    // The board record.
    int32_t Int1 = 0;
    TPcbText256 FileNameText;
    uint8_t Byte1 = 0;
    int32_t XOrigin = 0, YOrigin = 0;
    int32_t Int2 = 0, Int3 = 0;
    uint8_t Byte2 = 0;
    uint8_t CurrentLayer = 0;
    int32_t Int4 = 0;
    std::array<int32_t, 83> LayerInfo{};
    int32_t SplitPlaneMode = 1;
    TPcbApiGridsRecord Grids{};
    double PlacementGridXCopy = 0, GridsValue13Copy = 0;
    TPcbApiOutputOptionsRecord OutputOptions{};
    std::array<uint8_t, 110> PlotLayers{}, FlipLayers{};
    TPcbApiValuesRecord19 GerberOptions{};
    TPcbApiValuesRecord26 PrinterOptions{};
    std::array<std::array<int32_t, 2>, 9> PlotterPens{};
    std::array<std::array<int32_t, 4>, 83> CompositeLayers{};
    TPcbApiValuesRecord6 PlacerOptions{};
    uint8_t EcoOption1 = 0, EcoOption2 = 0;
    TPcbDielectric TopDielectric, BottomDielectric;

    double PlacementGridX() const { return Grids.PlacementGridX; }
    double PlacementGridY() const { return Grids.PlacementGridY; }

private:
    void QueryLayerPairs(uint8_t Mode);
    TPcbHandle FHandle;
    std::vector<std::unique_ptr<TLayerObject>> FLayers; // ordinals 1 to 82
    std::vector<std::unique_ptr<TPcblayerPair>> FLayerPairs;
};

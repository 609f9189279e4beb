// The symbol generator: a schematic library component for the ports of a document (an
// HDL entity or module, or a schematic sheet). Each port becomes a pin on one side of a
// rectangular body sized from the pin count and the widest pin names; the component is
// built in a schematic library through the schematic editor's object interfaces and
// replaces the library's component of the same name.
//
// Errors of the editor's interfaces pass to the caller; what was already placed stays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "atlasdesk/netlist/SymbolOptions.h"
#include "rtl/idl/SchServerInterfaces.h"

class IDocument;
class INetItem;

namespace atlasdesk {

enum TSymbolPinSide : uint8_t { eSymbolSideLeft, eSymbolSideRight, eSymbolSideTop, eSymbolSideBottom };

struct TSymbolPin {
    QString Name;
    int32_t Electrical = 0; // 0 input, 1 input-output, 2 output
    int32_t Y = -1;
    int32_t X = -1;
    uint8_t Side = eSymbolSideLeft;
    bool Clock = false;
    bool ActiveLow = false;
    int32_t RangeFrom = -1;
    int32_t RangeTo = -1;
    // The name, or "name[from..to]" when both range ends are set.
    QString DisplayName() const;
};

// The lengths of one unit system.
struct TSymbolMetrics {
    int32_t Pitch, WidthMargin, HeightMargin, OuterTopOffset, InnerInset, InnerTopOffset, InnerBottomOffset,
        LabelOffset, PlainTopOffset, PlainBottomOffset, TextMargin, TextGrid;
    static const TSymbolMetrics& Of(sch::TUnitSystem UnitSystem);
};

class TSymbolGenerator {
public:
    // The options are not owned.
    explicit TSymbolGenerator(TSymbolOptions* AOptions);

    void AddParameter(const QString& Name, const QString& Value);
    void ClearParameters();
    // The file name of the library document; empty without a source document or a
    // library document. Nothing is built when the schematic editor is not running or its
    // current document is no library.
    QString GenerateComponent();
    // Asks for the target library and, for an HDL document, the entity; then the options.
    void GenerateComponentFromUser();

    // The steps of a generation, in order.
    void CollectPins(IDocument* Document);
    // "InputOutput", "RelativePosition" or "AbsoluteRelativePosition".
    void Layout(const QString& SortKind);
    void MeasurePinTexts(ISch_Lib* Library);
    int32_t ComputeHeight() const;
    int32_t ComputeWidth() const;
    void BuildComponent(ISch_Lib* Library, bool LibraryIsNew);

    TSymbolOptions* Options;
    // In port order; a generation starts with none.
    std::vector<std::unique_ptr<TSymbolPin>> Pins;
    // Every pin of Pins on one side, in the layout's order (equal keys in port order).
    std::vector<TSymbolPin*> LeftPins, RightPins, TopPins, BottomPins;
    int32_t LeftTextWidth = 0;
    int32_t RightTextWidth = 0;
    int32_t TopTextHeight = 0;
    int32_t BottomTextHeight = 0;
    sch::TUnitSystem UnitSystem = sch::eImperial;
    // Design coordinates to one of the library editor's: 1, or 10000 for an editor of KiCad
    // libraries, which counts mils (EditorScaleOf).
    int32_t EditorScale = 1;

private:
    // A length of the design's coordinates in the editor's, and back.
    int32_t ToEditor(int32_t Value) const;
    sch::TLocation ToEditor(const sch::TLocation& At) const { return {ToEditor(At.X), ToEditor(At.Y)}; }
    int32_t FromEditor(int32_t Value) const;
    const TSymbolMetrics& Metrics() const { return TSymbolMetrics::Of(UnitSystem); }
    // Top and bottom pins stand on the body's top and bottom edges.
    void PlacePins(ISch_Component* Component, int32_t BodyTop, int32_t BodyBottom);
    void PlaceParameters(ISch_Component* Component);
    // Gives the object the component's part and display mode and adds it.
    void AddToComponent(ISch_Component* Component, ISch_GraphicalObject* Object);
};

// The editor's coordinates of the library: the installation's schematic editor keeps KiCad
// symbol libraries (".kicad_sym") and counts mils in them, 10000 of the design's coordinates;
// another library's editor counts the design's.
int32_t EditorScaleOf(ISch_Lib* Library);

// Which side of the body a schematic port goes to, from where its wires meet it.
uint8_t PortSide(INetItem* Port);

// The file name without its folder, up to its first full stop ("core.top.vhd": "core").
QString FileNameUpToFirstPoint(const QString& Path);

// The worker of the GenerateSymbol process: the document's ports become a component, silently
// from the parameter text when it has "Silent=True", else after the entity chooser (HDL
// documents) and the options form. The text gains "LibraryPath" (the library's file name).
void GenerateSymbolFromDocument(IDocument* Document, QString& Parameters);

} // namespace atlasdesk

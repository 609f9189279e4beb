/*
 * Translates the schematic enumerations to display texts and back, and holds the arithmetic of the
 * nine text justifications, the cursor choice for hit tests and the default sheet style. Nearly
 * all text functions are lookups through EnumText and EnumFromText in the constant tables at the
 * top, so a table's order decides what its functions return. Sets of object kinds are written and
 * read as comma-separated lists built on the object table. The justification functions share
 * InGrid as their range check and split a value into row and column by dividing by three.
 */
#include "rtl/schematic/Rt_SchematicTexts.h"

#include <initializer_list>

#include <QLocale>

#include "platform/StringList.h"
#include "rtl/util/RT_Numbers.h"

namespace sch {

namespace {

// Indexed by object id. An empty entry marks an id without a text, which the functions for sets of
// kinds skip. "Line" stands here twice, so that text does not identify a single kind.
const char* const cObjectIds[] = {"",
                                  "",
                                  "Note",
                                  "Probe",
                                  "Rectangle",
                                  "Line",
                                  "Connection Line",
                                  "Bus Entry",
                                  "Arc",
                                  "Elliptical Arc",
                                  "Round Rectangle",
                                  "Image",
                                  "Pie",
                                  "Text Frame",
                                  "Ellipse",
                                  "Junction",
                                  "Polygon",
                                  "Line",
                                  "Wire",
                                  "Bus",
                                  "Bezier",
                                  "Text String",
                                  "Net Label",
                                  "Designator",
                                  "Part",
                                  "Parameter",
                                  "Parameter Set",
                                  "Parameter List",
                                  "Sheet Name",
                                  "Sheet File Name",
                                  "Sheet",
                                  "Library",
                                  "IEEE Symbol",
                                  "No ERC",
                                  "Error Marker",
                                  "Pin",
                                  "Port",
                                  "Power Object",
                                  "Sheet Entry",
                                  "Sheet Symbol",
                                  "Template",
                                  "Process Container",
                                  "MapDefiner",
                                  "ImplementationMap",
                                  "Implementation",
                                  "ImplementationsList",
                                  "Off Sheet Connector",
                                  "Compile Mask",
                                  "Corvane Component",
                                  "Corvane Link",
                                  "Corvane Designator",
                                  "Harness Connector",
                                  "Harness Entry",
                                  "Harness Connector Type",
                                  "Signal Harness",
                                  "Corvane Port",
                                  "Code Symbol",
                                  "Code Entry",
                                  "Corvane Pin Group",
                                  "Blanket",
                                  ""};
// Stops the build when an object id is added without a text or the other way round. It compares
// the counts alone, so two swapped entries would go unnoticed.
static_assert(std::size(cObjectIds) == eLastObjectId + 1);

const char* const cIeeeSymbols[] = {"No Symbol",
                                    "Dot",
                                    "Right Left Signal Flow",
                                    "Clock",
                                    "Active Low Input",
                                    "Analog Signal In",
                                    "Not Logic Connection",
                                    "Shift Right",
                                    "Postponed Output",
                                    "Open Collector",
                                    "Hiz",
                                    "High Current",
                                    "Pulse",
                                    "Schmitt",
                                    "Delay",
                                    "Group Line",
                                    "Group Bin",
                                    "Active Low Output",
                                    "PiSymbol",
                                    "GreaterThan/Equal",
                                    "Less Than/Equal",
                                    "Sigma",
                                    "Open Collector Pull Up",
                                    "Open Emitter",
                                    "Open Emitter Pull Up",
                                    "Digital Signal In",
                                    "And",
                                    "Invertor",
                                    "Or",
                                    "Xor",
                                    "Shift Left",
                                    "Input/Output",
                                    "Open Output",
                                    "Left Right Signal Flow",
                                    "Bidirectional Signal Flow"};
// The same count check for the symbols; again the order is not covered.
static_assert(std::size(cIeeeSymbols) == eBidirectionalSignalFlow + 1);

// The tables from here on have no count check, so a new enumeration member needs its entry added
// by hand at the matching place.
const char* const cHorizontalAligns[] = {"Center", "Left", "Right"};
const char* const cLeftRightSides[] = {"Left", "Right", "Top", "Bottom"};
const char* const cLineStyles[] = {"Solid", "Dashed", "Dotted"};
const char* const cLineShapes[] = {"None", "Arrow", "SolidArrow", "Tail", "SolidTail", "Circle", "Square"};
const char* const cArrowKinds[] = {"Block & Triangle", "Triangle", "Arrow", "Arrow Tail"};
const char* const cBusTextStyles[] = {"Full", "Prefix"};
const char* const cSheetSymbolTypes[] = {"Normal", "Device Sheet", "Design Item"};
const char* const cPinElectricals[] = {"Input",   "I/O", "Output",       "Open Collector",
                                       "Passive", "HiZ", "Open Emitter", "Power"};
const char* const cPortArrowStyles[] = {"None (Horizontal)", "Left", "Right",  "Left & Right",
                                        "None (Vertical)",   "Top",  "Bottom", "Top & Bottom"};
const char* const cPortIOs[] = {"Unspecified", "Output", "Input", "Bidirectional"};
const char* const cPowerObjectStyles[] = {"Circle",       "Arrow",         "Bar",  "Wave",
                                          "Power Ground", "Signal Ground", "Earth"};
const char* const cCrossSheetConnectorStyles[] = {"Left", "Right"};
const char* const cRotations[] = {"0 Degrees", "90 Degrees", "180 Degrees", "270 Degrees"};
// Three entries to a row, with the rows running from bottom to top, so a value is 3 * row +
// column. "Center" is 3 * 1 + 1 = 4.
const char* const cJustifications[] = {"BottomLeft",  "BottomCenter", "BottomRight", "CenterLeft", "Center",
                                       "CenterRight", "TopLeft",      "TopCenter",   "TopRight"};
const char* const cSheetStyles[] = {"A4",      "A3",      "A2",      "A1",      "A0",      "A",
                                    "B",       "C",       "D",       "E",       "Letter",  "Legal",
                                    "Tabloid", "Orcad A", "Orcad B", "Orcad C", "Orcad D", "Orcad E"};
const char* const cReferenceZoneStyles[] = {"Default: Alpha Top to Bottom, Numeric Left to Right",
                                            "ASME Y14.1: Alpha Bottom to Top, Numeric Right to Left"};
const char* const cSizes[] = {"Smallest", "Small", "Medium", "Large"};
// Column names in the order of the justification grid. This differs from cHorizontalAligns, which
// begins with "Center", so the two tables can't stand in for each other.
const char* const cColumns[] = {"Left", "Center", "Right"};
const char* const cRows[] = {"Bottom", "Center", "Top"};

// Guards the divisions by three. Unchecked, a value of 9 would give row 3, past the end of cRows,
// and a negative value could give a negative column.
bool InGrid(int N) {
    return N >= eJustify_BottomLeft && N <= eJustify_TopRight;
}

} // namespace

QString GetStateString_ObjectId(int N) {
    return EnumText(cObjectIds, N);
}

// Works on the last letter alone: "Bus" becomes "Buses", "Sheet Entry" becomes "Sheet Entries" and
// "Wire" becomes "Wires". An empty text stays empty, so kinds without a text have no plural
// either.
QString PluralOfKindText(const QString& AText) {
    if (AText.isEmpty()) return AText;
    if (AText.endsWith(u's')) return AText + QStringLiteral("es");
    if (AText.endsWith(u'y')) return AText.left(AText.size() - 1) + QStringLiteral("ies");
    return AText + u's';
}

QString GetStateString_ObjectIdPlural(int N) {
    return PluralOfKindText(GetStateString_ObjectId(N));
}

QString GetStateString_HorizontalAlign(int N) {
    return EnumText(cHorizontalAligns, N);
}
QString GetStateString_IeeeSymbol(int N) {
    return EnumText(cIeeeSymbols, N);
}
QString GetStateString_LeftRightSide(int N) {
    return EnumText(cLeftRightSides, N);
}
QString GetStateString_LineStyle(int N) {
    return EnumText(cLineStyles, N);
}
QString GetStateString_LineShape(int N) {
    return EnumText(cLineShapes, N);
}
QString GetStateString_PinElectrical(int N) {
    return EnumText(cPinElectricals, N);
}
QString GetStateString_PortArrowStyle(int N) {
    return EnumText(cPortArrowStyles, N);
}
QString GetStateString_PortIO(int N) {
    return EnumText(cPortIOs, N);
}
QString GetStateString_PowerObjectStyle(int N) {
    return EnumText(cPowerObjectStyles, N);
}
QString GetStateString_CrossSheetConnectorStyle(int N) {
    return EnumText(cCrossSheetConnectorStyles, N);
}
QString GetStateString_RotationBy90(int N) {
    return EnumText(cRotations, N);
}
QString GetStateString_Justification(int N) {
    return EnumText(cJustifications, N);
}
QString GetStateString_SheetStyle(int N) {
    return EnumText(cSheetStyles, N);
}
QString GetStateString_SheetReferenceZoneStyle(int N) {
    return EnumText(cReferenceZoneStyles, N);
}
QString GetStateString_Size(int N) {
    return EnumText(cSizes, N);
}
QString GetStateString_ArrowKind(int N) {
    return EnumText(cArrowKinds, N);
}
QString GetStateString_BusTextStyle(int N) {
    return EnumText(cBusTextStyles, N);
}
QString GetStateString_SheetSymbolType(int N) {
    return EnumText(cSheetSymbolTypes, N);
}
// The remainder is the column: 7 (TopCenter) gives 7 % 3 = 1, "Center". A value outside the grid
// gives an empty text.
QString GetStateString_HorizontalJustification(int N) {
    return InGrid(N) ? EnumText(cColumns, N % 3) : QString();
}
// The quotient is the row: 7 gives 7 / 3 = 2, "Top".
QString GetStateString_VerticalJustification(int N) {
    return InGrid(N) ? EnumText(cRows, N / 3) : QString();
}

// Mode 0 is the normal one and the others carry their number, so 2 gives "Alternate 2".
QString GetStateString_DisplayMode(uint8_t N) {
    return N == 0 ? QStringLiteral("Normal") : QStringLiteral("Alternate ") + GetStringFromInteger(N);
}

TLineStyle StringToLineStyle(const QString& Value) {
    return static_cast<TLineStyle>(EnumFromText(cLineStyles, Value, eLineStyleSolid));
}
TLineShape StringToLineShape(const QString& Value) {
    return static_cast<TLineShape>(EnumFromText(cLineShapes, Value, eLineShapeNone));
}
// An unknown text gives eSmall here, not the table's first entry, "Smallest".
TSize StringToSize(const QString& Value) {
    return static_cast<TSize>(EnumFromText(cSizes, Value, eSmall));
}
// This and the next two readers leave the fallback to the caller, who can pass the present value
// to keep it when the text is unknown.
TArrowKind GetArrowKindFromString(const QString& AString, TArrowKind ADefault) {
    return static_cast<TArrowKind>(EnumFromText(cArrowKinds, AString, ADefault));
}
TBusTextStyle GetBusTextStyleFromString(const QString& AString, TBusTextStyle ADefault) {
    return static_cast<TBusTextStyle>(EnumFromText(cBusTextStyles, AString, ADefault));
}
TSheetSymbolType GetSheetSymbolTypeFromString(const QString& AString, TSheetSymbolType ADefault) {
    return static_cast<TSheetSymbolType>(EnumFromText(cSheetSymbolTypes, AString, ADefault));
}

// Splits the text at commas and then checks every kind's singular text against the items, ignoring
// case. The result replaces what the set held before, and an empty text gives an empty set. Items
// that match no kind are dropped without notice, plural forms such as "Wires" among them. A text
// shared by several kinds includes each of them.
void StringToObjectKinds(const QString& Value, TObjectSet& ObjectKinds) {
    ObjectKinds = TObjectSet();
    TStringList items;
    // Order and case rule are set before the first item is added, so that items are stored and
    // looked up under the same rule.
    items.SetSorted(true);
    items.SetCaseSensitive(false);
    qsizetype start = 0;
    while (start < Value.size()) {
        qsizetype end = Value.indexOf(u',', start);
        if (end < 0) end = Value.size();
        items.Add(Value.mid(start, end - start));
        // Steps over the comma and then over the blanks behind it. In "Wire, net label" the first
        // item ends at 4, the start moves to 5 and past the blank to 6. Blanks at the start of the
        // text or before a comma stay part of the item, which then matches no kind. After the last
        // item the start lies beyond the end, which stops both loops.
        start = end + 1;
        while (start < Value.size() && Value[start] == u' ')
            ++start;
    }
    for (int kind = eFirstObjectID; kind <= eLastObjectId; ++kind) {
        const QString text = GetStateString_ObjectId(kind);
        int at = 0;
        // The test for an empty text matters: a doubled comma yields an empty item, which would
        // otherwise select every kind without a text.
        if (!text.isEmpty() && items.Find(text, at)) ObjectKinds.Include(static_cast<TObjectId>(kind));
    }
}

// Lists the texts alphabetically without regard to case, not in the order of the ids. The singular
// form can be read back by StringToObjectKinds; the plural form is meant for display, since the
// reader compares singular texts.
QString ObjectKindsToString(const TObjectSet& ObjectKinds, bool Plural) {
    QStringList texts;
    for (int kind = eFirstObjectID; kind <= eLastObjectId; ++kind) {
        // ePolyline is left out, so a set that holds nothing else gives an empty text.
        if (kind == ePolyline || !ObjectKinds.Contains(static_cast<TObjectId>(kind))) continue;
        const QString text = Plural ? GetStateString_ObjectIdPlural(kind) : GetStateString_ObjectId(kind);
        if (!text.isEmpty()) texts << text;
    }
    texts.sort(Qt::CaseInsensitive);
    return texts.join(QStringLiteral(", "));
}

// The six tests split the value as the text functions do: 5 (CenterRight) has column 5 % 3 = 2 and
// row 5 / 3 = 1, so it is right and vertically centred. For a value outside the grid all six are
// false.
bool IsJustified_Left(TTextJustification N) {
    return InGrid(N) && N % 3 == 0;
}
bool IsJustified_HCenter(TTextJustification N) {
    return InGrid(N) && N % 3 == 1;
}
bool IsJustified_Right(TTextJustification N) {
    return InGrid(N) && N % 3 == 2;
}
bool IsJustified_Bottom(TTextJustification N) {
    return InGrid(N) && N / 3 == 0;
}
bool IsJustified_VCenter(TTextJustification N) {
    return InGrid(N) && N / 3 == 1;
}
bool IsJustified_Top(TTextJustification N) {
    return InGrid(N) && N / 3 == 2;
}

void GetOrdinalValueFromHorizontalJustification(TTextJustification J, int32_t& I) {
    if (InGrid(J)) I = J % 3;
}
void GetOrdinalValueFromVerticalJustification(TTextJustification J, int32_t& I) {
    if (InGrid(J)) I = J / 3;
}
// Replaces the column and keeps the row: J = 7 (TopCenter) with I = 2 gives 3 * 2 + 2 = 8,
// TopRight. J stays as it is when either value is out of range.
void GetHorizontalJustificationFromOrdinalValue(int32_t I, TTextJustification& J) {
    if (InGrid(J) && I >= 0 && I <= 2) J = static_cast<TTextJustification>(3 * (J / 3) + I);
}
// Replaces the row and keeps the column: J = 7 with I = 0 gives 3 * 0 + 1 = 1, BottomCenter.
void GetVerticalJustificationFromOrdinalValue(int32_t I, TTextJustification& J) {
    if (InGrid(J) && I >= 0 && I <= 2) J = static_cast<TTextJustification>(3 * I + J % 3);
}

// Handles that are dragged in the same direction share a cursor number: corners on one diagonal go
// together, and the two angle handles each join a diagonal. Results not listed, including any
// added to the enumeration later, give 0.
TCursor HitTestResultToCursor(THitTestResult T) {
    switch (T) {
    case eHitTest_Move:
    case eHitTest_Resize_Any:
        return -22;
    case eHitTest_InPlaceEdit:
        return -4;
    case eHitTest_CopyPaste:
        return -16;
    case eHitTest_Resize_EndAngle:
    case eHitTest_Resize_CornerTopLeft:
    case eHitTest_Resize_CornerBottomRight:
    case eHitTest_Resize_SE_NW:
        return -8;
    case eHitTest_Resize_StartAngle:
    case eHitTest_Resize_CornerTopRight:
    case eHitTest_Resize_CornerBottomLeft:
    case eHitTest_Resize_SW_NE:
        return -6;
    case eHitTest_Resize_SecondaryRadius:
    case eHitTest_Resize_SideTop:
    case eHitTest_Resize_SideBottom:
    case eHitTest_Resize_Vertical:
    case eHitTest_Resize_VerticalFromOrigin:
    // The left and right handles of a harness connector belong to the vertical group, and its top
    // and bottom handles to the horizontal one. That is the reverse of the plain side handles, so
    // the two families can't be merged by name.
    case eHitTest_Resize_HarnessConnectorPrimaryLeft:
    case eHitTest_Resize_HarnessConnectorPrimaryRight:
        return -7;
    case eHitTest_Resize_Radius:
    case eHitTest_Resize_SideLeft:
    case eHitTest_Resize_SideRight:
    case eHitTest_Resize_Horizontal:
    case eHitTest_Resize_HorizontalFromOrigin:
    case eHitTest_Resize_HarnessConnectorPrimaryTop:
    case eHitTest_Resize_HarnessConnectorPrimaryBottom:
        return -9;
    default:
        return 0;
    }
}

TSheetStyle GetDefaultSchSheetStyle() {
    // A default-constructed QLocale is the application's default locale, which is the system's
    // unless the program has set another. The territory decides, not the language: English with a
    // British territory gives A4.
    const QString country = QLocale::territoryToCode(QLocale().territory());
    return country.compare(QStringLiteral("US"), Qt::CaseInsensitive) == 0 ? eSheetA : eSheetA4;
}

} // namespace sch

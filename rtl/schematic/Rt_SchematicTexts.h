// Texts of the schematic object model's enumerations and their reverse lookups, the
// arithmetic of the nine-position text anchor, the cursor of each hit-test result and the
// default sheet style of the user's country. Members outside an enumeration read as an
// empty text.
#pragma once

#include <QString>

#include "rtl/schematic/Rt_SchematicTypes.h"

namespace sch {

// The text of member AIndex in a table of texts by ordinal; empty outside the table.
template <size_t N> QString EnumText(const char* const (&ATexts)[N], int AIndex) {
    return (AIndex >= 0 && AIndex < static_cast<int>(N)) ? QString::fromLatin1(ATexts[AIndex]) : QString();
}
// The first ordinal whose text equals AText without regard to case, else ADefault.
template <size_t N> int EnumFromText(const char* const (&ATexts)[N], const QString& AText, int ADefault) {
    for (int i = 0; i < static_cast<int>(N); ++i)
        if (AText.compare(QString::fromLatin1(ATexts[i]), Qt::CaseInsensitive) == 0) return i;
    return ADefault;
}

QString GetStateString_ObjectId(int N);
// The text made plural: "s" takes "es", "y" becomes "ies", others take "s".
QString GetStateString_ObjectIdPlural(int N);
QString PluralOfKindText(const QString& AText);

QString GetStateString_HorizontalAlign(int N);
QString GetStateString_IeeeSymbol(int N);
QString GetStateString_LeftRightSide(int N);
QString GetStateString_LineStyle(int N);
QString GetStateString_LineShape(int N);
QString GetStateString_PinElectrical(int N);
QString GetStateString_PortArrowStyle(int N);
QString GetStateString_PortIO(int N);
QString GetStateString_PowerObjectStyle(int N);
QString GetStateString_CrossSheetConnectorStyle(int N);
QString GetStateString_RotationBy90(int N);
QString GetStateString_Justification(int N);
QString GetStateString_SheetStyle(int N);
QString GetStateString_SheetReferenceZoneStyle(int N);
QString GetStateString_Size(int N);
QString GetStateString_HorizontalJustification(int N);
QString GetStateString_VerticalJustification(int N);
// "Normal" for 0, else "Alternate N".
QString GetStateString_DisplayMode(uint8_t N);
QString GetStateString_ArrowKind(int N);
QString GetStateString_BusTextStyle(int N);
QString GetStateString_SheetSymbolType(int N);

// The member whose text equals the value without regard to case, else the default.
TLineStyle StringToLineStyle(const QString& Value);
TLineShape StringToLineShape(const QString& Value);
TSize StringToSize(const QString& Value);
TArrowKind GetArrowKindFromString(const QString& AString, TArrowKind ADefault);
TBusTextStyle GetBusTextStyleFromString(const QString& AString, TBusTextStyle ADefault);
TSheetSymbolType GetSheetSymbolTypeFromString(const QString& AString, TSheetSymbolType ADefault);

// The kinds named in a comma text (blanks after a comma skipped, blanks before it kept).
void StringToObjectKinds(const QString& Value, TObjectSet& ObjectKinds);
// The kinds' texts (plural when asked), sorted without regard to case, joined by ", ".
QString ObjectKindsToString(const TObjectSet& ObjectKinds, bool Plural);

bool IsJustified_Left(TTextJustification N);
bool IsJustified_HCenter(TTextJustification N);
bool IsJustified_Right(TTextJustification N);
bool IsJustified_Bottom(TTextJustification N);
bool IsJustified_VCenter(TTextJustification N);
bool IsJustified_Top(TTextJustification N);
// Column (0 left, 1 centre, 2 right) or row (0 bottom, 1 centre, 2 top) of J; I stays
// as it is for a J outside the grid.
void GetOrdinalValueFromHorizontalJustification(TTextJustification J, int32_t& I);
void GetOrdinalValueFromVerticalJustification(TTextJustification J, int32_t& I);
// J moved to column (row) I; nothing changes for I outside 0..2 or J outside the grid.
void GetHorizontalJustificationFromOrdinalValue(int32_t I, TTextJustification& J);
void GetVerticalJustificationFromOrdinalValue(int32_t I, TTextJustification& J);

TCursor HitTestResultToCursor(THitTestResult T);
// eSheetA in the United States (by the default locale), eSheetA4 elsewhere.
TSheetStyle GetDefaultSchSheetStyle();

} // namespace sch

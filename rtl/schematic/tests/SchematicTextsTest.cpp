// Texts of the schematic enumerations, their reverse lookups, the justification grid, the
// hit-test cursors and the default sheet style.
#include <gtest/gtest.h>

#include <QLocale>

#include "rtl/schematic/Rt_SchematicTexts.h"

using namespace sch;

TEST(SchematicTexts, ObjectKinds) {
    // These three members have no text of their own and give an empty string, as do the numbers
    // outside the enumeration further down.
    EXPECT_EQ(GetStateString_ObjectId(eFirstObjectID), QString());
    EXPECT_EQ(GetStateString_ObjectId(eClipBoardContainer), QString());
    EXPECT_EQ(GetStateString_ObjectId(eLastObjectId), QString());
    EXPECT_EQ(GetStateString_ObjectId(eSchComponent), QStringLiteral("Part"));
    EXPECT_EQ(GetStateString_ObjectId(eLabel), QStringLiteral("Text String"));
    EXPECT_EQ(GetStateString_ObjectId(eTaskHolder), QStringLiteral("Process Container"));
    EXPECT_EQ(GetStateString_ObjectId(eCrossSheetConnector), QStringLiteral("Off Sheet Connector"));
    EXPECT_EQ(GetStateString_ObjectId(eBlanket), QStringLiteral("Blanket"));
    EXPECT_EQ(GetStateString_ObjectId(-1), QString());
    EXPECT_EQ(GetStateString_ObjectId(61), QString());
    // Plurals cannot be formed by adding an "s" to the singular: "Bus Entries", "Buses" and
    // "Libraries" each need their own text.
    EXPECT_EQ(GetStateString_ObjectIdPlural(eBusEntry), QStringLiteral("Bus Entries"));
    EXPECT_EQ(GetStateString_ObjectIdPlural(eBus), QStringLiteral("Buses"));
    EXPECT_EQ(GetStateString_ObjectIdPlural(eSchLib), QStringLiteral("Libraries"));
    EXPECT_EQ(GetStateString_ObjectIdPlural(eSignalHarness), QStringLiteral("Signal Harnesses"));
    EXPECT_EQ(GetStateString_ObjectIdPlural(eFirstObjectID), QString());

    // The kinds are written as pin, wire, bus but listed as Buses, Pins, Wires. The output order
    // does not depend on how the set was put together.
    EXPECT_EQ(ObjectKindsToString(sch::TObjectSet{ePin, eWire, eBus}, true),
              QStringLiteral("Buses, Pins, Wires"));
    EXPECT_EQ(ObjectKindsToString(sch::TObjectSet{ePin, eWire, eBus}, false),
              QStringLiteral("Bus, Pin, Wire"));
    // ePolyline adds no text of its own: together with eLine it gives a single "Line", and alone
    // it gives nothing. The way back is wider, since "Line" read below sets both kinds.
    EXPECT_EQ(ObjectKindsToString(sch::TObjectSet{eLine, ePolyline}, false), QStringLiteral("Line"));
    EXPECT_EQ(ObjectKindsToString(sch::TObjectSet{ePolyline}, false), QString());
    EXPECT_EQ(ObjectKindsToString(sch::TObjectSet{}, true), QString());
    EXPECT_EQ(ObjectKindsToString(sch::TObjectSet{eFirstObjectID, eLastObjectId}, true), QString());

    // Starts with a kind that the text does not name, to show that the set is replaced and not
    // added to: eArc must be gone after the call.
    sch::TObjectSet kinds{eArc};
    // "pin" matches in lower case. An item that matches no kind is dropped without spoiling the
    // others, so ePin and eWire remain.
    StringToObjectKinds(QStringLiteral("pin,  Port ,Wire"), kinds);
    EXPECT_EQ(kinds.Bits(), (sch::TObjectSet{ePin, eWire}.Bits())) << "the item \"Port \" keeps its blank";
    // The comma at the end leaves an empty last item, which adds no kind.
    StringToObjectKinds(QStringLiteral("Line,"), kinds);
    EXPECT_EQ(kinds.Bits(), (sch::TObjectSet{eLine, ePolyline}.Bits()));
    // An empty text is a valid input that empties the set. It does not leave the earlier kinds in
    // place.
    StringToObjectKinds(QString(), kinds);
    EXPECT_TRUE(kinds.IsEmpty());
    StringToObjectKinds(QStringLiteral("Corvane Pin Group"), kinds);
    EXPECT_TRUE(kinds.Contains(eCorvanePinGroup)) << "kinds beyond 31 fit in the set";
}

TEST(SchematicTexts, MemberTextsAndLookups) {
    EXPECT_EQ(GetStateString_IeeeSymbol(eGreaterEqual), QStringLiteral("GreaterThan/Equal"));
    EXPECT_EQ(GetStateString_IeeeSymbol(eBidirectionalSignalFlow),
              QStringLiteral("Bidirectional Signal Flow"));
    // A number without a member gives an empty text here, as 9 does for the line style below.
    EXPECT_EQ(GetStateString_IeeeSymbol(35), QString());
    EXPECT_EQ(GetStateString_PinElectrical(eElectricIO), QStringLiteral("I/O"));
    EXPECT_EQ(GetStateString_PortArrowStyle(ePortNoneVertical), QStringLiteral("None (Vertical)"));
    EXPECT_EQ(GetStateString_PowerObjectStyle(ePowerGndEarth), QStringLiteral("Earth"));
    EXPECT_EQ(GetStateString_RotationBy90(eRotate270), QStringLiteral("270 Degrees"));
    EXPECT_EQ(GetStateString_SheetStyle(eSheetOrcadE), QStringLiteral("Orcad E"));
    EXPECT_EQ(GetStateString_SheetReferenceZoneStyle(eSheetReferenceZone_ASME),
              QStringLiteral("ASME Y14.1: Alpha Bottom to Top, Numeric Right to Left"));
    EXPECT_EQ(GetStateString_HorizontalAlign(eHorizontalCentreAlign), QStringLiteral("Center"));
    EXPECT_EQ(GetStateString_LineStyle(9), QString());

    EXPECT_EQ(GetStateString_Size(eZeroSize), QStringLiteral("Smallest"));
    // The reverse lookups ignore case. This group falls back to a fixed member for unknown text:
    // eSmall for sizes, eLineStyleSolid for styles and eLineShapeNone for shapes. The size
    // fallback is not the "Smallest" member.
    EXPECT_EQ(StringToSize(QStringLiteral("smallest")), eZeroSize);
    EXPECT_EQ(StringToSize(QStringLiteral("huge")), eSmall);
    EXPECT_EQ(StringToLineStyle(QStringLiteral("DOTTED")), eLineStyleDotted);
    EXPECT_EQ(StringToLineStyle(QStringLiteral("wavy")), eLineStyleSolid);
    EXPECT_EQ(StringToLineShape(QStringLiteral("solidtail")), eLineShapeSolidTail);
    EXPECT_EQ(StringToLineShape(QString()), eLineShapeNone);
    // From here on the fallback is passed in by the caller. The known text must win over it, and
    // the unknown "?" must hand it back unchanged.
    EXPECT_EQ(GetArrowKindFromString(QStringLiteral("block & triangle"), eArrowKind_Arrow),
              eArrowKind_RectAndTri);
    EXPECT_EQ(GetArrowKindFromString(QStringLiteral("?"), eArrowKind_Arrow), eArrowKind_Arrow);
    EXPECT_EQ(GetBusTextStyleFromString(QStringLiteral("prefix"), eBusTextStyle_Full), eBusTextStyle_Prefix);
    EXPECT_EQ(GetSheetSymbolTypeFromString(QStringLiteral("Device sheet"), eSheetSymbolType_Normal),
              eSheetSymbolType_DeviceSheet);
    // Uses another fallback than the call before, so the result can only come from the argument
    // and not from a fixed default.
    EXPECT_EQ(GetSheetSymbolTypeFromString(QStringLiteral("x"), eSheetSymbolType_DesignItem),
              eSheetSymbolType_DesignItem);

    // Mode 0 has a name of its own, and higher modes carry their number, so 1 becomes "Alternate
    // 1" with no shift by one.
    EXPECT_EQ(GetStateString_DisplayMode(0), QStringLiteral("Normal"));
    EXPECT_EQ(GetStateString_DisplayMode(1), QStringLiteral("Alternate 1"));
    EXPECT_EQ(GetStateString_DisplayMode(255), QStringLiteral("Alternate 255"));
}

TEST(SchematicTexts, JustificationGrid) {
    struct Case {
        TTextJustification J;
        const char* Horizontal;
        const char* Vertical;
    };
    // Two corners, the middle and one edge are enough to show that column and row are read
    // separately. eJustify_CenterLeft, for example, is "Left" across and "Center" down.
    const Case cases[] = {{eJustify_BottomLeft, "Left", "Bottom"},
                          {eJustify_Center, "Center", "Center"},
                          {eJustify_TopRight, "Right", "Top"},
                          {eJustify_CenterLeft, "Left", "Center"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetStateString_HorizontalJustification(c.J), QString::fromLatin1(c.Horizontal));
        EXPECT_EQ(GetStateString_VerticalJustification(c.J), QString::fromLatin1(c.Vertical));
    }
    EXPECT_EQ(GetStateString_HorizontalJustification(9), QString());
    EXPECT_EQ(GetStateString_Justification(eJustify_TopCenter), QStringLiteral("TopCenter"));

    // Counts with an int because a plain enumeration has no increment operator. Each sum of three
    // booleans must be 1, so every justification lies in exactly one column and one row.
    for (int j = eJustify_BottomLeft; j <= eJustify_TopRight; ++j) {
        const auto n = static_cast<TTextJustification>(j);
        EXPECT_EQ(IsJustified_Left(n) + IsJustified_HCenter(n) + IsJustified_Right(n), 1) << j;
        EXPECT_EQ(IsJustified_Bottom(n) + IsJustified_VCenter(n) + IsJustified_Top(n), 1) << j;
    }
    EXPECT_TRUE(IsJustified_Right(eJustify_CenterRight));
    EXPECT_TRUE(IsJustified_Top(eJustify_TopLeft));
    // A value outside the grid must not be wrapped back into the left column.
    EXPECT_FALSE(IsJustified_Left(static_cast<TTextJustification>(9)));

    TTextJustification j = eJustify_TopLeft;
    // Setting one axis keeps the other: TopLeft with column 2 becomes TopRight, and the row stays
    // at the top.
    GetHorizontalJustificationFromOrdinalValue(2, j);
    EXPECT_EQ(j, eJustify_TopRight);
    j = eJustify_Center;
    // Row 0 is the bottom, so Center moves to BottomCenter and keeps its middle column.
    GetVerticalJustificationFromOrdinalValue(0, j);
    EXPECT_EQ(j, eJustify_BottomCenter);
    GetVerticalJustificationFromOrdinalValue(3, j);
    EXPECT_EQ(j, eJustify_BottomCenter) << "an ordinal outside 0..2 changes nothing";
    // Starts at a value that is no column or row, so the 2 below proves that the call wrote its
    // result.
    int32_t i = 7;
    GetOrdinalValueFromHorizontalJustification(eJustify_CenterRight, i);
    EXPECT_EQ(i, 2);
    GetOrdinalValueFromVerticalJustification(eJustify_CenterRight, i);
    EXPECT_EQ(i, 1);
    // The value is outside the grid, so the variable is left alone and still holds the 1 from the
    // call before.
    GetOrdinalValueFromVerticalJustification(static_cast<TTextJustification>(12), i);
    EXPECT_EQ(i, 1);
}

TEST(SchematicTexts, CursorsAndSheetStyle) {
    // 0 is the answer both for a failed hit and for a value without an entry, such as 99 below.
    // Callers cannot tell the two apart by the cursor.
    EXPECT_EQ(HitTestResultToCursor(eHitTest_Fail), 0);
    EXPECT_EQ(HitTestResultToCursor(eHitTest_Move), -22);
    EXPECT_EQ(HitTestResultToCursor(eHitTest_InPlaceEdit), -4);
    EXPECT_EQ(HitTestResultToCursor(eHitTest_CopyPaste), -16);
    // Resizing has no single cursor: the results checked here give -8, -6, -7 and -9, depending on
    // the handle.
    EXPECT_EQ(HitTestResultToCursor(eHitTest_Resize_SE_NW), -8);
    EXPECT_EQ(HitTestResultToCursor(eHitTest_Resize_StartAngle), -6);
    EXPECT_EQ(HitTestResultToCursor(eHitTest_Resize_HarnessConnectorPrimaryLeft), -7);
    EXPECT_EQ(HitTestResultToCursor(eHitTest_Resize_HarnessConnectorPrimaryBottom), -9);
    EXPECT_EQ(HitTestResultToCursor(static_cast<THitTestResult>(99)), 0);

    // A default-constructed QLocale copies the current default, which belongs to the whole
    // process. The checks in between are EXPECT and not ASSERT, so a failure still reaches the
    // line that puts it back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GetDefaultSchSheetStyle(), eSheetA);
    // The style is worked out from the default locale at the time of the call, so changing the
    // locale between two calls changes A to A4.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetDefaultSchSheetStyle(), eSheetA4);
    QLocale::setDefault(before);
}

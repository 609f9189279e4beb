// Schematic coordinates as tables: conversions, texts both ways with the automatic units
// at their boundaries, rounding, grid alignment, the service-pack pair, and the document
// units read from the schematic server stand-in with their fall-backs.
#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/schematic/Rt_SchematicCoords.h"
#include "testing/fakes/editors/FakeEditorServers.h"

using namespace sch;

TEST(SchematicCoords, ConversionsBothWays) {
    EXPECT_DOUBLE_EQ(CoordToMils(125000), 12.5);
    EXPECT_DOUBLE_EQ(CoordToMMs(100000), 0.254);
    EXPECT_DOUBLE_EQ(CoordToJkws(150000), 1.5);
    EXPECT_DOUBLE_EQ(CoordToInches(-25000000), -2.5);
    EXPECT_DOUBLE_EQ(CoordToCMs(39370079), 10.0);
    EXPECT_DOUBLE_EQ(CoordToMs(393700787), 1.0);
    // The fraction is rounded to three decimals, ties to even; the whole part is truncated.
    EXPECT_DOUBLE_EQ(CoordToMils(4999999), 500.0);
    EXPECT_DOUBLE_EQ(CoordToMils(-4999999), -500.0);
    EXPECT_DOUBLE_EQ(CoordToMils(5), 0.0);    // 0.0005: tie to the even 0
    EXPECT_DOUBLE_EQ(CoordToMils(15), 0.002); // 0.0015: tie to the even 2

    EXPECT_EQ(MMsToCoord(2.54), 1000000);
    EXPECT_EQ(InchesToCoord(1), 10000000);
    EXPECT_EQ(MilsToCoord(12.5), 125000);
    EXPECT_EQ(JkwsToCoord(-1), -100000);
    EXPECT_EQ(CMsToCoord(2.54), 10000000);
    EXPECT_EQ(MsToCoord(0.0254), 10000000);
    EXPECT_EQ(MilsToCoord(0.00004), 0);
    EXPECT_EQ(MilsToCoord(-0.00006), -1);
    // Beyond the coordinate's range the nearest end, never a wrapped value.
    EXPECT_EQ(InchesToCoord(1e6), std::numeric_limits<TCoord>::max());
    EXPECT_EQ(InchesToCoord(-1e6), std::numeric_limits<TCoord>::min());
}

TEST(SchematicCoords, CoordinateTexts) {
    struct Case {
        TCoord C;
        sch::TUnit U;
        const char* Text;
    };
    const Case cases[] = {
        {0, eMil, "0mil"},
        {125000, eMil, "12.5mil"},
        {-125000, eMil, "-12.5mil"},
        {100000, eMil, "10mil"},
        {100000, eJKW, "1"},
        {150000, eJKW, "1.5"},
        {1000000, eMM, "2.54mm"},
        {10000000, eIN, "1in"},
        {4999999, eAutoImperial, "500mil"},
        {5000000, eAutoImperial, "0.5in"},
        {-5000000, eAutoImperial, "-0.5in"},
        {39370077, eAutoMetric, "100mm"},
        {39370078, eAutoMetric, "10cm"},
        {393700786, eAutoMetric, "100cm"},
        {393700787, eAutoMetric, "1m"},
        {-1, eMil, "0mil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoordUnitToString(c.C, c.U), QString::fromLatin1(c.Text)) << c.C << " " << c.U;

    EXPECT_EQ(CoordUnitToStringNoUnit(125000, eMil), QStringLiteral("12.5"));
    EXPECT_EQ(CoordUnitToStringFixedDecimals(125000, eMil, 2), QStringLiteral("12.50mil"));
    EXPECT_EQ(CoordUnitToStringFixedDecimals(100000, eMil, 2), QStringLiteral("10.00mil"));
    EXPECT_EQ(CoordUnitToStringFixedDecimals(123456, eMil, 2), QStringLiteral("12.346mil"));
    EXPECT_EQ(CoordUnitToStringFixedDecimals(-1, eMM, 2), QStringLiteral("0.00mm"));
    EXPECT_EQ(CoordUnitToStringWithAccuracy(1000000, eMil, 0, 0), QStringLiteral("100mil"));
    EXPECT_EQ(CoordUnitToStringWithAccuracy(123456, eMil, -1, 0), QStringLiteral("12.35mil"));
    EXPECT_EQ(CoordUnitToStringWithAccuracy(120000, eMil, 4, 3), QStringLiteral("12.000mil"));
}

TEST(SchematicCoords, ReadingTexts) {
    struct Case {
        const char* Text;
        sch::TUnit Default;
        bool Ok;
        TCoord C;
    };
    const Case cases[] = {
        {" 10 mil", eMM, true, 100000},
        {"10mil", eMM, true, 100000},
        {"2.54", eAutoMetric, true, 1000000},
        {"2.54", eMM, true, 1000000},
        {"1", eAutoImperial, true, 10000},
        {"1", eJKW, true, 100000},
        {"5m", eMil, true, 1968503937},
        {"5mm", eMil, true, 1968504},
        {"1IN", eMM, true, 10000000},
        {"-1.5cm", eMil, true, -5905512},
        {".5mil", eMM, true, 5000},
        {"mil10", eMM, false, 0},
        {"", eMil, false, 0},
        {"   ", eMil, false, 0},
    };
    for (const Case& c : cases) {
        TCoord coord = 77;
        EXPECT_EQ(StringToCoordUnit(QString::fromLatin1(c.Text), coord, c.Default), c.Ok) << c.Text;
        EXPECT_EQ(coord, c.C) << c.Text;
    }
    // A number part that is not a number is refused and the coordinate left as it was.
    for (const char* text : {"1x2mil", "--1", "1e3", "-nan", "1,5mm", "-mil", "1.2.3", "+inf"}) {
        TCoord coord = 77;
        EXPECT_FALSE(StringToCoordUnit(QString::fromLatin1(text), coord, eMil)) << text;
        EXPECT_EQ(coord, 77) << text;
    }

    QString value;
    sch::TUnit unit;
    EXPECT_FALSE(ExtractValueAndUnitFromString(QStringLiteral("12"), eAutoMetric, value, unit));
    EXPECT_EQ(value, QStringLiteral("12"));
    EXPECT_EQ(unit, eMM);
    EXPECT_TRUE(ExtractValueAndUnitFromString(QStringLiteral("3in"), eMil, value, unit));
    EXPECT_EQ(value, QStringLiteral("3"));
    EXPECT_EQ(unit, eIN);

    QString s = QStringLiteral("25mm");
    EXPECT_TRUE(MetricString(s, eMil));
    EXPECT_EQ(s, QStringLiteral("25"));
    s = QStringLiteral("25mil");
    EXPECT_TRUE(MetricString(s, eMil)) << "the \"m\" of \"mil\" is the metre's name";
    EXPECT_EQ(s, QStringLiteral("25"));
}

TEST(SchematicCoords, ImperialAndMetricCuts) {
    QString s = QStringLiteral("7in");
    EXPECT_TRUE(ImperialString(s, eMM));
    EXPECT_EQ(s, QStringLiteral("7"));
    s = QStringLiteral("7cm");
    EXPECT_FALSE(ImperialString(s, eMM));
    EXPECT_EQ(s, QStringLiteral("7CM"));
}

TEST(SchematicCoords, LocationTexts) {
    const TLocation at{125000, -100000};
    EXPECT_EQ(GetStateString_Location(at), QStringLiteral("(125000,-100000)"));
    EXPECT_EQ(GetStateString_LocationUnit(at, eMil), QStringLiteral("(12.5mil,-10mil)"));
    EXPECT_EQ(GetDisplayStringFromLocation(at, eJKW), QStringLiteral("(1.25,-1)"));
}

TEST(SchematicCoords, GridAlignmentAndServicePackForms) {
    struct Case {
        TCoord Value, Grid, Increase, Decrease, Closest;
    };
    const Case cases[] = {
        {-12, 10, -20, -10, -10}, {12, 10, 20, 10, 10},     {15, 10, 20, 10, 20}, {25, 10, 30, 20, 20},
        {-15, 10, -20, -10, -20}, {-25, 10, -30, -20, -20}, {0, 10, 0, 0, 0},     {20, 10, 20, 20, 20},
        {7, 0, 7, 7, 7},          {7, -5, 7, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlignToGridIncrease(c.Value, c.Grid), c.Increase) << c.Value << "/" << c.Grid;
        EXPECT_EQ(AlignToGridDecrease(c.Value, c.Grid), c.Decrease) << c.Value << "/" << c.Grid;
        EXPECT_EQ(AlignToGridClosest(c.Value, c.Grid), c.Closest) << c.Value << "/" << c.Grid;
    }
    EXPECT_EQ(AlignToGridIncrease(std::numeric_limits<TCoord>::max(), 1000),
              std::numeric_limits<TCoord>::max());

    for (TCoord coord : {-150000, 150000, 0, 99999, -1, std::numeric_limits<TCoord>::min()}) {
        TCoord whole = 0, fraction = 0;
        GetWholeAndFractionalPart_JKW2004SP2_To_JKW2004SP1(coord, whole, fraction);
        EXPECT_EQ(GetCoord_JKW2004SP1_To_JKW2004SP2(whole, fraction), coord);
        if (coord == -150000) {
            EXPECT_EQ(whole, -1);
            EXPECT_EQ(fraction, -50000);
        }
    }
}

TEST(SchematicCoords, DocumentUnitsFromTheServer) {
    using namespace fake_editors;
    SetClient(nullptr);
    EXPECT_EQ(GetCurrentDocumentUnit(), eMil);
    EXPECT_EQ(GetCurrentDocumentUnitSystem(), sch::eImperial);
    EXPECT_EQ(GetSchObjectOwnerDocumentUnit(nullptr), eMil);

    InterfacePtr<TFakeEditorClient> client(new TFakeEditorClient);
    InterfacePtr<TFakeSchServer> server(new TFakeSchServer);
    client->Serve(QStringLiteral("SCH"), server.Get());
    SetClient(client.Get());
    server->Preferences->DefaultUnit = eMM;
    server->Preferences->DefaultUnitSystem = sch::eMetric;
    EXPECT_EQ(GetCurrentDocumentUnit(), eMM) << "the preferences without a current document";
    EXPECT_EQ(GetCurrentDocumentUnitSystem(), sch::eMetric);

    InterfacePtr<TFakeSchDocument> sheet(new TFakeSchDocument(QStringLiteral("/p/a.schdoc")));
    sheet->Unit = eIN;
    sheet->UnitSystem = sch::eImperial;
    server->Current = sheet.Get();
    EXPECT_EQ(GetCurrentDocumentUnit(), eIN);
    EXPECT_EQ(GetCurrentDocumentUnitSystem(), sch::eImperial);

    auto* pin = sheet->Add(new TFakeSchPin(QStringLiteral("A1")));
    EXPECT_EQ(GetSchObjectOwnerDocumentUnit(pin), eIN);
    InterfacePtr<TFakeSchPin> loose(new TFakeSchPin(QStringLiteral("B1")));
    EXPECT_EQ(GetSchObjectOwnerDocumentUnit(loose.Get()), eMM) << "no owner document: the preferences";
    sheet->Unit = 99;
    EXPECT_EQ(GetCurrentDocumentUnit(), eMil) << "a unit the server should not give reads as mils";
    server->Current = nullptr;
    server->Preferences = nullptr;
    EXPECT_EQ(GetCurrentDocumentUnit(), eMil) << "a server without preferences";
    EXPECT_EQ(GetCurrentDocumentUnitSystem(), sch::eImperial);
    EXPECT_EQ(GetSchObjectOwnerDocumentUnit(loose.Get()), eMil);
    SetClient(nullptr);
}

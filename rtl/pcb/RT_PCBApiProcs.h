// The PCB editor's flat functions as this system calls them: one list of names, results,
// argument lists and unbound defaults that the binding (RT_PCB.h) and every module
// offering the functions compile against, so that a drift fails the build.
//
// Conventions: handles are 32-bit (0 = none); the mode byte comes first in a query (1 fills
// the references from the editor, 0 and 2 write them to it), then the handle, then one
// reference per value; a query answers 0 on success. Texts travel as length-prefixed
// buffers (one length byte, at most 255 characters) of the size given per field. Layers
// travel as 32-bit layer ids, or as legacy ordinals (a byte of TV6_Layer) where the
// argument's name says Ordinal. Coordinates are 1/10000 mil; angles degrees.
//
// PcbApi_QueryComponentSourceLink carries one of the eight link texts of
// PcbApi_QueryComponentSourceLinks (Field 0 to 7, in its order) whole, as UTF-8 without a
// length byte, so that a long hierarchical path travels uncut: reading (mode 1) fills Text
// with at most Capacity - 1 bytes and a terminating zero and sets Length to the text's whole
// length in bytes (a Length of Capacity or more asks for a larger buffer); writing takes
// Length bytes of Text. It answers 0 on success, 1 for an unknown handle or field.
//
// PcbApi_GetLibraryReadError tells why the footprint library of a path could not be read as
// its files are now: the located reason, whole, as UTF-8 in the way of
// PcbApi_QueryComponentSourceLink (Text and Capacity may be nil and 0 to learn the Length).
// It answers 0 with a reason, 1 when the library read or was never asked for.
//
// Records of values this system only carries between a read and a write are packed
// structures below; their fields follow the editor's order.
#pragma once

#include <cstdint>

using TPcbHandle = uint32_t;

// A length-prefixed text buffer of N bytes.
template <int N> struct TPcbString {
    // Bytes[0] is the length and the text starts at Bytes[1], so TPcbText21 holds 20 bytes of
    // UTF-8, TPcbText251 holds 250 and TPcbText256 holds 255. The initializer makes a new buffer
    // an empty text. It covers the texts alone: a record below declared without braces has its
    // texts zeroed but its numbers indeterminate, while one declared with empty braces is zero
    // throughout.
    uint8_t Bytes[N] = {};
};
using TPcbText256 = TPcbString<256>;
using TPcbText251 = TPcbString<251>;
using TPcbText21 = TPcbString<21>;

#pragma pack(push, 1)
// Fourteen values, counting each array element, that PcbApi_QueryBoardGridsEx exchanges through
// one pointer; the numbers in Value1, Double13 and Value14 are positions in that sequence. Packed,
// the record takes 75 bytes (4 + 3 + 16 + 8 + 8 + 8 + 16 + 8 + 4). With doubles aligned to 8 bytes
// it would take 80, and every field from Doubles1 on would move. The module at the other end of
// the call reads by these offsets, so adding, reordering or resizing a field must happen on both
// sides at once.
struct TPcbApiGridsRecord {
    int32_t Value1;
    // Values 2 to 4, at offsets 4 to 6. These three bytes are why the doubles after them start at
    // the odd offset 7.
    uint8_t Bytes[3];
    // Values 5 and 6, at offsets 7 and 15. Access through the record lets the compiler handle the
    // odd address; a plain double pointer to an element may be misaligned, so copy the value out
    // instead.
    double Doubles1[2];
    // Value 7, at offset 23. As a double it can hold a fraction of a unit, which the int32_t
    // coordinates elsewhere in the list cannot.
    double PlacementGridX;
    // Value 8, at offset 31. X and Y are independent, so a change meant for both directions has to
    // write both.
    double PlacementGridY;
    // Values 9 and 10, at offsets 39 and 43.
    int32_t Ints[2];
    // Values 11 and 12, at offsets 47 and 55, kept apart from Doubles1 because the two placement
    // grids and two integers lie between them.
    double Doubles2[2];
    double Double13;
    // Starts at offset 71 and ends the record at 75; natural alignment would add four bytes of
    // padding after it.
    int32_t Value14;
};
// Eight bytes of integers and 22 single bytes, 30 in all; without packing, two bytes of tail
// padding would make it 32, and a copy by sizeof would run past the other side's record. Which
// layers are plotted or flipped is not in here: PcbApi_QueryBoardOutputOptionsPlotLayers and
// PcbApi_QueryBoardOutputOptionsFlipLayers exchange that for one layer per call.
struct TPcbApiOutputOptionsRecord {
    int32_t Ints[2];
    // Bytes[0] lies at offset 8 and Bytes[21] at offset 29, the last byte of the record.
    uint8_t Bytes[22];
};
// The 76 bytes (19 * 4) of PcbApi_QueryBoardGerberOptions. Each of the three plain value records
// is a type of its own, so passing this one where 26 values are expected fails to compile instead
// of letting the editor write 28 bytes past its end.
struct TPcbApiValuesRecord19 {
    // Valid indexes are 0 to 18, and Values[i] lies at offset 4 * i, so the last one starts at 72.
    // The position is the sole identity a value has here; keep the order when copying.
    int32_t Values[19];
};
// The 104 bytes (26 * 4) of PcbApi_QueryBoardPrinterOptions. Plotter pens and composite layers are
// not included: they have queries of their own that take a pen or an ordinal, so saving a board's
// complete printer setup takes those calls as well.
struct TPcbApiValuesRecord26 {
    // Valid indexes are 0 to 25, the last one at offset 100.
    int32_t Values[26];
};
struct TPcbApiValuesRecord6 {
    int32_t Values[6];
};
// The pad's record after its six base values and location.
struct TPcbApiPadRecord {
    // Offsets 0 to 27: an X and Y pair each for top, middle and bottom, then the hole. In the
    // editor's units a 60 mil pad has a size of 600000, as MilsToCoordF(60) gives. These pairs
    // cover three positions of the pad stack; PcbApi_QueryPadOrViaSizeOnLayer answers for one
    // layer by its ordinal.
    int32_t TopXSize, TopYSize, MidXSize, MidYSize, BottomXSize, BottomYSize, HoleSize;
    // Offsets 28 to 30, one shape for each size pair above and in the same order. Each is a single
    // byte, like the Shape that PcbApi_QueryPadOrViaShapeOnLayer and PcbApi_SetPadShapeOnLayer
    // exchange for one layer.
    uint8_t TopShape, MidShape, BottomShape;
    // Offsets 31 to 51. SetPcbText cuts a longer name to 20 bytes without reporting it, so two
    // names that differ after that point become equal here.
    TPcbText21 Name;
    // Offsets 52 and 53.
    uint8_t Byte1, Byte2;
    // Offset 54, in degrees, so a quarter turn is 90.0; DegreesToRadians converts it for
    // trigonometric functions. This is the first field that natural alignment would move, from 54
    // to 56, and everything after it would move along.
    double Rotation;
    // Offsets 62 and 83, with the same limit of 20 bytes each as Name.
    TPcbText21 Text1, Text2;
    // Offset 104, which is 62 plus the 42 bytes of the two texts.
    int32_t Int1;
    // Offsets 108 to 110; they push Int2 to the odd offset 111.
    uint8_t Byte3, Byte4, Byte5;
    int32_t Int2;
    // Offsets 115 to 122. Declared as raw bytes, so this side can carry the block from a read to a
    // write as it came, with no conversion of number format or byte order.
    uint8_t Value8[8];
    // Offsets 123, 127 and 131.
    int32_t Int3, Int4, Int5;
    // Offsets 135 and 136, which bring the record to 137 bytes. As uint8_t rather than bool they
    // can carry a value other than 0 and 1 unchanged; PcbApi_QueryVia passes its flags of the same
    // names as single bytes too.
    uint8_t TopFlag, BottomFlag;
};
// A dimension's extended record after its kind.
struct TPcbApiExtDimensionRecord {
    // Offsets 0 to 11 of a record of 823 bytes (12 + 1 + 4 + 256 + 1 + 4 + 512 + 8 + 12 + 1 + 12).
    // The kind is not part of it: PcbApi_QueryExtDimension passes DimensionKind through a pointer
    // of its own, so whoever stores the record must store the kind beside it.
    int32_t Ints1[3];
    // The byte at offset 12 puts Int1 at 13; natural alignment would place Int1 at 16, so this is
    // where an unpacked copy would begin to differ.
    uint8_t Byte1;
    int32_t Int1;
    // Offsets 17 to 272: the length byte, then up to 255 bytes of text. The field takes its full
    // 256 bytes even when the text is empty.
    TPcbText256 Text1;
    // Offset 273, followed by Int2 at 274.
    uint8_t Byte2;
    int32_t Int2;
    // Offsets 278 and 534. Together with Text1 the texts fill 768 of the 823 bytes, so comparing
    // two records byte by byte also compares whatever lies beyond each text's length; compare the
    // decoded texts instead.
    TPcbText256 Text2, Text3;
    // Offsets 790 to 797, raw bytes to be copied as a block, as in the pad's record.
    uint8_t Value8[8];
    // Offsets 798, 802 and 806.
    int32_t Ints2[3];
    // Offset 810, so the three integers after it start at the odd offset 811.
    uint8_t Byte3;
    // Offsets 811 to 822, the end of the record.
    int32_t Ints3[3];
};
// A polygon's own values, 23 bytes packed against 28 with natural alignment. It is one part of
// what PcbApi_QueryPolygon exchanges: the state word, layer id and other common values travel as
// separate pointers, and the outline goes into the Segments buffer. That query has no Int29 among
// its common values, so PCBAPI_BASE does not fit it.
struct TPcbApiPolygonRecord {
    // Three bytes at offsets 0 to 2, which place Ints1 at 3 and 7 instead of 4 and 8.
    uint8_t Bytes1[3];
    int32_t Ints1[2];
    uint8_t Byte1;
    // Offset 12. It is the one 16-bit field in these records, so it takes 0 to 65535, and a larger
    // int assigned to it keeps its low 16 bits.
    uint16_t Word1;
    // Offset 14.
    int32_t Int1;
    // Offset 18, followed by Int2 at 19, which ends the record at 23.
    uint8_t Byte2;
    int32_t Int2;
};
// With ten texts of 256 bytes the record takes 2585 bytes (7 + 1024 + 2 + 16 + 1536).
// PcbApi_QueryRule fills or reads it whole, so a change to one field means reading the record with
// mode 1 first, altering that field and writing everything back. The rule's kind and its two scope
// expressions travel through PcbApi_QueryRuleEx instead.
struct TPcbApiRuleRecord {
    // Offsets 0 to 6; the texts need no alignment and follow directly at 7.
    uint8_t Bytes1[7];
    // Texts1[i] starts at 7 + 256 * i, so Texts1[3] covers offsets 775 to 1030.
    TPcbText256 Texts1[4];
    // Offsets 1031 and 1032.
    uint8_t Bytes2[2];
    // Offsets 1033, 1037, 1041 and 1045. This is the first field that natural alignment would
    // move, to 1036, which would shift all six texts below by three bytes.
    int32_t Ints[4];
    // Texts2[i] starts at 1049 + 256 * i, so Texts2[5] starts at 2329 and ends the record at
    // offset 2584.
    TPcbText256 Texts2[6];
};
#pragma pack(pop)

// The size of a polygon's or split plane's outline segment buffer, and of an embedded
// object's data.
inline constexpr int cPcbSegmentBufferSize = 185037;
// PcbApi_QueryEmbedded takes Data as a bare pointer with no capacity beside it, so the call cannot
// check the length. A change of this number on one side of the call alone would compile and go
// unnoticed.
inline constexpr int cPcbEmbeddedBufferSize = 4096;
// Far beyond the 255 that a length byte can express. PcbApi_QueryObjectParameters takes a plain
// char pointer with neither a length byte nor a capacity, so the size of its buffer has to be
// agreed outside the call.
inline constexpr int cPcbParameterBufferSize = 8193;

// The base values every primitive query exchanges, in their order.
#define PCBAPI_BASE                                                                                          \
    uint16_t *StateWord, uint16_t *Word22, uint32_t *LayerId, int32_t *Int25, uint8_t *Byte24, int32_t *Int29

// X(name, result, (arguments), default when unbound, PLAIN or OWN: whether the binding's
// wrapper only passes the call through)
#define PCB_API_FUNCTIONS(X)                                                                                 \
    X(PcbApi_GetBoardHandleFromFullFileName, TPcbHandle, (const uint8_t* FileName), 0, OWN)                  \
    X(PcbApi_GetLibraryReadError, int32_t,                                                                   \
      (const uint8_t* FileName, char* Text, int32_t Capacity, int32_t* Length), 1, OWN)                      \
    X(PcbApi_QueryBoard, int32_t,                                                                            \
      (uint8_t Mode, TPcbHandle Board, int32_t * Int1, uint8_t * FileName, uint8_t * Byte1,                  \
       int32_t * XOrigin, int32_t * YOrigin, int32_t * Int2, int32_t * Int3, uint8_t * Byte2,                \
       uint32_t * LayerId, int32_t * Int4),                                                                  \
      0, OWN)                                                                                                \
    X(PcbApi_QueryBoardGridsEx, int32_t, (uint8_t Mode, TPcbHandle Board, TPcbApiGridsRecord * Grids), 0,    \
      PLAIN)                                                                                                 \
    X(PcbApi_QueryBoardSplitPlaneMode, int32_t, (uint8_t Mode, TPcbHandle Board, int32_t * SplitPlaneMode),  \
      1, PLAIN)                                                                                              \
    X(PcbApi_QueryBoardLayerPairsCount, int32_t, (TPcbHandle Board, int32_t * Count, uint8_t Mode), 1,       \
      PLAIN)                                                                                                 \
    X(PcbApi_QueryBoardLayerPairAt, int32_t,                                                                 \
      (uint8_t Mode, TPcbHandle Board, int32_t Index, uint32_t * Layer1, uint32_t * Layer2, uint8_t * Byte1, \
       uint8_t * Byte2),                                                                                     \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryBoardLayerInfo, int32_t,                                                                   \
      (uint8_t Mode, TPcbHandle Board, uint8_t Ordinal, uint8_t * Byte1, uint8_t * Byte2, int32_t * Value),  \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryBoardExternalDielectrics, int32_t,                                                         \
      (uint8_t Mode, TPcbHandle Board, uint8_t * TopMaterial, uint8_t * TopType, double* TopConstant,        \
       int32_t* TopHeight, uint8_t* BottomMaterial, uint8_t* BottomType, double* BottomConstant,             \
       int32_t* BottomHeight),                                                                               \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryBoardEngineeringChangeOrderOptions, int32_t,                                               \
      (uint8_t Mode, TPcbHandle Board, uint8_t * Byte1, uint8_t * Byte2), 0, PLAIN)                          \
    X(PcbApi_QueryBoardOutputOptions, int32_t,                                                               \
      (uint8_t Mode, TPcbHandle Board, TPcbApiOutputOptionsRecord * Options), 0, PLAIN)                      \
    X(PcbApi_QueryBoardOutputOptionsPlotLayers, int32_t,                                                     \
      (uint8_t Mode, TPcbHandle Board, uint8_t PlotLayer, uint8_t * Plotted), 0, PLAIN)                      \
    X(PcbApi_QueryBoardOutputOptionsFlipLayers, int32_t,                                                     \
      (uint8_t Mode, TPcbHandle Board, uint8_t PlotLayer, uint8_t * Flipped), 0, PLAIN)                      \
    X(PcbApi_QueryBoardGerberOptions, int32_t,                                                               \
      (uint8_t Mode, TPcbHandle Board, TPcbApiValuesRecord19 * Options), 0, PLAIN)                           \
    X(PcbApi_QueryBoardPrinterOptions, int32_t,                                                              \
      (uint8_t Mode, TPcbHandle Board, TPcbApiValuesRecord26 * Options), 0, PLAIN)                           \
    X(PcbApi_QueryBoardPrinterOptionsPlotterPen, int32_t,                                                    \
      (uint8_t Mode, TPcbHandle Board, uint8_t Pen, int32_t * Speed, int32_t * Thickness), 0, PLAIN)         \
    X(PcbApi_QueryBoardPrinterOptionsCompositeLayer, int32_t,                                                \
      (uint8_t Mode, TPcbHandle Board, uint8_t Ordinal, int32_t * Value1, int32_t * Value2,                  \
       int32_t * Value3, int32_t * Value4),                                                                  \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryBoardAdvancedPlacerOptions, int32_t,                                                       \
      (uint8_t Mode, TPcbHandle Board, TPcbApiValuesRecord6 * Options), 0, PLAIN)                            \
    X(PcbApi_QueryLayer, int32_t,                                                                            \
      (uint8_t Mode, uint8_t Ordinal, TPcbHandle Board, uint8_t * Name, int32_t * Int1, uint8_t * Byte1,     \
       uint8_t * Byte2, uint8_t * PreviousLayer, uint8_t * NextLayer, uint16_t * Word1),                     \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryInternalPlane, int32_t,                                                                    \
      (uint8_t Mode, uint8_t Ordinal, TPcbHandle Board, uint8_t * Name, int32_t * Int1, uint8_t * Byte1,     \
       uint8_t * Byte2, uint8_t * PreviousLayer, uint8_t * NextLayer, uint16_t * Word1, uint8_t * NetName),  \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryLayerDielectric, int32_t,                                                                  \
      (uint8_t Mode, uint8_t Ordinal, TPcbHandle Board, uint8_t * Material, uint8_t * Type,                  \
       double* Constant, int32_t* Height),                                                                   \
      0, PLAIN)                                                                                              \
    X(PcbApi_CreateIterator, TPcbHandle,                                                                     \
      (TPcbHandle Handle, uint8_t ObjectId, uint8_t Method, uint32_t LayerId), 0, PLAIN)                     \
    X(PcbApi_GetFirstObject, TPcbHandle, (TPcbHandle Iterator), 0, PLAIN)                                    \
    X(PcbApi_GetNextObject, TPcbHandle, (TPcbHandle Iterator), 0, PLAIN)                                     \
    X(PcbApi_DestroyIterator, int32_t, (TPcbHandle Iterator), 0, PLAIN)                                      \
    X(PcbApi_GetObjectIdFromObjectHandle, uint8_t, (TPcbHandle Handle), 0, PLAIN)                            \
    X(PcbApi_QueryPrimitive, int32_t,                                                                        \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint32_t * LayerId,         \
       int32_t * Int25, int32_t * Int29, uint8_t * Byte24),                                                  \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryTrack, int32_t,                                                                            \
      (uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t * X1, int32_t * Y1, int32_t * X2, int32_t * Y2, \
       int32_t * Width, int32_t * Kind1, int32_t * Kind2, int32_t * Kind3),                                  \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryArc, int32_t,                                                                              \
      (uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t * X, int32_t * Y, int32_t * Radius,             \
       double* StartAngle, double* EndAngle, int32_t* LineWidth, int32_t* Kind1),                            \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryFill, int32_t,                                                                             \
      (uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t * X1, int32_t * Y1, int32_t * X2, int32_t * Y2, \
       int32_t * Kind1, double* Rotation),                                                                   \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryRegion, int32_t,                                                                           \
      (uint8_t Mode, TPcbHandle Handle, uint8_t * Byte1, PCBAPI_BASE, int32_t * Ints), 0, PLAIN)             \
    X(PcbApi_QueryVia, int32_t,                                                                              \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint8_t * LayerOrdinal,     \
       int32_t * Int25, uint8_t * Byte24, int32_t * Int29, int32_t * X, int32_t * Y, int32_t * Size,         \
       int32_t * HoleSize, uint8_t * Kind1, uint8_t * Kind2, uint8_t * TopFlag, uint8_t * BottomFlag),       \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryText, int32_t,                                                                             \
      (uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t * X, int32_t * Y, int32_t * Size,               \
       int32_t * Kind4, double* Rotation, bool* Flag1, uint8_t* Text, int32_t* Width, int32_t* Kind2,        \
       int32_t* Kind3),                                                                                      \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryTrueTypeTextInfo, int32_t,                                                                 \
      (uint8_t Mode, TPcbHandle Handle, bool* UseTrueType, uint8_t* FontName, bool* Bold, bool* Italic,      \
       bool* Inverted, int32_t* InvertedBorder),                                                             \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryBarCodeTextInfo, int32_t,                                                                  \
      (uint8_t Mode, TPcbHandle Handle, uint8_t * Byte1, uint8_t * Byte2, uint8_t * Byte3, uint8_t * Byte4), \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryEmbeddedBoard, int32_t,                                                                    \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint8_t * Byte24,           \
       int32_t * X, int32_t * Y, uint8_t * Text, int32_t * Ints, bool* Flag1, uint8_t* Byte1),               \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryCoordinate, int32_t,                                                                       \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint8_t * Byte24,           \
       int32_t * X, int32_t * Y, uint32_t * LayerId, int32_t * Ints),                                        \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryDimension, int32_t,                                                                        \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint8_t * Byte24,           \
       int32_t * X, int32_t * Y, int32_t * Int1, int32_t * Int2, uint32_t * LayerId, int32_t * Ints,         \
       uint8_t * Byte1),                                                                                     \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryExtDimension, int32_t,                                                                     \
      (uint8_t Mode, TPcbHandle Handle, uint8_t * DimensionKind, TPcbApiExtDimensionRecord * Values), 0,     \
      PLAIN)                                                                                                 \
    X(PcbApi_References_Count, int32_t, (uint8_t Mode, TPcbHandle Handle, int32_t * Count), 0, PLAIN)        \
    X(PcbApi_References_At, int32_t, (uint8_t Mode, TPcbHandle Handle, int32_t Index, int32_t * Values), 0,  \
      PLAIN)                                                                                                 \
    X(PcbApi_QueryFromTo, int32_t,                                                                           \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * Word22, int32_t * X, int32_t * Y, bool* Flag2,            \
       int32_t* X2, int32_t* Y2, bool* Flag3, int32_t* Int25),                                               \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryManualFromTo, int32_t,                                                                     \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * Word22, uint8_t * Text1, uint8_t * Text2,                 \
       uint8_t * Text3, int32_t * Int1),                                                                     \
      1, PLAIN)                                                                                              \
    X(PcbApi_QueryPad, int32_t,                                                                              \
      (uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t * X, int32_t * Y, TPcbApiPadRecord * Pad), 0,   \
      PLAIN)                                                                                                 \
    X(PcbApi_QueryPadStackMode, int32_t, (uint8_t Mode, TPcbHandle Handle, uint8_t * StackMode), 0, PLAIN)   \
    X(PcbApi_QueryPadOrViaShapeOnLayer, int32_t, (TPcbHandle Handle, uint8_t Ordinal, uint8_t * Shape), 0,   \
      PLAIN)                                                                                                 \
    X(PcbApi_QueryPadOrViaSizeOnLayer, int32_t,                                                              \
      (TPcbHandle Handle, uint8_t Ordinal, int32_t * XSize, int32_t * YSize), 0, PLAIN)                      \
    X(PcbApi_QueryPadCornerRadiusOnLayer, int32_t, (TPcbHandle Handle, uint8_t Ordinal, int32_t * Radius),   \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryPadCRPercentageOnLayer, int32_t, (TPcbHandle Handle, uint8_t Ordinal, uint8_t * Percent),  \
      0, PLAIN)                                                                                              \
    X(PcbApi_SetPadShapeOnLayer, int32_t, (TPcbHandle Handle, uint8_t Ordinal, uint8_t Shape), 0, PLAIN)     \
    X(PcbApi_SetPadSizeOnLayer, int32_t, (TPcbHandle Handle, uint8_t Ordinal, int32_t XSize, int32_t YSize), \
      0, PLAIN)                                                                                              \
    X(PcbApi_SetCRPctOnLayer, int32_t, (TPcbHandle Handle, uint8_t Ordinal, uint8_t Percent), 0, PLAIN)      \
    X(PcbApi_QueryComponent, int32_t,                                                                        \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint8_t * LayerOrdinal,     \
       uint8_t * Byte24, TPcbHandle * NameHandle, TPcbHandle * CommentHandle, uint8_t * Pattern,             \
       bool* NameOn, bool* CommentOn, int32_t* X, int32_t* Y, uint32_t* Reserved, double* Rotation,          \
       uint8_t* Byte1),                                                                                      \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryComponentEx, int32_t,                                                                      \
      (uint8_t Mode, TPcbHandle Handle, int32_t * Height, uint8_t * NameAutoPos, uint8_t * CommentAutoPos,   \
       uint8_t * Byte1),                                                                                     \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryComponentSourceLinks, int32_t,                                                             \
      (uint8_t Mode, TPcbHandle Handle, uint8_t * SourceDesignator, uint8_t * SourceUniqueId,                \
       uint8_t * SourceHierarchicalPath, uint8_t * SourceFootprintLibrary, uint8_t * SourceComponentLibrary, \
       uint8_t * SourceLibReference, uint8_t * SourceDescription, uint8_t * FootprintDescription),           \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryDefaultPCB3DModel, int32_t, (uint8_t Mode, TPcbHandle Handle, uint8_t * Model), 0, OWN)    \
    X(PcbApi_QueryComponentSourceLink, int32_t,                                                              \
      (uint8_t Mode, TPcbHandle Handle, int32_t Field, char* Text, int32_t Capacity, int32_t* Length), -1,   \
      PLAIN)                                                                                                 \
    X(PcbApi_QueryComponentChannelOffset, int32_t, (uint8_t Mode, TPcbHandle Handle, int32_t * Value), 0,    \
      PLAIN)                                                                                                 \
    X(PcbApi_QueryComponentKind, int32_t, (uint8_t Mode, TPcbHandle Handle, int32_t * Value), 0, PLAIN)      \
    X(PcbApi_QueryLibComponent, int32_t,                                                                     \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint8_t * Byte1,            \
       int32_t * Int1, uint8_t * Pattern, int32_t * X, int32_t * Y, uint8_t * Byte2),                        \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryNet, int32_t,                                                                              \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * Word22, uint8_t * Name, uint8_t * Byte1, int32_t * Int1), \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryPolygon, int32_t,                                                                          \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint32_t * LayerId,         \
       int32_t * Int25, uint8_t * Byte24, TPcbApiPolygonRecord * Values, uint8_t * Segments),                \
      0, PLAIN)                                                                                              \
    X(PcbApi_QuerySplitPlane, int32_t,                                                                       \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * StateWord, uint16_t * Word22, uint32_t * LayerId,         \
       int32_t * Int25, uint8_t * Byte24, int32_t * Value1, int32_t * Int1, uint8_t * Segments),             \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryEmbedded, int32_t, (uint8_t Mode, TPcbHandle Handle, uint8_t * Name, uint8_t * Data), 0,   \
      PLAIN)                                                                                                 \
    X(PcbApi_QueryComponent_ApplyAutopositionNameComment, int32_t, (TPcbHandle Handle), 0, PLAIN)            \
    X(PcbApi_QueryClass, int32_t,                                                                            \
      (uint8_t Mode, TPcbHandle Handle, uint16_t * Word22, uint8_t * MemberKind, bool* SuperClass,           \
       uint8_t* Name),                                                                                       \
      0, PLAIN)                                                                                              \
    X(PcbApi_GetMemberFromClassAt, int32_t, (TPcbHandle Handle, int32_t Index, uint8_t * Name), 1, PLAIN)    \
    X(PcbApi_AddMemberToClass, int32_t, (TPcbHandle Handle, const uint8_t* Name), 1, PLAIN)                  \
    X(PcbApi_RemoveAllMembersFromClass, int32_t, (TPcbHandle Handle), 1, PLAIN)                              \
    X(PcbApi_QueryRule, int32_t, (uint8_t Mode, TPcbHandle Handle, TPcbApiRuleRecord * Rule), 0, PLAIN)      \
    X(PcbApi_QueryRuleEx, int32_t,                                                                           \
      (uint8_t Mode, TPcbHandle Handle, uint8_t * RuleKind, bool* Flag1, int32_t* Int1, uint8_t* Byte1,      \
       uint8_t* Scope1Expression, uint8_t* Scope2Expression),                                                \
      0, PLAIN)                                                                                              \
    X(PcbApi_QueryRuleExtEx, int32_t, (uint8_t Mode, TPcbHandle Handle, uint8_t * Name), 0, PLAIN)           \
    X(PcbApi_QueryRuleConfinementConstraint, int32_t,                                                        \
      (uint8_t Mode, TPcbHandle Handle, uint8_t * Style, int32_t * Left, int32_t * Bottom, int32_t * Right,  \
       int32_t * Top, uint32_t * LayerId),                                                                   \
      0, OWN)                                                                                                \
    X(PcbApi_QueryViolation, int32_t,                                                                        \
      (uint8_t Mode, TPcbHandle Handle, uint8_t * Text1, uint8_t * Text2, int32_t * Ints), 0, PLAIN)         \
    X(PcbApi_QueryObjectParameters, bool, (uint8_t Mode, TPcbHandle Handle, char* Buffer), false, PLAIN)     \
    X(PcbApi_QueryObjectBoundingRectangle, int32_t,                                                          \
      (TPcbHandle Handle, int32_t * X1, int32_t * Y1, int32_t * X2, int32_t * Y2), 0, PLAIN)                 \
    X(PcbApi_QueryObjectBoundingRectangleChildren, int32_t,                                                  \
      (TPcbHandle Handle, int32_t * X1, int32_t * Y1, int32_t * X2, int32_t * Y2), 0, PLAIN)                 \
    X(PcbApi_QueryObjectImport_FromUser, int32_t, (TPcbHandle Handle), 0, PLAIN)                             \
    X(PcbApi_QueryObjectGraphicallyInvalidate, int32_t, (TPcbHandle Handle), 0, PLAIN)                       \
    X(PcbApi_GetObjectBitField2, void, (uint8_t Mode, TPcbHandle Handle, uint8_t * Bits), , OWN)             \
    X(PcbApi_GetObjectBitField3, void, (uint8_t Mode, TPcbHandle Handle, uint8_t * Bits), , OWN)             \
    X(PcbApi_GetDesignatorDisplayString, void, (uint8_t * Buffer, TPcbHandle Handle), , OWN)

// The function types, TPcbApi_<name>.
#define PCBAPI_DECLARE_TYPE(Name, Result, Arguments, Default, Kind) using T##Name = Result Arguments;
// Each entry becomes a function type, such as using TPcbApi_GetFirstObject = TPcbHandle
// (TPcbHandle Iterator), so the table declares its slots as pointers to it. The parentheses around
// an argument list keep its commas from splitting the macro's arguments. Take care with two things
// when editing entries: PcbApi_QueryPrimitive orders Int29 before Byte24, the reverse of
// PCBAPI_BASE, and a default of 0 looks like success to a caller, while
// PcbApi_GetMemberFromClassAt answers 1 and PcbApi_QueryComponentSourceLink answers -1 when
// unbound.
PCB_API_FUNCTIONS(PCBAPI_DECLARE_TYPE)
#undef PCBAPI_DECLARE_TYPE

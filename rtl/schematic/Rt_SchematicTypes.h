// The schematic editor's enumerations and small records as the runtime uses them. They
// live in namespace sch because the PCB editor's interfaces use some of the same names
// (TObjectId, TObjectSet) for other things, and both are seen together by the bindings.
#pragma once

#include <cstdint>

#include "platform/Set.h"
#include "rtl/idl/WorkspaceTypes.h"

namespace sch {

enum TObjectId : int {
    eFirstObjectID,
    eClipBoardContainer,
    eNote,
    eProbe,
    eRectangle,
    eLine,
    eConnectionLine,
    eBusEntry,
    eArc,
    eEllipticalArc,
    eRoundRectangle,
    eImage,
    ePie,
    eTextFrame,
    eEllipse,
    eJunction,
    ePolygon,
    ePolyline,
    eWire,
    eBus,
    eBezier,
    eLabel,
    eNetLabel,
    eDesignator,
    eSchComponent,
    eParameter,
    eParameterSet,
    eParameterList,
    eSheetName,
    eSheetFileName,
    eSheet,
    eSchLib,
    eSymbol,
    eNoERC,
    eErrorMarker,
    ePin,
    ePort,
    ePowerObject,
    eSheetEntry,
    eSheetSymbol,
    eTemplate,
    eTaskHolder,
    eMapDefiner,
    eImplementationMap,
    eImplementation,
    eImplementationsList,
    eCrossSheetConnector,
    eCompileMask,
    eCorvaneComponent,
    eCorvaneLink,
    eCorvaneDesignator,
    eHarnessConnector,
    eHarnessEntry,
    eHarnessConnectorType,
    eSignalHarness,
    eCorvanePort,
    eHighLevelCodeSymbol,
    eHighLevelCodeEntry,
    eCorvanePinGroup,
    eBlanket,
    eLastObjectId
};
using TObjectSet = TSet<TObjectId>;

enum TIterationDepth : int { eIterateFirstLevel, eIterateFilteredLevels, eIterateAllLevels };

// ---- coordinates and units

using TCoord = int32_t;
enum TUnit : int { eMil, eMM, eIN, eCM, eJKW, eM, eAutoImperial, eAutoMetric };
enum TUnitSystem : int { eImperial, eMetric };
struct TLocation {
    TCoord X = 0;
    TCoord Y = 0;
};

// ---- texts of the object model

enum TIeeeSymbol : int {
    eNoSymbol,
    eDot,
    eRightLeftSignalFlow,
    eClock,
    eActiveLowInput,
    eAnalogSignalIn,
    eNotLogicConnection,
    eShiftRight,
    ePostPonedOutput,
    eOpenCollector,
    eHiz,
    eHighCurrent,
    ePulse,
    eSchmitt,
    eDelay,
    eGroupLine,
    eGroupBin,
    eActiveLowOutput,
    ePiSymbol,
    eGreaterEqual,
    eLessEqual,
    eSigma,
    eOpenCollectorPullUp,
    eOpenEmitter,
    eOpenEmitterPullUp,
    eDigitalSignalIn,
    eAnd,
    eInvertor,
    eOr,
    eXor,
    eShiftLeft,
    eInputOutput,
    eOpenCircuitOutput,
    eLeftRightSignalFlow,
    eBidirectionalSignalFlow
};
enum THorizontalAlign : int { eHorizontalCentreAlign, eLeftAlign, eRightAlign };
enum TLeftRightSide : int { eLeftSide, eRightSide, eTopSide, eBottomSide };
enum TLineStyle : int { eLineStyleSolid, eLineStyleDashed, eLineStyleDotted };
enum TLineShape : int {
    eLineShapeNone,
    eLineShapeArrow,
    eLineShapeSolidArrow,
    eLineShapeTail,
    eLineShapeSolidTail,
    eLineShapeCircle,
    eLineShapeSquare
};
enum TArrowKind : int { eArrowKind_RectAndTri, eArrowKind_Triangle, eArrowKind_Arrow, eArrowKind_ArrowTail };
enum TBusTextStyle : int { eBusTextStyle_Full, eBusTextStyle_Prefix };
enum TSheetSymbolType : int {
    eSheetSymbolType_Normal,
    eSheetSymbolType_DeviceSheet,
    eSheetSymbolType_DesignItem
};
// The workspace's pin types are the schematic's.
using ::TPinElectrical;
enum TPortArrowStyle : int {
    ePortNone,
    ePortLeft,
    ePortRight,
    ePortLeftRight,
    ePortNoneVertical,
    ePortTop,
    ePortBottom,
    ePortTopBottom
};
enum TPortIO : int { ePortUnspecified, ePortOutput, ePortInput, ePortBidirectional };
enum TPowerObjectStyle : int {
    ePowerCircle,
    ePowerArrow,
    ePowerBar,
    ePowerWave,
    ePowerGndPower,
    ePowerGndSignal,
    ePowerGndEarth
};
enum TCrossSheetConnectorStyle : int { eCrossSheetLeft, eCrossSheetRight };
enum TRotationBy90 : int { eRotate0, eRotate90, eRotate180, eRotate270 };
enum TTextJustification : int {
    eJustify_BottomLeft,
    eJustify_BottomCenter,
    eJustify_BottomRight,
    eJustify_CenterLeft,
    eJustify_Center,
    eJustify_CenterRight,
    eJustify_TopLeft,
    eJustify_TopCenter,
    eJustify_TopRight
};
enum TSheetStyle : int {
    eSheetA4,
    eSheetA3,
    eSheetA2,
    eSheetA1,
    eSheetA0,
    eSheetA,
    eSheetB,
    eSheetC,
    eSheetD,
    eSheetE,
    eSheetLetter,
    eSheetLegal,
    eSheetTabloid,
    eSheetOrcadA,
    eSheetOrcadB,
    eSheetOrcadC,
    eSheetOrcadD,
    eSheetOrcadE
};
enum TSheetReferenceZoneStyle : int { eSheetReferenceZone_Default, eSheetReferenceZone_ASME };
enum TSize : int { eZeroSize, eSmall, eMedium, eLarge };
enum THitTestResult : int {
    eHitTest_Fail,
    eHitTest_NoAction,
    eHitTest_Move,
    eHitTest_InPlaceEdit,
    eHitTest_CopyPaste,
    eHitTest_Resize_Any,
    eHitTest_Resize_StartAngle,
    eHitTest_Resize_EndAngle,
    eHitTest_Resize_SecondaryRadius,
    eHitTest_Resize_Radius,
    eHitTest_Resize_CornerTopLeft,
    eHitTest_Resize_CornerTopRight,
    eHitTest_Resize_CornerBottomLeft,
    eHitTest_Resize_CornerBottomRight,
    eHitTest_Resize_SideLeft,
    eHitTest_Resize_SideRight,
    eHitTest_Resize_SideTop,
    eHitTest_Resize_SideBottom,
    eHitTest_Resize_Horizontal,
    eHitTest_Resize_Vertical,
    eHitTest_Resize_HorizontalFromOrigin,
    eHitTest_Resize_VerticalFromOrigin,
    eHitTest_Resize_SE_NW,
    eHitTest_Resize_SW_NE,
    eHitTest_Resize_HarnessConnectorPrimaryLeft,
    eHitTest_Resize_HarnessConnectorPrimaryRight,
    eHitTest_Resize_HarnessConnectorPrimaryTop,
    eHitTest_Resize_HarnessConnectorPrimaryBottom
};
using TCursor = int16_t;

// ---- the on-FPGA bus

enum TCorvanePortType : int { cvptUnspecified, cvptMaster, cvptSlave };
enum TCorvaneComponentKind : int {
    cvckProcessor,
    cvckArbiter,
    cvckInterconnect,
    cvckPeripheral,
    cvckMemory,
    cvckConnector,
    cvckTerminator
};
enum TCorvanePortKind : int {
    cvpkPeripheralMaster,
    cvpkPeripheralSlave,
    cvpkArbiterMaster,
    cvpkArbiterSlave,
    cvpkInterconMaster,
    cvpkInterconSlave,
    cvpkConnectorMaster,
    cvpkConnectorSlave
};
enum TCorvaneComponentInterfaceType : int { cvcitPin, cvcitHarness };
enum TCorvaneFindPortOption : int { cvfpStopAtArbiter, cvfpIgnorePeripherals };
using TCorvaneFindPortOptions = TSet<TCorvaneFindPortOption>;
enum TCorvaneInterruptKind : int { eCorvaneInterrupt_Level, eCorvaneInterrupt_Edge };
enum TCorvaneInterruptPolarity : int { eCorvaneInterrupt_Negative, eCorvaneInterrupt_Positive };
// 0 is not exported; the other three values are the export types the bus offers.
enum TCorvaneInterruptExportType : int {
    eCorvaneInterruptExport_None,
    eCorvaneInterruptExport_Type1,
    eCorvaneInterruptExport_Type2,
    eCorvaneInterruptExport_Type3
};

} // namespace sch

// The schematic editor's server as the workspace and scripts reach it ("SCH"): the sheets it
// holds open by path (read from their files when first asked for), the objects behind the
// handles the design model keeps, and the few preferences a compile reads.
#pragma once

#include <filesystem>
#include <map>

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchLibraryDocument.h"
#include "editors/sch/SchObjects.h"
#include "editors/sch/SchServerServices.h"

namespace sch_editor {

// A KiCad sheet by its extension, or a file of another name whose text starts as one (the
// generated sheets keep the names their projects give them).
bool IsSheetFile(const QString& APath);

// Adds the error to the workspace's message list (when a workspace runs).
void ReportSchError(const QString& AText);

class TSchPreferences : public TInterfacedObject<ISch_PreferencesDefault> {
public:
    TSchPreferences();
    ~TSchPreferences() override;
    int32_t Get_MultiPartNamingMethod() override { return 0; }
    int32_t Get_DefaultUnit() override { return FDefaultUnit; }
    void Set_DefaultUnit(sch::TUnit AValue) override { FDefaultUnit = AValue; }
    // The unit system of the default unit.
    sch::TUnitSystem Get_DefaultUnitSystem() override {
        return FDefaultUnit == sch::eMM || FDefaultUnit == sch::eCM || FDefaultUnit == sch::eM
                   ? sch::eMetric
                   : sch::eImperial;
    }
    // How the violations of each error level show: warnings, errors and fatal errors are
    // marked, errors and worse in red; a script may change each level's.
    bool Get_ViolationDisplayByLevel(int32_t ALevel) override {
        const auto it = FViolationDisplay.find(ALevel);
        return it != FViolationDisplay.end() ? it->second : ALevel >= 1 && ALevel <= 3;
    }
    TColor Get_ViolationColorByLevel(int32_t ALevel) override {
        const auto it = FViolationColor.find(ALevel);
        return it != FViolationColor.end() ? it->second : ALevel >= 3 ? 0x0000FF : 0x00A5FF;
    }
    void Set_ViolationDisplayByLevel(int32_t ALevel, bool AValue) override {
        FViolationDisplay[Level(ALevel)] = AValue;
    }
    void Set_ViolationColorByLevel(int32_t ALevel, TColor AValue) override {
        FViolationColor[Level(ALevel)] = AValue;
    }
    // The standard sheets in mils, with KiCad's border zones every 50 mm and its 10 mm margin.
    int32_t Get_SheetStyle_XSize(sch::TSheetStyle S) override { return SheetSize(S).first; }
    int32_t Get_SheetStyle_YSize(sch::TSheetStyle S) override { return SheetSize(S).second; }
    int32_t Get_SheetStyle_XZones(sch::TSheetStyle S) override { return Zones(SheetSize(S).first); }
    int32_t Get_SheetStyle_YZones(sch::TSheetStyle S) override { return Zones(SheetSize(S).second); }
    int32_t Get_SheetStyle_MarginWidth(sch::TSheetStyle) override { return 394; }
    int32_t GridPresetsCount(sch::TUnitSystem) override { return 0; }
    bool Get_AllowDeviceSheetEditing() override { return false; }
    // The sheet shows its own designators, as KiCad does: a physical designator an annotation
    // gives goes to the board.
    bool Get_ExpandComponentDesignators() override { return false; }
    // Port cross references name the sheet and the zone where the signal continues.
    sch::TCrossRefSheetStyle Get_CrossRefSheetStyle() override { return FCrossRefSheetStyle; }
    sch::TCrossRefLocationStyle Get_CrossRefLocationStyle() override { return FCrossRefLocationStyle; }
    void Set_CrossRefSheetStyle(sch::TCrossRefSheetStyle AValue) override { FCrossRefSheetStyle = AValue; }
    void Set_CrossRefLocationStyle(sch::TCrossRefLocationStyle AValue) override {
        FCrossRefLocationStyle = AValue;
    }
    // The rest of the editor's preferences: each keeps what a script sets while the program
    // runs, from the value the editor starts with; KiCad's own editor keeps its settings of
    // these, which the sheets here do not apply.
#define SCH_PREFERENCE(Type, Name, SetType, Default)                                                         \
    Type Get_##Name() override {                                                                             \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set_##Name(SetType AValue) override {                                                               \
        F##Name = AValue;                                                                                    \
    }                                                                                                        \
    Type F##Name = Default;
    SCH_PREFERENCE(TColor, SelectionColor, TColor, 0x00FFFF)
    SCH_PREFERENCE(TColor, MultiSelectionColor, TColor, 0xFF8000)
    SCH_PREFERENCE(TColor, ResizeColor, TColor, 0x0000FF)
    SCH_PREFERENCE(TColor, TranslateRotateColor, TColor, 0xFF0000)
    SCH_PREFERENCE(TColor, VisibleGridColor, TColor, 0xC0C0C0)
    SCH_PREFERENCE(sch::TVisibleGrid, VisibleGridStyle, sch::TVisibleGrid, sch::TVisibleGrid(0))
    SCH_PREFERENCE(sch::TCursorShape, GraphicsCursorStyle, sch::TCursorShape, sch::TCursorShape(0))
    SCH_PREFERENCE(sch::TOrcadFootPrint, OrcadFootPrint, sch::TOrcadFootPrint, sch::eIgnore)
    SCH_PREFERENCE(bool, SnapToCenter, bool, false)
    SCH_PREFERENCE(bool, UseOrcadPortWidth, bool, false)
    SCH_PREFERENCE(int32_t, AutoBackupTime, int32_t, 10)
    SCH_PREFERENCE(int32_t, AutoBackupFileCount, int32_t, 25)
    SCH_PREFERENCE(bool, SelectionReference, bool, false)
    SCH_PREFERENCE(int32_t, UndoRedoStackSize, int32_t, 50)
    SCH_PREFERENCE(bool, ConvertSpecialStrings, bool, true)
    SCH_PREFERENCE(bool, MaintainOrthogonal, bool, true)
    SCH_PREFERENCE(bool, DisplayPrinterFonts, bool, false)
    SCH_PREFERENCE(bool, AutoZoom, bool, true)
    SCH_PREFERENCE(int32_t, HotSpotGridDistance, int32_t, 2)
    SCH_PREFERENCE(bool, SnapToHotSpot, bool, true)
    SCH_PREFERENCE(bool, OptimizePolylines, bool, true)
    SCH_PREFERENCE(bool, ComponentsCutWires, bool, false)
    SCH_PREFERENCE(bool, AddTemplateToClipBoard, bool, true)
    SCH_PREFERENCE(sch::TAutoPanStyle, AutoPanStyle, sch::TAutoPanStyle, sch::eAutoPanReCenter)
    SCH_PREFERENCE(int32_t, AutoPanJumpDistance, int32_t, 30)
    SCH_PREFERENCE(int32_t, AutoPanShiftJumpDistance, int32_t, 100)
    SCH_PREFERENCE(int32_t, PinNameMargin, int32_t, 5)
    SCH_PREFERENCE(int32_t, PinNumberMargin, int32_t, 8)
    SCH_PREFERENCE(bool, DefaultPrimsPermanent, bool, false)
    SCH_PREFERENCE(bool, IgnoreSelection, bool, false)
    SCH_PREFERENCE(bool, ClickClearsSelection, bool, true)
    SCH_PREFERENCE(bool, DoubleClickRunsInspector, bool, false)
    SCH_PREFERENCE(int32_t, Sensitivity, int32_t, 3)
    SCH_PREFERENCE(bool, SingleSlashNegation, bool, false)
    SCH_PREFERENCE(bool, RunInPlaceEditing, bool, true)
    SCH_PREFERENCE(QString, DefaultPowerGndName, const QString&, QStringLiteral("GND"))
    SCH_PREFERENCE(QString, DefaultSignalGndName, const QString&, QStringLiteral("SGND"))
    SCH_PREFERENCE(QString, DefaultEarthName, const QString&, QStringLiteral("EARTH"))
    SCH_PREFERENCE(QString, DefaultTemplateFileName, const QString&, QString())
    SCH_PREFERENCE(bool, BufferedPainting, bool, true)
    SCH_PREFERENCE(bool, Metafile_NoERCMarkers, bool, true)
    SCH_PREFERENCE(bool, Metafile_ParameterSets, bool, true)
    SCH_PREFERENCE(bool, Metafile_Probes, bool, true)
    SCH_PREFERENCE(sch::TChosenDocumentScope, DocumentScope, sch::TChosenDocumentScope,
                   sch::eScope_SingleDocument)
    SCH_PREFERENCE(int32_t, LibraryScope, int32_t, 0)
    SCH_PREFERENCE(bool, ConfirmSelectionMemoryClear, bool, true)
    SCH_PREFERENCE(QString, LastModelType, const QString&, QString())
    SCH_PREFERENCE(QString, StringIncA, const QString&, QStringLiteral("1"))
    SCH_PREFERENCE(QString, StringIncB, const QString&, QStringLiteral("1"))
    SCH_PREFERENCE(bool, MarkManualParameters, bool, true)
    SCH_PREFERENCE(bool, CtrlDbleClickGoesDown, bool, true)
    SCH_PREFERENCE(sch::TPolylineCutterMode, PolylineCutterMode, sch::TPolylineCutterMode,
                   sch::TPolylineCutterMode(0))
    SCH_PREFERENCE(int32_t, CutterGridSizeMultiple, int32_t, 1)
    SCH_PREFERENCE(int32_t, CutterFixedLength, int32_t, 10)
    SCH_PREFERENCE(sch::TShowCutterBoxMode, ShowCutterBoxMode, sch::TShowCutterBoxMode, sch::eBoxOnPolyline)
    SCH_PREFERENCE(sch::TShowCutterMarkersMode, ShowCutterMarkersMode, sch::TShowCutterMarkersMode,
                   sch::eMarkersOnPolyline)
    SCH_PREFERENCE(bool, AlwaysDrag, bool, false)
    SCH_PREFERENCE(QString, DocMenuID, const QString&, QString())
    SCH_PREFERENCE(QString, LibMenuID, const QString&, QString())
    SCH_PREFERENCE(sch::TSheetStyle, DefaultSheetStyle, sch::TSheetStyle, sch::eSheetA4)
    SCH_PREFERENCE(TColor, WireAutoJunctionsColor, TColor, 0x008000)
    SCH_PREFERENCE(TColor, ManualJunctionsColor, TColor, 0x000080)
    SCH_PREFERENCE(TColor, BusAutoJunctionsColor, TColor, 0x800000)
    SCH_PREFERENCE(bool, ShowPinDirection, bool, true)
    SCH_PREFERENCE(sch::TSize, WireAutoJunctionsSize, sch::TSize, sch::eSmall)
    SCH_PREFERENCE(sch::TSize, BusAutoJunctionsSize, sch::TSize, sch::eMedium)
    SCH_PREFERENCE(bool, StringIncRemoveLeadingZero, bool, false)
    SCH_PREFERENCE(QString, CorvaneMenuID, const QString&, QString())
    SCH_PREFERENCE(bool, ExpandNetLabelsText, bool, false)
    SCH_PREFERENCE(bool, ExpandPortsName, bool, false)
    SCH_PREFERENCE(bool, ExpandSheetNumber, bool, false)
    SCH_PREFERENCE(bool, ExpandDocumentNumber, bool, false)
    SCH_PREFERENCE(sch::TSuperscriptMode, SuperscriptDesignator, sch::TSuperscriptMode,
                   sch::TSuperscriptMode(0))
    SCH_PREFERENCE(sch::TSuperscriptMode, SuperscriptNetLabel, sch::TSuperscriptMode,
                   sch::TSuperscriptMode(0))
    SCH_PREFERENCE(sch::TSuperscriptMode, SuperscriptPort, sch::TSuperscriptMode, sch::TSuperscriptMode(0))
    SCH_PREFERENCE(sch::TSuperscriptMode, SuperscriptSheetNumber, sch::TSuperscriptMode,
                   sch::TSuperscriptMode(0))
    SCH_PREFERENCE(sch::TSuperscriptMode, SuperscriptDocumentNumber, sch::TSuperscriptMode,
                   sch::TSuperscriptMode(0))
    SCH_PREFERENCE(int32_t, PhysicalViewDimLevel, int32_t, 0)
    SCH_PREFERENCE(bool, WatermarkDeviceSheet, bool, true)
    SCH_PREFERENCE(bool, WatermarkReadOnlySheet, bool, true)
    SCH_PREFERENCE(bool, DefaultPrimOverridesLibraryComment, bool, false)
    SCH_PREFERENCE(bool, DefaultPrimOverridesLibraryDesignator, bool, false)
    SCH_PREFERENCE(bool, Metafile_Blankets, bool, true)
#undef SCH_PREFERENCE

private:
    // The error levels are those of the violations (no report to fatal error).
    static int32_t Level(int32_t ALevel) {
        if (ALevel < 0 || ALevel > 3)
            throw Exception(QStringLiteral("The error levels are 0 to 3, not %1").arg(ALevel));
        return ALevel;
    }
    static std::pair<int32_t, int32_t> SheetSize(sch::TSheetStyle S);
    static int32_t Zones(int32_t AMils) {
        return std::max(1, int32_t(std::lround(AMils * 0.0254 / 50)));
    }
    int32_t FDefaultUnit = sch::eMil;
    std::map<int32_t, bool> FViolationDisplay;
    std::map<int32_t, TColor> FViolationColor;
    sch::TCrossRefSheetStyle FCrossRefSheetStyle = sch::eCrossRefSheetName;
    sch::TCrossRefLocationStyle FCrossRefLocationStyle = sch::eCrossRefLocationZone;
};

// Robot messages (undo brackets, object changes) need no answer here: the sheet is only
// changed through change orders, which write its file at once.
class TSchRobot : public TInterfacedObject<ISch_RobotManagerDefault> {
public:
    TSchRobot();
    ~TSchRobot() override;
    void SendMessage(void*, void*, uint16_t, void*) override {}
};

class TSchServer : public TInterfacedObject<ISch_ServerInterfaceDefault> {
public:
    TSchServer();
    ~TSchServer() override;
    InterfacePtr<ISch_Preferences> GetState_SchPreferences() override { return FPreferences.Get(); }
    InterfacePtr<ISch_RobotManager> GetState_RobotManager() override { return FRobot.Get(); }
    InterfacePtr<ISch_FontManager> GetState_FontManager() override { return FFonts.Get(); }
    // A reader of the component entries of the symbol library of the path (a ".kicad_sym"
    // file); the file is read by its ReadAllComponentInfo.
    InterfacePtr<ILibCompInfoReader> CreateLibCompInfoReader(const QString& ALibFileName) override;
    void DestroyCompInfoReader(InterfacePtr<ILibCompInfoReader>& ALibCompReader) override {
        ALibCompReader = nullptr;
    }
    InterfacePtr<ISch_JunctionConvertSettings> GetState_JunctionConvertSettings() override {
        return FJunctions.Get();
    }
    bool GetState_ProbesTimerEnabled() override { return FProbes; }
    void SetState_ProbesTimerEnabled(bool AValue) override { FProbes = AValue; }
    // The sheet of the path, read from its file the first time (nil when it cannot be read:
    // the reason is in Errors and the workspace's message list).
    InterfacePtr<ISch_Document> GetSchDocumentByPath(const QString& APath) override;
    // The sheet or symbol library of the client's current view when it is one of this
    // editor's, else Current.
    InterfacePtr<ISch_Document> GetCurrentSchDocument() override;
    // Wires, buses, net labels, power objects, No ERC marks, junctions, texts, ports and
    // parameters, on no sheet until one registers them; nil for another kind.
    InterfacePtr<ISch_BasicContainer> SchObjectFactory(int32_t AObjectId, int32_t ACreationMode) override;
    // The library's symbol as a component to place (SchLibrary.h): the library is a
    // ".kicad_sym" file, its path given, or its name beside the current sheet.
    InterfacePtr<ISch_Component> LoadComponent(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                               const QString& ADesignItemID) override;
    InterfacePtr<ISch_Component> LoadComponentFromLibrary(const QString& ALibReference,
                                                          const QString& ALibraryName) override;
    void DestroySchObject(InterfacePtr<ISch_BasicContainer>& AObject) override;
    // A window drawing one component alone, for other modules' dialogs (SchComponentPainter.h).
    InterfacePtr<IComponentPainterView> CreateComponentPainter() override;
    // What KiCad 6 sheets and this editor do not have: each says so, and what there is instead.
    InterfacePtr<IComponentMetafilePainter> CreateComponentMetafilePainter() override;
    InterfacePtr<IDocumentPainterView> CreateDocumentPainter() override;
    InterfacePtr<ISch_Component> LoadComponentFromDatabaseLibrary(const QString& ALibraryName,
                                                                  const QString& ADatabaseTableName,
                                                                  const QString& ADatabaseKeys) override;
    HBITMAP PaintComponentThumbnail(const QString& SymbolName, const QString& SymbolLibraryFullPath,
                                    int32_t PartIndex, int32_t Width, int32_t Height) override;
    HBITMAP PaintDeviceSheetThumbnail(const QString& DeviceSheetName, const QString& DesignItemId,
                                      const QString& LibraryIdentifier, TLibIdentifierKind LibIdentifierKind,
                                      int32_t Width, int32_t Height) override;
    InterfacePtr<ISch_SheetSymbol> LoadDesignItemDeviceSheet(TLibIdentifierKind ALibIdentifierKind,
                                                             const QString& ALibraryIdentifier,
                                                             const QString& ADesignItemID) override;
    LongBool UpdateSignalValueDisplay(const InterfacePtr<IDMObject>& DMObject, int32_t Value,
                                      int32_t BitIndex) override;
    bool GetObjectInterface(void* AHandle, const TGUID& IID, InterfacePtr<IInterface>& AInterface) override;
    // How many of the two objects' attributes differ (kind, texts, colours, part; with their
    // place, box and vertices unless spatial ones are to be ignored), the objects they hold
    // compared in order, one held by only one counting once each of its attributes; nothing is
    // written into the description, whose room is not given. -1 when an object is missing.
    int32_t ReportSchObjectsDifferences(const InterfacePtr<ISch_BasicContainer>& AObject1,
                                        const InterfacePtr<ISch_BasicContainer>& AObject2,
                                        bool AIgnoreSpatialAttributes, char* ADiffDescription) override;

    // Why the file of the path could not be read the last time it was tried; empty when it
    // was read or never tried.
    QString ReadFailure(const QString& APath) const;

    // The symbol library of the path, read the first time and again once its file changed
    // (nil when it cannot be read: the reason in Errors and the messages, once until the
    // file changes).
    TSchLibrary* Library(const QString& APath);
    // The library of the path as last read, or nil; no file is read.
    TSchLibrary* OpenLibrary(const QString& APath) const;
    // A new library of no symbols held for the path (a new document's), not yet written.
    TSchLibrary* NewLibrary(const QString& APath);
    // Holds the library under the path it was saved to.
    void MoveLibrary(TSchLibrary& ALibrary, const QString& APath);

    // The open sheet of the path, or nil; no file is read.
    TSchSheet* OpenSheet(const QString& APath) const;
    // Reads the path's file again (after it was written), keeping the sheet when it fails.
    TSchSheet* Reload(const QString& APath);
    // Lets go of the sheet (its document closed).
    void Close(const QString& APath);
    // Holds a sheet read elsewhere as the path's (benchmarks read from memory).
    void Adopt(const QString& APath, const InterfacePtr<TSchSheet>& ASheet);

    // The sheet scripts see as current while no view of this editor is the client's.
    InterfacePtr<ISch_Document> Current;
    // What went wrong reading files, one located message each, in order.
    QStringList Errors;

    // What the root above a sheet (KicadRootSheetAbove; the sheet itself where none places it)
    // records for the sheet's own placements. Raises EFileError for a root that places the sheet
    // more often than a design may hold (KicadSheetPlacements).
    TSymbolUnits RootSheetUnits(const QString& APath);
    // Each placement of a sheet its root places more than once, in the order of the root's
    // pages: its sheet path ("/<sheet uuid>/...") and its title (the sheet names along it,
    // "/ADC1/"); none for a sheet placed once or nowhere.
    struct TPlacement {
        QString Path, Title;
    };
    std::vector<TPlacement> SheetPlacements(const QString& APath);
    // The references the root records for the sheet's symbols at one of its placements, by the
    // symbols' uuids.
    std::map<QString, QString> PlacementReferences(const QString& APath, const QString& APlacement);
    // What the placement shows of the sheet's symbols: those references (with the unit's
    // letter for a symbol of several units) and the pins of each symbol that is another unit
    // there than on the sheet.
    TPlacementTexts PlacementTexts(const QString& APath, const QString& APlacement);

private:
    TSchSheet* Read(const QString& APath);
    struct TRootUnits {
        std::filesystem::file_time_type Modified;
        qint64 Size = -1;
        QByteArray Bytes; // empty for a root that records nothing
    };
    std::map<QString, TRootUnits> FRootUnits;
    // Files that could not be read, as they were then, and why: unchanged, they fail again
    // with the same message, which the message list holds once.
    struct TFailedRead {
        QDateTime Modified;
        qint64 Size = -1;
        QString Reason;
    };
    std::map<QString, TFailedRead> FFailedReads;
    // Whether the file failed to read as it is now (and, if it changed, forgets the failure).
    bool FailedBefore(const QFileInfo& AInfo);
    std::map<QString, InterfacePtr<TSchLibrary>> FLibraries;
    InterfacePtr<TSchPreferences> FPreferences{new TSchPreferences};
    InterfacePtr<TSchRobot> FRobot{new TSchRobot};
    InterfacePtr<TSchJunctionSettings> FJunctions{new TSchJunctionSettings};
    InterfacePtr<TSchFontManager> FFonts{new TSchFontManager};
    // By path as given, letter case kept (file names are case-sensitive here).
    std::map<QString, InterfacePtr<TSchSheet>> FSheets;
    bool FProbes = false;
};

} // namespace sch_editor

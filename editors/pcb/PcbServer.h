// The PCB editor's server as the workspace, the comparators and scripts reach it ("PCB"):
// the boards it holds open by path (read from their files when first asked for), and the
// editor interfaces over their objects (IPCB_Board and its iterator, nets, components,
// pads, tracks, arcs, vias, texts, polygons, classes, differential pairs). The editor's
// flat functions (PcbFlatApi.cpp) answer over the same boards.
#pragma once

#include <map>
#include <memory>

#include <QSet>
#include <QStringList>

#include "editors/pcb/PcbBoard.h"
#include "rtl/idl/PCBServerInterfacesDefaults.h"

namespace pcb_editor {

struct TPcbFootprintLibrary;

class TPcbServer : public TInterfacedObject<IPCB_ServerInterfaceDefault> {
public:
    TPcbServer();
    ~TPcbServer() override;

    InterfacePtr<IPCB_Board> GetPCBBoardByPath(const QString& ADocumentPath) override;
    InterfacePtr<IPCB_Board> GetCurrentPCBBoard() override;
    InterfacePtr<IInterface> ObjectSupports(void* AObject, const TGUID& IID) override;
    bool GetObjectInterface(uintptr_t AHandle, const TGUID& IID,
                            InterfacePtr<IInterface>& AInterface) override;
    void PreProcess() override {}
    void PostProcess() override {}
    // No robots (undo, connectivity) listen to this editor: its objects hold their changes
    // themselves, so the messages that announce a change have nobody to tell.
    void SendMessageToRobots(void*, void*, uint16_t, void*) override {}
    void RefreshDocumentView(const QString&) override {}
    // Components built on no board from tracks and pads, and the window that draws one
    // alone, for other modules' dialogs (PcbComponentPainter.h).
    // Outlines a script builds and measures, on no board.
    InterfacePtr<IPCB_Contour> PCBContourFactory() override;
    InterfacePtr<IPCB_GeometricPolygon> PCBGeometricPolygonFactory() override;
    InterfacePtr<IPCB_Primitive> PCBObjectFactory(TObjectId AObjectId, TDimensionKind ADimensionKind,
                                                  TObjectCreationMode ACreationMode) override;
    void DestroyPCBObject(InterfacePtr<IPCB_Primitive>& APCBObject) override { APCBObject = nullptr; }
    void DestroyPCBContour(InterfacePtr<IPCB_Contour>& AContour) override { AContour = nullptr; }
    void DestroyPCBLibComp(InterfacePtr<IPCB_LibComponent>& AComponent) override { AComponent = nullptr; }
    // A footprint stands in a KiCad footprint library (LoadCompFromLibrary reads one); the
    // view highlights no documents live, and footprints are drawn by a component painter.
    InterfacePtr<IPCB_LibComponent> CreatePCBLibComp() override;
    void DocumentLiveHighlight_Start(const QString& ADocumentPath) override;
    void DocumentLiveHighlight_Stop(const QString& ADocumentPath) override;
    HBITMAP PaintFootprintThumbnail(const QString&, const QString&, int32_t, int32_t) override;
    // A free rule of the kind (PcbRules.h); a board's rules come from its net classes.
    InterfacePtr<IPCB_Rule> PCBRuleFactory(TRuleKind ARuleKind) override;
    // An object's attributes (PcbObjectEdits.h) into the buffer.
    void Export_PrimitiveParameters(const InterfacePtr<IPCB_Primitive>& APrimitive,
                                    const InterfacePtr<IPCB_ParameterBuffer>& ABuffer) override;
    InterfacePtr<IPCB_SystemOptions> GetState_SystemOptions() override;
    // The editor routes nothing interactively (KiCad's router does): no routing options.
    InterfacePtr<IPCB_InteractiveRoutingOptions> GetState_InteractiveRoutingOptions() override;
    // The current view's footprint library, or nil when the view shows none.
    InterfacePtr<IPCB_Library> GetCurrentPCBLibrary() override;
    // A list of texts a script fills (sorted or not, duplicates as it says).
    InterfacePtr<IPCB_WideStrings> CreatePCBWideStringList() override;
    // Cross-selection between the editors is asked and given through the workspace, as a
    // script allows it here.
    bool GetState_CanFastCrossSelect_Emit() override { return FCrossSelectEmit; }
    bool GetState_CanFastCrossSelect_Receive() override { return FCrossSelectReceive; }
    void SetState_CanFastCrossSelect_Emit(bool Value) override { FCrossSelectEmit = Value; }
    void SetState_CanFastCrossSelect_Receive(bool Value) override { FCrossSelectReceive = Value; }
    // What a KiCad board does not have says so, and what there is instead.
    InterfacePtr<IPCB_TTFontsCache> GetState_TTFontsCache() override;
    InterfacePtr<IPCB_LettersCache> GetState_TTFLettersCache() override;
    InterfacePtr<IPCB_ContourMaker> PCBContourMaker() override;
    InterfacePtr<IPCB_ContourUtilities> PCBContourUtilities() override;
    InterfacePtr<IPCB_SpecialStringConverter> GetState_SpecialStringConverter() override;
    InterfacePtr<IPCB_ObjectClass> PCBClassFactory(TObjectId AClassKind) override;
    InterfacePtr<IPCB_ObjectClass> PCBClassFactoryByClassMember(TClassMemberKind AClassKind) override;
    void EnableFastParams() override {}
    void DisableFastParams() override {}
    InterfacePtr<IPCB_ComponentPainterView> CreateComponentPainter() override;

    // The footprint library of a ".pretty" folder (or of the folder a ".kicad_mod" is in),
    // read the first time and again once a file of it changed (nil when it cannot be read:
    // the reason in Errors and the messages, once until its files change).
    TPcbFootprintLibrary* Library(const QString& APath);
    // The library as held, with its edits, not read again (nil when none is held).
    static TPcbFootprintLibrary* HeldLibrary(const QString& APath);
    // The located reason the library of the path failed to read as its files are now, by
    // any server of the module; empty when it read or was never asked for.
    static QString LibraryReadError(const QString& APath);
    InterfacePtr<IPCB_Library> GetPCBLibraryByPath(const QString& APath) override;
    // The footprint of the name in the library of the path, or nil.
    InterfacePtr<IPCB_LibComponent> LoadCompFromLibrary(const QString& APattern,
                                                        const QString& ALibPath) override;

    // The open board of the path, or nil; no file is read.
    static TPcbBoard* OpenBoard(const QString& APath);
    // Why the board's file could not be read the last time it was tried; empty when it was
    // read or never tried.
    QString ReadFailure(const QString& APath) const;
    // The board of the path, read from its file the first time (nil when it cannot be read:
    // the reason is in Errors and the workspace's message list).
    TPcbBoard* Board(const QString& APath);
    // Reads the path's file again (after it was written), keeping the board when it fails.
    TPcbBoard* Reload(const QString& APath);
    // Lets go of the board (its document closed).
    void Close(const QString& APath);
    // Holds a board read elsewhere as the path's.
    void Adopt(const QString& APath, std::unique_ptr<TPcbBoard> ABoard);

    // The board scripts see as current while no view of this editor is the client's.
    QString CurrentPath;
    // What went wrong reading files, one located message each, in order.
    QStringList Errors;
    // The libraries that failed to read, with their files' signature then.
    QSet<QString> FailedLibraries;
    // The editor's options, one object while the server runs, so that what a script sets
    // stays set.
    InterfacePtr<IPCB_SystemOptions> SystemOptions;

private:
    bool FCrossSelectEmit = true, FCrossSelectReceive = true;
};

// Adds the error to the workspace's message list (when a workspace runs).
void ReportError(const QString& AText);
// Adds a message of the class ("[Info]", "[Warning]", "[Error]") about the document to the
// workspace's message list (when a workspace runs).
void ShowMessage(const QString& AClass, const QString& AText, const QString& ADocument,
                 const QString& ASource = QStringLiteral("PCB"));

// The editor's interface of an object (nil for a handle that is no live object's).
InterfacePtr<IPCB_Primitive> PrimitiveOf(TPcbObject* AObject);
InterfacePtr<IPCB_Board> BoardInterface(TPcbBoard* ABoard);

} // namespace pcb_editor

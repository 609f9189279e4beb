// A schematic document of the editor: the host opens and closes it; it highlights what a
// navigation of the design hands it (IHighlightedDocument: the net's pins, labels and
// ports, parts, objects), and takes the change orders the workspace sends (IECO). Designators, comments,
// parameter values, added, renamed and removed parameters, footprints, removed symbols, pins' swap ids and
// pin swaps (the pin's own net labels renamed) are written back into the sheet's file; any other change is
// refused with its reason in the workspace's messages, which the change list shows. Its save writes the
// objects joined to the sheet since it was read.
#pragma once

#include "editors/sch/SchServer.h"
#include "rtl/plugin/server/RT_EditorDocument.h"

namespace sch_editor {

class TSchDocument : public TEditorDocument {
public:
    TSchDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName,
                 TSchServer& AServer);
    ~TSchDocument() override;

    // A navigation or probe between Begin and End replaces the last one's highlight; End
    // applies its methods: Zoom zooms the view to the objects found on this sheet, Select
    // selects them, Dim fades the rest.
    void HL_Begin() override;
    void HL_End() override;
    void HL_Perform() override { ApplyHighlightMethods(); }
    void HL_Register_DMObject(const InterfacePtr<IDMObject>& AnObject) override;
    void HL_Register_NetItem(const InterfacePtr<INetItem>& ANetItem) override;
    void HL_Register_Net(const InterfacePtr<INet>& ANet) override;
    void HL_Register_Part(const InterfacePtr<IPart>& APart) override;
    void HL_Register_Component(const InterfacePtr<IComponent>& AComponent) override;
    void HL_UnRegister_Object(const InterfacePtr<IDMObject>& AnObject) override;
    void HL_UnRegister_AllObjects() override;
    void HL_SetHighlightedNet(const InterfacePtr<INet>& ANet) override;

    // Reads the sheet again when an order changed a library symbol's copy in it.
    void DM_End() override;
    // Symbols join a sheet where they are placed: refused with the reason.
    bool DM_AddObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object) override;
    // A symbol of the sheet leaves it: its node goes from the file.
    bool DM_RemoveObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object) override;
    // A parameter added to a part: a hidden field after the symbol's last one. False for any
    // other member, or a field the symbol has already.
    bool DM_AddMemberToObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                              const InterfacePtr<IDMObject>& SourceContainer,
                              const InterfacePtr<IDMObject>& TargetContainer) override;
    // A parameter leaves a symbol: its field goes from the file (Footprint and Datasheet are
    // emptied; Reference and Value stay, refused); a footprint model empties Footprint.
    bool DM_RemoveMemberFromObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                                   const InterfacePtr<IDMObject>& Container) override;
    bool DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                         const InterfacePtr<IDMObject>& Reference) override;

protected:
    void CreateViews() override;
    LongBool LoadFromFile() override;
    // Writes the objects joined to the sheet since it was read (SchAddedObjects.h).
    LongBool SaveToFile(const QString& AFormat) override;

public:
    TDateTime GetFileModifiedDate() override;
    // Objects joined to the sheet and units set since it was read wait for the save: the
    // document is modified while they do, so that closing it asks.
    LongBool GetModified() override;

private:
    // Marks the editor's object behind a design object of this sheet; false when it is not
    // on this sheet.
    bool Mark(const InterfacePtr<IDMObject>& AObject);
    // Marks the items of the net that lie on this sheet; false when none does.
    bool MarkNet(const InterfacePtr<INet>& ANet);
    // Keeps a registered object that marked something here (HL_ObjectCount counts hits).
    void Register(const InterfacePtr<IDMObject>& AObject, bool AHit);
    void ApplyHighlightMethods();
    // The pin takes the swap id its design object carries.
    bool ChangePinSwapId(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin);
    // The pin moves to the net: the net labels that connect it alone are renamed to the
    // net's name. False when the pin has no label of its own (its net reaches other pins).
    bool SwapPin(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin, const InterfacePtr<IDMObject>& Net);
    void Redraw();
    // Adds why the change is not made to the workspace's messages (the change list shows it
    // beside the change); false.
    bool Refuse(const QString& AReason);
    // The symbol of the sheet behind a part, or behind a model's part; nil when none is here.
    class TSchComponent* ComponentOf(const InterfacePtr<IDMObject>& AObject) const;
    // The symbol's Footprint field takes the footprint the other part or the library model
    // names (a name without its library keeps the old footprint's library).
    bool ChangeFootprint(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                         const InterfacePtr<IDMObject>& Reference);
    // The field the parameter names takes its new name.
    bool RenameField(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object,
                     const InterfacePtr<IDMObject>& Reference);
    bool RemoveField(TECO_Mode Mode, class TSchComponent& Component, class TSchParameter& Field);
    // The library's symbol of the part (AName, else its design item), loaded from its
    // library; nil when it cannot be (the reason in the messages).
    class TSchComponent* LibraryComponentOf(const InterfacePtr<IDMObject>& APart, const QString& AName);
    // The sheet's copy of the symbol becomes the library's; Full: the library's fields too.
    bool UpdateFromLibrary(TECO_Mode Mode, bool Full, const InterfacePtr<IDMObject>& Object,
                           const InterfacePtr<IDMObject>& Reference);
    // The symbol takes another library symbol of its library (its copy joins the sheet's).
    bool ChangeLibrarySymbol(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                             const InterfacePtr<IDMObject>& Reference);
    // Library symbols loaded during an order; let go when it ends.
    std::vector<InterfacePtr<ISch_Component>> FLoaded;
    bool FReadAgain = false;
    // Held: the module lets go of its server before its documents.
    InterfacePtr<TSchServer> FServer;
    class TSchSheetView* FView = nullptr; // the view's form, owned by the view
    // The sheet's file: the document's name changes while the workspace saves it.
    QString FSheetPath;
};

} // namespace sch_editor

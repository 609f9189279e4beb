// A board document of the editor: the host opens and closes it; its one view shows the
// board read-only; it takes the change orders the workspace sends (IECO): designators,
// values and net names changed, nets added, pads moved between nets, components added (their
// footprints from the libraries, PcbFootprintLibraries.h) and removed, footprints replaced
// with their libraries', and parameters as footprint properties are written back into the
// board's file; any other change
// is refused with its reason in the workspace's messages, which the change list shows. A
// navigation's net or component is highlighted on the board (IHighlightedDocument through
// the workspace's net and part names).
#pragma once

#include "editors/pcb/PcbServer.h"
#include "rtl/plugin/server/RT_EditorDocument.h"

namespace pcb_editor {

class TPcbBoardView;

class TPcbDocument : public TEditorDocument {
public:
    TPcbDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName,
                 TPcbServer& AServer);
    ~TPcbDocument() override;

    // A navigation or probe between Begin and End replaces the last one's highlight; End
    // applies its methods: Zoom zooms the view to what it found on the board, Dim fades the
    // rest. Nets, parts and pins are found on the board by their names.
    void HL_Begin() override;
    void HL_End() override { ApplyHighlightMethods(); }
    void HL_Perform() override { ApplyHighlightMethods(); }
    void HL_Register_DMObject(const InterfacePtr<IDMObject>& AnObject) override { Register(AnObject); }
    void HL_Register_NetItem(const InterfacePtr<INetItem>& ANetItem) override {
        Register(InterfacePtr<IDMObject>(ANetItem.Get()));
    }
    void HL_Register_Net(const InterfacePtr<INet>& ANet) override {
        Register(InterfacePtr<IDMObject>(ANet.Get()));
    }
    void HL_Register_Part(const InterfacePtr<IPart>& APart) override {
        Register(InterfacePtr<IDMObject>(APart.Get()));
    }
    void HL_Register_Component(const InterfacePtr<IComponent>& AComponent) override {
        Register(InterfacePtr<IDMObject>(AComponent.Get()));
    }
    void HL_UnRegister_Object(const InterfacePtr<IDMObject>& AnObject) override;
    void HL_UnRegister_AllObjects() override;
    void HL_SetHighlightedNet(const InterfacePtr<INet>& ANet) override;

    void DM_End() override;
    bool DM_AddObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ReferenceObject) override;
    bool DM_RemoveObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ObjectToRemove) override;
    bool DM_AddMemberToObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ReferenceMember,
                              const InterfacePtr<IDMObject>& ReferenceParent,
                              const InterfacePtr<IDMObject>& TargetParent) override;
    bool DM_RemoveMemberFromObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& MemberObject,
                                   const InterfacePtr<IDMObject>& ParentObject) override;
    bool DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind,
                         const InterfacePtr<IDMObject>& ObjectToChange,
                         const InterfacePtr<IDMObject>& ReferenceObject) override;

    TPcbBoardView* View() const { return FView; }

    QString SetFileName(const QString& AFileName) override;
    // Modified too while a script's changes wait for the save.
    LongBool GetModified() override;

protected:
    void CreateViews() override;
    LongBool LoadFromFile() override;
    // Every change is written into the board's file as it is made: the save has nothing to
    // add and answers True while the file holds the board as this editor left it; a file
    // changed meanwhile by another program is refused, not written over.
    LongBool SaveToFile(const QString& AFormat) override;

private:
    TPcbBoard* Board() const;
    // The board's own file: a save into the workspace's temporary copy beside it still
    // finds the board the document shows.
    QString FBoardPath;
    // The board's object behind a design object (by the handle the workspace read, else by
    // its name), of the kind, or nil.
    TPcbObject* ObjectOf(const InterfacePtr<IDMObject>& AObject, uint8_t AKind) const;
    // Runs a write, reporting a failure to the workspace; false when it failed.
    bool Write(const std::function<void()>& AWrite);
    // Adds why the change is not made to the workspace's messages (the change list shows it
    // beside the change); false.
    bool Refuse(const QString& AReason);
    // A component's footprint replaced with the library's one the other side of the order
    // names (a design's part by its footprint, a library model by its name).
    bool ChangeFootprint(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                         const InterfacePtr<IDMObject>& Reference);
    // The part's footprint property of the name takes the value, is added, or (Remove) goes.
    bool WriteParameter(TECO_Mode Mode, const InterfacePtr<IDMObject>& Part, const QString& Name,
                        const QString& Value, bool Remove);
    void Redraw();
    // The board's object a design object stands for (a net, component or pad), or nil.
    TPcbObject* BoardObjectOf(const InterfacePtr<IDMObject>& AObject) const;
    // Marks what the object stands for on the board and keeps it when it is there.
    void Register(const InterfacePtr<IDMObject>& AObject);
    void ApplyHighlightMethods();

    InterfacePtr<TPcbServer> FServer;
    TPcbBoardView* FView = nullptr; // the view's form, owned by the view
};

} // namespace pcb_editor

/*
 * Turns an open footprint library into model parts. ReadModel hands the document to a short-lived
 * reader, which gets a board handle from the PCB editor by the document's full path, loading the
 * library first if needed. With a handle, the reader walks the board's components and their pads
 * and adds the resulting parts to the document. Without one it shows a single error and adds no
 * parts. Compiling is a separate step that works on what the document already holds.
 */
#include "atlasdesk/documents/DocumentPCBLIB.h"

#include <vector>

#include <QFileInfo>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/PcbInterfaces.h"
#include "rtl/pcb/RT_PCB.h"
#include "rtl/pcb/RT_PCBObjects.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace atlasdesk {

TDocumentPCBLIB::TDocumentPCBLIB(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentPCBLIB;
}

std::unique_ptr<TSourceDocument> TDocumentPCBLIB::CreateSameKind() {
    return std::make_unique<TDocumentPCBLIB>(Project(), FullPath());
}

void TDocumentPCBLIB::ReadModel() {
    TReaderPCBLIB reader(this);
    reader.Read();
}

bool TDocumentPCBLIB::DocumentIsLoaded() {
    // An empty path answers no before the editor API is touched.
    if (FullPath().isEmpty()) return false;
    EnsurePcbEditorApi();
    return PcbApi_GetBoardHandleFromFullFileName(FullPath()) != 0;
}

void TDocumentPCBLIB::CompileModel() {
    RebuildNetItemLists();
    BuildComponents();
}

TReaderPCBLIB::TReaderPCBLIB(TDocumentPCBLIB* ADocument)
    : TAbstractObject(ADocument)
    , Document(ADocument) {
    ObjectId = eIdReaderPCBLIB;
}

bool TReaderPCBLIB::Read() {
    BindPcbEditorApi();
    const QString path = Document->FullPath();
    // Loading has to come before the handle lookup below, which finds a board by path only once
    // the editor holds it.
    if (!Document->DocumentIsLoaded()) Document->LoadDocument();
    EnsurePcbEditorApi();
    BoardHandle = path.isEmpty() ? 0 : PcbApi_GetBoardHandleFromFullFileName(path);
    // A library that changed since the editor read it, or that no client opened, the editor
    // reads as it opens library documents.
    if (!BoardHandle && QFileInfo::exists(path))
        if (const InterfacePtr<IPCB_ServerInterface> server = PCBServer()) {
            server->GetPCBLibraryByPath(path);
            BoardHandle = PcbApi_GetBoardHandleFromFullFileName(path);
        }
    // Leaves before the status text is set, so a failed read has none to clear. ReadModel drops
    // the result, so this message is the only sign of failure there.
    if (!BoardHandle) {
        ShowError(NotReadMessage());
        return false;
    }
    SetStatusBarState(cStatusBar_Panel3,
                      QStringLiteral("Compiling ") + Document->FileName() + QStringLiteral("..."));
    ReadComponents();
    Document->CheckDuplicateParameters();
    SetStatusBarState(cStatusBar_Panel3, QString());
    return true;
}

// Tests run from the most basic cause to the least: no file, no editor module, the editor's own
// reason, then the expected format. An existing file with no module running thus reports the
// module, and the editor is not asked for a reason.
QString TReaderPCBLIB::NotReadMessage() const {
    const QString path = Document->FullPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QStringLiteral("Document not loaded:") + Document->FileName();
    const QString head = QStringLiteral("Footprint library %1 not read: ").arg(path);
    if (!PcbEditorModule())
        return head + QStringLiteral("the PCB editor module did not start (the installation's System folder "
                                     "holds it as PCB.so)");
    const QString reason = PcbApi_GetLibraryReadError(path);
    if (!reason.isEmpty()) return head + reason;
    return head + QStringLiteral("the PCB editor opens footprint libraries as \".pretty\" folders of "
                                 "\".kicad_mod\" files");
}

void TReaderPCBLIB::ReadComponents() {
    TPcbLibComponent component;
    TPcbPad pad;
    // One component and one pad wrapper serve the whole walk, pointed at each handle in turn and
    // queried before their names are read.
    for (TPcbHandle handle : ObjectsOfKind(BoardHandle, eComponentObject)) {
        component.SetHandle(handle);
        component.Query(1);
        QString footprint;
        component.GetName(footprint);
        auto owned = std::make_unique<TPart>(Document, footprint);
        TPart* part = owned.get();
        part->Comment = footprint;
        for (TPcbHandle padHandle : ObjectsOfKind(handle, ePadObject)) {
            pad.SetHandle(padHandle);
            pad.Query(1);
            QString name;
            pad.GetName(name);
            // Each pad makes its own pin: two pads named "1" hand AddPin two pins numbered "1".
            auto pin = std::make_unique<TNetItem>(Document, eIdPin);
            pin->Setup(-9999, -9999, QString(), name, QString(), eElectricPassive, true);
            pin->PinNumber = name;
            pin->PartID = 1;
            pin->Part = part;
            part->AddPin(std::move(pin));
        }
        part->RebuildPinsForDisplayMode();
        // The part is given up only when complete; an exception earlier in the loop frees it with
        // its pins.
        Document->AddPart(owned.release());
    }
}

void RegisterPcbLibDocumentClasses() {
    // The static initialiser runs once, so repeated calls register the kind a single time.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentPCBLIB, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentPCBLIB>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk

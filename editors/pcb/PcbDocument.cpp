/*
 * Serves a board document by finding its board in the server by path on each use, so the document
 * itself holds no copy of the model. Design objects handed in by a comparison or a highlight are
 * matched to board objects by handle first and by name after that. The change orders check what
 * they can before the write, then run it through one guard that reports failures and redraws.
 * Writes that bring in a footprint or a property end in a reload, after which board objects found
 * earlier must not be used. Saving and loading compare the file's bytes with the board's edited
 * bytes to tell the document's own writes from another program's.
 */
#include "editors/pcb/PcbDocument.h"

#include <QFileInfo>

#include "editors/pcb/PcbView.h"
#include "editors/pcb/PcbWriteBack.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/idl/KicadNetInterfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/workspace/RT_Workspace.h"

namespace pcb_editor {

// The server is held by a plain pointer and called again in the destructor, so it must outlive the
// document.
TPcbDocument::TPcbDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                           const QString& AFileName, TPcbServer& AServer)
    : TEditorDocument(AModule, AKind, AFileName)
    , FBoardPath(AFileName)
    , FServer(&AServer) {}

TPcbDocument::~TPcbDocument() {
    FServer->Close(FFileName);
}

namespace {

// The document's one view: the board, read-only.
class TPcbEditorView : public TServerDocumentEditorView {
public:
    TPcbEditorView(IServerDocument* ADocument, TPcbBoardView* AForm)
        : TServerDocumentEditorView(QStringLiteral("PCBEditor"), ADocument, AForm) {}
    // The view deletes the form it was made with, so the document must not delete the board view
    // it passes in.
    ~TPcbEditorView() override { delete Form(); }
};

} // namespace

// The board is looked up anew at each call and may be null, so callers test it and keep no pointer
// to it across a reload.
TPcbBoard* TPcbDocument::Board() const {
    return FServer->Board(FBoardPath.isEmpty() ? FFileName : FBoardPath);
}

QString TPcbDocument::SetFileName(const QString& AFileName) {
    const QString old = TEditorDocument::SetFileName(AFileName);
    // During an atomic save the document briefly bears a temporary name. The base takes that name,
    // but the board path keeps the real one, so Board() still finds the board while the save runs.
    if (!IsAtomicSaveTemporaryName(AFileName)) FBoardPath = AFileName;
    return old;
}

LongBool TPcbDocument::GetModified() {
    // Unsaved script changes make the document modified whatever the base class says. Where no
    // board is open, or it has no such changes, the base's answer stands. True is -1 here, as in
    // the other LongBool results of this document.
    if (const TPcbBoard* board = TPcbServer::OpenBoard(FBoardPath.isEmpty() ? FFileName : FBoardPath);
        board && HasScriptChanges(*board))
        return -1;
    return TEditorDocument::GetModified();
}

// The name passed in is ignored: the board is written back only to the path it was read from. A
// board without a parsed tree has no source to write back to and is refused.
LongBool TPcbDocument::SaveToFile(const QString&) {
    TPcbBoard* board = Board();
    if (!board || !board->Tree)
        return Refuse(QStringLiteral("the board was not read from a file; it is not saved"));
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(board->Path, bytes, error))
        return Refuse(QStringLiteral("the board's file cannot be read (%1); it is not saved").arg(error));
    // The disk must hold exactly the bytes the board stands for, its edits included. One differing
    // byte is enough to refuse, so that work saved by another program is not overwritten.
    if (bytes != EditedBytes(*board))
        return Refuse(QStringLiteral("the file changed since it was read; it is left as it is"));
    // What scripts changed waits for the save.
    if (HasScriptChanges(*board)) {
        // The path is copied out first, so that the reload does not lean on a string inside the
        // board being reloaded.
        const QString path = board->Path;
        if (!Write([&] {
                if (WriteScriptChanges(*board)) FServer->Reload(path);
            }))
            return false;
        // Reached only when the write raised nothing; after a failed write the recorded date stays
        // as it was.
        UpdateModifiedDate();
    }
    return -1;
}

void TPcbDocument::CreateViews() {
    // The form gets a function instead of a board pointer, so after a reload it draws the new
    // board without being told. Both functions capture this document and may run only while it
    // lives.
    FView = new TPcbBoardView([this] { return Board(); });
    FView->Problem = [this] { return FServer->ReadFailure(FFileName); };
    FView->resize(1100, 780);
    FView->setWindowTitle(QFileInfo(FFileName).fileName());
    TServerDocument::AddView(InterfacePtr<IServerDocumentView>(
        new TPcbEditorView(static_cast<IServerDocumentImpl*>(this), FView)));
}

LongBool TPcbDocument::LoadFromFile() {
    // A board held already is read again when its file no longer holds what it was read
    // as (another module wrote it: a router's session imported).
    const QString path = FBoardPath.isEmpty() ? FFileName : FBoardPath;
    if (TPcbBoard* held = TPcbServer::OpenBoard(path); held && held->Tree) {
        QByteArray bytes;
        QString error;
        // The comparison is with the edited bytes, so changes this document wrote itself cause no
        // reload. When the file cannot be read, the held board stays in use.
        if (ReadWholeFile(path, bytes, error) && bytes != EditedBytes(*held)) {
            FServer->Reload(path);
            Redraw();
        }
    }
    // Loading succeeds exactly when a board can be had; a null board gives 0.
    return Board() ? -1 : 0;
}

void TPcbDocument::Redraw() {
    if (FView) FView->update();
}

// Finds the board object for a design object of a kind not known beforehand. The first interface
// supported decides, so an object that is both a part and a component is taken as a part. A
// component of several sub-parts is looked up through its first one, and one without any gives
// null.
TPcbObject* TPcbDocument::BoardObjectOf(const InterfacePtr<IDMObject>& AObject) const {
    if (InterfacePtr<INet> net; Supports(AObject, net)) return ObjectOf(AObject, eNetObject);
    if (InterfacePtr<INetItem> pin; Supports(AObject, pin)) return ObjectOf(AObject, ePadObject);
    if (InterfacePtr<IPart> part; Supports(AObject, part)) return ObjectOf(AObject, eComponentObject);
    if (InterfacePtr<IComponent> component; Supports(AObject, component) && component->DM_SubPartCount() > 0)
        return ObjectOf(InterfacePtr<IDMObject>(component->DM_SubParts(0).Get()), eComponentObject);
    return nullptr;
}

// An object with no match on the board is dropped without a message and is not listed. Nothing is
// redrawn here, so a caller can register many objects and let ApplyHighlightMethods show them at
// once.
void TPcbDocument::Register(const InterfacePtr<IDMObject>& AObject) {
    TPcbObject* found = AObject ? BoardObjectOf(AObject) : nullptr;
    if (!found || !FView) return;
    FView->State.Highlighted.insert(found->Handle);
    FRegistered.push_back(AObject);
}

// Starts a new highlight from nothing: methods, registered objects and marks are emptied. The view
// is not redrawn yet, and its dimming stays until ApplyHighlightMethods sets it again.
void TPcbDocument::HL_Begin() {
    FMethods = 0;
    FRegistered.clear();
    if (FView) FView->State.Highlighted.clear();
}

void TPcbDocument::HL_UnRegister_Object(const InterfacePtr<IDMObject>& AnObject) {
    // The list is searched by interface pointer, while the mark below is removed by the board
    // object's handle. Unregistering an object that was never listed does no harm to the list.
    std::erase_if(FRegistered, [&](const auto& o) { return o.Get() == AnObject.Get(); });
    if (TPcbObject* found = AnObject ? BoardObjectOf(AnObject) : nullptr; found && FView)
        FView->State.Highlighted.erase(found->Handle);
    Redraw();
}

void TPcbDocument::HL_UnRegister_AllObjects() {
    FRegistered.clear();
    if (FView) FView->State.Highlighted.clear();
    Redraw();
}

// The net replaces all marks instead of joining them, and a null net just clears them. The net is
// remembered even when there is no view.
void TPcbDocument::HL_SetHighlightedNet(const InterfacePtr<INet>& ANet) {
    FNet = ANet;
    if (!FView) return;
    FView->State.Highlighted.clear();
    if (TPcbObject* net = ANet ? ObjectOf(InterfacePtr<IDMObject>(ANet.Get()), eNetObject) : nullptr)
        FView->State.Highlighted.insert(net->Handle);
    Redraw();
}

void TPcbDocument::ApplyHighlightMethods() {
    TPcbBoard* board = Board();
    if (!board || !FView) return;
    // FMethods is a set of bits, one for each highlight method, at the position of its enum value.
    // Dimming is assigned both ways, so a highlight without it also turns off the dimming of an
    // earlier one.
    FView->State.DimOthers = (FMethods & (1u << eHighlight_Dim)) != 0;
    // The copper of a net, a component's pads and a pad are zoomed to by their boxes.
    const std::set<TPcbHandle>& marked = FView->State.Highlighted;
    // Grows to cover each pad that is marked itself, or whose net or component is. A pad centred
    // at (1000, 500) and sized 200 by 100 adds the rectangle from (900, 450) to (1100, 550); its
    // rotation is not counted. With no such pad the box stays empty and the view is not moved.
    QRectF box;
    for (const TPcbObject* pad : board->OfKind(ePadObject))
        if (marked.count(pad->Handle) || (pad->Net && marked.count(pad->Net->Handle)) ||
            (pad->Owner && marked.count(pad->Owner->Handle)))
            box |= QRectF(pad->X - pad->SizeX / 2.0, pad->Y - pad->SizeY / 2.0, pad->SizeX, pad->SizeY);
    if ((FMethods & (1u << eHighlight_Zoom)) && !box.isEmpty()) FView->ZoomTo(box);
    Redraw();
}

// Matches a design object to one of this board's objects of the wanted kind, or gives null. Most
// change orders go through here, so a null result is the usual sign that the object is not on the
// board.
TPcbObject* TPcbDocument::ObjectOf(const InterfacePtr<IDMObject>& AObject, uint8_t AKind) const {
    TPcbBoard* board = Board();
    if (!AObject || !board) return nullptr;
    TPcbObject* o = TPcbBoard::Object(TPcbHandle(uint32_t(AObject->DM_PCBObjectHandle())));
    // Handles are looked up across boards, not within this one, so an object found must also
    // belong to this board and be of the wanted kind. Otherwise the handle is disregarded and the
    // name decides.
    if (o && o->Board == board && o->Kind == AKind) return o;
    // Objects the workspace read before a change moved their handles: by name.
    if (AKind == eComponentObject) {
        InterfacePtr<IPart> part;
        if (Supports(AObject, part)) return board->ComponentNamed(part->DM_PhysicalDesignator());
    } else if (AKind == eNetObject) {
        InterfacePtr<INet> net;
        if (Supports(AObject, net)) return board->NetNamed(net->DM_NetName());
    } else if (AKind == ePadObject) {
        InterfacePtr<INetItem> pin;
        // A pad has no name of its own on the board as a whole, so its component is found by
        // designator first and then the pad by pin number. Where several pads share the number,
        // the first is taken.
        if (Supports(AObject, pin) && pin->DM_Part())
            if (TPcbObject* c = board->ComponentNamed(pin->DM_Part()->DM_PhysicalDesignator()))
                for (TPcbObject* pad : c->Pads)
                    if (pad->Name == pin->DM_PinNumber()) return pad;
    }
    return nullptr;
}

// Runs the write at once, so lambdas may capture the caller's locals by reference. An Exception
// becomes a logged and reported error and a false result; exceptions of other types pass through.
// The view is redrawn only after success.
bool TPcbDocument::Write(const std::function<void()>& AWrite) {
    try {
        AWrite();
        Redraw();
        return true;
    } catch (const Exception& e) {
        FServer->Errors << e.Message();
        ReportError(e.Message());
        return false;
    }
}

// The result is always false, so a caller can report and leave in one return statement.
bool TPcbDocument::Refuse(const QString& AReason) {
    const QString error = QFileInfo(FBoardPath).fileName() + QStringLiteral(": ") + AReason;
    FServer->Errors << error;
    ReportError(error);
    return false;
}

void TPcbDocument::DM_End() {
    // The order wrote the file: its age is the document's own, so that a save does not take
    // the order's write for another program's.
    if (TPcbBoard* board = Board(); board && board->Tree && !board->Edits.empty()) {
        QByteArray bytes;
        QString error;
        // The date is taken over only if the file holds exactly the board's own edits. With
        // anything else in it the old date stays, and the outside change can still be noticed.
        if (ReadWholeFile(board->Path, bytes, error) && bytes == EditedBytes(*board)) UpdateModifiedDate();
    }
    Redraw();
}

namespace {

// The footprint a design's part names: its own, else its "Footprint" parameter (the
// sheet's field), as "<library>:<footprint>".
QString FootprintOf(IPart& APart) {
    // With "R_0603" as its own footprint and "Resistor_SMD:R_0603" in the parameter, the parameter
    // wins, because only it names a library. Without a usable parameter the bare name is returned,
    // possibly empty, so callers must handle both.
    const QString own = APart.DM_Footprint();
    if (own.contains(u':')) return own;
    for (int32_t i = 0; i < APart.DM_ParameterCount(); ++i)
        if (const InterfacePtr<IParameter> p = APart.DM_Parameters(i);
            p && p->DM_Name().compare(QLatin1String("Footprint"), Qt::CaseInsensitive) == 0 &&
            !p->DM_Value().isEmpty())
            return p->DM_Value();
    return own;
}

// The name KiCad gives the compiled net, where its sheets give one (empty otherwise).
QString KicadFileNameOf(INet& ANet) {
    InterfacePtr<IKicadNet> kicad;
    return Supports(&ANet, kicad) ? kicad->DM_KicadNetName() : QString();
}

// The nets of the part's pins (those of its sub-parts for a component of several), by pin
// number: the compiled design's names of them, and KiCad's names of those nets into FileNames.
std::map<QString, QString> PinNetsOf(IPart& APart, std::map<QString, QString>& FileNames) {
    // The first net found for a pin number is kept, since emplace does not overwrite. If two
    // sub-parts both list a pin 14, the earlier sub-part's net counts.
    std::map<QString, QString> nets;
    const auto add = [&](IPart& Part) {
        for (int32_t i = 0; i < Part.DM_PinCount(); ++i) {
            const InterfacePtr<INetItem> pin = Part.DM_Pins(i);
            if (!pin || pin->DM_PinNumber().isEmpty()) continue;
            // The physical net is preferred, and the logical one stands in where there is none. A
            // pin with neither, or with an unnamed net, is left out of the map.
            const InterfacePtr<INet> net =
                pin->DM_OwnerNetPhysical() ? pin->DM_OwnerNetPhysical() : pin->DM_OwnerNetLogical();
            const QString name = net ? net->DM_NetName() : QString();
            if (name.isEmpty()) continue;
            nets.emplace(pin->DM_PinNumber(), name);
            // An empty KiCad name is stored too, so each net is asked for its name only once.
            if (!FileNames.count(name)) FileNames.emplace(name, KicadFileNameOf(*net));
        }
    };
    // When there are sub-parts, only their pins are read and the component's own are not; a part
    // without sub-parts gives its pins directly.
    InterfacePtr<IComponent> component;
    if (Supports(&APart, component) && component->DM_SubPartCount() > 0) {
        for (int32_t i = 0; i < component->DM_SubPartCount(); ++i)
            if (const InterfacePtr<IPart> part = component->DM_SubParts(i)) add(*part);
    } else {
        add(APart);
    }
    return nets;
}

// Why a change of the kind has no place in a KiCad board file.
QString UnheldChange(TModificationKind Kind) {
    switch (Kind) {
    case eModification_AddComponentClass:
    case eModification_RemoveComponentClass:
    case eModification_ChangeComponentClassName:
    case eModification_AddComponentClassMember:
    case eModification_RemoveComponentClassMember:
    case eModification_AddChannelClass:
    case eModification_RemoveChannelClass:
    case eModification_ChangeChannelClassName:
    case eModification_AddChannelClassMember:
    case eModification_RemoveChannelClassMember:
        return QStringLiteral("a KiCad board holds no component or channel classes");
    case eModification_AddNetClass:
    case eModification_RemoveNetClass:
    case eModification_ChangeNetClassName:
    case eModification_AddNetClassMember:
    case eModification_RemoveNetClassMember:
    case eModification_AddRule:
    case eModification_RemoveRule:
    case eModification_ChangeRule:
        return QStringLiteral("a KiCad 6 project keeps its net classes and rules in its project file, not in "
                              "the board; change them there");
    case eModification_AddRoom:
    case eModification_RemoveRoom:
    case eModification_ChangeRoom:
        return QStringLiteral("a KiCad board holds no rooms");
    case eModification_AddDifferentialPair:
    case eModification_RemoveDifferentialPair:
    case eModification_ChangeDifferentialPairPositiveNetName:
    case eModification_ChangeDifferentialPairNegativeNetName:
        return QStringLiteral("a KiCad board names its differential pairs by their nets' names and holds no "
                              "pair of its own");
    default:
        return QStringLiteral("this change has no place in a KiCad board file");
    }
}

} // namespace

bool TPcbDocument::DM_AddObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ReferenceObject) {
    TPcbBoard* board = Board();
    if (!board || !ReferenceObject) return false;
    InterfacePtr<INet> net;
    if (Supports(ReferenceObject, net)) {
        if (net->DM_NetName().isEmpty()) return false;
        // Any mode but performing ends here, before the file is touched. The other orders below
        // keep the same rule.
        if (Mode != eECO_PerformAction) return true;
        return Write([&] {
            TPcbObject& made = WriteNewNet(*board, net->DM_NetName(), KicadFileNameOf(*net));
            // The pads of its pins that stand on no net join it: the comparison reports a new
            // net's pins with the net, not as pins to add to it.
            for (int32_t i = 0; i < net->DM_PinCount(); ++i) {
                const InterfacePtr<INetItem> pin = net->DM_Pins(i);
                TPcbObject* component =
                    pin ? board->ComponentNamed(pin->DM_PhysicalPartDesignator()) : nullptr;
                if (!component) continue;
                // Each unconnected pad bearing the pin's number joins the net, as a footprint may
                // have several of one number. Pads already on a net keep it.
                for (TPcbObject* pad : component->Pads)
                    if (!pad->Net && pad->Name == pin->DM_PinNumber()) WritePadNet(*board, *pad, &made);
            }
        });
    }
    // Components: their footprints from the libraries (or the board), placed beside the board.
    InterfacePtr<IPart> part;
    if (!Supports(ReferenceObject, part)) {
        // A support check is answered with a quiet false, since it only asks what can be done; an
        // order of any other mode gets the reason reported.
        if (Mode == eECO_CheckSupportForAction) return false;
        return Refuse(QStringLiteral("only nets and components are added to a KiCad board here; ") +
                      UnheldChange(eModification_Unknown));
    }
    if (Mode == eECO_CheckSupportForAction) return true;
    TNewComponent added{
        part->DM_PhysicalDesignator(), part->DM_Comment(), FootprintOf(*part), QString(), {}, {}};
    // Filled in after the struct is made, because the call also writes the nets' KiCad names into
    // another field of the same struct.
    added.PadNets = PinNetsOf(*part, added.NetFileNames);
    const QString path = part->DM_UniqueIdPath(), name = part->DM_UniqueIdName();
    // Path and name are joined by a backslash: path "\A" and name "B" give "\A\B", and an empty
    // path with name "B" gives "\B". The part's plain unique id is used only when both are empty.
    added.UniqueId = path.isEmpty() && name.isEmpty() ? part->DM_UniqueId() : path + u'\\' + name;
    // Designators are how parts are found again by name, so an empty one or one the board already
    // has is turned down, without a message.
    if (added.Designator.isEmpty() || board->ComponentNamed(added.Designator)) return false;
    // The search runs before the mode is looked at, so a validation already reports a missing
    // footprint and the write is never begun without one.
    const std::optional<TFoundFootprint> footprint = FindFootprint(*board, added.LibraryId);
    if (!footprint) {
        const QString error =
            QStringLiteral("%1: no footprint %2 for %3 in the footprint libraries or on the board")
                .arg(QFileInfo(FFileName).fileName(),
                     added.LibraryId.isEmpty() ? QStringLiteral("(none named)") : added.LibraryId,
                     added.Designator);
        FServer->Errors << error;
        ReportError(error);
        return false;
    }
    if (Mode != eECO_PerformAction) return true;
    return Write([&] {
        WriteComponentAdded(*board, added, *footprint);
        // The model takes the new footprint from the file as written.
        FServer->Reload(FFileName);
    });
}

bool TPcbDocument::DM_RemoveObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ObjectToRemove) {
    TPcbObject* component = ObjectOf(ObjectToRemove, eComponentObject);
    if (!component) {
        // A part that is simply not on this board fails quietly; the reported refusal is for
        // objects that are not parts at all.
        if (InterfacePtr<IPart> part; Supports(ObjectToRemove, part)) return false;
        if (Mode == eECO_CheckSupportForAction) return false;
        return Refuse(QStringLiteral("only components are removed from a KiCad board here; ") +
                      UnheldChange(eModification_Unknown));
    }
    if (Mode != eECO_PerformAction) return true;
    return Write([&] { WriteComponentRemoved(*component->Board, *component); });
}

bool TPcbDocument::DM_AddMemberToObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& ReferenceMember,
                                        const InterfacePtr<IDMObject>& ReferenceParent,
                                        const InterfacePtr<IDMObject>& TargetParent) {
    // A parameter joins a footprint as its property.
    if (InterfacePtr<IParameter> parameter; Supports(ReferenceMember, parameter))
        return WriteParameter(Mode, TargetParent, parameter->DM_Name(), parameter->DM_Value(), false);
    TPcbObject* pad = ObjectOf(ReferenceMember, ePadObject);
    TPcbObject* net = ObjectOf(TargetParent, eNetObject);
    // The target parent is tried first. The reference parent can still lead to the board's net, as
    // ObjectOf falls back to the net's name.
    if (!net) net = ObjectOf(ReferenceParent, eNetObject);
    if (!pad || !net) {
        if (InterfacePtr<INetItem> pin; Supports(ReferenceMember, pin)) return false;
        if (Mode == eECO_CheckSupportForAction) return false;
        return Refuse(QStringLiteral("only pads join nets and parameters footprints on a KiCad board here; a "
                                     "footprint's models come with it from its library"));
    }
    if (Mode != eECO_PerformAction) return true;
    return Write([&] { WritePadNet(*pad->Board, *pad, net); });
}

bool TPcbDocument::DM_RemoveMemberFromObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& MemberObject,
                                             const InterfacePtr<IDMObject>& ParentObject) {
    if (InterfacePtr<IParameter> parameter; Supports(MemberObject, parameter))
        return WriteParameter(Mode, ParentObject, parameter->DM_Name(), QString(), true);
    TPcbObject* pad = ObjectOf(MemberObject, ePadObject);
    TPcbObject* net = ObjectOf(ParentObject, eNetObject);
    // When the parent is found as a net, the pad must stand on it, so an order made before the pad
    // moved to another net does not detach it from the new one. When the parent is not found, the
    // pad alone decides.
    if (!pad || (net && pad->Net != net)) {
        if (InterfacePtr<INetItem> pin; Supports(MemberObject, pin)) return false;
        if (Mode == eECO_CheckSupportForAction) return false;
        return Refuse(
            QStringLiteral("only pads leave nets and parameters footprints on a KiCad board here; a "
                           "footprint's models come with it from its library"));
    }
    if (Mode != eECO_PerformAction) return true;
    // A null net is what takes the pad off its net.
    return Write([&] { WritePadNet(*pad->Board, *pad, nullptr); });
}

bool TPcbDocument::DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind,
                                   const InterfacePtr<IDMObject>& ObjectToChange,
                                   const InterfacePtr<IDMObject>& ReferenceObject) {
    switch (Kind) {
    case eModification_ChangeComponentDesignator:
    case eModification_ChangeComponentComment: {
        TPcbObject* component = ObjectOf(ObjectToChange, eComponentObject);
        InterfacePtr<IPart> reference;
        if (!component || !Supports(ReferenceObject, reference)) return false;
        const bool designator = Kind == eModification_ChangeComponentDesignator;
        // Without a token for the text in the file there is nothing to rewrite, so the change is
        // turned down before any write.
        if ((designator ? component->NameToken : component->CommentToken) == cSExprNone) return false;
        if (Mode != eECO_PerformAction) return true;
        const QString value = designator ? reference->DM_PhysicalDesignator() : reference->DM_Comment();
        return Write([&] { WriteComponentText(*component->Board, *component, designator, value); });
    }
    case eModification_ChangeNetName: {
        TPcbObject* net = ObjectOf(ObjectToChange, eNetObject);
        InterfacePtr<INet> reference;
        if (!net || !Supports(ReferenceObject, reference) || reference->DM_NetName().isEmpty()) return false;
        if (Mode != eECO_PerformAction) return true;
        return Write(
            [&] { WriteNetName(*net->Board, *net, reference->DM_NetName(), KicadFileNameOf(*reference)); });
    }
    case eModification_ChangeComponentFootPrint:
    case eModification_ChangePhysicalFootPrint:
        return ChangeFootprint(Mode, Kind, ObjectToChange, ReferenceObject);
    // Here the object to change is the parameter itself, and the reference object is the part that
    // carries it. The value written is the parameter's new one, not its present one.
    case eModification_ChangeParameterValue: {
        InterfacePtr<IParameter> parameter;
        if (!Supports(ObjectToChange, parameter)) return false;
        return WriteParameter(Mode, ReferenceObject, parameter->DM_Name(), parameter->DM_NewValue(), false);
    }
    case eModification_ChangeComponentLibRef:
    case eModification_ChangeComponentDescription:
    case eModification_ChangeComponentKind:
    case eModification_ChangeComponentLibrary:
        // A board file carries no symbol's library reference, description, kind or library:
        // a comparison finds them differing on every footprint, and there is nothing on the
        // board to change, so they are not offered as its changes.
        return false;
    default:
        // What the file cannot hold is not offered (a comparison does not count it as
        // resolvable); asked all the same, it is refused with the reason.
        if (Mode == eECO_CheckSupportForAction) return false;
        return Refuse(UnheldChange(Kind));
    }
}

bool TPcbDocument::WriteParameter(TECO_Mode Mode, const InterfacePtr<IDMObject>& Part, const QString& Name,
                                  const QString& Value, bool Remove) {
    // A support check is answered before the component is looked up, so it says only that
    // parameters can be written. Whether this one can be is settled in the checks that follow,
    // which a validation also runs through.
    if (Mode == eECO_CheckSupportForAction) return true;
    TPcbObject* component = ObjectOf(Part, eComponentObject);
    if (!component) return Refuse(QStringLiteral("the parameter's component is not on the board"));
    // The names listed below are compared without regard to case, so "reference" is refused just
    // as "Reference" is. The refusal holds for removing a property as well as for setting one.
    if (Name.isEmpty())
        return Refuse(QStringLiteral("a parameter of no name is no property of %1").arg(component->Name));
    // What the write refuses is known before it: a validation asks it on a copy of nothing.
    for (const char* own : {"Sheetname", "Sheetfile", "Reference", "Value"})
        if (Name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return Refuse(
                QStringLiteral("the property %1 of %2 is the board's own; it is not changed by a parameter")
                    .arg(Name, component->Name));
    if (Mode != eECO_PerformAction) return true;
    return Write([&] {
        WriteFootprintProperty(*component->Board, *component, Name, Value, Remove);
        FServer->Reload(FFileName);
    });
}

bool TPcbDocument::ChangeFootprint(TECO_Mode Mode, TModificationKind Kind,
                                   const InterfacePtr<IDMObject>& Object,
                                   const InterfacePtr<IDMObject>& Reference) {
    if (Mode == eECO_CheckSupportForAction) return true;
    TPcbBoard* board = Board();
    // The board's part is either side of the order (the one read from this board, by its
    // handle; else the one whose designator the board has); the other names the footprint: a
    // design's part by its footprint, a library model by its name.
    const auto onBoard = [&](const InterfacePtr<IDMObject>& AObject) {
        TPcbObject* o =
            AObject ? TPcbBoard::Object(TPcbHandle(uint32_t(AObject->DM_PCBObjectHandle()))) : nullptr;
        return o && o->Board == board && o->Kind == eComponentObject ? o : nullptr;
    };
    // Four tries in order: the reference by handle, the object by handle, the reference by
    // ObjectOf, then the object by ObjectOf. Handles go first because a design part may share its
    // designator with the board's part, and a match by name could not tell the two sides apart.
    // Whichever side is found to be the board's, source must end up as the other one.
    TPcbObject* component = board ? onBoard(Reference) : nullptr;
    InterfacePtr<IDMObject> source = Object;
    if (!component && board && (component = onBoard(Object))) source = Reference;
    if (!component) component = ObjectOf(Reference, eComponentObject);
    if (!component) {
        component = ObjectOf(Object, eComponentObject);
        source = Reference;
    }
    if (!board || !component) return Refuse(QStringLiteral("the footprint's component is not on the board"));
    const TSExprDocument& d = *board->Tree;
    // Item 1 of the footprint's node holds its library id. A component without a node gives an
    // empty id, and then a bare new name cannot be given a library.
    const QString oldId = component->Node == cSExprNone ? QString() : d.Text(d.Item(component->Node, 1));
    // If the old id is "Resistor_SMD:R_0402" and the source names just "R_0603", the id becomes
    // "Resistor_SMD:R_0603". A name that already has a colon is left as it is, and an empty one is
    // refused.
    QString id;
    InterfacePtr<IComponentImplementation> model;
    InterfacePtr<IPart> part;
    if (Supports(source, model))
        id = model->DM_ModelName();
    else if (Supports(source, part))
        id = FootprintOf(*part);
    // A name without its library is one of the library the footprint came from.
    if (!id.isEmpty() && !id.contains(u':') && oldId.contains(u':'))
        id = oldId.section(u':', 0, 0) + u':' + id;
    if (id.isEmpty())
        return Refuse(QStringLiteral("the order names no footprint for %1").arg(component->Name));
    const std::optional<TFoundFootprint> footprint = FindFootprint(*board, id);
    // Replacing a footprint with the board's own copy of it would change nothing; another
    // footprint placed on the board (the sheet chose one of the board's other parts') is taken
    // from there where no library holds it.
    if (!footprint || (footprint->Source == board->Path && id == oldId))
        return Refuse(QStringLiteral("no footprint library holds %1 for %2").arg(id, component->Name));
    // By now the component, the id and the footprint are all settled, so a validation that gets
    // this far has passed every check made before the write.
    if (Mode != eECO_PerformAction) return true;
    (void)Kind;
    // The reload comes last because the write still needs the component found in the present
    // board.
    return Write([&] {
        WriteFootprintReplaced(*board, *component, id, *footprint);
        // The model takes the new footprint from the file as written.
        FServer->Reload(FFileName);
    });
}

} // namespace pcb_editor

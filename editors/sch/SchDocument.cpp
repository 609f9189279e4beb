#include "editors/sch/SchDocument.h"

#include <QFileInfo>

#include "editors/sch/SchAddedObjects.h"
#include "editors/sch/SchLinks.h"
#include "editors/sch/SchNets.h"
#include "editors/sch/SchView.h"
#include "editors/sch/SchWriteBack.h"
#include "platform/AtomicFile.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace sch_editor {

TSchDocument::TSchDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                           const QString& AFileName, TSchServer& AServer)
    : TServerDocument(AModule, AKind, AFileName)
    , FServer(&AServer)
    , FSheetPath(AFileName) {}

TSchDocument::~TSchDocument() {
    FServer->Close(FSheetPath);
}

bool TSchDocument::GetInterface(const TGUID& iid, void** obj) noexcept {
    if (iid == IECO::IID) {
        *obj = static_cast<IECO*>(this);
        return true;
    }
    if (iid == IHighlightedDocument::IID) {
        *obj = static_cast<IHighlightedDocument*>(this);
        return true;
    }
    return TServerDocument::GetInterface(iid, obj);
}

namespace {

// The document's one view: the sheet, read-only.
class TSchEditorView : public TServerDocumentEditorView {
public:
    TSchEditorView(IServerDocument* ADocument, TSchSheetView* AForm)
        : TServerDocumentEditorView(QStringLiteral("SchematicEditor"), ADocument, AForm) {}
    ~TSchEditorView() override { delete Form(); }
};

} // namespace

void TSchDocument::CreateViews() {
    FView = new TSchSheetView([this] {
        // Read again when its file changed (after the workspace's save renamed a copy over it).
        return static_cast<TSchSheet*>(FServer->GetSchDocumentByPath(FSheetPath).Get());
    });
    FView->setObjectName(QStringLiteral("SchSheetView"));
    FView->SheetPath = FSheetPath;
    FView->resize(1100, 780);
    FView->setWindowTitle(QFileInfo(FFileName).fileName());
    TServerDocument::AddView(InterfacePtr<IServerDocumentView>(
        new TSchEditorView(static_cast<IServerDocumentImpl*>(this), FView)));
}

LongBool TSchDocument::LoadFromFile() {
    return FServer->GetSchDocumentByPath(FFileName) ? -1 : 0;
}

namespace {

// The editor's object behind a design object of this sheet, as interface T.
template <class T> InterfacePtr<T> EditorObject(TSchServer& Server, const InterfacePtr<IDMObject>& Object) {
    InterfacePtr<T> found;
    InterfacePtr<IInterface> object;
    if (Object && Server.GetObjectInterface(Object->DM_SCHObjectHandle(), T::IID, object))
        Supports(object, found);
    return found;
}

template <class Field> TFieldEdit EditOf(Field* AField, const QString& Value) {
    return TFieldEdit{&AField->Token, Value, &AField->Text};
}

} // namespace

void TSchDocument::Redraw() {
    if (FView) FView->update();
}

bool TSchDocument::Mark(const InterfacePtr<IDMObject>& AObject) {
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    if (!sheet || !AObject) return false;
    void* handle = AObject->DM_SCHObjectHandle();
    if (!handle || !sheet->Holds(handle)) return false;
    sheet->Highlighted.insert(handle);
    return true;
}

bool TSchDocument::MarkNet(const InterfacePtr<INet>& ANet) {
    bool hit = false;
    if (ANet)
        for (int32_t i = 0, n = ANet->DM_AllNetItemCount(); i < n; ++i)
            hit = Mark(InterfacePtr<IDMObject>(ANet->DM_AllNetItems(i).Get())) || hit;
    return hit;
}

void TSchDocument::Register(const InterfacePtr<IDMObject>& AObject, bool AHit) {
    if (AHit && AObject) FRegistered.push_back(AObject);
}

void TSchDocument::HL_Register_DMObject(const InterfacePtr<IDMObject>& AnObject) {
    Register(AnObject, Mark(AnObject));
}

void TSchDocument::HL_Register_NetItem(const InterfacePtr<INetItem>& ANetItem) {
    const InterfacePtr<IDMObject> item(ANetItem.Get());
    Register(item, Mark(item));
}

void TSchDocument::HL_Register_Net(const InterfacePtr<INet>& ANet) {
    Register(InterfacePtr<IDMObject>(ANet.Get()), MarkNet(ANet));
}

void TSchDocument::HL_Register_Part(const InterfacePtr<IPart>& APart) {
    const InterfacePtr<IDMObject> part(APart.Get());
    Register(part, Mark(part));
}

// A component (as a probe from a board hands it) is drawn as its parts.
void TSchDocument::HL_Register_Component(const InterfacePtr<IComponent>& AComponent) {
    if (!AComponent) return;
    bool hit = Mark(InterfacePtr<IDMObject>(AComponent.Get()));
    for (int32_t i = 0, n = AComponent->DM_SubPartCount(); i < n; ++i)
        hit = Mark(InterfacePtr<IDMObject>(AComponent->DM_SubParts(i).Get())) || hit;
    Register(InterfacePtr<IDMObject>(AComponent.Get()), hit);
}

void TSchDocument::HL_UnRegister_Object(const InterfacePtr<IDMObject>& AnObject) {
    std::erase_if(FRegistered, [&](const auto& o) { return o.Get() == AnObject.Get(); });
    if (TSchSheet* sheet = FServer->OpenSheet(FFileName); sheet && AnObject)
        sheet->Highlighted.erase(AnObject->DM_SCHObjectHandle());
}

void TSchDocument::HL_UnRegister_AllObjects() {
    FRegistered.clear();
    if (TSchSheet* sheet = FServer->OpenSheet(FFileName)) sheet->Highlighted.clear();
    Redraw();
}

void TSchDocument::HL_SetHighlightedNet(const InterfacePtr<INet>& ANet) {
    FNet = ANet;
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    if (!sheet) return;
    sheet->Highlighted.clear();
    MarkNet(ANet);
    Redraw();
}

void TSchDocument::HL_Begin() {
    FMethods = 0;
    FRegistered.clear();
    if (TSchSheet* sheet = FServer->OpenSheet(FFileName)) sheet->Highlighted.clear();
}

void TSchDocument::HL_End() {
    ApplyHighlightMethods();
}

void TSchDocument::ApplyHighlightMethods() {
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    if (!sheet) return;
    sheet->DimOthers = (FMethods & (1u << eHighlight_Dim)) != 0;
    for (const auto& child : sheet->Children) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (!Supports(child, drawn)) continue;
        if (FMethods & (1u << eHighlight_Select))
            drawn->SetState_Selection(sheet->Highlighted.count(static_cast<IInterface*>(child.Get())) != 0);
    }
    // Pins and marks of a net are zoomed to by their own boxes, inside their owners'.
    QRectF box;
    for (const void* handle : sheet->Highlighted) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (!Supports(static_cast<IInterface*>(const_cast<void*>(handle)), drawn)) continue;
        const sch::TCoordRect r = drawn->BoundingRectangle();
        box |= QRectF(QPointF(r.Left, r.Bottom), QPointF(r.Right, r.Top)).normalized().adjusted(-1, -1, 1, 1);
    }
    if (FView && (FMethods & (1u << eHighlight_Zoom)) && !box.isEmpty()) FView->ZoomTo(box);
    Redraw();
}

bool TSchDocument::DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind,
                                   const InterfacePtr<IDMObject>& Object,
                                   const InterfacePtr<IDMObject>& Reference) {
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    if (!sheet) return false;
    std::vector<TFieldEdit> edits;
    switch (Kind) {
    case eModification_ChangeComponentDesignator:
    case eModification_ChangeComponentComment: {
        const InterfacePtr<ISch_Component> component = EditorObject<ISch_Component>(*FServer, Object);
        InterfacePtr<IPart> reference;
        if (!component || !Supports(Reference, reference)) return false;
        auto* own = static_cast<TSchComponent*>(component.Get());
        if (Kind == eModification_ChangeComponentDesignator) {
            auto* designator = static_cast<TSchDesignator*>(own->Designator);
            if (!designator || designator->Token.Begin == designator->Token.End) return false;
            edits.push_back(EditOf(designator, reference->DM_PhysicalDesignator()));
        } else {
            // The comment is the value field's copy: the value field itself is written.
            for (const auto& child : own->Children)
                if (auto* parameter = dynamic_cast<TSchParameter*>(child.Get());
                    parameter && parameter->Name == QLatin1String("Value") &&
                    parameter->Token.End > parameter->Token.Begin)
                    edits.push_back(EditOf(parameter, reference->DM_Comment()));
            if (edits.empty()) return false;
        }
        break;
    }
    case eModification_ChangeParameterValue: {
        InterfacePtr<IParameter> parameter;
        if (!Supports(Object, parameter)) return false;
        InterfacePtr<ISch_Parameter> field = EditorObject<ISch_Parameter>(*FServer, Object);
        auto* own = field ? dynamic_cast<TSchParameter*>(field.Get()) : nullptr;
        if (!own) {
            // Found by name on the component the parameter belongs to.
            const InterfacePtr<ISch_Component> component = EditorObject<ISch_Component>(*FServer, Reference);
            if (component)
                for (const auto& child : static_cast<TSchComponent*>(component.Get())->Children)
                    if (auto* p = dynamic_cast<TSchParameter*>(child.Get());
                        p && p->Name.compare(parameter->DM_Name(), Qt::CaseInsensitive) == 0)
                        own = p;
        }
        // The comment is the value field's copy in the model: the value field is written.
        if (auto* component = own ? dynamic_cast<TSchComponent*>(own->Owner) : nullptr;
            component && static_cast<ISch_Parameter*>(own) == component->Comment)
            for (const auto& child : component->Children)
                if (auto* field = dynamic_cast<TSchParameter*>(child.Get());
                    field && field->Name == QLatin1String("Value"))
                    own = field;
        if (!own || own->Token.Begin == own->Token.End) return false;
        edits.push_back(EditOf(own, parameter->DM_NewValue()));
        break;
    }
    case eModification_ChangePinSwapId_Pin:
        return ChangePinSwapId(Mode, Reference);
    case eModification_SwapPin:
        return SwapPin(Mode, Object, Reference);
    default:
        return false;
    }
    if (Mode != eECO_PerformAction) return true;
    WriteFieldEdits(*sheet, std::move(edits));
    if (FView) FView->update();
    return true;
}

bool TSchDocument::DM_AddMemberToObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                                        const InterfacePtr<IDMObject>&,
                                        const InterfacePtr<IDMObject>& TargetContainer) {
    InterfacePtr<IParameter> parameter;
    const InterfacePtr<ISch_Component> target = EditorObject<ISch_Component>(*FServer, TargetContainer);
    if (!Supports(Member, parameter) || !target) return false;
    auto* component = static_cast<TSchComponent*>(target.Get());
    const QString name = parameter->DM_Name();
    if (name.isEmpty() || component->FieldsEnd.Begin == 0) return false;
    for (const auto& child : component->Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()); field && field->Name == name)
            return false;
    if (Mode != eECO_PerformAction) return true;
    SetComponentFieldValue(*component, name, parameter->DM_Value());
    Redraw();
    return true;
}

LongBool TSchDocument::SaveToFile(const QString&) {
    TSchSheet* sheet = FServer->OpenSheet(FSheetPath);
    if (!sheet) return 0;
    // Every change order is in the file already; only objects joined since wait for it.
    if (sheet->Added.empty()) return -1;
    if (QFileInfo(FFileName) == QFileInfo(FSheetPath)) {
        WriteAddedObjects(*sheet);
        FServer->Reload(FSheetPath);
    } else {
        // The workspace's save writes beside the file and renames the copy over it: the
        // copy gets the objects, and the sheet is read again from its file once that changed.
        CheckSheetUnchanged(*sheet);
        const QByteArray bytes = BytesWithAddedObjects(*sheet);
        SaveFileAtomically(FFileName, bytes);
        sheet->Bytes = bytes;
        sheet->FileSize = -1;
        sheet->Added.clear();
    }
    Redraw();
    return -1;
}

bool TSchDocument::SwapPin(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin,
                           const InterfacePtr<IDMObject>& Net) {
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    const InterfacePtr<ISch_Pin> pin = EditorObject<ISch_Pin>(*FServer, Pin);
    InterfacePtr<INet> net;
    if (!sheet || !pin || !Supports(Net, net)) return false;
    const QString name = net->DM_NetName();
    if (name.isEmpty()) return false;
    // The labels that name the pin's net and nothing else; none when another pin shares them.
    const std::vector<TSchMark*> labels = PinOwnLabels(*sheet, *static_cast<TSchPin*>(pin.Get()));
    if (labels.empty()) return false;
    if (Mode != eECO_PerformAction) return true;
    std::vector<TFieldEdit> edits;
    for (TSchMark* label : labels)
        if (label->Text != name) edits.push_back(TFieldEdit{&label->TextToken, name, &label->Text});
    if (!edits.empty()) WriteFieldEdits(*sheet, std::move(edits));
    Redraw();
    return true;
}

bool TSchDocument::ChangePinSwapId(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin) {
    InterfacePtr<INetItem> item;
    const InterfacePtr<ISch_Pin> pin = EditorObject<ISch_Pin>(*FServer, Pin);
    if (!pin || !Supports(Pin, item) ||
        !dynamic_cast<TSchComponent*>(static_cast<TSchPin*>(pin.Get())->Owner))
        return false;
    if (Mode != eECO_PerformAction) return true;
    SetPinSwapId(*static_cast<TSchPin*>(pin.Get()), item->DM_PinSwapId());
    Redraw();
    return true;
}

} // namespace sch_editor

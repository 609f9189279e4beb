/*
 * Turns the schematic library that the editor holds open into model parts. ReadModel hands the
 * document to a TReaderSCHLIB, whose Read makes sure the library is open, then goes component by
 * component and pin by pin, filling one TPart at a time before the document receives it. Pins that
 * name a hidden net are also entered in the document's HiddenNetNames, so that table and the parts
 * belong to the same read. The registration at the end lets the document class table create this
 * kind from a project and a path.
 */
#include "atlasdesk/documents/DocumentSCHLIB.h"

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/schematic/Rt_Schematic.h"

namespace atlasdesk {

namespace {

// The first-level children of the kind that offer I.
template <class I>
std::vector<InterfacePtr<I>> ChildrenOf(ISch_BasicContainer* Container, sch::TObjectId Kind,
                                        bool FromLibrary = false) {
    std::vector<InterfacePtr<I>> children;
    for (const InterfacePtr<ISch_BasicContainer>& object :
         sch::ChildObjects(Container, Kind, sch::eIterateFirstLevel, I::IID, FromLibrary)) {
        InterfacePtr<I> child;
        if (Supports(object, child)) children.push_back(child);
    }
    return children;
}

void AddParametersOf(TConnective& Target, ISch_BasicContainer* Object) {
    for (const InterfacePtr<ISch_Parameter>& parameter : ChildrenOf<ISch_Parameter>(Object, sch::eParameter))
        Target.AddParameterFromInterface(parameter.Get());
}

} // namespace

TDocumentSCHLIB::TDocumentSCHLIB(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentSCHLIB;
}

std::unique_ptr<TSourceDocument> TDocumentSCHLIB::CreateSameKind() {
    return std::make_unique<TDocumentSCHLIB>(Project(), FullPath());
}

void TDocumentSCHLIB::ReadModel() {
    // The keys are pin addresses. Entries left from an earlier read could match a new pin that
    // happens to get a freed pin's address.
    HiddenNetNames.clear();
    TReaderSCHLIB reader(this);
    reader.Read();
}

bool TDocumentSCHLIB::DocumentIsLoaded() {
    if (FullPath().isEmpty()) return false;
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    return server && server->GetSchDocumentByPath(FullPath()) != nullptr;
}

bool TDocumentSCHLIB::LoadDocument() {
    if (!DocumentIsLoaded()) TSourceDocument::LoadDocument();
    // The inherited call's own result is not used; asking the editor again decides whether the
    // library is open.
    return DocumentIsLoaded();
}

TReaderSCHLIB::TReaderSCHLIB(TDocumentSCHLIB* ADocument)
    : TAbstractObject(ADocument)
    , Document(ADocument) {}

bool TReaderSCHLIB::Read() {
    // Library stays null if the document does not load, the server is absent, or the editor's
    // document is not an ISch_Lib. All three end in the same message below.
    if (Document->LoadDocument())
        if (const InterfacePtr<ISch_ServerInterface> server = sch::SchServer())
            Supports(server->GetSchDocumentByPath(Document->FullPath()), Library);
    if (!Library) {
        ShowError(QStringLiteral("Schematic Library not loaded:") + Document->FileName());
        return false;
    }
    SetStatusBarState(cStatusBar_Panel3,
                      QStringLiteral("Compiling ") + Document->FileName() + QStringLiteral("..."));
    bool read = true;
    try {
        ReadComponents();
    } catch (const Exception& error) {
        // Half a library would compare as if its other components were gone.
        Document->ClearModel();
        ShowError(QStringLiteral("Schematic Library %1 could not be read: %2")
                      .arg(Document->FileName(), error.Message()));
        read = false;
    }
    // Reached after success and after a caught Exception alike, so the "Compiling" text does not
    // stay in the panel.
    SetStatusBarState(cStatusBar_Panel3, QString());
    return read;
}

void TReaderSCHLIB::ReadComponents() {
    for (const InterfacePtr<ISch_Component>& component :
         ChildrenOf<ISch_Component>(Library.Get(), sch::eSchComponent, true))
        ReadPart(component.Get());
}

void TReaderSCHLIB::ReadPart(ISch_Component* Component) {
    const QString reference = Component->GetState_LibReference();
    // Held here until the part is complete: if a step below throws, the half-built part is freed
    // and never reaches the document.
    auto owned = std::make_unique<TPart>(Document, reference);
    TPart& part = *owned;
    part.LibraryIdentifier = part.DesignItemID = reference;
    if (const InterfacePtr<ISch_Parameter> comment = Component->GetState_SchComment())
        part.Comment = comment->GetState_Text();
    AddParametersOf(part, Component);
    for (const InterfacePtr<ISch_Implementation>& implementation :
         ChildrenOf<ISch_Implementation>(Component, sch::eImplementation))
        part.AddImplementation(implementation.Get());
    part.DisplayMode = Component->GetState_DisplayMode();
    // Aliases are stored as numbered parameters counting from 1: with two aliases, index 0 becomes
    // "Alias1" and index 1 "Alias2".
    for (int32_t i = 0, n = Component->GetState_AliasCount(); i < n; ++i)
        part.AddParameter(QStringLiteral("Alias") + QString::number(i + 1), Component->GetState_AliasAt(i));
    for (const InterfacePtr<ISch_Pin>& pin : ChildrenOf<ISch_Pin>(Component, sch::ePin))
        ReadPin(part, pin.Get());
    // These three calls come after DisplayMode and the pins of every display mode have been read.
    part.RebuildPinsForDisplayMode();
    part.CheckDisplayModePins();
    part.CheckDuplicatePinsInDisplayModes();
    part.MaxPartCount = Component->GetState_PartCountNoPart0();
    part.Description = Component->GetState_ComponentDescription();
    part.ComponentKind = int32_t(Component->GetState_ComponentKind());
    part.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Component));
    part.AddSystemParameters(true);
    // Ownership passes to the document here, as the last step.
    Document->AddPart(owned.release());
}

void TReaderSCHLIB::ReadPin(TPart& Part, ISch_Pin* Pin) {
    if (Pin->GetState_ObjectId() != sch::ePin) return;
    auto made = std::make_unique<TNetItem>(Document, eIdPin);
    TNetItem& pin = *made;
    pin.Id = pin.PinNumber = Pin->GetState_Designator();
    pin.PinName = Pin->GetState_Name();
    pin.Electrical = int32_t(Pin->GetState_Electrical());
    const sch::TLocation at = Pin->GetState_Location();
    pin.LocationX = at.X;
    pin.LocationY = at.Y;
    pin.IsHidden = Pin->GetState_IsHidden();
    // The test is on the name, not on IsHidden, so a visible pin with a hidden net name is entered
    // too. The key stays valid when made is moved below, since moving a unique_ptr does not move
    // the object it points to.
    if (const QString hidden = Pin->GetState_HiddenNetName(); !hidden.isEmpty())
        Document->HiddenNetNames.insert(&pin, hidden);
    // Every pin of a multi-part component counts as part 1: a library has no part placed.
    pin.Part = &Part;
    pin.PartID = 1;
    // This is the mode the pin itself belongs to, which may differ from the component's current
    // mode stored in the part.
    pin.DisplayMode = Pin->GetState_OwnerPartDisplayMode();
    pin.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Pin));
    pin.ComputeIdChecksums();
    // From here made is empty, so the parameters are added through the pointer AddPin returns.
    TNetItem* added = Part.AddPin(std::move(made));
    AddParametersOf(*added, Pin);
}

void RegisterSchLibDocumentClasses() {
    // A function-local static is initialised once, even with concurrent callers, so repeated calls
    // do not register the kind again.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentSCHLIB, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentSCHLIB>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk

#include "atlasdesk/adapters/DocumentAdapter.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace {

constexpr LongBool cTrue = -1;

LongBool ToLongBool(bool Value) {
    return Value ? cTrue : 0;
}

// The parent sheet symbols are a plain vector: checked as a model list is.
TConnective* ParentSymbolAt(const std::vector<TConnective*>& List, int32_t Index) {
    if (Index < 0 || size_t(Index) >= List.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return List[size_t(Index)];
}

} // namespace

TSourceDocumentAdapter::TSourceDocumentAdapter(TSourceDocument* AObject)
    : TInterfacedExtends(AObject) {}

TSourceDocument& TSourceDocumentAdapter::Document() {
    return static_cast<TSourceDocument&>(Model());
}

QString TSourceDocumentAdapter::DM_FullPath() {
    return Document().FullPath();
}
QString TSourceDocumentAdapter::DM_FileName() {
    return Document().FileName();
}
bool TSourceDocumentAdapter::DM_DocumentIsLoaded() {
    return Document().DocumentIsLoaded();
}
bool TSourceDocumentAdapter::DM_LoadDocument() {
    return Document().LoadDocument();
}
QString TSourceDocumentAdapter::DM_DocumentKind() {
    return Document().GetDocumentKind();
}
bool TSourceDocumentAdapter::DM_IsPrimaryImplementationDocument() {
    return Document().IsPrimaryImplementationDocument();
}
InterfacePtr<IDocument> TSourceDocumentAdapter::DM_LogicalDocument() {
    return InterfaceOf<IDocument>(Document().LogicalDocument);
}
InterfacePtr<IProject> TSourceDocumentAdapter::DM_Project() {
    return InterfaceOf<IProject>(Document().Project());
}
bool TSourceDocumentAdapter::DM_IsPhysicalDocument() {
    return Document().IsPhysical;
}
QString TSourceDocumentAdapter::DM_PhysicalInstancePath() {
    return Document().PhysicalInstancePath;
}
QString TSourceDocumentAdapter::DM_PhysicalInstanceName() {
    return Document().PhysicalInstanceName;
}
QString TSourceDocumentAdapter::DM_PhysicalRoomName() {
    TSourceDocument& document = Document();
    return document.PhysicalRoomName.isEmpty() ? document.PhysicalInstanceName : document.PhysicalRoomName;
}
InterfacePtr<IDocument> TSourceDocumentAdapter::DM_PhysicalDocumentParent() {
    return InterfaceOf<IDocument>(Document().PhysicalDocumentParent);
}
int32_t TSourceDocumentAdapter::DM_PhysicalDocumentCount() {
    return Document().PhysicalDocumentCount;
}
int32_t TSourceDocumentAdapter::DM_CurrentInstanceNumber() {
    return Document().CurrentSheetInstanceNumber;
}
int32_t TSourceDocumentAdapter::DM_ChannelIndex() {
    return Document().ChannelIndex;
}
QString TSourceDocumentAdapter::DM_ChannelPrefix() {
    return Document().ChannelPrefix;
}
TChannelRoomNamingStyle TSourceDocumentAdapter::DM_ChannelRoomNamingStyle() {
    TProject* project = Document().Project();
    if (!project) throw EInvalidAccessToObject(QStringLiteral("The document has no project"));
    return project->ChannelRoomNamingStyle;
}

// ---- collections

#define DOCUMENT_LIST(Method, CountMethod, Interface, List)                                                  \
    InterfacePtr<Interface> TSourceDocumentAdapter::Method(int32_t Index) {                                  \
        return InterfaceOf<Interface>(Document().List.GetItem(Index));                                       \
    }                                                                                                        \
    int32_t TSourceDocumentAdapter::CountMethod() {                                                          \
        return Document().List.GetCount();                                                                   \
    }

DOCUMENT_LIST(DM_ChildDocuments, DM_ChildDocumentCount, IDocument, ChildDocuments)
DOCUMENT_LIST(DM_ParentDocuments, DM_ParentDocumentCount, IDocument, ParentDocuments)
DOCUMENT_LIST(DM_Ports, DM_PortCount, INetItem, Ports)
DOCUMENT_LIST(DM_CrossSheetConnectors, DM_CrossSheetConnectorCount, ICrossSheet, CrossSheetConnectors)
DOCUMENT_LIST(DM_Components, DM_ComponentCount, IComponent, Components)
DOCUMENT_LIST(DM_UniqueComponents, DM_UniqueComponentCount, IComponent, UniqueComponents)
DOCUMENT_LIST(DM_Buses, DM_BusCount, IBus, Buses)
DOCUMENT_LIST(DM_UniqueParts, DM_UniquePartCount, IPart, UniqueParts)
DOCUMENT_LIST(DM_Parts, DM_PartCount, IPart, Parts)
DOCUMENT_LIST(DM_SheetSymbols, DM_SheetSymbolCount, ISheetSymbol, SheetSymbols)
DOCUMENT_LIST(DM_Nets, DM_NetCount, INet, Nets)
DOCUMENT_LIST(DM_TextFrames, DM_TextFrameCount, ITextFrame, TextFrames)
DOCUMENT_LIST(DM_Rules, DM_RuleCount, IRule, Rules)
DOCUMENT_LIST(DM_ChannelClasses, DM_ChannelClassCount, IChannelClass, ChannelClasses)
DOCUMENT_LIST(DM_ComponentClasses, DM_ComponentClassCount, IComponentClass, ComponentClasses)
DOCUMENT_LIST(DM_NetClasses, DM_NetClassCount, INetClass, NetClasses)
DOCUMENT_LIST(DM_DifferentialPairs, DM_DifferentialPairCount, IDifferentialPair, DifferentialPairs)
DOCUMENT_LIST(DM_Rooms, DM_RoomCount, IRoom, Rooms)
DOCUMENT_LIST(DM_VHDLEntities, DM_VHDLEntityCount, IVHDLEntity, VHDLEntities)
DOCUMENT_LIST(DM_ConstraintGroups, DM_ConstraintGroupCount, IConstraintGroup, ConstraintGroups)
DOCUMENT_LIST(DM_HarnessNets, DM_HarnessNetCount, INet, HarnessNets)
DOCUMENT_LIST(DM_HarnessConnectors, DM_HarnessConnectorCount, ISheetSymbol, HarnessConnectors)
DOCUMENT_LIST(DM_Blankets, DM_BlanketCount, IBlanket, Blankets)

#undef DOCUMENT_LIST

InterfacePtr<ISheetSymbol> TSourceDocumentAdapter::DM_ParentSheetSymbols(int32_t Index) {
    return InterfaceOf<ISheetSymbol>(ParentSymbolAt(Document().ParentSheetSymbols, Index));
}
int32_t TSourceDocumentAdapter::DM_ParentSheetSymbolCount() {
    return int32_t(Document().ParentSheetSymbols.size());
}

// ---- operations

QString TSourceDocumentAdapter::DM_ModelKind() {
    return Document().ModelKind();
}
int32_t TSourceDocumentAdapter::DM_IndentLevel() {
    return Document().IndentLevel;
}
void TSourceDocumentAdapter::DM_UpdateDateModified() {
    Document().UpdateDateModified();
}
LongBool TSourceDocumentAdapter::DM_Compile() {
    return ToLongBool(Document().Compile());
}
LongBool TSourceDocumentAdapter::DM_ScrapCompile(bool ForceCompile) {
    return ToLongBool(Document().ScrapCompile(ForceCompile));
}
LongBool TSourceDocumentAdapter::DM_ScrapCompileWithOptions(bool ForceCompile, const QString& AOptions) {
    return ToLongBool(Document().ScrapCompileWithOptions(ForceCompile, AOptions));
}

InterfacePtr<IViolation> TSourceDocumentAdapter::DM_CreateViolation(TErrorKind AErrorKind,
                                                                    const QString& AErrorString) {
    std::unique_ptr<TViolation> violation = CreateGenericViolation(&Document(), AErrorString, AErrorKind);
    TViolation* made = violation.get();
    // Submit frees what it does not keep.
    if (!TViolation::Submit(std::move(violation))) return nullptr;
    return InterfaceOf<IViolation>(made);
}

bool TSourceDocumentAdapter::DM_DocumentIsTextual() {
    return Document().IsTextual();
}
InterfacePtr<ISignalManager> TSourceDocumentAdapter::DM_SignalManager() {
    return ModelObjectInterface<ISignalManager>(&Document().SignalManager());
}
int32_t TSourceDocumentAdapter::DM_SpatialAnalysisForTest() {
    return Document().SpatialAnalysisForTest();
}
QString TSourceDocumentAdapter::DM_GetDItemRevisionGUID() {
    return Document().DItemRevisionGUID;
}
void TSourceDocumentAdapter::DM_SetDItemRevisionGUID(const QString& S) {
    Document().DItemRevisionGUID = S;
}

} // namespace atlasdesk

// A source document of any kind as IDocument: its identity, its lists (count and item;
// an item outside a filled list is an error, a list never filled answers nil) and its
// compile operations. Document kinds have no adapter class of their own: the factory's
// walk finds this one for all of them.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

class TSourceDocument;

class TSourceDocumentAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IDocumentImpl>> {
public:
    explicit TSourceDocumentAdapter(TSourceDocument* AObject);

    QString DM_FullPath() override;
    QString DM_FileName() override;
    bool DM_DocumentIsLoaded() override;
    bool DM_LoadDocument() override;
    QString DM_DocumentKind() override;
    bool DM_IsPrimaryImplementationDocument() override;
    InterfacePtr<IDocument> DM_LogicalDocument() override;
    InterfacePtr<IProject> DM_Project() override;
    bool DM_IsPhysicalDocument() override;
    QString DM_PhysicalInstancePath() override;
    QString DM_PhysicalInstanceName() override;
    // The instance name when the sheet has no room name.
    QString DM_PhysicalRoomName() override;
    InterfacePtr<IDocument> DM_PhysicalDocumentParent() override;
    int32_t DM_PhysicalDocumentCount() override;
    int32_t DM_CurrentInstanceNumber() override;
    int32_t DM_ChannelIndex() override;
    QString DM_ChannelPrefix() override;
    // The project's style; a document without a project fails.
    TChannelRoomNamingStyle DM_ChannelRoomNamingStyle() override;

    InterfacePtr<IDocument> DM_ChildDocuments(int32_t Index) override;
    InterfacePtr<IDocument> DM_ParentDocuments(int32_t Index) override;
    InterfacePtr<ISheetSymbol> DM_ParentSheetSymbols(int32_t Index) override;
    InterfacePtr<INetItem> DM_Ports(int32_t Index) override;
    InterfacePtr<ICrossSheet> DM_CrossSheetConnectors(int32_t Index) override;
    InterfacePtr<IComponent> DM_Components(int32_t Index) override;
    InterfacePtr<IComponent> DM_UniqueComponents(int32_t Index) override;
    InterfacePtr<IBus> DM_Buses(int32_t Index) override;
    InterfacePtr<IPart> DM_UniqueParts(int32_t Index) override;
    InterfacePtr<IPart> DM_Parts(int32_t Index) override;
    InterfacePtr<ISheetSymbol> DM_SheetSymbols(int32_t Index) override;
    InterfacePtr<INet> DM_Nets(int32_t Index) override;
    InterfacePtr<ITextFrame> DM_TextFrames(int32_t Index) override;
    InterfacePtr<IRule> DM_Rules(int32_t Index) override;
    InterfacePtr<IChannelClass> DM_ChannelClasses(int32_t Index) override;
    InterfacePtr<IComponentClass> DM_ComponentClasses(int32_t Index) override;
    InterfacePtr<INetClass> DM_NetClasses(int32_t Index) override;
    InterfacePtr<IDifferentialPair> DM_DifferentialPairs(int32_t Index) override;
    InterfacePtr<IRoom> DM_Rooms(int32_t Index) override;
    InterfacePtr<IVHDLEntity> DM_VHDLEntities(int32_t Index) override;
    InterfacePtr<IConstraintGroup> DM_ConstraintGroups(int32_t Index) override;
    InterfacePtr<INet> DM_HarnessNets(int32_t Index) override;
    InterfacePtr<ISheetSymbol> DM_HarnessConnectors(int32_t Index) override;
    InterfacePtr<IBlanket> DM_Blankets(int32_t Index) override;

    int32_t DM_ChildDocumentCount() override;
    int32_t DM_ParentDocumentCount() override;
    int32_t DM_ParentSheetSymbolCount() override;
    int32_t DM_PortCount() override;
    int32_t DM_CrossSheetConnectorCount() override;
    int32_t DM_ComponentCount() override;
    int32_t DM_UniqueComponentCount() override;
    int32_t DM_BusCount() override;
    int32_t DM_UniquePartCount() override;
    int32_t DM_PartCount() override;
    int32_t DM_SheetSymbolCount() override;
    int32_t DM_NetCount() override;
    int32_t DM_TextFrameCount() override;
    int32_t DM_RuleCount() override;
    int32_t DM_ChannelClassCount() override;
    int32_t DM_ComponentClassCount() override;
    int32_t DM_NetClassCount() override;
    int32_t DM_DifferentialPairCount() override;
    int32_t DM_RoomCount() override;
    int32_t DM_VHDLEntityCount() override;
    int32_t DM_ConstraintGroupCount() override;
    int32_t DM_HarnessNetCount() override;
    int32_t DM_HarnessConnectorCount() override;
    int32_t DM_BlanketCount() override;

    QString DM_ModelKind() override;
    int32_t DM_IndentLevel() override;
    void DM_UpdateDateModified() override;
    LongBool DM_Compile() override;
    LongBool DM_ScrapCompile(bool ForceCompile) override;
    LongBool DM_ScrapCompileWithOptions(bool ForceCompile, const QString& AOptions) override;
    // Nil when the submission does not keep the violation (a "No Report" kind, a scrap
    // compile running, no project).
    InterfacePtr<IViolation> DM_CreateViolation(TErrorKind AErrorKind, const QString& AErrorString) override;
    bool DM_DocumentIsTextual() override;
    // No document has a signal manager yet.
    InterfacePtr<ISignalManager> DM_SignalManager() override;
    int32_t DM_SpatialAnalysisForTest() override;
    QString DM_GetDItemRevisionGUID() override;
    void DM_SetDItemRevisionGUID(const QString& S) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TSourceDocument& Document();
};

} // namespace atlasdesk

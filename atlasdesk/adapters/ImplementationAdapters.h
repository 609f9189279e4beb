// Models of parts as IComponentImplementation, sheet and code symbols as ISheetSymbol.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

// Forward declarations are enough because only pointers and references appear here. The casts need
// the full types, so they stay in the source file.
class TComponentImplementation;
class TSheetSymbol;

// Adds no fields of its own. The state lives in the model object, so two adapters over the same
// object see each other's edits.
class TComponentImplementationAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IComponentImplementationImpl>> {
public:
    explicit TComponentImplementationAdapter(TComponentImplementation* AObject);
    QString DM_Description() override;
    QString DM_ModelName() override;
    QString DM_ModelType() override;
    int32_t DM_DatafileCount() override;
    // The getters fail outside the links; the setters do nothing there.
    QString DM_DatafileLocation(int32_t Index) override;
    QString DM_DatafileEntity(int32_t Index) override;
    QString DM_DatafileKind(int32_t Index) override;
    void DM_SetDatafileLocation(int32_t Index, const QString& ALocation) override;
    void DM_SetDatafileEntity(int32_t Index, const QString& AEntity) override;
    void DM_SetDatafileKind(int32_t Index, const QString& AKind) override;
    // Appends empty links or drops the last ones; a negative count drops all.
    void DM_SetDatafileCount(int32_t ACount) override;
    // FoundIn is a second result, filled by the model along with the returned path.
    QString DM_DatafileFullPath(int32_t Index, const QString& EntityName, const QString& FileKind,
                                QString& FoundIn) override;
    bool DM_IntegratedModel() override;
    // True exactly while the UseComponentLibrary flag is set. The datafile setters do not consult
    // it, so a caller that wants to respect the lock must ask first.
    bool DM_DatalinksLocked() override;
    bool DM_IsCurrent() override;
    InterfacePtr<IPart> DM_Part() override;
    QString DM_PortMap() override;
    QString DM_PortMapList() override;
    bool DM_UseComponentLibrary() override;
    TLibIdentifierKind DM_DatafileLibIdentifierKind(int32_t Index) override;
    QString DM_DatafileLibraryIdentifier(int32_t Index) override;
    void DM_SetUseComponentLibrary(bool AValue) override;

protected:
    // The qualified name matters: a plain Model() here would call this override again without end.
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TComponentImplementation& Implementation();
};

// Declares getters only; unlike the adapter above, it adds no way to change its model.
class TSheetSymbolAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<ISheetSymbolImpl>> {
public:
    explicit TSheetSymbolAdapter(TSheetSymbol* AObject);
    InterfacePtr<INetItem> DM_SheetEntries(int32_t Index) override;
    int32_t DM_SheetEntryCount() override;
    // Nil with success outside the children.
    InterfacePtr<IDocument> DM_ChildSheet(int32_t Index) override;
    int32_t DM_ChildSheetCount() override;
    QString DM_SheetSymbolFileName() override;
    QString DM_LogicalDesignator() override;
    QString DM_CalculatedDesignator() override;
    QString DM_PhysicalDesignator() override;
    QString DM_UniqueId() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    // Narrows Model() to the sheet symbol that the constructor received.
    TSheetSymbol& Symbol();
};

} // namespace atlasdesk

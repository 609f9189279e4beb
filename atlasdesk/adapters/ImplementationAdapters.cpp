/*
 * Answers interface calls straight from the wrapped model object and keeps no copy of its data.
 * Calls on a part's model go through Implementation() and calls on a sheet symbol through
 * Symbol(), both of which narrow the base adapter's Model() to the concrete type. The datafile
 * setters edit the model's own link vector, so a later getter sees the change at once. Parts,
 * sheet entries and child sheets are handed out as interfaces through InterfaceOf, not as model
 * pointers.
 */
#include "atlasdesk/adapters/ImplementationAdapters.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "rtl/util/RT_Library.h"

namespace atlasdesk {

// ---------------------------------------------------------------- TComponentImplementationAdapter

TComponentImplementationAdapter::TComponentImplementationAdapter(TComponentImplementation* AObject)
    : TInterfacedExtends(AObject) {}

// The cast is unchecked. It holds because the constructor accepts nothing but a
// TComponentImplementation, so a new constructor must keep that restriction.
TComponentImplementation& TComponentImplementationAdapter::Implementation() {
    return static_cast<TComponentImplementation&>(Model());
}

QString TComponentImplementationAdapter::DM_Description() {
    return Implementation().Description;
}
QString TComponentImplementationAdapter::DM_ModelName() {
    return Implementation().ModelName;
}
QString TComponentImplementationAdapter::DM_ModelType() {
    return Implementation().ModelType;
}
int32_t TComponentImplementationAdapter::DM_DatafileCount() {
    return int32_t(Implementation().DatafileLinks.size());
}
QString TComponentImplementationAdapter::DM_DatafileLocation(int32_t Index) {
    return Implementation().GetDatafileLink(Index).Location;
}
QString TComponentImplementationAdapter::DM_DatafileEntity(int32_t Index) {
    return Implementation().GetDatafileLink(Index).EntityName;
}
QString TComponentImplementationAdapter::DM_DatafileKind(int32_t Index) {
    return Implementation().GetDatafileLink(Index).FileKind;
}

namespace {

// Field is a pointer to a member, so one range check serves the location, entity and kind setters.
// The sign is tested before the cast to size_t, where -1 would turn into a huge number. With two
// links, indexes 0 and 1 are written, while 2 and -1 leave the model untouched.
void SetLinkText(TComponentImplementation& Model, int32_t Index, QString TModelDatafileLink::*Field,
                 const QString& Value) {
    if (Index >= 0 && size_t(Index) < Model.DatafileLinks.size())
        Model.DatafileLinks[size_t(Index)].*Field = Value;
}

} // namespace

void TComponentImplementationAdapter::DM_SetDatafileLocation(int32_t Index, const QString& ALocation) {
    SetLinkText(Implementation(), Index, &TModelDatafileLink::Location, ALocation);
}
void TComponentImplementationAdapter::DM_SetDatafileEntity(int32_t Index, const QString& AEntity) {
    SetLinkText(Implementation(), Index, &TModelDatafileLink::EntityName, AEntity);
}
void TComponentImplementationAdapter::DM_SetDatafileKind(int32_t Index, const QString& AKind) {
    SetLinkText(Implementation(), Index, &TModelDatafileLink::FileKind, AKind);
}
// The clamp comes before the cast because a negative count would become an enormous size and make
// resize throw. With three links, a count of 5 keeps them and adds two empty ones, 1 keeps only
// the first, and -4 becomes 0. Growing can move the vector's storage, so references to links taken
// earlier must not be used afterwards.
void TComponentImplementationAdapter::DM_SetDatafileCount(int32_t ACount) {
    std::vector<TModelDatafileLink>& links = Implementation().DatafileLinks;
    links.resize(size_t(std::max(ACount, 0)));
}
// The model fills two outputs: the path, returned here, and FoundIn, which goes back through the
// caller's reference.
QString TComponentImplementationAdapter::DM_DatafileFullPath(int32_t Index, const QString& EntityName,
                                                             const QString& FileKind, QString& FoundIn) {
    QString fullPath;
    Implementation().GetDatafileFullPath(Index, EntityName, FileKind, FoundIn, fullPath);
    return fullPath;
}
// Judged by the source library name of the owning part, not by the model's own datafile links. A
// model without a part answers false.
bool TComponentImplementationAdapter::DM_IntegratedModel() {
    const TPart* part = Implementation().Part;
    return part && IsIntLibrary(part->SourceLibraryName);
}
// Reads the same flag as DM_UseComponentLibrary, so DM_SetUseComponentLibrary changes both
// answers.
bool TComponentImplementationAdapter::DM_DatalinksLocked() {
    return Implementation().UseComponentLibrary;
}
bool TComponentImplementationAdapter::DM_IsCurrent() {
    return Implementation().IsCurrent;
}
InterfacePtr<IPart> TComponentImplementationAdapter::DM_Part() {
    return InterfaceOf<IPart>(Implementation().Part);
}
QString TComponentImplementationAdapter::DM_PortMap() {
    return Implementation().PortMap;
}
// Gives the same text as DM_PortMap, unsplit.
QString TComponentImplementationAdapter::DM_PortMapList() {
    return Implementation().PortMap;
}
bool TComponentImplementationAdapter::DM_UseComponentLibrary() {
    return Implementation().UseComponentLibrary;
}
TLibIdentifierKind TComponentImplementationAdapter::DM_DatafileLibIdentifierKind(int32_t Index) {
    return Implementation().GetDatafileLink(Index).GetLibIdentifierKind();
}
QString TComponentImplementationAdapter::DM_DatafileLibraryIdentifier(int32_t Index) {
    return Implementation().GetDatafileLink(Index).GetLibraryIdentifier();
}
void TComponentImplementationAdapter::DM_SetUseComponentLibrary(bool AValue) {
    Implementation().UseComponentLibrary = AValue;
}

// ---------------------------------------------------------------- TSheetSymbolAdapter

TSheetSymbolAdapter::TSheetSymbolAdapter(TSheetSymbol* AObject)
    : TInterfacedExtends(AObject) {}

// Unchecked like Implementation(), and valid for the same reason: the constructor takes only a
// TSheetSymbol.
TSheetSymbol& TSheetSymbolAdapter::Symbol() {
    return static_cast<TSheetSymbol&>(Model());
}
// The index goes to the list without a range check here, so the list decides what a bad one does,
// unlike in DM_ChildSheet.
InterfacePtr<INetItem> TSheetSymbolAdapter::DM_SheetEntries(int32_t Index) {
    return InterfaceOf<INetItem>(Symbol().SheetEntries.GetItem(Index));
}
int32_t TSheetSymbolAdapter::DM_SheetEntryCount() {
    return Symbol().GetSheetEntryCount();
}
InterfacePtr<IDocument> TSheetSymbolAdapter::DM_ChildSheet(int32_t Index) {
    TSheetSymbol& symbol = Symbol();
    // Tested before GetItem so that a bad index never reaches the list. With two children, 0 and 1
    // are looked up, while -1 and 2 answer nil.
    if (Index < 0 || Index >= symbol.ChildSheets.GetCount()) return nullptr;
    return InterfaceOf<IDocument>(symbol.ChildSheets.GetItem(Index));
}
int32_t TSheetSymbolAdapter::DM_ChildSheetCount() {
    return Symbol().ChildSheets.GetCount();
}
QString TSheetSymbolAdapter::DM_SheetSymbolFileName() {
    return Symbol().SheetFileName;
}
QString TSheetSymbolAdapter::DM_LogicalDesignator() {
    return Symbol().LogicalDesignator;
}
QString TSheetSymbolAdapter::DM_CalculatedDesignator() {
    return Symbol().CalculatedDesignator;
}
// Asked of the symbol through a method, whereas the logical and calculated designators are read
// directly from its fields.
QString TSheetSymbolAdapter::DM_PhysicalDesignator() {
    return Symbol().GetPhysicalDesignator();
}
QString TSheetSymbolAdapter::DM_UniqueId() {
    return Symbol().UniqueId;
}

} // namespace atlasdesk

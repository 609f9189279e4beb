/*
 * Holds one model of a component, such as a footprint: its name, type, data file links and the map
 * from pins to model ports. The data comes from the schematic editor's object or from a clone, and
 * the editor handle is kept beside it. Library paths are resolved on request, either through the
 * component's own library item or through a data file link. A pin's port name is found by going
 * from the pin to its part, to the part's current model of the wanted type, and then through that
 * model's port map.
 */
#include "atlasdesk/model/Implementations.h"

#include "atlasdesk/libupdate/Form_PCBModelPainter.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "platform/Exception.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_Library.h"

namespace atlasdesk {

namespace {

// The schematic editor's object kind of a parameter, for the iterator's filter.
constexpr int32_t cSchParameterKind = 25;

} // namespace

TLibIdentifierKind TModelDatafileLink::GetLibIdentifierKind() const {
    return GetLibIdentifierKindFromIdentifier(Location);
}

TComponentImplementation::TComponentImplementation(TSourceDocument* AOwner, TPart* APart)
    : TConnective(AOwner)
    , Part(APart) {
    ObjectId = eIdImplementation;
}

// Without a source the object keeps its defaults, with only the owner, part and object kind set.
TComponentImplementation::TComponentImplementation(TSourceDocument* AOwner, ISch_Implementation* Source,
                                                   TPart* APart)
    : TComponentImplementation(AOwner, APart) {
    if (!Source) return;
    Description = Source->GetState_Description();
    UseComponentLibrary = Source->GetState_UseComponentLibrary();
    ModelName = Source->GetState_ModelName();
    ModelType = Source->GetState_ModelType();
    PortMap = Source->GetState_MapAsString();
    IsCurrent = Source->GetState_IsCurrent();
    SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Source));
    // A link the editor does not deliver is skipped, so positions in DatafileLinks can be lower
    // than the editor's own indexes.
    for (int32_t i = 0, n = Source->GetState_DatafileLinkCount(); i < n; ++i)
        if (InterfacePtr<ISch_ModelDatafileLink> link = Source->GetState_SchDatafileLink(i))
            DatafileLinks.push_back(
                {link->GetState_EntityName(), link->GetState_Location(), link->GetState_FileKind()});
    InterfacePtr<ISch_Iterator> iterator = Source->SchIterator_Create();
    if (!iterator) return;
    // The filter is a bit set with one bit for each object kind; kind 25 sets bit 25, which is
    // 33554432.
    iterator->AddFilter_ObjectSet(sch::TSchObjectSet::FromBits(uint64_t(1) << cSchParameterKind));
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject()) {
        InterfacePtr<ISch_Parameter> parameter;
        if (Supports(object, parameter)) AddParameter(parameter->GetState_Name(), parameter->GetState_Text());
    }
    // The iterator goes back to the object that created it, once the loop is done with it.
    Source->SchIterator_Destroy(iterator);
}

TComponentImplementation::~TComponentImplementation() {
    DetachAdapter();
}

// The copy refers to the same part, linked object and editor object as the original; those are not
// cloned. The comparison flag that NavigateTo tests is not set here. A new field has to be added
// to this list, or clones keep its default.
std::unique_ptr<TComponentImplementation> TComponentImplementation::Clone(TSourceDocument* AOwner) const {
    auto copy = std::make_unique<TComponentImplementation>(AOwner, Part);
    copy->CopyParametersFrom(const_cast<TComponentImplementation&>(*this));
    copy->LocationX = LocationX;
    copy->LocationY = LocationY;
    copy->Description = Description;
    copy->UseComponentLibrary = UseComponentLibrary;
    copy->ModelName = ModelName;
    copy->ModelType = ModelType;
    copy->DatafileLinks = DatafileLinks;
    copy->PortMap = PortMap;
    copy->LinkedObject = LinkedObject;
    copy->IsCurrent = IsCurrent;
    copy->SCHObjectHandle = SCHObjectHandle;
    return copy;
}

// An index outside the list raises EListError, and so does index 0 when there are no links.
const TModelDatafileLink& TComponentImplementation::GetDatafileLink(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= DatafileLinks.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return DatafileLinks[size_t(Index)];
}

// Both services must be present, although each branch uses only one of them. When one is missing,
// FullPath is emptied but LibraryPath keeps the caller's value, so test FullPath for the result.
void TComponentImplementation::GetDatafileFullPath(int32_t Index, const QString& AModelName,
                                                   const QString& AModelType, QString& LibraryPath,
                                                   QString& FullPath) const {
    InterfacePtr<IShelvaneManager> libraries = ShelvaneManager();
    InterfacePtr<ILifeCycleManager> lifeCycle;
    if (InterfacePtr<IInterface> manager = GetLifeCycleManager()) Supports(manager, lifeCycle);
    if (!libraries || !lifeCycle) {
        FullPath.clear();
        return;
    }
    if (UseComponentLibrary) {
        // The component's own library item knows its models.
        const TLibIdentifierKind kind = Part ? Part->LibIdentifierKind : eLibIdentifierKind_Any;
        const QString library = Part ? Part->LibraryIdentifier : QString();
        const QString item = Part ? Part->DesignItemID : QString();
        lifeCycle->GetComponentLibraryPath(kind, library, item, LibraryPath);
        lifeCycle->GetModelDatafilePath(kind, library, item, AModelName, AModelType, FullPath);
        return;
    }
    TLibIdentifierKind kind = eLibIdentifierKind_Any;
    QString library;
    // With no links the search runs over any kind of library with an empty identifier, and Index
    // is ignored. With links, Index must be valid or GetDatafileLink raises.
    if (!DatafileLinks.empty()) {
        const TModelDatafileLink& link = GetDatafileLink(Index);
        kind = link.GetLibIdentifierKind();
        library = link.GetLibraryIdentifier();
    }
    LibraryPath = libraries->FindDatafileEntitySourceLibraryPath(kind, library, AModelName, AModelType);
    FullPath = libraries->FindDatafileEntityLibraryPath(kind, library, AModelName, AModelType);
}

QString TComponentImplementation::GetModelLocation() const {
    return DatafileLinks.empty() ? QString() : DatafileLinks.front().Location;
}

// An empty map means that pins and ports share their names, so the key comes back unchanged. With
// the map "(1:A)(2:B,C)" and key "2", the first pass reads pin "1" and drops "(1:A)"; the second
// matches and returns "B,C", the whole port list. A pin the map does not name gives an empty text,
// which callers can tell from the unmapped case.
QString TComponentImplementation::GetPortForPin(const QString& PinKey) const {
    if (PortMap.isEmpty()) return PinKey;
    QStringView rest(PortMap);
    for (;;) {
        const qsizetype open = rest.indexOf(u'('), colon = rest.indexOf(u':'), close = rest.indexOf(u')');
        // A group is "(" pin ":" ports ")"; anything else ends the scan.
        if (open < 0 || colon < 0 || close < 0 || !(open < colon && colon < close)) return QString();
        if (rest.mid(open + 1, colon - open - 1).compare(PinKey, Qt::CaseInsensitive) == 0)
            return rest.mid(colon + 1, close - colon - 1).toString();
        // Each pass drops at least the group just read, so the scan ends: once no complete group
        // is left, the check above returns.
        rest = rest.mid(close + 1);
    }
}

TdxTreeListNode* TComponentImplementation::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node = TConnective::AddToTree(Tree, ParentNode);
    // The linked object becomes a child of this model's node, so the node has to exist first.
    if (LinkedObject) LinkedObject->AddToTree(Tree, node);
    return node;
}

void TComponentImplementation::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Description"), Description);
    AddTreeNameValue(Tree, QStringLiteral("ModelType"), ModelType);
    AddTreeNameValue(Tree, QStringLiteral("ModelName"), ModelName);
    AddTreeNameValue(Tree, QStringLiteral("ModelLocation"), GetModelLocation());
    AddTreeNameValue(Tree, QStringLiteral("PortMap"), PortMap);
}

QString TComponentImplementation::GetLongDescriptor() {
    return QStringLiteral("Model ") + ModelName + u'(' + ModelType + u')';
}

// With a part "U1", model "DIP14" and type "PCBLIB" this gives "U1 DIP14:PCBLIB"; without a part
// the designator and its blank are left out.
QString TComponentImplementation::GetShortDescriptor() {
    const QString part = Part ? Part->GetFullLogicalDesignatorForDisplay() + u' ' : QString();
    return part + ModelName + u':' + ModelType;
}

void TComponentImplementation::NavigateTo() {
    // Comparison copies have no editor object to go to: a footprint is shown in its own
    // window instead.
    if (!IsComparisonCopy)
        TConnective::NavigateTo();
    else if (ModelType.compare(QStringLiteral("PCBLIB"), Qt::CaseInsensitive) == 0)
        ShowPCBModel(*this);
}

// The pin's number is the key, and its name stands in when there is no number. Without a current
// model of the type, the key itself is the port at index 0 and other indexes give an empty text.
QString GetPinPortName(const TNetItem& Pin, const QString& ModelType, int32_t Index) {
    const QString key = Pin.PinNumber.isEmpty() ? Pin.PinName : Pin.PinNumber;
    TComponentImplementation* model = Pin.Part ? Pin.Part->GetCurrentImplementation(ModelType) : nullptr;
    if (!model) return Index == 0 ? key : QString();
    const QString mapped = model->GetPortForPin(key);
    if (mapped.isEmpty()) return QString();
    const QStringList ports = mapped.split(u',');
    // An index outside the list gives the last port: for "B,C", index 0 gives "B", while 1 and 2
    // both give "C". The list has at least one entry, because an empty mapping has already
    // returned.
    return Index >= 0 && Index < ports.size() ? ports[Index] : ports.last();
}

// The casts are unchecked, so use this only on lists of component implementations. A null on
// either side compares as equal.
int CompareImplementationsByModelName(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareStrings(static_cast<TComponentImplementation*>(A)->ModelName,
                          static_cast<TComponentImplementation*>(B)->ModelName);
}

} // namespace atlasdesk

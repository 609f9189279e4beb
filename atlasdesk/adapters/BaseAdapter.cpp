/*
 * Links model objects with the interfaces handed out for them, in both directions. Going out,
 * GetModelObjectInterface queries the object's adapter, and CreateAdapterForObject picks an
 * adapter class by climbing the object's model classes until one has a row in cFactory. Coming
 * back, ModelObjectFromInterface asks for IAdapter and looks its address up in the table of live
 * adapters, which the TBaseAdapter constructor and destructor keep current. An address that is not
 * in that shared table yields no object.
 */
#include "atlasdesk/adapters/BaseAdapter.h"

#include <unordered_map>

#include "atlasdesk/adapters/AddressTable.h"
#include "atlasdesk/adapters/AnnotationAdapters.h"
#include "atlasdesk/adapters/ChangeManagerAdapter.h"
#include "atlasdesk/adapters/ClassAdapters.h"
#include "atlasdesk/adapters/DesignIntentAdapters.h"
#include "atlasdesk/adapters/DocumentAdapter.h"
#include "atlasdesk/adapters/ImplementationAdapters.h"
#include "atlasdesk/adapters/NetAdapters.h"
#include "atlasdesk/adapters/OutputAdapters.h"
#include "atlasdesk/adapters/ParameterAdapters.h"
#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/adapters/ProjectAdapter.h"
#include "atlasdesk/adapters/ProjectItemAdapters.h"
#include "atlasdesk/adapters/ReleaseManagerAdapter.h"
#include "atlasdesk/adapters/SignalAdapters.h"
#include "atlasdesk/adapters/VariantAdapters.h"
#include "atlasdesk/adapters/ViolationAdapter.h"
#include "atlasdesk/adapters/WrapperAdapter.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/BusStructure.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/projects/ComponentMappings.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "atlasdesk/projects/VariantOption.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceInterface.h"
#include "atlasdesk/readers/Constraints.h"
#include "atlasdesk/readers/SpatialBlanket.h"
#include "atlasdesk/readers/TextFrame.h"

namespace atlasdesk {

namespace {

// The live adapters by their IAdapter address.
struct TAdapterAddressHash {
    // Adapters made one after another lie side by side in their slab: within a slab the
    // address is the slot, so they enter neighbouring slots; the slab's number, spread,
    // keeps slabs apart.
    size_t operator()(const void* Key) const {
        const auto address = uint64_t(reinterpret_cast<uintptr_t>(Key));
        // Addresses 0x200040 and 0x200050 shift to 0x20004 and 0x20005 and share the region number
        // 1, which adds 0x9E3779B9 to both. In a table of 64 slots they land in 61 and 62.
        return size_t((address >> 4) + (((address >> 21) * 0x9E3779B97F4A7C15ull) >> 32));
    }
};
using TLiveAdapters = TAddressTable<TBaseAdapter, TAdapterAddressHash>;

// The table lives as long as the module's statics; an adapter still held when they go (by
// another module or a static) then finds no table, and nothing is left behind at unload.
constinit bool gLiveAdaptersGone = false;
// The destructor body runs before the member Table is destroyed, so the flag is already set when
// the slots are freed. The flag itself is a plain bool with no destructor and stays readable
// afterwards.
struct TLiveAdaptersHolder {
    TLiveAdapters Table;
    ~TLiveAdaptersHolder() { gLiveAdaptersGone = true; }
};

// The flag has to be tested before the static is touched: a function's static is not built again
// after its destruction. Callers must expect nil, and get it once the holder is gone.
TLiveAdapters* LiveAdapters() {
    if (gLiveAdaptersGone) return nullptr;
    static TLiveAdaptersHolder holder;
    return &holder.Table;
}

// The downcast is unchecked, so TObject must be the row's model class or a base of it, as with
// TDifferentialPair, whose row casts to TLogicalClass. The new adapter is returned as a bare
// pointer; CreateAdapterForObject puts it into an InterfacePtr at once.
template <class TAdapter, class TObject> TBaseAdapter* Make(TAbstractObject* object) {
    return new TAdapter(static_cast<TObject*>(object));
}

// Class is the function that returns the model class, not the class itself, so the rows can be
// written down without calling anything; FindAdapterClass makes the calls when it is first used.
struct TFactoryRow {
    const TModelClass& (*Class)();
    TAdapterCreator Create;
};

// One row per model class with an adapter class of its own; subclasses find their
// nearest base's row. The model classes of later subsystems add their rows here.
const TFactoryRow cFactory[] = {
    {&TExternalParameter::StaticClass, &Make<TExternalParameterAdapter, TExternalParameter>},
    {&TConnective::StaticClass, &Make<TConnectiveAdapter, TConnective>},
    {&TConstraint::StaticClass, &Make<TConstraintAdapter, TConstraint>},
    {&TConstraintGroup::StaticClass, &Make<TConstraintGroupAdapter, TConstraintGroup>},
    {&TParameter::StaticClass, &Make<TParameterAdapter, TParameter>},
    {&TViolation::StaticClass, &Make<TViolationAdapter, TViolation>},
    {&TPart::StaticClass, &Make<TPartAdapter, TPart>},
    {&TFullComponent::StaticClass, &Make<TFullComponentAdapter, TFullComponent>},
    {&TComponentImplementation::StaticClass,
     &Make<TComponentImplementationAdapter, TComponentImplementation>},
    {&TSheetSymbol::StaticClass, &Make<TSheetSymbolAdapter, TSheetSymbol>},
    {&TNetItem::StaticClass, &Make<TNetItemAdapter, TNetItem>},
    {&TNet::StaticClass, &Make<TNetAdapter, TNet>},
    {&TBus::StaticClass, &Make<TBusAdapter, TBus>},
    {&TExternalObject::StaticClass, &Make<TExternalObjectAdapter, TExternalObject>},
    {&TLogicalClass::StaticClass, &Make<TObjectClassAdapter, TLogicalClass>},
    {&TDifferentialPair::StaticClass, &Make<TDifferentialPairAdapter, TLogicalClass>},
    {&TChannelClass::StaticClass, &Make<TObjectClassAdapterT<IChannelClassImpl>, TLogicalClass>},
    {&TComponentClass::StaticClass, &Make<TObjectClassAdapterT<IComponentClassImpl>, TLogicalClass>},
    {&TNetClass::StaticClass, &Make<TObjectClassAdapterT<INetClassImpl>, TLogicalClass>},
    {&TLogicalRule::StaticClass, &Make<TRuleAdapter, TLogicalRule>},
    {&TRoom::StaticClass, &Make<TRoomAdapter, TRoom>},
    {&TSpatialLine::StaticClass, &Make<TSpatialLineAdapter, TSpatialLine>},
    {&TVHDLEntity::StaticClass, &Make<TVHDLEntityAdapter, TVHDLEntity>},
    {&TSourceDocument::StaticClass, &Make<TSourceDocumentAdapter, TSourceDocument>},
    {&TSpatialBlanket::StaticClass, &Make<TBlanketAdapter, TSpatialBlanket>},
    {&TTextFrame::StaticClass, &Make<TTextFrameAdapter, TTextFrame>},
    {&TSignalManager::StaticClass, &Make<TSignalManagerAdapter, TSignalManager>},
    {&TSignal::StaticClass, &Make<TSignalAdapter, TSignal>},
    {&TSignalLink::StaticClass, &Make<TSignalLinkAdapter, TSignalLink>},
    {&TSignalNode::StaticClass, &Make<TSignalNodeAdapter, TSignalNode>},
    {&TSubNet::StaticClass, &Make<TSubNetAdapter, TSubNet>},
    {&TEntityPort::StaticClass, &Make<TEntityPortAdapter, TSignalNode>},
    {&TInstancePort::StaticClass, &Make<TInstancePortAdapter, TSignalNode>},
    {&TInstance::StaticClass, &Make<TInstanceAdapter, TInstance>},
    {&TProject::StaticClass, &MakeProjectAdapter},
    {&TChangeManager::StaticClass, &Make<TChangeManagerAdapter, TChangeManager>},
    {&TSearchPath::StaticClass, &Make<TSearchPathAdapter, TSearchPath>},
    {&TDeviceSheetFolder::StaticClass, &Make<TDeviceSheetFolderAdapter, TDeviceSheetFolder>},
    {&TComponentMappings::StaticClass, &Make<TComponentMappingsAdapter, TComponentMappings>},
    {&THarnessDefinition::StaticClass, &Make<THarnessDefinitionAdapter, THarnessDefinition>},
    {&THarnessDefinitions_List::StaticClass, &Make<THarnessDefinitionListAdapter, THarnessDefinitions_List>},
    {&TWorkspace::StaticClass, &Make<TWorkspaceAdapter, TWorkspace>},
    {&TProjectVariant::StaticClass, &Make<TProjectVariantAdapter, TProjectVariant>},
    {&TComponentVariation::StaticClass, &Make<TComponentVariationAdapter, TComponentVariation>},
    {&TParameterVariation::StaticClass, &Make<TParameterVariationAdapter, TParameterVariation>},
    {&TReleaseManager::StaticClass, &Make<TReleaseManagerAdapter, TReleaseManager>},
    {&TOutputConfiguration::StaticClass, &Make<TOutputConfigurationAdapter, TOutputConfiguration>},
    {&TOutputConfig_SCHPrint::StaticClass, &Make<TOutputConfig_SCHPrintAdapter, TOutputConfiguration>},
    {&TOutputConfig_PCBPrint::StaticClass, &Make<TOutputConfig_PCBPrintAdapter, TOutputConfiguration>},
    {&TOutputGroup::StaticClass, &Make<TOutputGroupAdapter, TOutputGroup>},
    {&TOutputMedium::StaticClass, &Make<TOutputMediumAdapter, TOutputMedium>},
    {&TVariantOption::StaticClass, &Make<TVariantOptionAdapter, TVariantOption>},
};

} // namespace

TBaseAdapter::TBaseAdapter(TAbstractObject* AModelObject)
    : FModelObject(AModelObject) {
    // The key is the address of the IAdapter part, which need not equal that of the TBaseAdapter.
    // FromAdapterInterface is given an IAdapter pointer, so insert, find and erase must all use
    // this same cast.
    if (TLiveAdapters* live = LiveAdapters()) live->Insert(static_cast<IAdapter*>(this), this);
}

TBaseAdapter::~TBaseAdapter() {
    // Without this an entry would outlive its adapter, and a later object at the same address
    // could be taken for it. An adapter freed after the table has nothing to remove.
    if (TLiveAdapters* live = LiveAdapters()) live->Erase(static_cast<IAdapter*>(this));
}

void TBaseAdapter::RaiseObjectGone() {
    throw EInvalidAccessToObject(QStringLiteral("Object accessed after being destroyed"));
}

// Compares the address only and never calls through the pointer, so an IAdapter implemented by
// other code gives nil instead of a wrong cast. Nil in gives nil out.
TBaseAdapter* TBaseAdapter::FromAdapterInterface(IAdapter* Adapter) {
    const TLiveAdapters* live = LiveAdapters();
    return live ? live->Find(Adapter) : nullptr;
}

// Matches the exact class and answers nil when it has no row of its own; the climb to base classes
// is left to CreateAdapterForObject.
TAdapterCreator FindAdapterClass(const TModelClass& Class) {
    // The rows' classes are known only at run time (each a function's static): looked up
    // by address in a table made once, since every new adapter asks.
    static const std::unordered_map<const TModelClass*, TAdapterCreator> table = [] {
        std::unordered_map<const TModelClass*, TAdapterCreator> rows;
        // The order of the rows does not matter for the lookup, except that emplace keeps the
        // first of two rows for the same class and ignores the second.
        for (const TFactoryRow& row : cFactory)
            rows.emplace(&row.Class(), row.Create);
        return rows;
    }();
    const auto it = table.find(&Class);
    return it == table.end() ? nullptr : it->second;
}

// Makes a new adapter at each call without looking for one the object may already have. The result
// is nil for a nil object and for one with no row anywhere up its class chain.
InterfacePtr<IAdapter> CreateAdapterForObject(TAbstractObject* ModelObject) {
    if (!ModelObject) return nullptr;
    // The climb starts at the object's own class, so the nearest row wins: a class derived from
    // TPart without a row gets a TPartAdapter, whatever rows exist further up.
    for (const TModelClass* c = &ModelObject->ModelClass(); c; c = c->Parent)
        if (TAdapterCreator create = FindAdapterClass(*c)) return InterfacePtr<IAdapter>(create(ModelObject));
    return nullptr;
}

bool GetModelObjectInterface(TAbstractObject* ModelObject, const TGUID& InterfaceId, void** Result) {
    *Result = nullptr;
    if (!ModelObject) return false;
    // A signal object's stand-in answers as the object.
    if (ModelObject->ObjectId >= eIdSignal && ModelObject->ObjectId <= eIdInstance &&
        ModelObject->InheritsFrom(TSignalObjectFace::StaticClass()))
        ModelObject = &static_cast<TSignalObjectFace*>(ModelObject)->Object();
    // The return value is dropped on purpose: the adapter is read back through Adapter() on the
    // next line, and may still be nil.
    ModelObject->GetAdapter();
    IAdapter* adapter = ModelObject->Adapter();
    if (!adapter) return false;
    // A success code that comes with a nil pointer counts as failure. On true the caller owns the
    // reference that QueryInterface added and has to release it.
    return Succeeded(adapter->QueryInterface(InterfaceId, Result)) && *Result;
}

// The way back from an interface to its model object, with nil whenever a step fails: no IAdapter,
// an adapter not in the live table, no model object behind it, or an object of another class. The
// pointer returned is bare, and the reference taken on the adapter is dropped on return, so it
// keeps nothing alive.
TAbstractObject* ModelObjectFromInterface(IInterface* Interface, const TModelClass& Expected) {
    InterfacePtr<IAdapter> adapter;
    if (!Interface || !Supports<IAdapter>(Interface, adapter)) return nullptr;
    TBaseAdapter* ours = TBaseAdapter::FromAdapterInterface(adapter.Get());
    TAbstractObject* object = ours ? ours->ModelObject() : nullptr;
    // Checking against Expected here lets a caller downcast the result to that class; an object of
    // a derived class passes as well.
    return object && object->InheritsFrom(Expected) ? object : nullptr;
}

} // namespace atlasdesk

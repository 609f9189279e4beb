/*
 * Turns interface calls into reads and a few changes on configurations, component mappings, search
 * paths, device sheet folders and harness definitions. Most adapters here have a small private
 * accessor that gets the model object anew and casts it to its type, and each method goes through
 * it. Configurations take another path, from a project serial id and a name to the live object.
 * Results that are model objects themselves go back out through InterfaceOf. Index handling
 * differs by list: some raise through ListIndexError, some answer nil, so check the method before
 * relying on either.
 */
#include "atlasdesk/adapters/ProjectItemAdapters.h"

#include <algorithm>

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/ComponentMappings.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "platform/Exception.h"

namespace atlasdesk {

// Declared as not returning, so callers put it in front of the element access with no return after
// it. It must keep throwing, or those accesses would run with the bad index.
void ListIndexError(int32_t Index) {
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

namespace {

class TConfigurationAdapter : public TInterfacedObject<TDMObjectBody<IConfigurationImpl>> {
public:
    // Keeps the serial id and a copy of the name, no pointer to either object, so the adapter may
    // outlive both.
    TConfigurationAdapter(TProject& Project, const QString& Name)
        : FProject(Project.SerialId())
        , FName(Name) {}
    // Reads the name from the configuration and not from FName, so a removed configuration raises
    // here too.
    QString DM_Name() override { return Configuration().Name; }
    int32_t DM_ConstraintGroupCount() override { return Configuration().GetConstraintGroupCount(); }
    InterfacePtr<IConstraintGroup> DM_ConstraintGroups(int32_t Index) override {
        const TConfiguration& configuration = Configuration();
        // A list that never held a group answers nil; a filled one raises outside its range.
        if (configuration.GetConstraintGroupCount() == 0) return nullptr;
        // With two groups, index 2 or -1 raises; with none, the same indexes have already answered
        // nil above.
        if (Index < 0 || Index >= configuration.GetConstraintGroupCount()) ListIndexError(Index);
        return InterfaceOf<IConstraintGroup>(configuration.GetConstraintGroup(Index));
    }
    int32_t DM_ConstraintsFileCount() override { return int32_t(Configuration().ConstraintFiles.size()); }
    // In sorted order (ignoring case); the project file keeps its own order.
    QString DM_ConstraintsFilePath(int32_t Index) override {
        // Works on a copy, since sorting the member itself would change the project's order.
        QStringList files = Configuration().ConstraintFiles;
        // An empty list raises for every index, unlike the constraint groups.
        if (Index < 0 || Index >= files.size()) ListIndexError(Index);
        // The stable sort keeps paths that differ only in case in project order: "b", "A", "a"
        // becomes "A", "a", "b", so index 0 gives "A". An added file can therefore shift the
        // indexes of others.
        std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return files[Index];
    }
    void DM_AddConstraintFile(const QString& Path) override { Configuration().AddConstraintFile(Path); }
    // The first device, or an empty string when there is none, as value(0) does not fail on an
    // empty list.
    QString DM_GetTargetDeviceName() override { return Configuration().Devices.value(0); }

protected:
    // A configuration is no connective object, so the shared body works on the project that owns
    // it.
    TConnective& Model() override { return Project(); }

private:
    TProject& Project() {
        auto* object = TAbstractObject::FindLiveObject(FProject);
        // The id may belong to nothing by now, and the cast below is valid only for a TProject, so
        // both are checked before it.
        if (!object || !object->InheritsFrom(TProject::StaticClass()))
            throw EInvalidAccessToObject(QStringLiteral("Object accessed after being destroyed"));
        return static_cast<TProject&>(*object);
    }
    // Use the reference within the current call only; the next call must search again, as the
    // configuration may be gone by then.
    TConfiguration& Configuration() {
        TConfiguration* configuration = Project().FindConfigurationByName(FName);
        if (!configuration)
            throw Exception(
                QStringLiteral("The configuration \"%1\" is no longer in the project").arg(FName));
        return *configuration;
    }

    int64_t FProject;
    QString FName;
};

// Packs the serial id into a pointer-sized value for comparing objects. It must never be
// dereferenced.
void* IdentityOf(const TAbstractObject& Object) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(Object.SerialId()));
}

} // namespace

InterfacePtr<IConfiguration> ConfigurationInterface(TProject& Project, TConfiguration* Configuration) {
    if (!Configuration) return nullptr;
    return InterfacePtr<IConfiguration>(new TConfigurationAdapter(Project, Configuration->Name));
}

// ---- search paths

TComponentMappingsAdapter::TComponentMappingsAdapter(TComponentMappings* AObject)
    : TInterfacedExtends(AObject) {}

// The cast holds because the constructor accepts nothing but a TComponentMappings; the other
// accessors below rest on the same rule.
TComponentMappings& TComponentMappingsAdapter::M() {
    return static_cast<TComponentMappings&>(Model());
}

namespace {
// An empty list gives nil for index 3, while a list of three raises for it. The range check comes
// before the size_t cast, which would turn a negative index into a huge one.
InterfacePtr<IComponent> UnmatchedAt(const std::vector<TFullComponent*>& List, int32_t Index) {
    if (List.empty()) return nullptr;
    if (Index < 0 || Index >= int32_t(List.size())) ListIndexError(Index);
    return InterfaceOf<IComponent>(List[size_t(Index)]);
}
} // namespace

InterfacePtr<IComponent> TComponentMappingsAdapter::DM_UnmatchedSourceComponent(int32_t Index) {
    return UnmatchedAt(M().UnmatchedSource, Index);
}

InterfacePtr<IComponent> TComponentMappingsAdapter::DM_UnmatchedTargetComponent(int32_t Index) {
    return UnmatchedAt(M().UnmatchedTarget, Index);
}

// Source and target of one match share an index, as both are halves of the same pair. With no
// matches even index 0 raises, so ask for the count first.
InterfacePtr<IComponent> TComponentMappingsAdapter::DM_MatchedSourceComponent(int32_t Index) {
    if (Index < 0 || Index >= int32_t(M().Matched.size())) ListIndexError(Index);
    return InterfaceOf<IComponent>(M().Matched[size_t(Index)].first);
}

InterfacePtr<IComponent> TComponentMappingsAdapter::DM_MatchedTargetComponent(int32_t Index) {
    if (Index < 0 || Index >= int32_t(M().Matched.size())) ListIndexError(Index);
    return InterfaceOf<IComponent>(M().Matched[size_t(Index)].second);
}

int32_t TComponentMappingsAdapter::DM_UnmatchedSourceComponentCount() {
    return int32_t(M().UnmatchedSource.size());
}

int32_t TComponentMappingsAdapter::DM_UnmatchedTargetComponentCount() {
    return int32_t(M().UnmatchedTarget.size());
}

int32_t TComponentMappingsAdapter::DM_MatchedComponentCount() {
    return int32_t(M().Matched.size());
}

TSearchPathAdapter::TSearchPathAdapter(TSearchPath* AObject)
    : TInterfacedExtends(AObject) {}

TSearchPath& TSearchPathAdapter::S() {
    return static_cast<TSearchPath&>(Model());
}

QString TSearchPathAdapter::DM_Path() {
    return S().Path;
}

QString TSearchPathAdapter::DM_AbsolutePath() {
    return S().GetAbsolutePath();
}

bool TSearchPathAdapter::DM_IncludeSubFolders() {
    return S().IncludeSubFolders;
}

InterfacePtr<IProject> TSearchPathAdapter::DM_Project() {
    // Leads from the search path back to the project that holds it.
    return InterfaceOf<IProject>(S().Project);
}

// ---- device sheet folders

TDeviceSheetFolderAdapter::TDeviceSheetFolderAdapter(TDeviceSheetFolder* AObject)
    : TInterfacedExtends(AObject) {}

TDeviceSheetFolder& TDeviceSheetFolderAdapter::F() {
    return static_cast<TDeviceSheetFolder&>(Model());
}

QString TDeviceSheetFolderAdapter::DM_FolderPath() {
    return F().GetFullPath();
}

bool TDeviceSheetFolderAdapter::DM_IncludeSubFolders() {
    return F().IncludeSubFolders;
}

// ---- harness definitions

THarnessDefinitionAdapter::THarnessDefinitionAdapter(THarnessDefinition* AObject)
    : TInterfacedExtends(AObject) {}

THarnessDefinition& THarnessDefinitionAdapter::D() {
    return static_cast<THarnessDefinition&>(Model());
}

void* THarnessDefinitionAdapter::DM_ObjectAddress() {
    // The result is dropped on purpose: the call only makes sure the definition can still be
    // reached before an identity is given out.
    D();
    // With several base classes the address of this object depends on the pointer type; going
    // through IAdapter gives the same one each time.
    return static_cast<IAdapter*>(this);
}

QString THarnessDefinitionAdapter::DM_GetState_HarnessID() {
    return D().HarnessType;
}

int32_t THarnessDefinitionAdapter::DM_GetState_EntryCount() {
    return D().GetEntryCount();
}

QString THarnessDefinitionAdapter::DM_GetState_Entry(int32_t AIndex) {
    // Raises outside the range, whereas the definition list below answers nil for a bad index.
    if (AIndex < 0 || AIndex >= D().GetEntryCount()) ListIndexError(AIndex);
    return D().GetEntry(AIndex);
}

THarnessDefinitionListAdapter::THarnessDefinitionListAdapter(THarnessDefinitions_List* AObject)
    : TInterfacedExtends(AObject) {}

THarnessDefinitions_List& THarnessDefinitionListAdapter::L() {
    // Must come before the dereference, because ModelObject() is used here without a check of its
    // own.
    CheckAlive();
    return *static_cast<THarnessDefinitions_List*>(ModelObject());
}

void* THarnessDefinitionListAdapter::DM_ObjectAddress() {
    L();
    return static_cast<IAdapter*>(this);
}

void* THarnessDefinitionListAdapter::DM_AdaptedObjectAddress() {
    return IdentityOf(L());
}

void THarnessDefinitionListAdapter::DM_LoadHarnessDefinitions() {
    THarnessDefinitions_List& list = L();
    // Only lists derived from THarnessDefinitions_Abstract can load; for others the call does
    // nothing and reports nothing.
    if (list.InheritsFrom(THarnessDefinitions_Abstract::StaticClass()))
        static_cast<THarnessDefinitions_Abstract&>(list).LoadDefinitions();
}

int32_t THarnessDefinitionListAdapter::DM_GetState_HarnessDefinitionCount() {
    return L().GetCount();
}

InterfacePtr<IHarnessDefinition>
THarnessDefinitionListAdapter::DM_GetState_HarnessDefinition_ByIndex(int32_t AIndex) {
    THarnessDefinitions_List& list = L();
    if (AIndex < 0 || AIndex >= list.GetCount()) return nullptr;
    return InterfaceOf<IHarnessDefinition>(list.GetDefinition(AIndex));
}

InterfacePtr<IHarnessDefinition>
THarnessDefinitionListAdapter::DM_GetState_HarnessDefinition_ByType(const QString& AType) {
    return InterfaceOf<IHarnessDefinition>(L().FindDefinition(AType));
}

QString THarnessDefinitionListAdapter::DM_GetState_Name() {
    THarnessDefinitions_List& list = L();
    // A list of another class has no name to give, so the answer is an empty string and not an
    // error.
    if (!list.InheritsFrom(THarnessDefinitions_Abstract::StaticClass())) return QString();
    return static_cast<THarnessDefinitions_Abstract&>(list).GetListName();
}

} // namespace atlasdesk

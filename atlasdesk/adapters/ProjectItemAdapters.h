// What a project or the workspace hands out besides documents: configurations, search
// paths, device sheet folders, harness definitions and lists of them.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

class TProject;
class TConfiguration;
class TSearchPath;
class TDeviceSheetFolder;
class TComponentMappings;
class THarnessDefinition;
class THarnessDefinitions_List;

// The error of an index outside a filled list: "List index out of bounds (n)".
[[noreturn]] void ListIndexError(int32_t Index);

// A configuration as IConfiguration, nil for none. A configuration is no model object: its
// interface finds it again by the project's serial id and its name on every call, so one
// removed or a project freed meanwhile is an error, never a dangling object.
InterfacePtr<IConfiguration> ConfigurationInterface(TProject& Project, TConfiguration* Configuration);

class TSearchPathAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<ISearchPathImpl>> {
public:
    explicit TSearchPathAdapter(TSearchPath* AObject);
    QString DM_Path() override;
    // Relative paths (no ":") expanded against the project's folder; others as stored.
    QString DM_AbsolutePath() override;
    bool DM_IncludeSubFolders() override;
    InterfacePtr<IProject> DM_Project() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TSearchPath& S();
};

class TDeviceSheetFolderAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IDeviceSheetFolderImpl>> {
public:
    explicit TDeviceSheetFolderAdapter(TDeviceSheetFolder* AObject);
    // A relative folder expanded against the project's folder; an absolute one as stored.
    QString DM_FolderPath() override;
    bool DM_IncludeSubFolders() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TDeviceSheetFolder& F();
};

// A project's component mappings; their lists of unmatched components never filled answer
// nil for any index, the matched pairs raise the list's error outside their range.
class TComponentMappingsAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IComponentMappingsImpl>> {
public:
    explicit TComponentMappingsAdapter(TComponentMappings* AObject);
    InterfacePtr<IComponent> DM_UnmatchedSourceComponent(int32_t Index) override;
    InterfacePtr<IComponent> DM_UnmatchedTargetComponent(int32_t Index) override;
    InterfacePtr<IComponent> DM_MatchedSourceComponent(int32_t Index) override;
    InterfacePtr<IComponent> DM_MatchedTargetComponent(int32_t Index) override;
    int32_t DM_UnmatchedSourceComponentCount() override;
    int32_t DM_UnmatchedTargetComponentCount() override;
    int32_t DM_MatchedComponentCount() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TComponentMappings& M();
};

class THarnessDefinitionAdapter : public TInterfacedExtends<TConnectiveAdapter, IHarnessDefinitionImpl> {
public:
    explicit THarnessDefinitionAdapter(THarnessDefinition* AObject);
    // The adapter's own identity: equal for every interface of one definition.
    void* DM_ObjectAddress() override;
    QString DM_GetState_HarnessID() override;
    int32_t DM_GetState_EntryCount() override;
    QString DM_GetState_Entry(int32_t AIndex) override;

private:
    THarnessDefinition& D();
};

// A list of harness definitions is no connective object: its adapter answers only
// IHarnessDefinitionList.
class THarnessDefinitionListAdapter : public TInterfacedExtends<TBaseAdapter, IHarnessDefinitionListImpl> {
public:
    explicit THarnessDefinitionListAdapter(THarnessDefinitions_List* AObject);
    void* DM_ObjectAddress() override;
    // The list's serial id, never an address to read through.
    void* DM_AdaptedObjectAddress() override;
    void DM_LoadHarnessDefinitions() override;
    int32_t DM_GetState_HarnessDefinitionCount() override;
    // Nil outside the list.
    InterfacePtr<IHarnessDefinition> DM_GetState_HarnessDefinition_ByIndex(int32_t AIndex) override;
    InterfacePtr<IHarnessDefinition> DM_GetState_HarnessDefinition_ByType(const QString& AType) override;
    QString DM_GetState_Name() override;

private:
    THarnessDefinitions_List& L();
};

} // namespace atlasdesk

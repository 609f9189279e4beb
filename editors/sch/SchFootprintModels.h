// A symbol's footprint as the models the workspace reads from a component: a KiCad symbol
// names its footprint in its "Footprint" field ("<library>:<footprint>"), and the component
// holds it as its one current PCB model (model type "PCBLIB", the footprint's name, one data
// file link naming the footprint library by its nickname). The model follows the field: a
// change order that writes the field updates, adds or drops it.
#pragma once

#include "editors/sch/SchObjects.h"

namespace sch_editor {

class TSchFootprintModel;

// The model's one link: its footprint library, which a free copy of the model takes anew
// (the library tools' change of library); the sheet's own model changes only with its field.
class TSchDatafileLink : public TInterfacedObject<ISch_ModelDatafileLinkDefault> {
public:
    explicit TSchDatafileLink(TSchFootprintModel& AModel);
    ~TSchDatafileLink() override;
    QString GetState_EntityName() override;
    QString GetState_Location() override;
    void SetState_Location(const QString& AValue) override;
    QString GetState_FileKind() override { return QStringLiteral("PCBLIB"); }
    // The footprint's name in its library, as its model names it.
    void SetState_EntityName(const QString& AValue) override;
    // A KiCad 6 symbol links its footprint only: the kind stays PCBLIB.
    void SetState_FileKind(const QString& AValue) override;
    TLibIdentifierKind GetState_LibIdentifierKind() override { return eLibIdentifierKind_NameNoType; }
    QString GetState_LibraryIdentifier() override { return GetState_Location(); }

private:
    TSchFootprintModel& FModel;
    InterfacePtr<ISch_BasicContainer> FHeld;
};

class TSchFootprintModel : public TSchObjectT<ISch_ImplementationDefault> {
public:
    // LibraryId as the field holds it.
    explicit TSchFootprintModel(const QString& ALibraryId);
    ~TSchFootprintModel() override;
    QString GetState_Description() override { return QStringLiteral("Footprint"); }
    QString GetState_ModelName() override { return Text.section(u':', -1); }
    QString GetState_ModelType() override { return QStringLiteral("PCBLIB"); }
    bool GetState_IntegratedModel() override { return false; }
    bool GetState_DatabaseModel() override { return false; }
    bool GetState_DatalinksLocked() override { return false; }
    bool GetState_DatabaseDatalinksLocked() override { return false; }
    bool GetState_IsCurrent() override { return true; }
    QString GetState_MapAsString() override { return QString(); }
    bool GetState_UseComponentLibrary() override { return false; }
    // The footprint library by its nickname (none for a footprint named without one).
    int32_t GetState_DatafileLinkCount() override { return Text.contains(u':') ? 1 : 0; }
    InterfacePtr<ISch_ModelDatafileLink> GetState_SchDatafileLink(int32_t I) override;

    // A free copy that the library tools edit (the symbol's field changes only through a
    // change order): its name keeps its library until the links are set anew.
    InterfacePtr<ISch_BasicContainer> Replicate() override;
    void SetState_ModelName(const QString& AValue) override;
    void ClearAllDatafileLinks() override { Text = GetState_ModelName(); }
    void AddDataFileLink(const QString& AEntityName, const QString& ALocation, const QString&) override;
    // The footprint's library as the field names it (its nickname, or a folder the library
    // tools chose, which a change order turns into the nickname), empty when none.
    QString Library() const { return Text.contains(u':') ? Text.section(u':', 0, 0) : QString(); }
    void SetLibrary(const QString& ALibrary);
    // A KiCad symbol's one footprint is always current and always its own.
    void SetState_IsCurrent(bool) override {}
    void SetState_UseComponentLibrary(bool) override {}
};

// The component's footprint model, made, changed or dropped to follow its Footprint field.
void SyncFootprintModel(TSchComponent& Component);

// Every component of the sheet takes the model of its Footprint field.
void AddFootprintModels(TSchSheet& Sheet);

} // namespace sch_editor

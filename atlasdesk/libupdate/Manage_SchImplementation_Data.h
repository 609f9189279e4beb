// The editable copies behind the Model Manager: every implementation of every sub-part is
// copied into a record, and records of equal implementations are grouped into containers,
// one row each. Edits change the copies only; the differences become change orders.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"

class IModelEditor;
class ISch_Component;
class ISch_Implementation;

namespace atlasdesk {

class TComponentImplementation;
class TFullComponent;
class TPart;
class TPartData;

inline const QString cNotValidated = QStringLiteral("Not Validated");
inline const QString cFootprintNotFound = QStringLiteral("Footprint Not Found");

// Same flag, name, type and pin map; as many links and parameters; equal links, or for
// models of the component's own library equal library identifiers of the owner parts.
// Texts compare ASCII case-insensitively; parameter values are not compared.
bool ImplementationsEqual(TComponentImplementation& A, TComponentImplementation& B);

enum class TImplementationChange { Unchanged, Added, Modified, Removed, Void };

// One implementation of one part: the model's own (nil for an addition) and the edited
// copy (nil once removed). An edited copy read from another design object than the
// existing one is backed by a free replica that this record destroys with it.
class TImplementationData {
public:
    TImplementationData(TPartData* AOwner, TComponentImplementation* AExisting);
    ~TImplementationData();
    TImplementationData(const TImplementationData&) = delete;
    TImplementationData& operator=(const TImplementationData&) = delete;

    TPartData* Owner;
    TComponentImplementation* Existing;
    std::unique_ptr<TComponentImplementation> Edited;
    QString ValidationText = cNotValidated;

    TImplementationChange State() const;
    // The design object behind Edited (its replica or the existing object), nil without.
    ISch_Implementation* EditedObject() const;
    // Destroys the replica behind Edited (never the existing object) and drops Edited.
    void ClearEdited();
    // Edited becomes a reading of a replica of Source, keeping the current flag.
    void ReplaceFrom(ISch_Implementation* Source);
    QString ModelType() const;
    QString ModelName() const;
};

// One sub-part. A part whose design object is not a schematic component cannot carry new
// implementations: it is read-only and every edit passes it by.
class TPartData {
public:
    TPartData(TPart* APart, InterfacePtr<ISch_Component> AComponent);
    ~TPartData();

    TPart* Part;
    InterfacePtr<ISch_Component> Component;
    std::vector<std::unique_ptr<TImplementationData>> Implementations;
    bool ReadOnly() const { return !Component; }

    // The record current in the model, or current after the edits, of a type (letter case
    // ignored); nil when none.
    TImplementationData* CurrentExisting(const QString& ModelType) const;
    TImplementationData* CurrentEdited(const QString& ModelType) const;
    void SetCurrentEdited(const QString& ModelType, TImplementationData* Record);
    // Drops the records that are neither in the model nor edited.
    void DropVoidRecords();
    // A record made from a replica of Source, added to this part; nil for a read-only part.
    TImplementationData* CreateFromDesign(ISch_Implementation* Source);
    // Brings back removed records of Source's type and name, else adds a new record.
    void AddOrReinstate(ISch_Implementation* Source);
    // Replaces every live record of Source's type and name; whether there was one.
    bool ReplaceMatching(ISch_Implementation* Source);
    // Opens the model's editor on a free implementation, which sits in this part's
    // component while the editor has it; whether the edit was accepted. False for a
    // read-only part.
    bool EditWithModelEditor(IModelEditor& Editor, ISch_Implementation* Implementation, bool NewModel);

private:
    std::vector<std::pair<QString, TImplementationData*>> FCurrentExisting;
    std::vector<std::pair<QString, TImplementationData*>> FCurrentEdited;
};

class TComponentData {
public:
    explicit TComponentData(TFullComponent* AComponent);
    TFullComponent* Component;
    std::vector<std::unique_ptr<TPartData>> Parts;
    bool Selected = false;
};

// A row: equal implementations of one type and name. Items keep one entry per record.
class TImplementationDataContainer {
public:
    TImplementationDataContainer(const QString& AModelType, const QString& AModelName);
    QString ModelType;
    QString ModelName;
    bool Versioned = false;
    int32_t VersionIndex = 0;
    std::vector<TImplementationData*> Items;
    void Add(TImplementationData* Record);
    // "DIP14" or "DIP14 (Version 2)".
    QString DisplayName() const;
};

// Replicate, add to and remove from a part's component: the operations on free
// implementations through the schematic server. Nil when the object does not answer.
InterfacePtr<ISch_Implementation> ReplicateImplementation(ISch_Implementation* Source);
void DestroyFreeImplementation(InterfacePtr<ISch_Implementation>& Object);

} // namespace atlasdesk

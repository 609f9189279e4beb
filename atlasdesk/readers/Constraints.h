// Constraints read from constraint files: a constraint is a parameter whose name holds
// its kind and whose value holds its data; a group ties its constraints (its parameter
// list) to a target object by kind and id. The readers fill them.
#pragma once

#include "atlasdesk/model/ModelParameters.h"

namespace atlasdesk {

class TConstraint : public TParameter {
    ATLASDESK_MODEL_CLASS(TConstraint, TParameter)
public:
    explicit TConstraint(TSourceDocument* AOwnerDocument)
        : TParameter(AOwnerDocument) {
        ObjectId = eIdConstraint;
    }
    ~TConstraint() override { DetachAdapter(); }
    void CopyTo(TParameter& Target) const override { TParameter::CopyTo(Target); }
};

class TConstraintGroup : public TConnective {
    ATLASDESK_MODEL_CLASS(TConstraintGroup, TConnective)
public:
    explicit TConstraintGroup(TSourceDocument* AOwnerDocument)
        : TConnective(AOwnerDocument) {
        ObjectId = eIdConstraintGroup;
    }
    ~TConstraintGroup() override { DetachAdapter(); }

    int32_t TargetKind = eIdAbstractObject;
    QString TargetId;

    // Adds a constraint the group owns.
    TConstraint* AddConstraint(const QString& Kind, const QString& Data) {
        auto constraint = std::make_unique<TConstraint>(OwnerDocument);
        constraint->Name = Kind;
        constraint->Value = Data;
        constraint->OriginalOwner = this;
        TConstraint* c = constraint.get();
        GetParameters()->Add(constraint.release());
        return c;
    }
    int32_t GetConstraintCount() { return GetParameters()->GetCount(); }
    TConstraint* GetConstraint(int32_t Index) {
        return static_cast<TConstraint*>(GetParameters()->GetItem(Index));
    }
};

} // namespace atlasdesk

// Parameters, constraints, constraint groups and the section/name/value triples handed to
// other modules, as interfaces. A constraint answers IConstraint and IDMObject, never
// IParameter.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

// Names are enough here, since the adapters mention these types just as pointers and references;
// the source file needs the full definitions for its downcasts.
class TParameter;
class TConstraint;
class TConstraintGroup;
class TExternalParameter;

// Sits on TBaseAdapter and not on TConnectiveAdapter, and brings in no TDMObjectBody, so it has
// its own Model() that returns the exact type and needs no further cast by the callers.
class TExternalParameterAdapter : public TInterfacedExtends<TBaseAdapter, IExternalParameterImpl> {
public:
    explicit TExternalParameterAdapter(TExternalParameter* AObject);
    QString DM_GetSection() override;
    QString DM_GetName() override;
    QString DM_GetValue() override;
    void DM_SetValue(const QString& AValue) override;

private:
    TExternalParameter& Model();
};

class TParameterAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IParameterImpl>> {
public:
    explicit TParameterAdapter(TParameter* AObject);
    QString DM_Name() override;
    QString DM_ConfigurationName() override;
    TParameterKind DM_Kind() override;
    QString DM_Value() override;
    QString DM_RawText() override;
    QString DM_UniqueId() override;
    QString DM_Description() override;
    QString DM_NewName() override;
    QString DM_NewValue() override;
    InterfacePtr<IDMObject> DM_OriginalOwner() override;
    bool DM_Visible() override;

protected:
    // Both the adapter base and the interface body know a Model(). This override joins them, so
    // that code in the body reaches the object held by TConnectiveAdapter; the constraint adapters
    // below repeat it for the same reason.
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TParameter& Parameter();
};

class TConstraintAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IConstraintImpl>> {
public:
    explicit TConstraintAdapter(TConstraint* AObject);
    QString DM_Kind() override;
    QString DM_Data() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
};

class TConstraintGroupAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IConstraintGroupImpl>> {
public:
    explicit TConstraintGroupAdapter(TConstraintGroup* AObject);
    QString DM_TargetKindString() override;
    QString DM_TargetId() override;
    int32_t DM_ConstraintCount() override;
    InterfacePtr<IConstraint> DM_Constraints(int32_t Index) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    // Typed view of Model(), valid because the constructor takes only a TConstraintGroup.
    TConstraintGroup& Group();
};

} // namespace atlasdesk

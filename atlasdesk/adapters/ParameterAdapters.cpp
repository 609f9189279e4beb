/*
 * Answers interface calls on parameters, constraints, constraint groups and external parameters by
 * reading the model object each adapter was built for. A call first fetches that object through
 * Model() or a typed helper on top of it, then returns a field or passes on to the object's own
 * method. Nothing is cached in the adapters, so an answer reflects the model as it stands at the
 * call.
 */
#include "atlasdesk/adapters/ParameterAdapters.h"

#include "atlasdesk/readers/Constraints.h"

namespace atlasdesk {

// ---------------------------------------------------------------- external parameter

TExternalParameterAdapter::TExternalParameterAdapter(TExternalParameter* AObject)
    : TInterfacedExtends(AObject) {}

// CheckAlive() has to run before the pointer is used: the adapter can outlive its model object,
// and the cast itself checks nothing.
TExternalParameter& TExternalParameterAdapter::Model() {
    CheckAlive();
    return *static_cast<TExternalParameter*>(ModelObject());
}
QString TExternalParameterAdapter::DM_GetSection() {
    return Model().Section;
}
QString TExternalParameterAdapter::DM_GetName() {
    return Model().Name;
}
QString TExternalParameterAdapter::DM_GetValue() {
    return Model().Value;
}
void TExternalParameterAdapter::DM_SetValue(const QString& AValue) {
    Model().Value = AValue;
}

// ---------------------------------------------------------------- parameter

TParameterAdapter::TParameterAdapter(TParameter* AObject)
    : TInterfacedExtends(AObject) {}

// The downcast is unchecked and holds because the constructor accepts nothing but a TParameter.
TParameter& TParameterAdapter::Parameter() {
    return static_cast<TParameter&>(Model());
}
QString TParameterAdapter::DM_Name() {
    return Parameter().Name;
}
QString TParameterAdapter::DM_ConfigurationName() {
    return Parameter().ConfigurationName;
}
TParameterKind TParameterAdapter::DM_Kind() {
    return static_cast<TParameterKind>(Parameter().Kind);
}
QString TParameterAdapter::DM_Value() {
    return Parameter().Value;
}
QString TParameterAdapter::DM_RawText() {
    return Parameter().RawText;
}
QString TParameterAdapter::DM_UniqueId() {
    return Parameter().UniqueId;
}
QString TParameterAdapter::DM_Description() {
    return Parameter().Description;
}
QString TParameterAdapter::DM_NewName() {
    return Parameter().NewName;
}
QString TParameterAdapter::DM_NewValue() {
    return Parameter().NewValue;
}
InterfacePtr<IDMObject> TParameterAdapter::DM_OriginalOwner() {
    return ModelObjectInterface<IDMObject>(Parameter().OriginalOwner);
}
bool TParameterAdapter::DM_Visible() {
    return Parameter().Visible;
}

// ---------------------------------------------------------------- constraints

TConstraintAdapter::TConstraintAdapter(TConstraint* AObject)
    : TInterfacedExtends(AObject) {}
// A constraint keeps its kind in the Name field and its data, answered below, in Value.
QString TConstraintAdapter::DM_Kind() {
    return static_cast<TConstraint&>(Model()).Name;
}
QString TConstraintAdapter::DM_Data() {
    return static_cast<TConstraint&>(Model()).Value;
}

TConstraintGroupAdapter::TConstraintGroupAdapter(TConstraintGroup* AObject)
    : TInterfacedExtends(AObject) {}
TConstraintGroup& TConstraintGroupAdapter::Group() {
    return static_cast<TConstraintGroup&>(Model());
}
QString TConstraintGroupAdapter::DM_TargetKindString() {
    return GetObjectKindName(Group().TargetKind);
}
QString TConstraintGroupAdapter::DM_TargetId() {
    return Group().TargetId;
}
int32_t TConstraintGroupAdapter::DM_ConstraintCount() {
    return Group().GetConstraintCount();
}
// Constraints live in the group's parameter list. Index goes to GetItem as given, with no range
// test here; callers loop to DM_ConstraintCount.
InterfacePtr<IConstraint> TConstraintGroupAdapter::DM_Constraints(int32_t Index) {
    return ModelObjectInterface<IConstraint>(Group().GetParameters()->GetItem(Index));
}

} // namespace atlasdesk

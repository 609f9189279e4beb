/*
 * Answers IViolation calls from the model violation behind the adapter. The methods fetch that
 * violation anew through Violation() on every call, so a freed one fails there instead of being
 * read. Related objects cross in both directions: an incoming interface is turned into its live
 * model object through its address, and an outgoing model object gets its interface from
 * ModelObjectInterface.
 */
#include "atlasdesk/adapters/ViolationAdapter.h"

#include "atlasdesk/model/Violations.h"

namespace atlasdesk {

TViolationAdapter::TViolationAdapter(TViolation* AObject)
    : TInterfacedExtends(AObject) {}

TViolation& TViolationAdapter::Violation() {
    // The unchecked cast holds because the constructor accepts nothing but a TViolation.
    return static_cast<TViolation&>(Model());
}
TErrorKind TViolationAdapter::DM_ErrorKind() {
    return static_cast<TErrorKind>(Violation().ErrorKind);
}
TErrorLevel TViolationAdapter::DM_ErrorLevel() {
    return Violation().ErrorLevel;
}
TCompilationStage TViolationAdapter::DM_CompilationStage() {
    return Violation().CompilationStage;
}
void TViolationAdapter::DM_AddRelatedObject(const InterfacePtr<IDMObject>& AnObject) {
    // Fetched before the argument is looked at, so a freed violation is reported first, whatever
    // was passed.
    TViolation& violation = Violation();
    if (!AnObject) throw EInvalidAccessToObject(QStringLiteral("No object to relate"));
    // The value is a serial id carried in a pointer type. It must not be dereferenced, just looked
    // up among the live objects.
    const auto id = static_cast<int64_t>(reinterpret_cast<intptr_t>(AnObject->DM_ObjectAdress()));
    TAbstractObject* object = TAbstractObject::FindLiveObject(id);
    if (!object) throw EInvalidAccessToObject(QStringLiteral("Object accessed after being destroyed"));
    violation.AddRelatedObject(object);
}
int32_t TViolationAdapter::DM_RelatedObjectCount() {
    return Violation().RelatedObjectCount();
}
InterfacePtr<IDMObject> TViolationAdapter::DM_RelatedObjects(int32_t Index) {
    // An index outside the list gives a null object, which ModelObjectInterface turns into a nil
    // interface.
    return ModelObjectInterface<IDMObject>(Violation().RelatedObject(Index));
}
QString TViolationAdapter::DM_DescriptorString() {
    return Violation().GetLongDescriptor();
}
QString TViolationAdapter::DM_DetailString() {
    return Violation().GetDetailString();
}

} // namespace atlasdesk

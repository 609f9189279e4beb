/*
 * Answers the objects grouped under an external object as IWrapper interfaces, fetching the model
 * object anew on each call so that a freed one raises instead of being read.
 */
#include "atlasdesk/adapters/WrapperAdapter.h"

#include "atlasdesk/model/ExternalObjects.h"

namespace atlasdesk {

TExternalObjectAdapter::TExternalObjectAdapter(TExternalObject* AObject)
    : TInterfacedExtends(AObject) {}

TExternalObject& TExternalObjectAdapter::Object() {
    return static_cast<TExternalObject&>(Model());
}

int32_t TExternalObjectAdapter::DM_GroupedSchObjects_Count() {
    return Object().GroupedObjectCount();
}

InterfacePtr<IWrapper> TExternalObjectAdapter::DM_GroupedSchObject(int32_t i) {
    TAbstractObject* object = Object().GroupedObject(i);
    // An index outside the group gives a null object and so a nil interface.
    return object ? ModelObjectInterface<IWrapper>(object) : nullptr;
}

} // namespace atlasdesk

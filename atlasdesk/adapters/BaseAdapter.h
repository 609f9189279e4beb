// The bridge from a model object to its interfaces. An adapter is a small reference-counted
// object that serves the interfaces of one model object; the object makes it on the first
// request, keeps one reference and detaches it when freed, after which every call through
// it fails (0x8000FFFF; string and interface outputs empty, scalar outputs untouched).
// The factory picks the adapter class of the object's class or of its nearest base that
// has one; a chain without one (lists, readers) gets none.
#pragma once

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/ModelPool.h"
#include "platform/Exception.h"

namespace atlasdesk {

RACKMERE_DECLARE_EXCEPTION(EInvalidAccessToObject, Exception)

class TBaseAdapter : public TInterfacedObject<IAdapter> {
public:
    explicit TBaseAdapter(TAbstractObject* AModelObject);
    ~TBaseAdapter() override;

    // A reader of a large model makes an adapter per object it visits, in the order it
    // visits them: from the model's slabs they lie side by side in that order.
    static void* operator new(std::size_t Size) { return AllocateModelObject(Size); }
    static void operator delete(void* Object, std::size_t Size) noexcept { FreeModelObject(Object, Size); }

    void ObjectDestroyed() override { FModelObject = nullptr; }
    // Raises EInvalidAccessToObject once the object is gone. Every call through an
    // interface asks: the raise is out of line.
    void CheckAlive() const {
        if (!FModelObject) RaiseObjectGone();
    }
    TAbstractObject* ModelObject() const { return FModelObject; }
    // The live adapter behind an IAdapter of this module; nil for anything else.
    static TBaseAdapter* FromAdapterInterface(IAdapter* Adapter);

private:
    [[noreturn]] static void RaiseObjectGone();
    TAbstractObject* FModelObject;
};

// The adapter class of exactly this model class, or nil (for the factory's walk).
using TAdapterCreator = TBaseAdapter* (*)(TAbstractObject* ModelObject);
TAdapterCreator FindAdapterClass(const TModelClass& Class);

// Clears Result; false for a nil object, an object without adapter, or an adapter without
// the interface. The only way model code hands a model object out.
bool GetModelObjectInterface(TAbstractObject* ModelObject, const TGUID& InterfaceId, void** Result);
template <class T> InterfacePtr<T> ModelObjectInterface(TAbstractObject* ModelObject) {
    void* p = nullptr;
    GetModelObjectInterface(ModelObject, T::IID, &p);
    return InterfacePtr<T>::Adopt(static_cast<T*>(p));
}

// The live model object behind an interface handed back to the model, when it is one of
// this module's adapters and its object is of the class expected; nil otherwise.
TAbstractObject* ModelObjectFromInterface(IInterface* Interface, const TModelClass& Expected);
template <class T> T* ModelObjectFromInterface(IInterface* Interface) {
    return static_cast<T*>(ModelObjectFromInterface(Interface, T::StaticClass()));
}

} // namespace atlasdesk

// A reference-counted list of interface references, with the list operations scripts and
// modules expect of it. The list holds one reference to every entry; entries compare by
// identity. Lock and Unlock guard a sequence of operations from other threads; every
// single operation takes the lock itself.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Interfaces.h"

class IInterfaceList : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{9574B0CA-FF0A-4E2F-B271-1F4DBEF3998E}");
    using Interface = IInterfaceList;
    using Parent = IInterface;

    virtual int32_t Count() = 0;
    // An index outside 0..Count-1 raises EListError.
    virtual InterfacePtr<IInterface> Get(int32_t Index) = 0;
    virtual void Put(int32_t Index, const InterfacePtr<IInterface>& Item) = 0;
    virtual int32_t Add(const InterfacePtr<IInterface>& Item) = 0;
    virtual void Insert(int32_t Index, const InterfacePtr<IInterface>& Item) = 0;
    virtual void Delete(int32_t Index) = 0;
    virtual void Exchange(int32_t Index1, int32_t Index2) = 0;
    // The index the item had, or -1 when it was not in the list.
    virtual int32_t Remove(const InterfacePtr<IInterface>& Item) = 0;
    virtual int32_t IndexOf(const InterfacePtr<IInterface>& Item) = 0;
    // Nil for an empty list.
    virtual InterfacePtr<IInterface> First() = 0;
    virtual InterfacePtr<IInterface> Last() = 0;
    virtual void Clear() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

protected:
    ~IInterfaceList() = default;
};

class TInterfaceList : public TInterfacedObject<IInterfaceList> {
public:
    int32_t Count() override;
    InterfacePtr<IInterface> Get(int32_t Index) override;
    void Put(int32_t Index, const InterfacePtr<IInterface>& Item) override;
    int32_t Add(const InterfacePtr<IInterface>& Item) override;
    void Insert(int32_t Index, const InterfacePtr<IInterface>& Item) override;
    void Delete(int32_t Index) override;
    void Exchange(int32_t Index1, int32_t Index2) override;
    int32_t Remove(const InterfacePtr<IInterface>& Item) override;
    int32_t IndexOf(const InterfacePtr<IInterface>& Item) override;
    InterfacePtr<IInterface> First() override;
    InterfacePtr<IInterface> Last() override;
    void Clear() override;
    void Lock() override { FLock.lock(); }
    void Unlock() override { FLock.unlock(); }

private:
    void Check(int32_t Index, int32_t Limit) const;

    std::recursive_mutex FLock;
    std::vector<InterfacePtr<IInterface>> FItems;
};

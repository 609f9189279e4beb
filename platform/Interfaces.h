// Reference-counted interfaces identified by GUIDs: the only thing besides exported
// functions that crosses a module boundary.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <QString>

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

constexpr bool Succeeded(HRESULT status) {
    return status >= 0;
}
constexpr bool Failed(HRESULT status) {
    return status < 0;
}

// 32-bit boolean of the interface tables: zero is false, any other value true.
using LongBool = int32_t;

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};

    friend constexpr bool operator==(const TGUID& a, const TGUID& b) {
        if (!std::is_constant_evaluated()) {
            // Every interface lookup compares GUIDs: two 64-bit words each.
            const auto words = [](const TGUID& g) { return std::bit_cast<std::array<uint64_t, 2>>(g); };
            return words(a) == words(b);
        }
        if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.D4[i] != b.D4[i]) return false;
        return true;
    }

    constexpr bool IsEmpty() const { return *this == TGUID{}; }

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex digits.
    QString ToString() const;

    // Parses the braced form; raises EConvertError on anything else.
    static TGUID FromString(const QString& text);

    // Compile-time form for declarations: TGUID::Parse("{...}"). A malformed literal
    // does not compile when used in a constant expression.
    static constexpr TGUID Parse(const char* text) {
        TGUID g;
        int pos = 0;
        auto expect = [&](char c) {
            if (text[pos] != c) throw "malformed GUID literal";
            ++pos;
        };
        auto hex = [&](int digits) -> uint32_t {
            uint32_t v = 0;
            for (int i = 0; i < digits; ++i, ++pos) {
                const char c = text[pos];
                uint32_t d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    throw "malformed GUID literal";
                v = v * 16 + d;
            }
            return v;
        };
        expect('{');
        g.D1 = hex(8);
        expect('-');
        g.D2 = static_cast<uint16_t>(hex(4));
        expect('-');
        g.D3 = static_cast<uint16_t>(hex(4));
        expect('-');
        g.D4[0] = static_cast<uint8_t>(hex(2));
        g.D4[1] = static_cast<uint8_t>(hex(2));
        expect('-');
        for (int i = 2; i < 8; ++i)
            g.D4[i] = static_cast<uint8_t>(hex(2));
        expect('}');
        if (text[pos] != '\0') throw "malformed GUID literal";
        return g;
    }
};
static_assert(sizeof(TGUID) == 16 && std::has_unique_object_representations_v<TGUID>);

// The root of every interface. Objects are freed through _Release, never through a
// pointer to an interface, so the destructor is protected and not virtual.
class IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{00000000-0000-0000-C000-000000000046}");
    using Interface = IInterface;

    virtual HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept = 0;
    virtual int32_t _AddRef() noexcept = 0;
    virtual int32_t _Release() noexcept = 0;

protected:
    IInterface() = default;
    IInterface(const IInterface&) = default;
    IInterface& operator=(const IInterface&) = default;
    ~IInterface() = default;
};

namespace platform_detail {
// Every interface derives from IInterface along a single chain of bases without data, so
// the IInterface part sits at the same address. Going through it lets InterfacePtr hold
// interfaces that are only declared, as the interface headers refer to each other.
template <class T> IInterface* AsIInterface(T* p) noexcept {
    return reinterpret_cast<IInterface*>(p);
}
} // namespace platform_detail

// Holds one counted reference to an interface.
template <class T> class InterfacePtr {
public:
    InterfacePtr() noexcept = default;
    InterfacePtr(std::nullptr_t) noexcept {}
    // Takes a new reference.
    InterfacePtr(T* p) noexcept
        : FPtr(p) {
        if (FPtr) platform_detail::AsIInterface(FPtr)->_AddRef();
    }
    InterfacePtr(const InterfacePtr& other) noexcept
        : InterfacePtr(other.FPtr) {}
    InterfacePtr(InterfacePtr&& other) noexcept
        : FPtr(std::exchange(other.FPtr, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    InterfacePtr(const InterfacePtr<U>& other) noexcept
        : InterfacePtr(static_cast<T*>(other.Get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    InterfacePtr(InterfacePtr<U>&& other) noexcept
        : FPtr(other.Detach()) {}
    ~InterfacePtr() { Reset(); }

    InterfacePtr& operator=(InterfacePtr other) noexcept {
        std::swap(FPtr, other.FPtr);
        return *this;
    }

    // Takes over a reference that the caller already owns (an out-parameter's result).
    static InterfacePtr Adopt(T* p) noexcept {
        InterfacePtr r;
        r.FPtr = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* Detach() noexcept { return std::exchange(FPtr, nullptr); }

    void Reset() noexcept {
        if (T* p = std::exchange(FPtr, nullptr)) platform_detail::AsIInterface(p)->_Release();
    }

    T* Get() const noexcept { return FPtr; }
    T* operator->() const noexcept { return FPtr; }
    T& operator*() const noexcept { return *FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }

    // Address of the slot for an out-parameter; releases what is held first.
    T** Put() noexcept {
        Reset();
        return &FPtr;
    }

    friend bool operator==(const InterfacePtr& a, const InterfacePtr& b) { return a.FPtr == b.FPtr; }
    friend bool operator==(const InterfacePtr& a, std::nullptr_t) { return a.FPtr == nullptr; }

private:
    T* FPtr = nullptr;
};

// Asks an object for another of its interfaces; true with a counted reference in `out`.
inline bool Supports(IInterface* obj, const TGUID& iid, void** out) noexcept {
    if (out) *out = nullptr;
    if (!obj || !out) return false;
    return Succeeded(obj->QueryInterface(iid, out)) && *out != nullptr;
}

template <class T> bool Supports(IInterface* obj, InterfacePtr<T>& out) noexcept {
    void* p = nullptr;
    Supports(obj, T::IID, &p);
    out = InterfacePtr<T>::Adopt(static_cast<T*>(p));
    return static_cast<bool>(out);
}

template <class T, class U> bool Supports(const InterfacePtr<U>& obj, InterfacePtr<T>& out) noexcept {
    return Supports<T>(static_cast<IInterface*>(obj.Get()), out);
}

template <class T> bool Supports(IInterface* obj) noexcept {
    InterfacePtr<T> unused;
    return Supports<T>(obj, unused);
}

// The interface T of an object, or none.
template <class T> InterfacePtr<T> QueryInterfacePtr(IInterface* obj) noexcept {
    InterfacePtr<T> r;
    Supports<T>(obj, r);
    return r;
}

namespace platform_detail {

template <class I> bool FindInterface(I* self, const TGUID& iid, void** obj) noexcept {
    if (iid == I::IID) {
        *obj = self;
        return true;
    }
    if constexpr (!std::is_same_v<I, IInterface>)
        return FindInterface<typename I::Parent>(static_cast<typename I::Parent*>(self), iid, obj);
    else
        return false;
}

template <class... Intfs> class TInterfaceTable : public Intfs... {
protected:
    ~TInterfaceTable() = default;

    // Looks up iid among Intfs (and their parents) in declaration order.
    bool FindOwnInterface(const TGUID& iid, void** obj) noexcept {
        return (FindInterface<typename Intfs::Interface>(
                    static_cast<typename Intfs::Interface*>(static_cast<Intfs*>(this)), iid, obj) ||
                ...);
    }
};

} // namespace platform_detail

// Base of objects that implement interfaces and are freed when the last reference goes.
// Intfs are interfaces or generated implementation bases of interfaces.
template <class... Intfs> class TInterfacedObject : public platform_detail::TInterfaceTable<Intfs...> {
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;
    virtual ~TInterfacedObject() = default;

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (!obj) return E_POINTER;
        *obj = nullptr;
        if (!GetInterface(iid, obj)) return E_NOINTERFACE;
        _AddRef();
        return S_OK;
    }
    int32_t _AddRef() noexcept override { return ++FRefCount; }
    int32_t _Release() noexcept override {
        const int32_t count = --FRefCount;
        if (count == 0) delete this;
        return count;
    }
    int32_t RefCount() const noexcept { return FRefCount; }

protected:
    // Override to answer further interfaces; call the base for the declared ones.
    virtual bool GetInterface(const TGUID& iid, void** obj) noexcept {
        return this->FindOwnInterface(iid, obj);
    }

private:
    std::atomic<int32_t> FRefCount{0};
};

// Base of objects whose owner decides their life: driver objects, model objects, the
// host's client. Adding and releasing a reference does nothing and reports 0.
template <class... Intfs> class TNonRefCountedObject : public platform_detail::TInterfaceTable<Intfs...> {
public:
    TNonRefCountedObject() = default;
    TNonRefCountedObject(const TNonRefCountedObject&) = delete;
    TNonRefCountedObject& operator=(const TNonRefCountedObject&) = delete;
    virtual ~TNonRefCountedObject() = default;

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (!obj) return E_POINTER;
        *obj = nullptr;
        return GetInterface(iid, obj) ? S_OK : E_NOINTERFACE;
    }
    int32_t _AddRef() noexcept override { return 0; }
    int32_t _Release() noexcept override { return 0; }

protected:
    virtual bool GetInterface(const TGUID& iid, void** obj) noexcept {
        return this->FindOwnInterface(iid, obj);
    }
};

// Adds interfaces to a class that already implements some through one of the bases
// above, e.g. `class TModuleNotification : public TInterfacedExtends<TNotificationWithCode,
// IModuleNotificationImpl>`. Reference counting stays the base's.
template <class Base, class... Intfs>
class TInterfacedExtends : public Base, public platform_detail::TInterfaceTable<Intfs...> {
public:
    using Base::Base;

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        return Base::QueryInterface(iid, obj);
    }
    int32_t _AddRef() noexcept override { return Base::_AddRef(); }
    int32_t _Release() noexcept override { return Base::_Release(); }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        return platform_detail::TInterfaceTable<Intfs...>::FindOwnInterface(iid, obj) ||
               Base::GetInterface(iid, obj);
    }
};

#include "editors/sch/SchPinBlock.h"

#include <new>

#include "editors/sch/SchObjects.h"
#include "platform/Exception.h"

namespace sch_editor {

namespace {

// The pins follow the block's header, aligned as a pin.
constexpr std::size_t cPinsOffset =
    (sizeof(TSchPinBlock) + alignof(TSchPin) - 1) / alignof(TSchPin) * alignof(TSchPin);
static_assert(alignof(TSchPin) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

} // namespace

TSchPinBlock* TSchPinBlock::Make(std::size_t Capacity) {
    void* memory = ::operator new(cPinsOffset + Capacity * sizeof(TSchPin));
    return new (memory) TSchPinBlock(Capacity);
}

TSchPin* TSchPinBlock::Pins() {
    return reinterpret_cast<TSchPin*>(reinterpret_cast<char*>(this) + cPinsOffset);
}

TSchPin* TSchPinBlock::Add(const QString& ANumber) {
    if (FSize == FCapacity) throw Exception(QStringLiteral("a block of %1 pins is full").arg(FCapacity));
    TSchPin* pin = new (Pins() + FSize) TSchPin(ANumber);
    pin->Block = this;
    ++FSize;
    return pin;
}

int32_t TSchPinBlock::Release() noexcept {
    const int32_t count = --FCount;
    if (count == 0) {
        this->~TSchPinBlock();
        ::operator delete(static_cast<void*>(this));
    }
    return count;
}

TSchPinBlock::~TSchPinBlock() {
    for (std::size_t n = FSize; n > 0; --n)
        Pins()[n - 1].~TSchPin();
}

int32_t TSchPin::_AddRef() noexcept {
    return Block ? Block->AddRef() : TSchGraphicalT::_AddRef();
}

int32_t TSchPin::_Release() noexcept {
    return Block ? Block->Release() : TSchGraphicalT::_Release();
}

} // namespace sch_editor

/*
 * Builds a component's pins from its body's pin descriptions and keeps them in one allocation, a
 * header followed by an array of pins. MakePins sizes the block, adds and places each pin, then
 * puts the pins among the component's children. A pin in a block forwards its reference counting
 * to that block, so one held pin keeps all its neighbours in memory.
 */
#include "editors/sch/SchPinBlock.h"

#include <memory>
#include <new>

#include "editors/sch/SchObjects.h"
#include "platform/Exception.h"
#include "rtl/util/Rt_KicadNames.h"

namespace sch_editor {

namespace {

// The pins follow the block's header, aligned as a pin.
constexpr std::size_t cPinsOffset =
    (sizeof(TSchPinBlock) + alignof(TSchPin) - 1) / alignof(TSchPin) * alignof(TSchPin);
// Plain operator new guarantees no more than this alignment, and Make relies on it for the pins.
static_assert(alignof(TSchPin) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

} // namespace

TSchPinBlock* TSchPinBlock::Make(std::size_t Capacity) {
    void* memory = ::operator new(cPinsOffset + Capacity * sizeof(TSchPin));
    return new (memory) TSchPinBlock(Capacity);
}

TSchPin* TSchPinBlock::Pins() {
    return reinterpret_cast<TSchPin*>(reinterpret_cast<char*>(this) + cPinsOffset);
}

// Storage never grows, so pin addresses stay valid. FSize rises only after the constructor
// succeeds, which keeps the destructor off unbuilt slots.
TSchPin* TSchPinBlock::Add(const QString& ANumber) {
    if (FSize == FCapacity) throw Exception(QStringLiteral("a block of %1 pins is full").arg(FCapacity));
    TSchPin* pin = new (Pins() + FSize) TSchPin(ANumber);
    pin->Block = this;
    ++FSize;
    return pin;
}

// The memory came from raw operator new, so the destructor and the deallocation are separate
// steps. The local count is returned because the members are gone by then.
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

// With no turn from the frame, a hot point at (100, 50), QuarterTurns 0 and Length 30 give
// Location (130, 50) and eRotate180, pointing back at the hot point.
TSchPlacedPin PlaceBodyPin(const TSchBodyPin& APin, const TSymbolFrame& AFrame) {
    static const int32_t dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    TSchPlacedPin placed;
    placed.Hot = AFrame.Place(APin.X, APin.Y);
    int32_t x = dx[APin.QuarterTurns & 3], y = dy[APin.QuarterTurns & 3];
    AFrame.Turn(x, y);
    placed.Location = sch::TLocation{placed.Hot.X + x * APin.Length, placed.Hot.Y + y * APin.Length};
    // The model's pin points from its body end to its connection point.
    placed.Orientation = -x > 0   ? sch::eRotate0
                         : -y > 0 ? sch::eRotate90
                         : -x < 0 ? sch::eRotate180
                                  : sch::eRotate270;
    return placed;
}

void TSchComponent::MakePins() {
    if (!BodyPins.Pins) return;
    // Taking the list out makes a second call return at once.
    const std::shared_ptr<const std::vector<TSchBodyPin>> body = std::move(BodyPins.Pins);
    BodyPins.Pins.reset();
    MadeFrom = body;
    if (body->empty()) return;
    // Gives up this function's own reference on every exit, including an exception; afterwards the
    // pins' references hold the block.
    const std::unique_ptr<TSchPinBlock, void (*)(TSchPinBlock*)> block(
        TSchPinBlock::Make(body->size()), [](TSchPinBlock* Block) { Block->Release(); });
    std::vector<InterfacePtr<ISch_BasicContainer>> pins;
    pins.reserve(body->size());
    for (const TSchBodyPin& from : *body) {
        TSchPin* pin = block->Add(from.Number);
        pin->PinName = from.Name;
        pin->Electrical = from.Electrical;
        pin->Shape = from.Shape;
        pin->Texts = from.Texts;
        if (from.HiddenPower) {
            pin->Hidden = true;
            pin->HiddenNetName = KicadShownName(from.Name);
        }
        const TSchPlacedPin placed = PlaceBodyPin(from, BodyPins.Frame);
        pin->Location = placed.Location;
        pin->Orientation = placed.Orientation;
        pin->PinLength = from.Length;
        pin->OwnerPartId = BodyPins.OwnerPartId;
        pin->SetBounds(placed.Hot.X, placed.Hot.Y, placed.Location.X, placed.Location.Y);
        pin->Owner = this;
        pin->Sheet = Sheet;
        ISch_BasicContainer* object = pin;
        pins.emplace_back(object);
        if (Sheet) Sheet->Live.insert(static_cast<IInterface*>(object));
    }
    // The pins follow the body's drawings, as a file lists a body's lines before its pins.
    auto at = Children.end();
    // Finds the place after the last drawing; without drawings the pins go at the end.
    for (auto c = Children.begin(); c != Children.end(); ++c)
        if (dynamic_cast<TSchDrawing*>(c->Get())) at = c + 1;
    Children.insert(at, pins.begin(), pins.end());
}

// A pin outside a block has a null Block and uses the base class's own count.
int32_t TSchPin::_AddRef() noexcept {
    return Block ? Block->AddRef() : TSchGraphicalT::_AddRef();
}

int32_t TSchPin::_Release() noexcept {
    return Block ? Block->Release() : TSchGraphicalT::_Release();
}

} // namespace sch_editor

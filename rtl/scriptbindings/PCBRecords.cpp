/*
 * Publishes a 32-bit layer ID to scripts as a record object whose fields are bit ranges of one
 * stored word. A table of shifts and widths drives the accessors, so a write through one field
 * shows at once in the fields that overlap it. Both script classes share one C++ wrapper type, and
 * so the functions that read a layer back take objects of either class. In the other direction an
 * ID is wrapped in a new object of the first class.
 */
#include "rtl/scriptbindings/PCBRecords.h"

#include <memory>

#include "rtl/scriptbindings/ScriptBindingFrame.h"

namespace script_bindings {

namespace {

const TMetaClass TV7_Layer_Class("__TV7_Layer__Wrapper", nullptr);
// A plot layer is the same 32-bit value, seen the same ways.
const TMetaClass TV7_PlotLayer_Class("__TV7_PlotLayer__Wrapper", nullptr);

using TLayerObject = TDCRecordWrapperOf<TV7_LayerValue>;

// One view of the layer ID: Width bits from bit Shift.
struct TLayerView {
    const char* Name;
    int Shift;
    int Width;
    const char* Type;
};
constexpr TLayerView cViews[] = {
    {"ID", 0, 32, "Cardinal"},
    {"Species", 0, 16, "Word"},
    {"Genus", 16, 8, "Byte"},
    {"Family", 24, 8, "Byte"},
    {"Ord", 0, 32, "Cardinal"},
    {"N", 0, 16, "Word"},
    {"Flags", 16, 16, "Word"},
    {"DEBUG_V6_LAYER", 0, 8, "TV6_Layer"},
    {"DEBUG_V6_LAYER_VALID_IF_ZERO", 8, 16, "Word"},
};

void BindView(TClass cls, const TLayerView& view) {
    // The mask sits at bit 0 and is shifted where it is used. Genus has width 8 and shift 16, so
    // ID 0x01020003 reads as (ID >> 16) & 0xFF = 2.
    const uint64_t mask = view.Width == 32 ? 0xFFFFFFFFull : ((uint64_t(1) << view.Width) - 1);
    const int shift = view.Shift;
    TScriptAdapter getter = [mask, shift](TScriptable* self, TClass, TScriptArgs) {
        const uint32_t id = static_cast<TLayerObject*>(self)->Value.ID;
        return TScriptValue(static_cast<int64_t>((uint64_t(id) >> shift) & mask));
    };
    // A value is stored in its field's width, as a record field holds it.
    TScriptAdapter setter = [mask, shift](TScriptable* self, TClass, TScriptArgs args) {
        uint32_t& id = static_cast<TLayerObject*>(self)->Value.ID;
        const uint64_t value = static_cast<uint64_t>(args[0].AsInteger()) & mask;
        // Clears only the field's own bits before setting them, so the rest of the ID stays.
        // Writing 5 to Genus turns 0x01020003 into 0x01050003; writing 0x105 gives the same, as
        // the mask has already dropped the higher bits.
        id = static_cast<uint32_t>((uint64_t(id) & ~(mask << shift)) | (value << shift));
        return TScriptValue();
    };
    BindRecordAccessors(cls, QString::fromLatin1(view.Name), QString::fromLatin1(view.Type), 4,
                        std::move(getter), std::move(setter));
}

// An integer 0 counts as nil too, so a script may pass 0 where it means no layer.
bool IsNil(const TScriptValue& v) {
    return v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0);
}

} // namespace

void BindLayerRecord(std::vector<const void*>& list) {
    RegisterScriptClass(&TV7_Layer_Class);
    list.push_back(RegisterRecordType(QStringLiteral("TV7_Layer"),
                                      [] { return std::make_unique<TLayerObject>(&TV7_Layer_Class); }));
    RegisterScriptClass(&TV7_PlotLayer_Class);
    list.push_back(RegisterRecordType(QStringLiteral("TV7_PlotLayer"),
                                      [] { return std::make_unique<TLayerObject>(&TV7_PlotLayer_Class); }));
    for (const TLayerView& view : cViews) {
        BindView(&TV7_Layer_Class, view);
        BindView(&TV7_PlotLayer_Class, view);
    }
}

TScriptValue LayerRecordToVariant(uint32_t layer) {
    return OwnedObjectToVariant(std::make_unique<TLayerObject>(&TV7_Layer_Class, TV7_LayerValue{layer}));
}

const uint32_t* LayerRecordOf(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (IsNil(v)) return nullptr;
    auto* object =
        v.Kind() == TScriptValue::vkObject ? dynamic_cast<TLayerObject*>(VariantToObject(v)) : nullptr;
    if (!object) throw EScriptError(QStringLiteral("Interface not supported"));
    // Points into the script's object, not at a copy: read it while the value that holds the
    // object is alive.
    return &object->Value.ID;
}

std::vector<uint32_t> LayerRecordArray(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (v.Kind() != TScriptValue::vkArray) throw EScriptError(QStringLiteral("Parameter type mismatch"));
    std::vector<uint32_t> layers;
    // Order and duplicates are kept. The first element of a wrong type throws, and the layers
    // gathered so far are dropped.
    for (const TScriptValue& element : v.AsArray())
        if (const uint32_t* layer = LayerRecordOf(element)) layers.push_back(*layer);
    return layers;
}

} // namespace script_bindings

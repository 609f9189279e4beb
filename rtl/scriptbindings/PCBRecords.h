// The PCB layer record as scripts hold it: a TV7_Layer record object, one 32-bit layer ID
// seen through overlaid fields (ID and Ord the whole value, Species and N its low word,
// Genus and Family its two high bytes, Flags its high word, DEBUG_V6_LAYER its low byte and
// DEBUG_V6_LAYER_VALID_IF_ZERO the word from bit 8). Each read of a layer result is a new
// object; a layer argument is read from the script's object.
#pragma once

#include <cstdint>
#include <vector>

#include "rtl/script/DCScriptValue.h"

namespace script_bindings {

struct TV7_LayerValue {
    uint32_t ID = 0;
};

// Registers the record class and its fields, and the creator "TV7_Layer" (added to the
// list; nullptr when the name was taken).
void BindLayerRecord(std::vector<const void*>& list);

// A new record object holding the layer.
TScriptValue LayerRecordToVariant(uint32_t layer);
// The layer the script's record object holds; nullptr for nil. Anything but a TV7_Layer
// record object is "Interface not supported".
const uint32_t* LayerRecordOf(const TScriptValue& value);
// A script's array of TV7_Layer record objects as layer IDs: nil elements stand for no
// layer and are left out; an element of another type is "Interface not supported"; a value
// that holds no array is "Parameter type mismatch".
std::vector<uint32_t> LayerRecordArray(const TScriptValue& value);

} // namespace script_bindings

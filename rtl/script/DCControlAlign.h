// The alignment of a form's controls: a control with Align alTop, alBottom, alLeft or
// alRight takes a strip of its container's client area (less the container's Padding) at
// that side, in that order, and one with alClient takes what is left; alCustom controls are
// ordered by the container's OnAlignInsertBefore and placed by its OnAlignPosition. The
// container aligns again when it is resized, when an aligned control changes its size, its
// Align or its container, and when the Padding changes.
#pragma once

#include <cstdint>
#include <map>

#include <QString>

#include "rtl/script/DCComponents.h"

class QWidget;

extern const TMetaClass TPadding_Class;

enum TAlign : int32_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// A few named integers an event handler reads and may change (a point, a rectangle); the
// values are read back after the call.
class TScriptNamedValues final : public TScriptable {
public:
    TScriptNamedValues(TClass AClass, std::map<QString, int32_t> AValues)
        : Values(std::move(AValues))
        , FClass(AClass) {}
    TClass ScriptClass() const override { return FClass; }
    std::map<QString, int32_t> Values;

private:
    TClass FClass;
};

// Registers the class with an Integer property for each name, read and written in Values.
void RegisterNamedValueFields(TClass cls, std::initializer_list<const char*> names);

// Publishes Align and Padding on the class and the events OnAlignInsertBefore and
// OnAlignPosition with their types; once, on the control classes.
void PublishAlignProperties(TClass control, TClass container);

// Lays out the aligned controls of the container now.
void AlignScriptControls(QWidget* container);

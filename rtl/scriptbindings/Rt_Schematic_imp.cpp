// Rt_Schematic_imp: the schematic object model for scripts: the editor's interfaces, the
// records that travel through their wrapped methods, the runtime's schematic routines, the
// exported-interrupts builder and the model's constants.
#include <utility>

#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/Rt_SchematicCoords.h"
#include "rtl/schematic/Rt_SchematicCorvane.h"
#include "rtl/schematic/Rt_SchematicSheets.h"
#include "rtl/schematic/Rt_SchematicTexts.h"
#include "rtl/scriptbindings/Rt_SchematicBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/ScriptHandles.h"
#include "rtl/scriptbindings/ScriptTextMethods.h"

RACKMERE_IDL_SCRIPT_STEPS(SchServerInterfaces)

namespace script_bindings {

namespace {

using namespace sch;

const TMetaClass TCorvaneExportedInterruptsBuilder_Class("TCorvaneExportedInterruptsBuilder", nullptr);

// A script's builder: the runtime's settings of the 32 interrupt lines.
class TInterruptsBuilderObject : public TScriptable {
public:
    explicit TInterruptsBuilderObject(const QString& AEncodedString)
        : Builder(AEncodedString) {}
    TClass ScriptClass() const override { return &TCorvaneExportedInterruptsBuilder_Class; }
    QString GetEncodedString() { return Builder.GetEncodedString(); }
    uint32_t GetMask_Control() { return Builder.GetMask_Control(); }
    uint32_t GetMask_Kinds() { return Builder.GetMask_Kinds(); }
    uint32_t GetMask_EdgeKinds() { return Builder.GetMask_EdgeKinds(); }
    uint32_t GetMask_LevelKinds() { return Builder.GetMask_LevelKinds(); }
    // The builder dies with the script's last reference; Free, which its creator calls, has
    // nothing left to do.
    void Free() {}
    TCorvaneExportedInterruptsBuilder Builder;
};

// An indexed property of the builder: its getter takes the interrupt number, its setter the
// value and then the number (the script's arguments come last first). Numbers outside 0 to
// 31 and values outside the property's range are refused, so a write never reaches another
// interrupt's bits.
template <class E>
void BindInterruptProperty(const char* name, const char* typeName, int32_t highest,
                           E (TCorvaneExportedInterruptsBuilder::*get)(int) const,
                           void (TCorvaneExportedInterruptsBuilder::*set)(int, E)) {
    const QString property = QString::fromLatin1(name);
    TScriptAdapter getter = [get](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 1);
        const int32_t index = ScriptMarshalDetail::CheckedInteger<int32_t>(args[0], "Integer");
        auto* object = ScriptMarshalDetail::SelfAs<TInterruptsBuilderObject>(self);
        return TScriptValue(int64_t{(object->Builder.*get)(index)});
    };
    TScriptAdapter setter = [set, highest, property](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 2);
        const int32_t value = ScriptMarshalDetail::CheckedInteger<int32_t>(args[0], "Integer");
        const int32_t index = ScriptMarshalDetail::CheckedInteger<int32_t>(args[1], "Integer");
        if (value < 0 || value > highest)
            throw EScriptError(QStringLiteral("%1 of interrupt %2: %3 is outside 0 to %4")
                                   .arg(property)
                                   .arg(index)
                                   .arg(value)
                                   .arg(highest));
        auto* object = ScriptMarshalDetail::SelfAs<TInterruptsBuilderObject>(self);
        try {
            (object->Builder.*set)(index, static_cast<E>(value));
        } catch (const Exception& e) {
            throw EScriptError(e.Message());
        }
        return TScriptValue();
    };
    RegisterPropertyEx(&TCorvaneExportedInterruptsBuilder_Class, property, 1, false, getter, setter,
                       QString::fromLatin1(typeName));
}

void BindInterruptsBuilder() {
    const TClass cls = &TCorvaneExportedInterruptsBuilder_Class;
    RegisterMethodEx(cls, QStringLiteral("Create"), mkConstructor,
                     ScriptConstructor<TInterruptsBuilderObject, QString>());
    RegisterMethodAs(cls, QStringLiteral("GetEncodedString"),
                     ScriptMethod(&TInterruptsBuilderObject::GetEncodedString));
    RegisterMethodAs(cls, QStringLiteral("GetMask_Control"),
                     ScriptMethod(&TInterruptsBuilderObject::GetMask_Control));
    RegisterMethodAs(cls, QStringLiteral("GetMask_Kinds"),
                     ScriptMethod(&TInterruptsBuilderObject::GetMask_Kinds));
    RegisterMethodAs(cls, QStringLiteral("GetMask_EdgeKinds"),
                     ScriptMethod(&TInterruptsBuilderObject::GetMask_EdgeKinds));
    RegisterMethodAs(cls, QStringLiteral("GetMask_LevelKinds"),
                     ScriptMethod(&TInterruptsBuilderObject::GetMask_LevelKinds));
    RegisterMethodAs(cls, QStringLiteral("Free"), ScriptMethod(&TInterruptsBuilderObject::Free));
    RegisterScriptClasses({cls});
}

void BindInterruptsBuilderProperties() {
    BindInterruptProperty<TCorvaneInterruptExportType>(
        "InterruptExportType", "TCorvaneInterruptExportType", 3,
        &TCorvaneExportedInterruptsBuilder::InterruptExportType,
        &TCorvaneExportedInterruptsBuilder::SetInterruptExportType);
    BindInterruptProperty<TCorvaneInterruptKind>("InterruptKind", "TCorvaneInterruptKind", 1,
                                                 &TCorvaneExportedInterruptsBuilder::InterruptKind,
                                                 &TCorvaneExportedInterruptsBuilder::SetInterruptKind);
    BindInterruptProperty<TCorvaneInterruptPolarity>(
        "InterruptPolarity", "TCorvaneInterruptPolarity", 1,
        &TCorvaneExportedInterruptsBuilder::InterruptPolarity,
        &TCorvaneExportedInterruptsBuilder::SetInterruptPolarity);
}

} // namespace

void Register_Rt_Schematic_imp() {
    const TBindingUnitStart unit("Rt_Schematic_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_SchServerInterfaces();
    ScriptRecords_SchServerInterfaces(lists.Add(QStringLiteral("Rt_Schematic_imp.Records")));
    BindSchematicRoutines();
    ScriptMethods_SchServerInterfaces();
    // An object's address, which the editors keep as a number, reaches a script as a handle
    // of the module's table, as every address does (ScriptHandles.h).
    BindIntfCall<ISch_BasicContainer, TScriptValue>("I_ObjectAddress", 8, [](ISch_BasicContainer& AObject) {
        return HandleResult(AObject.I_ObjectAddress());
    });
    // A key procedure of the editor's (var Key: Word): a script procedure may stand for one.
    RegisterEventType(QStringLiteral("TPresskeyProcedure"),
                      TScriptSignature{{TParamDesc{QStringLiteral("Word"), 2, true, false}}, {}, mkMethod, {}});
    BindInterruptsBuilder();
    ScriptConstants_SchServerInterfaces(lists.Add(QStringLiteral("Rt_Schematic_imp.Constants")));
    ScriptProperties_SchServerInterfaces();
    BindInterruptsBuilderProperties();
}

} // namespace script_bindings

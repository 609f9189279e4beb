// RT_MemoryInstrument_imp: the memory instruments for scripts: the module's manager, the
// instruments' reads and writes through byte buffers, and the instrument names.
//
// A script's byte buffer is a handle of the runtime's buffer table, never an address: a
// read or write checks that the buffer is live and holds the length asked for, and an
// element outside the buffer, a buffer freed twice or a made-up handle is a script error.
#include <utility>

#include "rtl/dio/RT_MemoryInstrument.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_SCRIPT_STEPS(MemoryInstrumentInterfaces)

namespace script_bindings {

namespace {

// Raised as the script's error, with the runtime's message.
template <class F> auto Checked(F call) {
    try {
        return call();
    } catch (const EByteArrayError& e) {
        throw EScriptError(e.Message());
    }
}

uint64_t HandleOf(int64_t buffer) {
    if (buffer <= 0)
        throw EScriptError(QStringLiteral("%1 is not a byte array of AllocateByteArray").arg(buffer));
    return static_cast<uint64_t>(buffer);
}

int64_t AllocateByteArray_W(uint32_t length) {
    return Checked([&] { return static_cast<int64_t>(::AllocateByteArray(length)); });
}

void FreeByteArray_W(int64_t buffer) {
    Checked([&] { ::FreeByteArray(HandleOf(buffer)); });
}

uint8_t GetByteArrayElement_W(int64_t buffer, uint32_t index) {
    return Checked([&] { return ::GetByteArrayElement(HandleOf(buffer), index); });
}

void SetByteArrayElement_W(int64_t buffer, uint32_t index, uint8_t value) {
    Checked([&] { ::SetByteArrayElement(HandleOf(buffer), index, value); });
}

// The buffer's bytes when it holds length of them.
QByteArray& BufferFor(int64_t buffer, int32_t length) {
    QByteArray* found = Checked([&] { return &ByteArrayOf(HandleOf(buffer)); });
    QByteArray& bytes = *found;
    if (length < 0 || length > bytes.size())
        throw EScriptError(QStringLiteral("A length of %1 does not fit byte array %2 of %3 bytes")
                               .arg(length)
                               .arg(buffer)
                               .arg(bytes.size()));
    return bytes;
}

// Read and Write of an instrument, with the buffer handle in place of an address.
template <bool Write> TScriptSignature TransferSignature() {
    using namespace ScriptMarshalDetail;
    return {ParamDescs<int64_t, uint32_t, int32_t>(), QString(), mkMethod,
            [](TScriptable* self, TClass, TScriptArgs args) {
                CheckCount(args, 3);
                const int64_t buffer = TScriptType<int64_t>::FromValue(args[2]);
                const uint32_t address = TScriptType<uint32_t>::FromValue(args[1]);
                const int32_t length = TScriptType<int32_t>::FromValue(args[0]);
                QByteArray& bytes = BufferFor(buffer, length);
                auto* instrument =
                    static_cast<IMemoryInstrument*>(SelfInterface(self, ScriptTypeKey<IMemoryInstrument>()));
                const uint32_t count = static_cast<uint32_t>(length);
                try {
                    if (Write)
                        instrument->Write(bytes.data(), address, count);
                    else
                        instrument->Read(bytes.data(), address, count);
                } catch (const ESafecallException& e) {
                    RaiseStatusError(e);
                }
                return TScriptValue();
            }};
}

// The designator as the method's result, as scripts call it (the interface hands it back
// through its argument).
void BindDesignator() {
    const QUuid key = ToUuid(ScriptTypeKey<IMemoryInstrument>());
    TScriptSignature signature{
        {}, QStringLiteral("WideString"), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            auto* instrument =
                static_cast<IMemoryInstrument*>(SelfInterface(self, ScriptTypeKey<IMemoryInstrument>()));
            QString designator;
            try {
                instrument->GetDesignator(designator);
            } catch (const ESafecallException& e) {
                RaiseStatusError(e);
            }
            return TScriptValue(designator);
        }};
    if (RegisterInterfaceMethod(key, QStringLiteral("GetDesignator"), std::move(signature), ccSafecall))
        NoteSlot(key, QStringLiteral("GetDesignator"), 3);
}

void BindTransfers() {
    const QUuid key = ToUuid(ScriptTypeKey<IMemoryInstrument>());
    if (RegisterInterfaceMethod(key, QStringLiteral("Read"), TransferSignature<false>(), ccSafecall))
        NoteSlot(key, QStringLiteral("Read"), 4);
    if (RegisterInterfaceMethod(key, QStringLiteral("Write"), TransferSignature<true>(), ccSafecall))
        NoteSlot(key, QStringLiteral("Write"), 5);
}

} // namespace

void Register_RT_MemoryInstrument_imp() {
    const TBindingUnitStart unit("RT_MemoryInstrument_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_MemoryInstrumentInterfaces();
    BindRoutine("MemoryInstrumentManager", ScriptRoutine(&::MemoryInstrumentManager));
    BindRoutine("AllocateByteArray", ScriptRoutine(&AllocateByteArray_W));
    BindRoutine("FreeByteArray", ScriptRoutine(&FreeByteArray_W));
    BindRoutine("GetByteArrayElement", ScriptRoutine(&GetByteArrayElement_W));
    BindRoutine("SetByteArrayElement", ScriptRoutine(&SetByteArrayElement_W));
    BindDesignator();
    ScriptMethods_MemoryInstrumentInterfaces();
    BindTransfers();

    TBindingList& constants = lists.Add(QStringLiteral("RT_MemoryInstrument_imp.Constants"));
    BindConstant(constants, "cMemoryInstrumentDeviceName",
                 TScriptValue(QLatin1String(cMemoryInstrumentDeviceName)));
    BindConstant(constants, "cMemoryInstrumentFamilyName",
                 TScriptValue(QLatin1String(cMemoryInstrumentFamilyName)));
    BindConstant(constants, "cMemoryInstrumentFamilyDescription",
                 TScriptValue(QLatin1String(cMemoryInstrumentFamilyDescription)));
    BindConstant(constants, "cWishboneProbeInstrumentDeviceName",
                 TScriptValue(QLatin1String(cWishboneProbeInstrumentDeviceName)));
    BindConstant(constants, "cWishboneProbeInstrumentFamilyName",
                 TScriptValue(QLatin1String(cWishboneProbeInstrumentFamilyName)));
    BindConstant(constants, "cWishboneProbeInstrumentFamilyDescription",
                 TScriptValue(QLatin1String(cWishboneProbeInstrumentFamilyDescription)));
    BindConstant(constants, "cLengthInfinite", static_cast<int32_t>(cLengthInfinite));
    ScriptConstants_MemoryInstrumentInterfaces(constants);
    ScriptProperties_MemoryInstrumentInterfaces();
}

} // namespace script_bindings

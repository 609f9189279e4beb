// Forgeling.so, the core generator the FPGA flows bind by file name: its generator makes
// the memory and clock-manager cores (CoreGenerator.h), and the reasons and warnings of its
// last run are handed to the stage that ran it.
#include <QStringList>

#include "editors/synth/CoreGenerator.h"
#include "platform/Interfaces.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/device/Rt_KorvoDeviceExports.h"

namespace {

QStringList& LastMessages() {
    static QStringList messages;
    return messages;
}

class TForgeling : public TInterfacedObject<IForgelingImpl> {
public:
    LongBool GenerateModule(const QString& Params) override {
        const pennant::TCoreGeneration made = pennant::GenerateCore(Params);
        QStringList& messages = LastMessages();
        messages.clear();
        for (const QString& error : made.Errors)
            messages << QStringLiteral("Error: ") + error;
        for (const QString& warning : made.Warnings)
            messages << QStringLiteral("Warning: ") + warning;
        return made.Succeeded ? -1 : 0;
    }
};

} // namespace

RACKMERE_EXPORT HRESULT GetForgeling(IForgeling** Generator) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Generator = InterfacePtr<IForgeling>(new TForgeling).Detach(); }, Generator);
}

// The last run's messages, "Error: ..." and "Warning: ..." one an entry.
RACKMERE_EXPORT void GetForgelingMessages(QStringList* Messages) noexcept {
    if (Messages) *Messages = LastMessages();
}

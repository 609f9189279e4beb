// A plug-in whose calls fail in the ways a plug-in can: an error, a processor fault, an
// error handled inside, and an interface operation that fails. Its error reporting is
// installed at load as the plug-in start-up does it.
#include <stdexcept>

#include "platform/Modules.h"
#include "rtl/plugin/forms/RT_ExceptionReport.h"
#include "rtl/plugin/processor/RT_ProcessorInterrupts.h"

namespace {

struct TStartup {
    TStartup() { InstallApplicationExceptionHandler(); }
} gStartup;

class TFailingManager : public TInterruptManager {
public:
    void SetInterruptsText(const QString&) override {
        throw EListError(QStringLiteral("No interrupt lines"));
    }
};

volatile int gZero = 0;
int* volatile gNowhere = nullptr;

// The null store below is the fault under test: the checked build must let it happen.
__attribute__((no_sanitize("undefined"))) void Run(int32_t Kind) {
    switch (Kind) {
    case 1:
        throw Exception(QStringLiteral("Pin table is empty"));
    case 2:
        *gNowhere = 1;
        break;
    case 3:
        gZero = 10 / gZero;
        break;
    case 4: // an inner call fails and the error is dealt with here
        (void)InvokeModuleCall([] { throw Exception(QStringLiteral("retried")); });
        break;
    case 5: { // an interface operation fails and the caller handles it
        TFailingManager manager;
        try {
            static_cast<IInterruptManager&>(manager).SetInterruptsText(QStringLiteral("E1"));
        } catch (const Exception&) {}
        break;
    }
    default:
        break;
    }
}

} // namespace

// The status of a guarded call of that kind (0 does nothing).
RACKMERE_EXPORT HRESULT FaultyPlugin_Call(int32_t Kind) {
    return InvokeModuleCall([Kind] { Run(Kind); });
}

// The raw status of an interface operation that fails, called from outside the module.
RACKMERE_EXPORT HRESULT FaultyPlugin_FailingOperation() {
    static TFailingManager manager;
    return static_cast<IInterruptManager&>(manager).Raw_SetInterruptsText(QStringLiteral("E1"));
}

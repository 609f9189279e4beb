/*
 * Carries out the port I/O exports over one TPortIO, made when first needed. Check tests access
 * and keeps the reason of a failure in FMessage, which both the offer to the user and
 * GetIODriverMessage read. LoadIODriver may put that offer after a failed check, unless a stored
 * registry value forbids it. Claiming is a separate step: with real ports, ActivateIo must succeed
 * before reads, writes and the address list have anything to work on.
 */
#include "hardware/RingboltLibrary.h"

#include <algorithm>
#include <cstring>

#include "hardware/Form_ConfirmInstall.h"
#include "hardware/RingboltExports.h"
#include "platform/Registry.h"
#include "platform/Safecall.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace hardware {

namespace {
// The installer's user-exit code: access is not in place.
constexpr uint32_t CodeNoAccess = 1602;
} // namespace

TRingboltLibrary::TRingboltLibrary(TMakePortIO MakeIO)
    : FMakeIO(std::move(MakeIO)) {}

TPortIO& TRingboltLibrary::IO() {
    if (!FIO) FIO = FMakeIO();
    return *FIO;
}

bool TRingboltLibrary::Check() {
    const bool ok = IO().Check();
    // Success empties the text, so GetIODriverMessage then answers 0. Nothing else writes
    // FMessage; a reason that Activate finds stays in the I/O layer.
    FMessage = ok ? QString() : IO().Message();
    return ok;
}

bool TRingboltLibrary::ShouldAskToInstallDriver() {
    TRegistry registry;
    // If the key cannot be opened, the option counts as not stored and the question is asked.
    if (!registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true)) return true;
    // Only the presence of the value counts; a stored false silences the offer as well.
    return !registry.ValueExists(cDontAskToInstallDriver);
}

void TRingboltLibrary::SetDontAskToInstallDriver() {
    TRegistry registry;
    if (registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true))
        registry.WriteBool(cDontAskToInstallDriver, true);
}

bool TRingboltLibrary::AskToInstallDriver() {
    if (!ShouldAskToInstallDriver()) return false;
    bool alwaysAsk = true;
    const int32_t answer = RunInstallConfirmForm(FMessage, alwaysAsk);
    // The wish not to be asked again is stored whatever the answer was.
    if (!alwaysAsk) SetDontAskToInstallDriver();
    return answer == 6;
}

bool TRingboltLibrary::LoadIODriver() noexcept {
    return ExportInvoke(false, [&] {
        bool ok = Check();
        // A success leaves FFirstFailure set, so a failure later in the process can still bring up
        // the offer.
        if (ok || !FFirstFailure) return ok;
        // A computer without a parallel port has no access to set up: nothing is offered.
        // Otherwise the access is set up outside (it needs the administrator), and a Yes
        // looks again.
        if (!IO().NoPort() && AskToInstallDriver()) ok = Check();
        // Cleared only after the question. If the form throws, the flag stays set and the next
        // failed load may ask again.
        FFirstFailure = false;
        return ok;
    });
}

bool TRingboltLibrary::UnLoadIODriver() noexcept {
    // Claimed ports stay claimed; DeActivateIo is the call that gives them back.
    return true;
}

bool TRingboltLibrary::ActivateIo() noexcept {
    return ExportInvoke(false, [&] { return IO().Activate(); });
}

bool TRingboltLibrary::DeActivateIo() noexcept {
    return ExportInvoke(false, [&] {
        IO().Deactivate();
        return true;
    });
}

uint8_t TRingboltLibrary::ReadByte(uint32_t Port) noexcept {
    // A fault reads the same as an address of no claimed port, so the caller cannot tell the two
    // apart.
    return ExportInvoke(uint8_t(0xFF), [&] { return IO().ReadByte(Port); });
}

void TRingboltLibrary::WriteByte(uint32_t Port, uint32_t Value) noexcept {
    ExportInvoke([&] { IO().WriteByte(Port, Value); });
}

uint32_t TRingboltLibrary::InstallIODriver(uint32_t Handle) noexcept {
    (void)Handle;
    // Makes the same check as LoadIODriver, but puts no question and leaves FFirstFailure alone.
    return ExportInvoke(CodeNoAccess, [&] { return Check() ? 0u : CodeNoAccess; });
}

uint32_t TRingboltLibrary::UninstallIODriver(uint32_t Handle) noexcept {
    // No installer answers for its interface level here: the question is always asked.
    // The access was given outside the program, which takes nothing away on its own.
    (void)Handle;
    ExportInvoke([] {
        if (ConfirmDriverUninstall()) ShowInfo(cWithdrawPortAccess, cUninstallCaption);
    });
    // The result is 0 for a Yes, a No and a fault in the dialog alike.
    return 0;
}

int32_t TRingboltLibrary::GetIOPortAddresses(uint16_t* Addresses, int32_t Capacity) noexcept {
    return ExportInvoke(int32_t(-1), [&] {
        const std::vector<uint16_t> addresses = IO().Addresses();
        // The answer is the full count even if fewer fit: with three ports and Capacity 2, two are
        // written and 3 is returned. A null Addresses just asks for the count.
        for (int32_t i = 0; Addresses && i < Capacity && size_t(i) < addresses.size(); ++i)
            Addresses[i] = addresses[size_t(i)];
        return static_cast<int32_t>(addresses.size());
    });
}

int32_t TRingboltLibrary::GetIODriverMessage(char* Buffer, int32_t Capacity) noexcept {
    return ExportInvoke(int32_t(0), [&] {
        const QByteArray text = FMessage.toUtf8();
        if (Buffer && Capacity > 0) {
            // One byte is kept for the final zero: a text of 10 bytes with Capacity 5 gives 4
            // bytes and the zero, and the answer is 10. The cut counts bytes, so it can fall
            // inside a multi-byte character.
            const int32_t n = std::min<int32_t>(Capacity - 1, int32_t(text.size()));
            std::memcpy(Buffer, text.constData(), size_t(n));
            Buffer[n] = '\0';
        }
        return static_cast<int32_t>(text.size());
    });
}

} // namespace hardware

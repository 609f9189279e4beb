// The client's navigation system: providers registered by protocol, target macros, and the
// parsing, expansion and dispatch of destinations ("protocol://address?parameters").
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"

namespace rackmere {

class TNavigationSystem : public TInterfacedObject<INavigationSystemImpl> {
public:
    // A nil provider or an empty protocol registers nothing and answers 0; a protocol
    // registered again is taken by the newer provider, whose cookie alone removes it.
    uint32_t RegisterNavigationProvider(const QString& ProtocolName,
                                        const InterfacePtr<INavigationProvider>& NavigationProvider) override;
    void UnregisterNavigationProtocol(const QString& Protocol, uint32_t Handle) override;
    void RegisterTargetMacro(const QString& MacroName,
                             const InterfacePtr<ITargetMacroProvider>& MacroProvider) override;
    void ParseDestinationString(const QString& Destination, QString& Protocol, QString& Target,
                                QString& Parameters) override;
    // Expands the destination's macros (the caller sees the expanded text), then asks the
    // provider of its protocol. No provider: not handled, and no view.
    LongBool NavigateTo(const InterfacePtr<IExternalForm>& CurrentView, QString& Destination,
                        InterfacePtr<IExternalForm>& TargetView) override;
    void ExpandTargets(QString& Target) override;
    // The destination as it is navigated: trimmed, its macros expanded.
    QString ValidatedTarget(const QString& Target) override;
    // No history is kept by the host, so there is none to enable.
    void DisableHistory() override {}
    void EnableHistory() override {}
    bool IsHistoryEnabled() override { return false; }

    // Drops every provider and macro: the host calls it before the modules that made them
    // are unloaded, as releasing them later would run code that is gone.
    void Clear();

    InterfacePtr<INavigationProvider> ProviderOf(const QString& Protocol) const;

private:
    struct TProvider {
        QString Protocol;
        InterfacePtr<INavigationProvider> Provider;
        uint32_t Cookie;
    };
    struct TMacro {
        QString Name;
        InterfacePtr<ITargetMacroProvider> Provider;
    };
    std::vector<TProvider> FProviders;
    std::vector<TMacro> FMacros;
    uint32_t FLastCookie = 0;
};

} // namespace rackmere

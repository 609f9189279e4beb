#include "rackmere/client/NavigationSystem.h"

#include <algorithm>
#include <exception>

#include "rackmere/client/HostLog.h"

namespace rackmere {

namespace {

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

uint32_t
TNavigationSystem::RegisterNavigationProvider(const QString& ProtocolName,
                                              const InterfacePtr<INavigationProvider>& NavigationProvider) {
    if (!NavigationProvider || ProtocolName.isEmpty()) return 0;
    const uint32_t cookie = ++FLastCookie;
    for (TProvider& entry : FProviders)
        if (SameName(entry.Protocol, ProtocolName)) {
            entry.Provider = NavigationProvider;
            entry.Cookie = cookie;
            return cookie;
        }
    FProviders.push_back({ProtocolName, NavigationProvider, cookie});
    return cookie;
}

void TNavigationSystem::UnregisterNavigationProtocol(const QString& Protocol, uint32_t Handle) {
    std::erase_if(FProviders, [&](const TProvider& entry) {
        return entry.Cookie == Handle && SameName(entry.Protocol, Protocol);
    });
}

void TNavigationSystem::RegisterTargetMacro(const QString& MacroName,
                                            const InterfacePtr<ITargetMacroProvider>& MacroProvider) {
    if (MacroName.isEmpty()) return;
    const auto found = std::find_if(FMacros.begin(), FMacros.end(),
                                    [&](const TMacro& entry) { return SameName(entry.Name, MacroName); });
    if (!MacroProvider) {
        if (found != FMacros.end()) FMacros.erase(found);
    } else if (found != FMacros.end()) {
        found->Provider = MacroProvider;
    } else {
        FMacros.push_back({MacroName, MacroProvider});
    }
}

void TNavigationSystem::ParseDestinationString(const QString& Destination, QString& Protocol, QString& Target,
                                               QString& Parameters) {
    static const QString cSeparator = QStringLiteral("://");
    const qsizetype separator = Destination.indexOf(cSeparator);
    // A "?" before the "://" belongs to the parameters of an address without a protocol.
    const qsizetype question = Destination.indexOf(u'?');
    const bool hasProtocol = separator > 0 && (question < 0 || separator < question);
    Protocol = hasProtocol ? Destination.left(separator) : QString();
    const qsizetype addressStart = hasProtocol ? separator + cSeparator.size() : 0;
    const qsizetype query = Destination.indexOf(u'?', addressStart);
    if (query < 0) {
        Target = Destination.mid(addressStart);
        Parameters.clear();
    } else {
        Target = Destination.mid(addressStart, query - addressStart);
        Parameters = Destination.mid(query + 1);
    }
}

void TNavigationSystem::ExpandTargets(QString& Target) {
    // A copy: a macro's provider may register or remove macros while it answers.
    const std::vector<TMacro> macros = FMacros;
    for (const TMacro& macro : macros) {
        if (!Target.contains(macro.Name, Qt::CaseInsensitive)) continue;
        QString text;
        try {
            text = macro.Provider->GetMacroText();
        } catch (const std::exception& e) {
            // An unanswered macro stays as written, so the destination shows what failed.
            HostLog_Write(QStringLiteral("The target macro %1 gave no text: %2")
                              .arg(macro.Name, QString::fromUtf8(e.what())));
            continue;
        }
        Target.replace(macro.Name, text, Qt::CaseInsensitive);
    }
}

InterfacePtr<INavigationProvider> TNavigationSystem::ProviderOf(const QString& Protocol) const {
    if (Protocol.isEmpty()) return nullptr;
    for (const TProvider& entry : FProviders)
        if (SameName(entry.Protocol, Protocol)) return entry.Provider;
    return nullptr;
}

LongBool TNavigationSystem::NavigateTo(const InterfacePtr<IExternalForm>& CurrentView, QString& Destination,
                                       InterfacePtr<IExternalForm>& TargetView) {
    TargetView.Reset();
    ExpandTargets(Destination);
    QString protocol, target, parameters;
    ParseDestinationString(Destination, protocol, target, parameters);
    // Held here: the provider may unregister itself while it navigates.
    const InterfacePtr<INavigationProvider> provider = ProviderOf(protocol);
    if (!provider) return 0;
    InterfacePtr<IExternalForm> view;
    const bool handled = provider->NavigateTo(protocol, target, parameters, CurrentView, view) != 0;
    if (handled) TargetView = view;
    return handled ? -1 : 0;
}

QString TNavigationSystem::ValidatedTarget(const QString& Target) {
    QString expanded = Target.trimmed();
    ExpandTargets(expanded);
    return expanded;
}

void TNavigationSystem::Clear() {
    // Moved out first: releasing one may call back into this object.
    std::vector<TProvider> providers = std::move(FProviders);
    std::vector<TMacro> macros = std::move(FMacros);
    FProviders.clear();
    FMacros.clear();
    providers.clear();
    macros.clear();
}

} // namespace rackmere

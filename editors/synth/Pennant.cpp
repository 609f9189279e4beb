// The module's exports: the host starts it as a server, the flows take its synthesizer and
// the HDL preferences by name.
#include "editors/synth/PennantModule.h"

namespace {

// No HDL preference is kept here: every one is the default its reader assumes.
class TVHDLPreferences : public TInterfacedObject<IVHDLPreferencesImpl> {
public:
    QString GetPreference(const QString&) override { return QString(); }
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) noexcept {
    return ServerFactoryInvoke<pennant::TPennantModule>(AClient, AServerModule);
}

RACKMERE_EXPORT void GetPennantPreferences(IInterface** Preferences) {
    *Preferences = InterfacePtr<IInterface>(new TVHDLPreferences).Detach();
}

RACKMERE_EXPORT HRESULT GetPennantSynthesizer(ISmeltry** Synthesizer) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Synthesizer = pennant::Synthesizer().Detach(); }, Synthesizer);
}

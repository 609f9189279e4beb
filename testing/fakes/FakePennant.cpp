// Stands in for the HDL editor module where a test runs a device's build flow in the host:
// its synthesizer writes an EDIF netlist for the project and configuration it is given,
// in "<project folder>/Synthesis/<configuration>/", named as the project with ".edf", and
// answers that folder and extension to the flows. Every other call keeps the stub's
// neutral answer. Its preferences answer what FakePennant_SetPreference set (empty for any
// other name).
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/idl/VHDLSynthesisInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace {

class TFakeSmeltry : public TInterfacedObject<ISmeltryStub> {
public:
    QString VHDL_GetCurrentSynthesizer(const InterfacePtr<IProject>&) override { return QString(); }
    QString VHDL_GetOutputPath(const InterfacePtr<IProject>& Project, const QString& Config) override {
        if (!Project) return QString();
        return QFileInfo(Project->DM_ProjectFullPath()).path() + QStringLiteral("/Synthesis/") + Config +
               u'/';
    }
    QString VHDL_GetOutputFileExtension(const InterfacePtr<IProject>&, const QString&) override {
        return QStringLiteral("edf");
    }
    QString VHDL_GetReportFile(const InterfacePtr<IProject>&, const QString&) override { return QString(); }
    LongBool VHDL_SynthesizeProject(const InterfacePtr<IProject>& Project, const QString& Config) override {
        if (!Project) return 0;
        const QString folder = VHDL_GetOutputPath(Project, Config);
        const QString netlist =
            folder + QFileInfo(Project->DM_ProjectFileName()).completeBaseName() + QStringLiteral(".edf");
        if (!QDir().mkpath(folder)) return 0;
        QFile file(netlist);
        const QByteArray text = "(edif top)\n";
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size() ? -1
                                                                                                        : 0;
    }
    void VHDL_SynthesizeAbort() override {}
};

std::map<QString, QString>& Preferences() {
    static std::map<QString, QString> values;
    return values;
}

class TFakePreferences : public TInterfacedObject<IVHDLPreferencesImpl> {
public:
    QString GetPreference(const QString& Name) override {
        const auto found = Preferences().find(Name);
        return found == Preferences().end() ? QString() : found->second;
    }
};

} // namespace

RACKMERE_EXPORT void GetPennantPreferences(IInterface** Preferences) {
    *Preferences = InterfacePtr<IInterface>(new TFakePreferences).Detach();
}

// A null value forgets the preference.
RACKMERE_EXPORT void FakePennant_SetPreference(const char* Name, const char* Value) {
    if (Value)
        Preferences()[QString::fromUtf8(Name)] = QString::fromUtf8(Value);
    else
        Preferences().erase(QString::fromUtf8(Name));
}

RACKMERE_EXPORT HRESULT GetPennantSynthesizer(ISmeltry** Synthesizer) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Synthesizer = InterfacePtr<ISmeltry>(new TFakeSmeltry).Detach(); }, Synthesizer);
}

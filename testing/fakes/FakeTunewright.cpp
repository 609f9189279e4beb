// Stands in for the component configurator module. It knows two configurators:
// "KorvoProcessor", whose components are processors named by their library reference (the
// configuration is "InternalID=<library reference>", and the device is the InternalID),
// and "PlainPart", which knows no devices; and the instruments "DIGITAL_IO" and
// "MEMORY_INSTRUMENT", which write a configuration into a schematic component and record
// it in the fake log ("configure <designator> <text>"); and "CoreHolder", whose child cores
// are used unless the value names one "Unused". Any other name has no configurator.
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/idl/ChildCoreInterfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "testing/fakes/ModuleLog.h"

namespace {

const QString cInternalId = QStringLiteral("InternalID=");

class TPlainConfigurator : public TInterfacedObject<IComponentConfiguratorImpl> {
public:
    QString GetComponentConfiguration(const InterfacePtr<IPart>&) override { return QString(); }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>&) override { return QString(); }
};

class TProcessorConfigurator
    : public TInterfacedObject<IComponentConfiguratorImpl, IKorvoDeviceConfiguratorImpl> {
public:
    QString GetComponentConfiguration(const InterfacePtr<IPart>&) override { return QString(); }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>& Component) override {
        return Component ? cInternalId + Component->GetState_LibReference() : QString();
    }
    QString GetDeviceNameFromConfiguration(const QString& Configuration) override {
        return Configuration.startsWith(cInternalId) ? Configuration.mid(cInternalId.size()) : QString();
    }
};

class TInstrumentConfigurator
    : public TInterfacedObject<IComponentConfiguratorImpl, ISchComponentConfiguratorImpl> {
public:
    QString GetComponentConfiguration(const InterfacePtr<IPart>&) override { return QString(); }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>&) override { return QString(); }
    void ConfigureSchComponent(const InterfacePtr<ISch_Component>& Component,
                               const QString& Parameters) override {
        const InterfacePtr<ISch_Designator> designator =
            Component ? Component->GetState_SchDesignator() : nullptr;
        fake_module::Record(
            QStringLiteral("configure %1 %2")
                .arg(designator ? designator->GetState_Text() : QStringLiteral("?"), Parameters));
    }
};

class TCoreHolderConfigurator
    : public TInterfacedObject<IComponentConfiguratorImpl, IChildCoreConfiguratorImpl> {
public:
    QString GetComponentConfiguration(const InterfacePtr<IPart>&) override { return QString(); }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>&) override { return QString(); }
    bool IsChildCoreUsed(const QString& Value, const InterfacePtr<ISch_Component>&) override {
        return !Value.contains(QStringLiteral("Unused"), Qt::CaseInsensitive);
    }
};

class TManager : public TInterfacedObject<IConfiguratorManagerImpl> {
public:
    InterfacePtr<IComponentConfigurator> GetConfiguratorByName(const QString& Name) override {
        if (Name.compare(QStringLiteral("KorvoProcessor"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TProcessorConfigurator);
        if (Name.compare(QStringLiteral("DIGITAL_IO"), Qt::CaseInsensitive) == 0 ||
            Name.compare(QStringLiteral("MEMORY_INSTRUMENT"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TInstrumentConfigurator);
        if (Name.compare(QStringLiteral("CoreHolder"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TCoreHolderConfigurator);
        if (Name.compare(QStringLiteral("PlainPart"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TPlainConfigurator);
        return nullptr;
    }
};

} // namespace

RACKMERE_EXPORT HRESULT GetConfiguratorManager(IConfiguratorManager** Manager) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Manager = InterfacePtr<IConfiguratorManager>(new TManager).Detach(); }, Manager);
}

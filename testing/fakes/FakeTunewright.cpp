// Stands in for the component configurator module. It knows two configurators:
// "KorvoProcessor", whose components are processors named by their library reference (the
// configuration is "InternalID=<library reference>", and the device is the InternalID),
// and "PlainPart", which knows no devices; and the instruments "DIGITAL_IO" and
// "MEMORY_INSTRUMENT", which write a configuration into a schematic component and record
// it in the fake log ("configure <designator> <text>"); and "CoreHolder", whose child cores
// are used unless the value names one "Unused"; and "GENERIC_COUNTER", a counter set up
// from the parameters Width (8) and Direction ("Up"), which generates its netlist, report
// and software header from a configuration of those lines. Any other name has no
// configurator.
#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/idl/ChildCoreInterfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "testing/fakes/ModuleLog.h"

namespace {

// GetSchComponentConfiguration puts this prefix on and GetDeviceNameFromConfiguration takes it
// off, so the two stay each other's inverse only while they share it.
const QString cInternalId = QStringLiteral("InternalID=");

// Lists just the base interface. The other configurators add a second one, and that second
// interface is what tells them apart from this one.
class TPlainConfigurator : public TInterfacedObject<IComponentConfiguratorImpl> {
public:
    QString GetComponentConfiguration(const InterfacePtr<IPart>&) override { return QString(); }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>&) override { return QString(); }
};

// Carries a device name through a configuration text and back: a library reference "LM3" becomes
// "InternalID=LM3", from which the device name "LM3" is read again.
class TProcessorConfigurator
    : public TInterfacedObject<IComponentConfiguratorImpl, IKorvoDeviceConfiguratorImpl> {
public:
    QString GetComponentConfiguration(const InterfacePtr<IPart>&) override { return QString(); }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>& Component) override {
        // No component gives an empty text, which lacks the prefix and so leads to an empty device
        // name.
        return Component ? cInternalId + Component->GetState_LibReference() : QString();
    }
    QString GetDeviceNameFromConfiguration(const QString& Configuration) override {
        // The prefix is matched with its exact case, and everything behind it is the name, further
        // lines or separators included.
        return Configuration.startsWith(cInternalId) ? Configuration.mid(cInternalId.size()) : QString();
    }
};

// The configuration leaves its trace in the fake log alone; the component is only read, for its
// designator.
class TInstrumentConfigurator
    : public TInterfacedObject<IComponentConfiguratorImpl, ISchComponentConfiguratorImpl> {
public:
    QString GetComponentConfiguration(const InterfacePtr<IPart>&) override { return QString(); }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>&) override { return QString(); }
    void ConfigureSchComponent(const InterfacePtr<ISch_Component>& Component,
                               const QString& Parameters) override {
        // A missing component and a component without a designator end the same way, as "?" in the
        // log line.
        const InterfacePtr<ISch_Designator> designator =
            Component ? Component->GetState_SchDesignator() : nullptr;
        // Both texts go into one arg call, which replaces the markers in a single pass; with
        // chained calls a "%2" inside the designator would be taken for a marker.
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
        // A substring test that ignores case: "core=UNUSED" is unused, an empty value is used. The
        // component plays no part.
        return !Value.contains(QStringLiteral("Unused"), Qt::CaseInsensitive);
    }
};

// The counter's parameters: the configuration's lines over the defaults; an unknown
// parameter or a width that is no number from 1 to 64 is an error.
class TCounterConfigurator
    : public TInterfacedObject<IComponentConfiguratorImpl, IGeneratingConfiguratorImpl> {
public:
    QString GetComponentConfiguration(const InterfacePtr<IPart>&) override { return QString(); }
    QString GetSchComponentConfiguration(const InterfacePtr<ISch_Component>&) override { return QString(); }
    // The text is itself a valid configuration: given to Values it yields the same width and
    // direction as an empty one.
    QString GetParameters() override { return Defaults().join(u'\n'); }
    // Whatever the caller's text held is replaced, not merged.
    void SetConfigurationParametersToDefault(QString& AParameters) override { AParameters = GetParameters(); }
    bool GenerateNetlist(const QString& AConfiguration, const QString& AFileName) override {
        // Parsed before the file is opened, so that a bad configuration throws while an existing
        // file still has its content.
        const TValues v = Values(AConfiguration);
        QFile file(AFileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("Cannot write %1").arg(AFileName));
        // The top bit is the width less one: width 8 writes COUNTER8 with "7 downto 0", width 1
        // writes "0 downto 0".
        file.write(QStringLiteral("entity COUNTER%1 is\n  port (CLK : in std_logic; Q : out std_logic_vector(%2 downto 0));\n"
                                  "end entity; -- counts %3\n")
                       .arg(v.Width)
                       .arg(v.Width - 1)
                       .arg(v.Direction.toLower())
                       .toUtf8());
        // Failure to parse or to open is an exception, so false is never returned.
        return true;
    }
    QString GenerateReport(const QString& AConfiguration) override {
        const TValues v = Values(AConfiguration);
        return QStringLiteral("Counter of %1 bits, counting %2").arg(v.Width).arg(v.Direction.toLower());
    }
    // Fills in what the configuration leaves out: "Width=16" comes back as
    // "Width=16\nDirection=Up". The direction keeps the caller's spelling here, while the report
    // and the netlist write it in lower case.
    QString GetConfigurationValues(const QString& AConfiguration) override {
        const TValues v = Values(AConfiguration);
        return QStringLiteral("Width=%1\nDirection=%2").arg(v.Width).arg(v.Direction);
    }
    QString GenerateSoftwareCode(const QString& AConfiguration, const QString& AFolder) override {
        const TValues v = Values(AConfiguration);
        // The name depends on the width alone, so a second counter of that width replaces the
        // first one's header in the same folder. The folder must exist, since opening a file does
        // not create it.
        const QString path = QDir(AFolder).filePath(QStringLiteral("counter%1.h").arg(v.Width));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("Cannot write %1").arg(path));
        // Values lets only Up and Down through, in any case, so 0 here means Down.
        file.write(QStringLiteral("#define COUNTER_WIDTH %1\n#define COUNTER_UP %2\n")
                       .arg(v.Width)
                       .arg(v.Direction.compare(QStringLiteral("Up"), Qt::CaseInsensitive) == 0 ? 1 : 0)
                       .toUtf8());
        return path;
    }

private:
    // These initial values are what a configuration gets for lines it lacks; they repeat
    // Defaults() and must be changed together with it.
    struct TValues {
        int Width = 8;
        QString Direction = QStringLiteral("Up");
    };
    static QStringList Defaults() { return {QStringLiteral("Width=8"), QStringLiteral("Direction=Up")}; }
    // Starts from the defaults and lets each line overwrite one of them, so an empty configuration
    // is valid and the last of two Width lines wins. The methods that take a configuration all go
    // through here and thus refuse the same input.
    static TValues Values(const QString& AConfiguration) {
        TValues v;
        // Only truly empty lines are skipped; a line of blanks has an empty name and ends in the
        // unknown parameter error.
        for (const QString& line : AConfiguration.split(u'\n', Qt::SkipEmptyParts)) {
            // Trimming both halves accepts "Width = 16" and a carriage return at the line's end.
            const QString name = line.section(u'=', 0, 0).trimmed();
            // Takes everything after the first '=', so "Width=8=9" has the value "8=9" and is
            // refused. A line without '=' has an empty value, which neither parameter accepts.
            const QString value = line.section(u'=', 1).trimmed();
            if (name.compare(QStringLiteral("Width"), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                v.Width = value.toInt(&ok);
                // toInt yields 0 for text that is no number, and ok tells that apart; 1 and 64
                // pass, 0 and 65 throw.
                if (!ok || v.Width < 1 || v.Width > 64)
                    throw Exception(QStringLiteral("Width must be a number from 1 to 64, not %1").arg(value));
            } else if (name.compare(QStringLiteral("Direction"), Qt::CaseInsensitive) == 0) {
                if (value.compare(QStringLiteral("Up"), Qt::CaseInsensitive) != 0 &&
                    value.compare(QStringLiteral("Down"), Qt::CaseInsensitive) != 0)
                    throw Exception(QStringLiteral("Direction must be Up or Down, not %1").arg(value));
                // Stored as written, "UP" staying "UP", so code that tests the direction has to
                // ignore case.
                v.Direction = value;
            } else {
                throw Exception(QStringLiteral("The counter has no parameter %1").arg(name));
            }
        }
        return v;
    }
};

// Holds no state: each lookup makes a new configurator. A new one needs both a branch in
// GetConfiguratorByName and an entry in Names(), as neither is derived from the other.
class TManager : public TInterfacedObject<IConfiguratorManagerImpl> {
public:
    InterfacePtr<IComponentConfigurator> GetConfiguratorByName(const QString& Name) override {
        if (Name.compare(QStringLiteral("KorvoProcessor"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TProcessorConfigurator);
        // Both instruments share a class, and the object is not told which name it was asked for
        // by.
        if (Name.compare(QStringLiteral("DIGITAL_IO"), Qt::CaseInsensitive) == 0 ||
            Name.compare(QStringLiteral("MEMORY_INSTRUMENT"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TInstrumentConfigurator);
        if (Name.compare(QStringLiteral("CoreHolder"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TCoreHolderConfigurator);
        if (Name.compare(QStringLiteral("PlainPart"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TPlainConfigurator);
        if (Name.compare(QStringLiteral("GENERIC_COUNTER"), Qt::CaseInsensitive) == 0)
            return InterfacePtr<IComponentConfigurator>(new TCounterConfigurator);
        // An unknown name is an ordinary answer, null, whereas a bad index in GetNames throws.
        return nullptr;
    }
    int32_t GetCount() override { return int32_t(Names().size()); }
    QString GetNames(int32_t Index) override {
        // Valid indexes run from 0 to GetCount() - 1; the check comes first because at() must not
        // be given an index outside the list.
        if (Index < 0 || Index >= Names().size())
            throw Exception(QStringLiteral("No configurator %1: the module holds %2").arg(Index).arg(Names().size()));
        return Names().at(Index);
    }

private:
    // The order here is the index order that GetNames exposes.
    static QStringList Names() {
        return {QStringLiteral("KorvoProcessor"), QStringLiteral("DIGITAL_IO"), QStringLiteral("MEMORY_INSTRUMENT"),
                QStringLiteral("CoreHolder"), QStringLiteral("PlainPart"), QStringLiteral("GENERIC_COUNTER")};
    }
};

} // namespace

RACKMERE_EXPORT HRESULT GetConfiguratorManager(IConfiguratorManager** Manager) {
    // Detach hands the new manager's reference over to the caller; otherwise the temporary pointer
    // would give it up at the end of the statement.
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Manager = InterfacePtr<IConfiguratorManager>(new TManager).Detach(); }, Manager);
}

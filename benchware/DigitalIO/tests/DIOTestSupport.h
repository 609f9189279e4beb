// What the digital I/O tests share: a configurable bank that finds its core through a
// workbench of the test, and a core that carries a signal text as the design keeps it.
#pragma once

#include "benchware/DigitalIO/Korvo_DigitalIO_Object.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"

namespace dio_test {

class TSignalCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    // "Name=Value|..." as the signals write it (names escaped).
    QString Configuration;
    QString GetComponentDesignator() override { return QStringLiteral("U_DIO"); }
    int32_t GetJTagIndex_FromCore() override { return 3; }
    // Nested as the design's one parameter: Key[Value] entries joined by "{}".
    QString Export_ToParameterString() override {
        QString nested;
        for (const QString& entry : Configuration.split(u'|')) {
            const qsizetype equals = entry.indexOf(u'=');
            if (!nested.isEmpty()) nested += QStringLiteral("{}");
            nested += entry.left(equals) + u'[' + entry.mid(equals + 1) + u']';
        }
        return QStringLiteral("ConfigurationParameters=") + nested;
    }
};

class TSignalWorkbench : public TNonRefCountedObject<IKorvoWorkbenchStub> {
public:
    TSignalWorkbench()
        : Core(new TSignalCore) {}
    InterfacePtr<IKorvoCore> GetCoreFromDevice(const InterfacePtr<IKorvoDevice>&) override { return Core; }
    // No port holds a digital-I/O application.
    int32_t GetKorvoPortCount() override { return 0; }
    TSignalCore& SignalCore() { return *static_cast<TSignalCore*>(Core.Get()); }

    InterfacePtr<IKorvoCore> Core;
};

// The configurable bank reaching the workbench in Bench (none while it is nil).
class TTestConfigurable : public benchware::TKorvo_DigitalIOConfigurable {
public:
    static inline TSignalWorkbench* Bench = nullptr;

protected:
    InterfacePtr<IKorvoWorkbench> Workbench() override { return Bench; }
};

// Sets the bench's workbench while it lives.
class TWorkbenchScope {
public:
    explicit TWorkbenchScope(const QString& Configuration) {
        Workbench.SignalCore().Configuration = Configuration;
        TTestConfigurable::Bench = &Workbench;
    }
    ~TWorkbenchScope() { TTestConfigurable::Bench = nullptr; }
    TWorkbenchScope(const TWorkbenchScope&) = delete;
    TWorkbenchScope& operator=(const TWorkbenchScope&) = delete;

    TSignalWorkbench Workbench;
};

} // namespace dio_test

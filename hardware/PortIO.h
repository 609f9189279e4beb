// Port I/O below Ringbolt's exports: the Linux parallel ports through ppdev, or the
// simulated ports of TessaplexSim.so when simulated boards are configured.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

namespace hardware {

class TPortIO {
public:
    virtual ~TPortIO() = default;
    // Whether the ports can be reached; Message() says why not.
    virtual bool Check() = 0;
    virtual bool Activate() = 0;
    virtual void Deactivate() = 0;
    virtual std::vector<uint16_t> Addresses() = 0;
    virtual uint8_t ReadByte(uint32_t Port) = 0;
    virtual void WriteByte(uint32_t Port, uint32_t Value) = 0;
    const QString& Message() const { return FMessage; }
    // The last check found no port at all: there is no access to set up.
    bool NoPort() const { return FNoPort; }

protected:
    QString FMessage;
    bool FNoPort = false;
};

// The ports the kernel lists under ProcRoot ("parportN/base-addr") with their device
// files DevRoot/parportN, claimed through ppdev.
class TPpdevPortIO : public TPortIO {
public:
    TPpdevPortIO(QString ProcRoot = QStringLiteral("/proc/sys/dev/parport"),
                 QString DevRoot = QStringLiteral("/dev"));
    ~TPpdevPortIO() override;
    bool Check() override;
    bool Activate() override;
    void Deactivate() override;
    std::vector<uint16_t> Addresses() override;
    uint8_t ReadByte(uint32_t Port) override;
    void WriteByte(uint32_t Port, uint32_t Value) override;

private:
    struct TPort {
        QString Device;
        uint16_t Base = 0;
        int Handle = -1;
    };
    std::vector<TPort> List();
    TPort* Find(uint32_t Port);

    QString FProcRoot;
    QString FDevRoot;
    std::vector<TPort> FClaimed;
};

// What to do when a port's device file cannot be opened (errno Error).
QString PortAccessAdvice(const QString& Device, int Error);

// The simulated ports, from TessaplexSim.so in Folder.
class TSimPortIO : public TPortIO {
public:
    explicit TSimPortIO(QString Folder);
    ~TSimPortIO() override;
    bool Check() override;
    bool Activate() override { return Check(); }
    void Deactivate() override {}
    std::vector<uint16_t> Addresses() override;
    uint8_t ReadByte(uint32_t Port) override;
    void WriteByte(uint32_t Port, uint32_t Value) override;

private:
    struct TBinding;
    std::unique_ptr<TBinding> FBinding;
};

// The simulated ports when RACKMERE_SIM_BOARDS asks for boards, else the real ones.
std::unique_ptr<TPortIO> MakePortIO(const QString& ModuleFolder);

} // namespace hardware

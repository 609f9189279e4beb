// A remote bit-bang server on loopback TCP in front of a simulated chain, so that a standard
// JTAG tool (openocd with "adapter driver remote_bitbang") drives the same simulated devices
// as this system's own players. One client at a time, served on a thread of its own; the
// server gives up when no client comes within the time given, and the chain must not be used
// by anyone else while a client is connected.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace sim {
class TSimChain;
}

namespace testing_support {

class TRemoteBitbangBridge {
public:
    // Listens on a free loopback port; Port() tells which.
    TRemoteBitbangBridge(sim::TSimChain& Chain, int TimeoutMilliseconds = 60000);
    ~TRemoteBitbangBridge();
    TRemoteBitbangBridge(const TRemoteBitbangBridge&) = delete;
    TRemoteBitbangBridge& operator=(const TRemoteBitbangBridge&) = delete;

    uint16_t Port() const { return FPort; }
    // Rising TCK edges the client gave.
    uint64_t Clocks() const { return FClocks; }

private:
    void Serve();

    sim::TSimChain& FChain;
    int FTimeout;
    int FListener = -1;
    uint16_t FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<uint64_t> FClocks{0};
    std::thread FThread;
};

} // namespace testing_support

/*
 * Accepts one loopback TCP client and turns the bytes it sends into line changes and readouts on
 * the simulated chain. The constructor is already listening when it starts the thread, so a client
 * may connect as soon as the object exists. Serve runs on that thread until the client quits or
 * disconnects, or the destructor raises the atomic stop flag.
 */
#include "testing/RemoteBitbangBridge.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "sim/SimChain.h"

namespace testing_support {

TRemoteBitbangBridge::TRemoteBitbangBridge(sim::TSimChain& Chain, int TimeoutMilliseconds)
    : FChain(Chain)
    , FTimeout(TimeoutMilliseconds) {
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    if (FListener < 0) throw std::runtime_error("remote bit-bang bridge: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads the choice back.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(FListener, 1) != 0 ||
        getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(FListener);
        throw std::runtime_error("remote bit-bang bridge: cannot listen on loopback");
    }
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
}

TRemoteBitbangBridge::~TRemoteBitbangBridge() {
    FStop = true;
    // Joined before the close, because Serve may still be polling the listener.
    if (FThread.joinable()) FThread.join();
    close(FListener);
}

void TRemoteBitbangBridge::Serve() {
    // Waits in short steps, so that the owner's stop is seen soon.
    int waited = 0;
    int client = -1;
    // Each empty poll counts as 50 ms: a timeout of 120 gives three polls, about 150 ms.
    while (!FStop && waited < FTimeout) {
        pollfd listening{FListener, POLLIN, 0};
        if (poll(&listening, 1, 50) > 0) {
            client = accept(FListener, nullptr, nullptr);
            break;
        }
        waited += 50;
    }
    if (client < 0) return;
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    char buffer[4096];
    // Outlives each read, so an edge split between two reads still counts.
    bool tck = false;
    while (!FStop) {
        pollfd readable{client, POLLIN, 0};
        const int ready = poll(&readable, 1, 50);
        if (ready == 0) continue;
        const ssize_t count = ready > 0 ? read(client, buffer, sizeof(buffer)) : -1;
        if (count <= 0) break;
        std::string replies;
        bool quit = false;
        for (ssize_t i = 0; i < count && !quit; ++i) {
            const char command = buffer[i];
            if (command >= '0' && command <= '7') {
                const int lines = command - '0';
                // '2' then '6' raises TCK and counts one clock; '6' then '4' leaves it high and
                // counts none.
                const bool rising = !tck && (lines & 4);
                tck = lines & 4;
                FChain.SetLines(tck, lines & 2, lines & 1);
                if (rising) ++FClocks;
            } else if (command == 'R') {
                // Sampled in command order, so it reflects the bytes before it.
                replies += FChain.Tdo() ? '1' : '0';
            } else if (command == 'Q') {
                quit = true;
            }
            // Blink ('B', 'b') and the reset lines ('r' to 'u') have nothing to drive here.
        }
        // Sent before quit is tested, so answers preceding a 'Q' still go out.
        if (!replies.empty() && write(client, replies.data(), replies.size()) != ssize_t(replies.size()))
            break;
        if (quit) break;
    }
    close(client);
}

} // namespace testing_support

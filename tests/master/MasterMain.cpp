// The test master server program of the internet-game tests. Not installed.
//
//     voidwake_master KEYFILE [port=N] [seconds=N] [version=N] [zone=NAME,HOST ...]
//
// KEYFILE holds the private key in the library's encoded form. The port
// defaults to the master server's own (26508); the program ends by itself
// after the given seconds (default 120) and at the end of stdin. It binds
// and sends on 127.0.0.0/8 only, and says "ready" on stdout once it listens.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestMaster.h"
#include "net/NetworkSystem.h"
#include "net/PosixNetworkSystem.h"

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// False once stdin has ended (the test is gone).
bool stdinOpen()
{
    pollfd in{0, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0)
        return true;
    char buffer[256];
    return read(0, buffer, sizeof buffer) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: voidwake_master KEYFILE [port=N] [seconds=N] [version=N] [zone=NAME,HOST]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string key((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (key.empty()) {
        std::fprintf(stderr, "voidwake_master: no key in %s\n", argv[1]);
        return 2;
    }
    int port = NetworkSystem::masterServerPort;
    int seconds = 120;
    int version = 1;
    std::vector<TestMaster::Zone> zones;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (startsWith(arg, "port="))
            port = std::atoi(arg.c_str() + 5);
        else if (startsWith(arg, "seconds="))
            seconds = std::atoi(arg.c_str() + 8);
        else if (startsWith(arg, "version="))
            version = std::atoi(arg.c_str() + 8);
        else if (startsWith(arg, "zone=")) {
            const size_t comma = arg.find(',');
            if (comma != std::string::npos)
                zones.push_back({arg.substr(5, comma - 5), arg.substr(comma + 1)});
        }
    }
    if (seconds < 1 || seconds > 600)
        seconds = 120;

    NetworkSystem::setLoopbackOnly(true);
    setNetworkSystem(new PosixNetworkSystem);
    int status = 0;
    {
        TestMaster master(key, zones, version);
        if (!master.open(port)) {
            std::fprintf(stderr, "voidwake_master: port %d cannot be bound\n", port);
            status = 1;
        } else {
            std::puts("ready");
            std::fflush(stdout);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            while (std::chrono::steady_clock::now() < until && stdinOpen()) {
                if (master.serve() == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }
    shutdownNetworkSystem();
    return status;
}

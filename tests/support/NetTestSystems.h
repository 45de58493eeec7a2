#pragma once
// The network transport for the test engine: TestSystem::Network is the
// BSD-sockets transport with its user variables registered. Every test
// program that includes this header runs with the transport's loopback-only
// switch on, so no test binds or sends beyond 127.0.0.0/8.
//
// UDP tests use the game's own ports and hold the ctest resource lock on
// them (tests/CMakeLists.txt): name such a test Udp*.
#include "net/NetworkSystem.h"
#include "net/PosixNetworkSystem.h"

#include "TestEngine.h"

inline const bool testEngineNetSystems = [] {
    using S = TestSystem;
    using P = TestEnginePhase;
    NetworkSystem::setLoopbackOnly(true);
    TestEngineRegistry& r = TestEngineRegistry::get();
    r.offer(S::Network, S::Platform | S::UserVars | S::Timer | S::Random);
    r.step(P::Create, "networkSystem", S::Network, [] {
        NetworkSystem::setLoopbackOnly(true);
        setNetworkSystem(new PosixNetworkSystem);
    });
    r.step(P::Init, "networkSystem", S::Network, [] { gNetworkSystem->registerUserVars(); });
    r.step(P::Stop, "networkSystem", S::Network, [] { shutdownNetworkSystem(); });
    return true;
}();

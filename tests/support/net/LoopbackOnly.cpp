// Linked into every test program that links the transport: from before its
// first test, nothing binds or sends beyond 127.0.0.0/8.
#include "net/NetworkSystem.h"

namespace {

const bool loopbackOnly = [] {
    NetworkSystem::setLoopbackOnly(true);
    return true;
}();

} // namespace

#include "core/CriticalSection.h"

#include <mutex>

namespace {

// The standard recursive mutex is the platform lock on every target we build for.
class RecursiveCriticalSection : public CriticalSection {
  public:
    void enter() override { mutex.lock(); }
    void leave() override { mutex.unlock(); }

  private:
    std::recursive_mutex mutex;
};

} // namespace

CriticalSection* CriticalSection::create()
{
    return new RecursiveCriticalSection();
}

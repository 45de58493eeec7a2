#pragma once
// The engine's lock, shared by the main thread and the resource loader
// thread. It is recursive: the thread that holds it may enter again and must
// leave as often as it entered before another thread gets in.

class CriticalSection {
  public:
    virtual ~CriticalSection() = default;
    virtual void enter() = 0;
    virtual void leave() = 0;

    // A new lock of the platform's kind; the caller owns it.
    static CriticalSection* create();
};

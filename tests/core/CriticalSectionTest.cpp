#include "core/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

TEST(CriticalSectionTest, NestedEntryNeedsAsManyLeaves)
{
    std::unique_ptr<CriticalSection> lock(CriticalSection::create());
    lock->enter();
    lock->enter();

    std::atomic<bool> otherGotIn{false};
    std::thread other([&] {
        lock->enter();
        otherGotIn = true;
        lock->leave();
    });

    lock->leave();
    // Still held once: the other thread must stay out. (A wrong lock would
    // let it in well within this pause; a right one never fails here.)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(otherGotIn.load());

    lock->leave();
    other.join();
    EXPECT_TRUE(otherGotIn.load());
}

TEST(CriticalSectionTest, KeepsThreadsApart)
{
    std::unique_ptr<CriticalSection> lock(CriticalSection::create());
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 100000; ++i) {
            lock->enter();
            lock->enter();
            ++counter;
            lock->leave();
            lock->leave();
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 200000);
}

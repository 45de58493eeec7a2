#pragma once
// Records what the code under test prints. For its lifetime it is
// gDebugSystem; it puts back the system it replaced. With forward set every
// line also takes the normal print path (scroll-back, translation hook), for
// tests that look at those too. Other threads may print into it.
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "core/DebugSystem.h"

class LogCapture : public DebugSystem {
  public:
    using Line = std::pair<int, String>; // level, text
    using Lines = std::vector<Line>;

    explicit LogCapture(bool forward = false) : previous(gDebugSystem), forward(forward)
    {
        gDebugSystem = this;
    }
    ~LogCapture() override
    {
        if (gDebugSystem == this)
            gDebugSystem = previous;
    }

    void print(int level, const String& text) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            captured.emplace_back(level, text);
        }
        if (forward)
            DebugSystem::print(level, text);
    }

    // A copy: safe to hold while other threads print.
    Lines lines() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return captured;
    }
    std::vector<String> texts() const
    {
        std::vector<String> out;
        for (const Line& line : lines())
            out.push_back(line.second);
        return out;
    }
    std::vector<String> texts(int level) const
    {
        std::vector<String> out;
        for (const Line& line : lines())
            if (line.first == level)
                out.push_back(line.second);
        return out;
    }
    int count(int level) const { return static_cast<int>(texts(level).size()); }
    int countContaining(const String& needle) const
    {
        std::vector<String> all = texts();
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [&](const String& text) { return text.find(needle) != String::npos; }));
    }
    size_t size() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return captured.size();
    }
    bool empty() const { return size() == 0; }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex);
        captured.clear();
    }

  private:
    DebugSystem* previous;
    bool forward;
    mutable std::mutex mutex;
    Lines captured;
};

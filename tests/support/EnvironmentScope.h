#pragma once
// Sets environment variables for a test and puts back what was there before
// (set or unset) when the scope ends, in reverse order.
#include <cstdlib>
#include <string>
#include <vector>

class EnvironmentScope {
  public:
    EnvironmentScope() = default;
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
    ~EnvironmentScope() { restore(); }

    // A null value removes the variable.
    void set(const char* name, const char* value)
    {
        const char* current = std::getenv(name);
        saved.push_back({name, current ? current : "", current != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    void set(const char* name, const std::string& value) { set(name, value.c_str()); }

    // Puts everything back now (also done at the end of the scope).
    void restore()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
        saved.clear();
    }

  private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> saved;
};

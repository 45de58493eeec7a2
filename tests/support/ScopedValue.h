#pragma once
// Sets a value (a rules setting, a world member) for one test and puts the
// old one back when the scope ends.
template <class T> class ScopedValue {
  public:
    ScopedValue(T& slot, T value) : slot(slot), old(slot) { slot = value; }
    ~ScopedValue() { slot = old; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

  private:
    T& slot;
    T old;
};

#pragma once
// A call-back passed down for the length of one call: it refers to the
// caller's callable instead of copying it, so a lambda with several captures
// costs no allocation (a std::function holding one does, once per call; the
// snapshot code makes one per entity record). Never keep one beyond the call
// it was passed to.
#include <type_traits>
#include <utility>

template <typename Signature> class FunctionRef;

template <typename Result, typename... Args> class FunctionRef<Result(Args...)> {
  public:
    template <typename Callable,
              typename = std::enable_if_t<!std::is_same<std::decay_t<Callable>, FunctionRef>::value>>
    // NOLINTNEXTLINE(google-explicit-constructor): passed like a std::function.
    FunctionRef(Callable&& callable)
        : object(const_cast<void*>(static_cast<const void*>(&callable))),
          trampoline([](void* target, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<Callable>*>(target))(std::forward<Args>(args)...);
          })
    {
    }

    Result operator()(Args... args) const { return trampoline(object, std::forward<Args>(args)...); }

  private:
    void* object;
    Result (*trampoline)(void*, Args...);
};

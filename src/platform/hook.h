#pragma once
// The one way for a lower area to reach a higher one: the lower area declares a
// hook, the higher one installs what it offers at start-up, and the lower code
// calls through the hook, doing without when nothing is installed. A hook holds
// a pointer, not owned: to an interface (THook<TGpsServices>) or to a function
// (THook<bool(TRoute&, const std::string&)>).
//
// Each hook is reached through a function of its area that returns it, so that
// callers read the installed pointer as before:
//     if (TGpsServices* gps = GpsServices()) ...
//     GpsServices().Install(&services);
// and tests put their own in place for a scope:
//     platform::TScopedHook probe(GpsServices(), &fake);
#include <type_traits>
#include <utility>

namespace platform {

template <class T> class THook {
public:
    using Pointer = T*;

    constexpr THook() = default;
    THook(const THook&) = delete;
    THook& operator=(const THook&) = delete;

    // Installs (null clears); returns what was installed before.
    Pointer Install(Pointer installed) { return std::exchange(installed_, installed); }
    Pointer Get() const { return installed_; }

    // Reads as the installed pointer.
    operator Pointer() const { return installed_; }
    Pointer operator->() const requires(!std::is_function_v<T>) { return installed_; }

    // A function hook calls what is installed; the caller checks that one is.
    template <class... Args>
    requires std::is_function_v<T>
    decltype(auto) Call(Args&&... args) const { return installed_(std::forward<Args>(args)...); }

private:
    Pointer installed_ = nullptr;
};

// Installs into a hook for the lifetime of the guard, then puts back what was there.
template <class T> class TScopedHook {
public:
    TScopedHook(THook<T>& hook, typename THook<T>::Pointer installed)
        : hook_(hook), previous_(hook.Install(installed)) {}
    ~TScopedHook() { hook_.Install(previous_); }
    TScopedHook(const TScopedHook&) = delete;
    TScopedHook& operator=(const TScopedHook&) = delete;

private:
    THook<T>& hook_;
    typename THook<T>::Pointer previous_;
};

} // namespace platform

#pragma once
// The exception barrier for windows: a widget class derived through
// TGuardedEvents runs every event handler (paint, close, drop, resize, key,
// timer...) and every handler it connects with Connect through
// platform::Barrier, so that nothing it calls throws into the Qt event loop.
// AfterHandler lets a window bring itself up to date after any handler, a
// failed one included.
#include "platform/exception_barrier.h"

#include <QEvent>
#include <QObject>

#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class Base> class TGuardedEvents : public Base {
public:
    using Base::Base;
    // The handlers end with the window's own part: Qt hides a window (and a field
    // holding the focus then says it was left) only later, in the base's
    // destructor, when the members a handler reaches are gone.
    ~TGuardedEvents() override {
        for (const QMetaObject::Connection& connection : connections_)
            QObject::disconnect(connection);
    }

    // Runs work through the barrier, then AfterHandler; false when something escaped.
    template <class Work> bool Guarded(Work&& work) {
        const bool ok = Barrier(std::forward<Work>(work));
        Barrier([this] { AfterHandler(); });
        return ok;
    }

    // Connects the sender's signal to handler, run through Guarded while this
    // window lives. The handler takes the signal's arguments, or none. clang also
    // instantiates the body for argument lists it is never called with, which
    // then call nothing.
    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection Connect(Sender* sender, Signal signal, Handler handler) {
        return connections_.emplace_back(QObject::connect(
            sender, signal, this, [this, handler = std::move(handler)](auto... args) -> void {
                this->Guarded([&] {
                    if constexpr (std::is_invocable_v<Handler&, decltype(args)...>)
                        handler(args...);
                    else if constexpr (std::is_invocable_v<Handler&>)
                        handler();
                });
            }));
    }

protected:
    bool event(QEvent* e) override {
        bool handled = true;
        Guarded([&] { handled = Base::event(e); });
        return handled;
    }

    // Called after every guarded handler; nothing by default.
    virtual void AfterHandler() {}

private:
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace platform

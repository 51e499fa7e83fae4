/*
 * Checks a replaceable pointer, to an interface or to a function, that starts empty, gives back
 * the previous pointer when another is installed, and can be set for one scope only.
 */
#include "platform/hook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TGreeter {
    virtual ~TGreeter() = default;
    virtual std::string Greet() const = 0;
};

struct TFixedGreeter : TGreeter {
    explicit TFixedGreeter(std::string text) : text(std::move(text)) {}
    std::string Greet() const override { return text; }
    std::string text;
};

int Twice(int v) {
    return 2 * v;
}

int Thrice(int v) {
    return 3 * v;
}

} // namespace

TEST(Hook, InterfaceHookReadsAsTheInstalledPointer) {
    platform::THook<TGreeter> hook;
    EXPECT_EQ(hook.Get(), nullptr);
    EXPECT_FALSE(hook);
    TFixedGreeter hello("hello");
    // The greeters are locals of the test, so the hook only points at them and must not delete
    // them.
    EXPECT_EQ(hook.Install(&hello), nullptr);
    const TGreeter* installed = hook;
    EXPECT_EQ(installed, &hello);
    EXPECT_EQ(hook->Greet(), "hello");
    TFixedGreeter bye("bye");
    EXPECT_EQ(hook.Install(&bye), &hello) << "Install gives back what was there";
    EXPECT_EQ(hook->Greet(), "bye");
}

TEST(Hook, FunctionHookCallsTheInstalledFunction) {
    platform::THook<int(int)> hook;
    EXPECT_FALSE(hook);
    hook.Install(Twice);
    // An assertion that ends the test, so that Call is not reached with an empty hook.
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook.Call(21), 42);
    hook.Install([](int v) { return v + 1; });
    EXPECT_EQ(hook.Call(1), 2);
}

TEST(Hook, ScopedInstallPutsBackWhatWasThere) {
    platform::THook<int(int)> hook;
    hook.Install(Twice);
    {
        const platform::TScopedHook scoped(hook, Thrice);
        EXPECT_EQ(hook.Call(2), 6);
        {
            // Installing null empties the hook for this scope; its end brings back Thrice, the
            // function just before it, not Twice.
            const platform::TScopedHook none(hook, nullptr);
            EXPECT_FALSE(hook);
        }
        EXPECT_EQ(hook.Call(2), 6);
    }
    EXPECT_EQ(hook.Call(2), 4);
}

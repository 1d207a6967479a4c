#pragma once

namespace telvane {

// Counts what keeps the module in use: live objects it created and host
// locks on its class factories. The module may be unloaded when both are 0.
class ModuleLock {
public:
    static void Lock() { ++count; }
    static void Unlock() { --count; }
    static bool InUse() { return count > 0; }

    // Held by every object the module hands out, for the object's lifetime.
    struct Holder {
        Holder() { Lock(); }
        ~Holder() { Unlock(); }
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
    };

private:
    static inline long count = 0;
};

}  // namespace telvane

#pragma once

#include <cstdint>

namespace telvane::automation {

// Reference counting shared by the objects that implement the interfaces
// above: one count per object, whichever interface it was reached through.
// The object deletes itself when the count drops to zero, so it must be
// created with `new`, starting with one reference.
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    std::uint32_t AddRef() override { return ++m_references; }

    std::uint32_t Release() override {
        const std::uint32_t remaining = --m_references;
        if (remaining == 0) {
            delete this;
        }
        return remaining;
    }

protected:
    virtual ~ComObject() = default;

private:
    std::uint32_t m_references = 1;
};

}  // namespace telvane::automation

/*
 * Keeps a gazetteer manager under one owner that cannot be copied and lends it out by reference;
 * the accessors dereference without a test, so the manager handed to the constructor must not be
 * null.
 */
#pragma once

#include <memory>

#include "tarvo/gazetteer/gazetteer_manager.h"

namespace tarvo {

/// Holds the engine's gazetteer and deletes it with itself.
class GazetteerOwner {
public:
    explicit GazetteerOwner(std::unique_ptr<GazetteerManager> manager) : m_manager(std::move(manager)) {}
    virtual ~GazetteerOwner() = default;
    GazetteerOwner(const GazetteerOwner&) = delete;
    GazetteerOwner& operator=(const GazetteerOwner&) = delete;

    GazetteerManager& Manager() { return *m_manager; }
    const GazetteerManager& Manager() const { return *m_manager; }

private:
    std::unique_ptr<GazetteerManager> m_manager;
};

}  // namespace tarvo

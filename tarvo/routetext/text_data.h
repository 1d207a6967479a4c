#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

/// A byte string that moves between the route text components: link text,
/// decoded lines, expanded strings. Copies share one body; a write gives the
/// writer a body of its own first, so a copy never sees a later write. The
/// bytes need not end with a zero byte.
class TextData {
public:
    TextData() = default;
    TextData(const void* bytes, std::size_t n) { assign(bytes, n); }
    virtual ~TextData() = default;
    TextData(const TextData&) = default;
    TextData& operator=(const TextData&) = default;
    TextData(TextData&&) noexcept = default;
    TextData& operator=(TextData&&) noexcept = default;

    /// True when there are bytes.
    virtual bool hasData() const { return m_body && !m_body->empty(); }
    /// Stores a copy of n bytes. False when memory runs out; the text is then
    /// empty.
    virtual bool assign(const void* bytes, std::size_t n);
    /// The first byte, or null when there is no data.
    virtual const unsigned char* bytes() const { return hasData() ? m_body->data() : nullptr; }
    virtual std::size_t length() const { return m_body ? m_body->size() : 0; }
    /// No bytes. A body nothing else shares keeps its room for the next
    /// assign.
    void clear();
    /// Takes the other text's body without copying it.
    virtual void share(const TextData& other) { m_body = other.m_body; }
    /// Stores the characters followed by a terminating zero byte, so the
    /// length is the string's length plus 1.
    virtual bool assignString(const std::string& text);

private:
    std::shared_ptr<std::vector<unsigned char>> m_body;
};

}  // namespace tarvo

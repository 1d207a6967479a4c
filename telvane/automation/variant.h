#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace telvane::automation {

// One argument or result of a late-bound call: empty, a 16-bit integer
// (I2), an automation boolean (true is -1), a text, or a pointer to a
// 16-bit integer that the callee writes (I2 by reference).
class Variant {
public:
    enum class Type { Empty, I2, Bool, Text, I2Ref };

    Variant() = default;
    static Variant I2(std::int16_t value);
    static Variant Bool(bool value);
    // Any non-zero value is true, as the automation boolean says.
    static Variant BoolRaw(std::int16_t value);
    // A null text is the empty text.
    static Variant Text(const char* text);
    static Variant Text(std::string text);
    static Variant I2Ref(std::int16_t* target);

    Type GetType() const;
    std::int16_t AsI2() const;          // precondition: I2 or Bool
    bool AsBool() const;                // precondition: Bool or I2; non-zero is true
    const std::string& AsText() const;  // precondition: Text
    std::int16_t* AsI2Ref() const;      // precondition: I2Ref; may be null

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    struct BoolValue {
        std::int16_t raw;
        friend bool operator==(const BoolValue&, const BoolValue&) = default;
    };
    std::variant<std::monostate, std::int16_t, BoolValue, std::string, std::int16_t*> m_value;
};

}  // namespace telvane::automation

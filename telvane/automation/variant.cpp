/*
 * Builds and reads the tagged value passed in late-bound calls. The factory functions choose the
 * variant alternative, GetType derives the tag from it, and callers check that tag before using an
 * accessor.
 */
#include "telvane/automation/variant.h"

#include <utility>

namespace telvane::automation {

Variant Variant::I2(std::int16_t value) {
    Variant v;
    v.m_value = value;
    return v;
}

Variant Variant::Bool(bool value) { return BoolRaw(value ? -1 : 0); }

// Keeps the number as given, so BoolRaw(1) and Bool(true), which stores -1, are both true yet
// compare unequal.
Variant Variant::BoolRaw(std::int16_t value) {
    Variant v;
    v.m_value = BoolValue{value};
    return v;
}

Variant Variant::Text(const char* text) { return Text(std::string(text != nullptr ? text : "")); }

Variant Variant::Text(std::string text) {
    Variant v;
    v.m_value = std::move(text);
    return v;
}

Variant Variant::I2Ref(std::int16_t* target) {
    Variant v;
    v.m_value = target;
    return v;
}

Variant::Type Variant::GetType() const {
    // The case numbers are positions in the declaration of m_value, so reordering its alternatives
    // means changing them too.
    switch (m_value.index()) {
        case 1:
            return Type::I2;
        case 2:
            return Type::Bool;
        case 3:
            return Type::Text;
        case 4:
            return Type::I2Ref;
        default:
            return Type::Empty;
    }
}

// Also reads a Bool, giving its raw number, which AsBool relies on. For other types std::get
// throws std::bad_variant_access.
std::int16_t Variant::AsI2() const {
    if (const auto* b = std::get_if<BoolValue>(&m_value)) {
        return b->raw;
    }
    return std::get<std::int16_t>(m_value);
}

bool Variant::AsBool() const { return AsI2() != 0; }

const std::string& Variant::AsText() const { return std::get<std::string>(m_value); }

std::int16_t* Variant::AsI2Ref() const { return std::get<std::int16_t*>(m_value); }

}  // namespace telvane::automation

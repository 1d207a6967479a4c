#include "tools/json/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tarvo::json {

namespace {

// Scaled values up to here are whole numbers a long long holds; beyond it
// (no metres or degrees come near) a double has no fraction digits left.
constexpr double kLargestScaled = 4.0e18;

/// "00", "01", ... "99" side by side.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

constexpr char kHexDigits[] = "0123456789abcdef";

/// The escape of a byte that cannot stand in a JSON string as it is, or
/// nullptr. Other control characters are written as \u00XX.
const char* ShortEscape(unsigned char byte) {
    switch (byte) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return nullptr;
    }
}

bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

template <class Number>
void AppendNumber(std::string& text, Number value) {
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

}  // namespace

JsonText::JsonText(std::size_t expectedSize) { m_text.reserve(expectedSize); }

JsonText& JsonText::BeginObject() {
    BeforeValue();
    m_text += '{';
    m_afterValue = false;
    return *this;
}

JsonText& JsonText::EndObject() {
    m_text += '}';
    m_afterValue = true;
    return *this;
}

JsonText& JsonText::BeginArray() {
    BeforeValue();
    m_text += '[';
    m_afterValue = false;
    return *this;
}

JsonText& JsonText::EndArray() {
    m_text += ']';
    m_afterValue = true;
    return *this;
}

JsonText& JsonText::Key(std::string_view name) {
    String(name);
    m_text += ':';
    m_afterValue = false;
    return *this;
}

JsonText& JsonText::String(std::string_view utf8) {
    BeforeValue();
    m_text += '"';
    std::size_t plain = 0;  // the start of the bytes not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (!NeedsEscape(byte)) continue;
        m_text.append(utf8, plain, i - plain);
        plain = i + 1;
        if (const char* escape = ShortEscape(byte)) {
            m_text += escape;
        } else {
            m_text += "\\u00";
            m_text += kHexDigits[byte >> 4];
            m_text += kHexDigits[byte & 0xF];
        }
    }
    m_text.append(utf8, plain);
    m_text += '"';
    return *this;
}

JsonText& JsonText::Null() {
    BeforeValue();
    m_text += "null";
    return *this;
}

JsonText& JsonText::Bool(bool value) {
    BeforeValue();
    m_text += value ? "true" : "false";
    return *this;
}

JsonText& JsonText::Whole(std::uint64_t value) {
    BeforeValue();
    AppendNumber(m_text, value);
    return *this;
}

namespace {

/// Room for the longest text WriteFixed writes: a sign, the whole digits of
/// up to kLargestScaled tenths (18), a point and the decimals.
constexpr std::size_t kLongestFixed = 32;

// The number is printed from the whole count of tenths or millionths: the
// shortest text that reads back as the double round(v * scale) / scale,
// ".0" after an integral value, as nlohmann::json prints such doubles. Two
// differences, both valid JSON reading back to the same value: nlohmann
// switches to exponent form below 1e-4 ("1e-05") and from 1e16 up, where
// this stays fixed; and its printer now and then gives seventeen digits
// ("1.4986679999999999" for 1.498668), where this never gives more than
// the count holds.
//
// Writes at `out` and returns the end; null, writing nothing, for a value
// not finite or too large to count, which the caller prints otherwise.
template <int Decimals>
char* WriteFixed(char* out, double value) {
    static_assert(Decimals == 1 || Decimals == 6);
    constexpr unsigned long long unit = Decimals == 1 ? 10 : 1'000'000;
    constexpr double scale = static_cast<double>(unit);
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < kLargestScaled)) return nullptr;
    // Rounded half away from zero as llround rounds, without its call: the
    // truncation to a whole number is exact, and so is what it leaves.
    long long count = static_cast<long long>(scaled);
    const double rest = scaled - static_cast<double>(count);
    if (rest >= 0.5) {
        ++count;
    } else if (rest <= -0.5) {
        --count;
    }
    char* end = out;
    if (count < 0) *end++ = '-';
    const auto magnitude = static_cast<unsigned long long>(count < 0 ? -count : count);
    end = std::to_chars(end, out + kLongestFixed, magnitude / unit).ptr;
    *end++ = '.';
    char* const fraction = end;
    // Two digits at a time from the right, in 32 bits: a route's numbers
    // spent most of their time here one digit at a time.
    auto part = static_cast<std::uint32_t>(magnitude % unit);
    int digits = Decimals;
    for (; digits >= 2; digits -= 2, part /= 100) std::memcpy(fraction + digits - 2, &kDigitPairs[2 * (part % 100)], 2);
    if (digits == 1) fraction[0] = static_cast<char>('0' + part);
    end = fraction + Decimals;
    while (end > fraction + 1 && end[-1] == '0') --end;
    return end;
}

}  // namespace

template <int Decimals>
JsonText& JsonText::Fixed(double value) {
    if (!std::isfinite(value)) return Null();
    BeforeValue();
    char number[kLongestFixed];
    const char* const end = WriteFixed<Decimals>(number, value);
    if (end == nullptr) {
        AppendNumber(m_text, value);
        return *this;
    }
    m_text.append(number, static_cast<std::size_t>(end - number));
    return *this;
}

JsonText& JsonText::MillionthsPair(double first, double second) {
    // Gathered in one buffer and appended once: a route's line is a
    // thousand of these pairs.
    char pair[2 * kLongestFixed + 3];
    pair[0] = '[';
    char* end = WriteFixed<6>(pair + 1, first);
    if (end != nullptr) {
        *end++ = ',';
        end = WriteFixed<6>(end, second);
    }
    if (end == nullptr) return BeginArray().Millionths(first).Millionths(second).EndArray();
    *end++ = ']';
    BeforeValue();
    m_text.append(pair, static_cast<std::size_t>(end - pair));
    return *this;
}

JsonText& JsonText::Tenths(double value) { return Fixed<1>(value); }

JsonText& JsonText::Millionths(double value) { return Fixed<6>(value); }

JsonText& JsonText::Again(std::size_t begin, std::size_t end) {
    BeforeValue();
    // Room first, so that the copy's source stays where it is.
    m_text.reserve(m_text.size() + (end - begin));
    m_text.append(m_text.data() + begin, end - begin);
    return *this;
}

std::string JsonText::Take() {
    std::string text = std::move(m_text);
    m_text.clear();
    m_afterValue = false;
    return text;
}

void JsonText::BeforeValue() {
    if (m_afterValue) m_text += ',';
    m_afterValue = true;
}

}  // namespace tarvo::json

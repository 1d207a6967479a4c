#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::json {

/// Writes compact JSON text straight into one string, without building a
/// document first: the route answers' thousand-point lines are printed as
/// they are read. The text is that of nlohmann::json's compact dump() of the
/// same values, with object keys in the order they are written; numbers are
/// never longer than their rounding leaves them.
///
/// The caller writes a well-formed sequence (a key before each object
/// member, every object and array closed); commas are put in by the writer.
class JsonText {
public:
    /// @param expectedSize the text's likely length, reserved at once.
    explicit JsonText(std::size_t expectedSize);

    JsonText& BeginObject();
    JsonText& EndObject();
    JsonText& BeginArray();
    JsonText& EndArray();
    /// An object member's name; its value comes next.
    JsonText& Key(std::string_view name);
    /// @pre utf8 is valid UTF-8; its non-ASCII bytes are written unchanged.
    JsonText& String(std::string_view utf8);
    JsonText& Null();
    JsonText& Bool(bool value);
    JsonText& Whole(std::uint64_t value);
    /// A value rounded to a tenth, with one decimal: "25500.0", "-3.5".
    JsonText& Tenths(double value);
    /// A value rounded to a millionth, with the decimals it needs and at
    /// least one: "9.0", "42.461883".
    JsonText& Millionths(double value);
    /// An array of two values as Millionths writes them: "[9.0,51.431674]",
    /// a GeoJSON position.
    JsonText& MillionthsPair(double first, double second);

    /// Where the text ends now. Taken right after a Key and again after its
    /// value, two marks hold that value for Again.
    std::size_t Mark() const { return m_text.size(); }
    /// Writes once more the value written between two marks: a long value
    /// needed twice is copied rather than printed again.
    JsonText& Again(std::size_t begin, std::size_t end);

    /// The text written; the writer is left empty.
    std::string Take();

private:
    void BeforeValue();
    /// The value rounded to 10^-Decimals; the divisions by a constant cost
    /// a multiplication each.
    template <int Decimals>
    JsonText& Fixed(double value);

    std::string m_text;
    // Whether a value or a closed object or array was written last, so the
    // next value or key needs a comma before it.
    bool m_afterValue = false;
};

}  // namespace tarvo::json

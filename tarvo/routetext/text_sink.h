#pragma once

#include <cstdint>
#include <string>

#include "tarvo/routetext/text_data.h"

namespace tarvo {

/// The stream the route text generators write to: a selectable target field
/// of a pending direction line, and line ends that append the line to the
/// result. Fields: 0 main text, 1 to 4 the numbers (distance so far, leg
/// distance, time so far, leg time), 5 road, 6 directions, 7 extra.
class TextSink {
public:
    using Manipulator = TextSink& (*)(TextSink&);

    virtual ~TextSink() = default;

    virtual TextSink& Apply(Manipulator manipulator) = 0;
    virtual TextSink& Write(std::uint16_t value) = 0;
    virtual TextSink& Write(int value) = 0;
    virtual TextSink& Write(float value) = 0;
    /// One character, never filtered.
    virtual TextSink& Write(char c) = 0;
    /// Text that may hold link text codes, filtered.
    virtual TextSink& Write(const char* text) = 0;
    virtual TextSink& Write(const std::string& text) = 0;
    virtual TextSink& Write(const TextData& text) = 0;
    /// Plain text such as a place or road name: its bytes reach the line
    /// unchanged, even those that look like link text codes.
    virtual TextSink& WriteLiteral(const std::string& text) = 0;
    virtual void ResetLineState() = 0;
    virtual void SetStartFlag(std::uint32_t value) = 0;
    virtual void SetHeadingFlag(std::uint32_t value) = 0;
    virtual void SetLegFlag(std::uint32_t value) = 0;
    /// Appends the pending line and selects field 0.
    virtual void EndLine() = 0;
    virtual void SelectField(std::uint32_t field) = 0;
    virtual std::uint32_t SelectedField() const = 0;
    virtual void FlushLine() = 0;
};

template <class T>
TextSink& operator<<(TextSink& sink, const T& value) {
    return sink.Write(value);
}
inline TextSink& operator<<(TextSink& sink, TextSink::Manipulator manipulator) { return sink.Apply(manipulator); }

// Manipulators.
inline TextSink& EndLine(TextSink& sink) {
    sink.EndLine();
    return sink;
}
inline TextSink& MarkStart(TextSink& sink) {
    sink.SetStartFlag(1);
    return sink;
}
inline TextSink& MarkLeg(TextSink& sink) {
    sink.SetLegFlag(1);
    return sink;
}
/// Selects output field N for what follows.
template <std::uint32_t N>
TextSink& Field(TextSink& sink) {
    sink.SelectField(N);
    return sink;
}

}  // namespace tarvo

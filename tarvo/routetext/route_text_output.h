#pragma once

#include <vector>

#include "tarvo/routetext/text_filter.h"
#include "tarvo/routetext/text_record.h"
#include "tarvo/routetext/text_sink.h"

namespace tarvo {

/// Collects what the generator writes into a pending DirectionLine and
/// appends it to the target list at every line end. Text passes through the
/// filter (the network's token expander) when there is one. Neither the list
/// nor the filter is owned; lines are appended after any already there, and
/// a line still pending when the output goes is lost.
class RouteTextOutput : public TextSink {
public:
    RouteTextOutput(std::vector<DirectionLine>& target, const TextFilter* filter)
        : m_target(target), m_filter(filter) {}

    TextSink& Apply(Manipulator manipulator) override { return manipulator(*this); }
    TextSink& Write(std::uint16_t value) override;
    TextSink& Write(int value) override;
    TextSink& Write(float value) override;
    TextSink& Write(char c) override;
    TextSink& Write(const char* text) override;
    TextSink& Write(const std::string& text) override { return Write(text.c_str()); }
    TextSink& Write(const TextData& text) override;
    TextSink& WriteLiteral(const std::string& text) override;
    void ResetLineState() override { m_field = 0; }
    void SetStartFlag(std::uint32_t value) override { m_pending.startFlag = value; }
    void SetHeadingFlag(std::uint32_t value) override { m_pending.headingFlag = value; }
    void SetLegFlag(std::uint32_t value) override { m_pending.legFlag = value; }
    void EndLine() override;
    void SelectField(std::uint32_t field) override { m_field = field; }
    std::uint32_t SelectedField() const override { return m_field; }
    void FlushLine() override;

private:
    /// Stores a number in fields 1 to 4, or appends its text to the directions
    /// in field 6.
    TextSink& WriteNumber(float value, const char* format, ...);
    /// Appends text by the field rule: 0 text, 5 replaces the road, 6
    /// directions, 7 extra; the number fields drop it.
    void AppendText(const std::string& text);

    std::vector<DirectionLine>& m_target;
    const TextFilter* m_filter;
    std::uint32_t m_field = 0;
    DirectionLine m_pending;
};

}  // namespace tarvo

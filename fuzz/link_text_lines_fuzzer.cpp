// One raw link text: split into lines, each line through both line
// processors, each decoded line through the token expander.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_network.h"
#include "tarvo/routetext/coded_line_processor.h"
#include "tarvo/routetext/raw_link_text.h"
#include "tarvo/routetext/tagged_line_processor.h"
#include "tarvo/routetext/token_expander.h"
#include "tools/netwriter/text_writer.h"

namespace {

// The expander over the fuzz network's token file, made once per process.
const tarvo::TokenExpander& Expander() {
    static const std::unique_ptr<tarvo::TokenExpander> expander = [] {
        const auto& folder = tarvo::fuzz::ScratchFolder::Instance();
        const auto texts = tarvo::fuzz::CountyTexts(0, true);
        return std::make_unique<tarvo::TokenExpander>(
            folder.Write("COUNTY.TOK", tarvo::netwriter::TokenFileBytes(texts.tokens, true)));
    }();
    return *expander;
}

void Check(const tarvo::LineProcessor& processor) {
    const tarvo::TextData& text = processor.textData();
    // The decoded line keeps within its buffer and ends with a zero byte.
    if (text.length() > tarvo::LineProcessor::kLineSize) __builtin_trap();
    if (text.hasData() && text.bytes()[text.length() - 1] != 0) __builtin_trap();
    if (processor.tag() > tarvo::kNoTag) __builtin_trap();
    (void)processor.roadLabelText();
    try {
        (void)Expander().expand(text);
        (void)Expander().filter(text);
    } catch (const std::logic_error&) {
        // A reference to an undefined token.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvo::RawLinkText raw;
    if (!raw.assign(data, size)) return 0;
    const std::uint32_t lines = raw.lineCount();
    tarvo::TaggedLineProcessor tagged;
    tarvo::CodedLineProcessor coded;
    std::unique_ptr<tarvo::LineProcessor> codedClone = coded.clone();
    tarvo::TextData line;
    std::uint32_t walked = 0;
    for (raw.firstLine(line); line.hasData(); raw.nextLine(line)) {
        if (++walked > lines) __builtin_trap();  // more lines handed out than counted
        if (tagged.process(line)) Check(tagged);
        if (coded.process(line)) Check(coded);
        if (codedClone->decode(line)) Check(*codedClone);
    }
    if (walked != lines) __builtin_trap();
    try {
        (void)Expander().expand(raw);
    } catch (const std::logic_error&) {}
    return 0;
}

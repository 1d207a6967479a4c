// The token file, plain or scrambled, through the token list and the expander.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "tarvo/routetext/token_expander.h"
#include "tarvo/routetext/token_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = tarvo::fuzz::ScratchFolder::Instance().Write(
        "ROADS.TOK", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        tarvo::TokenList tokens(path);
        std::string text;
        for (std::uint32_t token = 0; token < tarvo::TokenList::kTokenCount + 2; ++token) {
            try {
                const std::string phrase = tokens.phrase(static_cast<std::uint16_t>(token));
                // The two ways of reading a phrase must agree.
                if (phrase.substr(0, phrase.find('\0')) != tokens.phraseText(static_cast<std::uint16_t>(token)))
                    __builtin_trap();
                if (text.size() < 200) text += phrase + " ";
            } catch (const std::logic_error&) {
                // Undefined or out of range.
            }
        }
        (void)tokens.find(text);
        (void)tokens.find("");
        for (unsigned lead = 0x84; lead <= 0x89; ++lead) {
            try {
                (void)tokens.phraseFor(static_cast<unsigned char>(lead), 0x01);
                (void)tokens.phraseFor(static_cast<unsigned char>(lead), 0xFF);
            } catch (const std::logic_error&) {}
        }
        tarvo::TokenExpander expander(path);
        const std::string raw =
            "Go \x85\x01 then \x88\xFF \x80\x03"
            "end\x8B";
        try {
            (void)expander.expand(tarvo::TextData(raw.data(), raw.size()));
        } catch (const std::logic_error&) {}
    } catch (const std::logic_error&) {
        // The file cannot be read or its lines are not tokens.
    }
    return 0;
}

#include "tarvo/routetext/text_data.h"

#include <new>

namespace tarvo {

bool TextData::assign(const void* bytes, std::size_t n) {
    try {
        // A shared body still belongs to the other holders: write into a new one.
        if (!m_body || m_body.use_count() > 1) m_body = std::make_shared<std::vector<unsigned char>>();
        const auto* first = static_cast<const unsigned char*>(bytes);
        m_body->assign(first, first + n);
        return true;
    } catch (const std::bad_alloc&) {
        m_body.reset();
        return false;
    }
}

void TextData::clear() {
    if (m_body && m_body.use_count() == 1) {
        m_body->clear();
    } else {
        m_body.reset();
    }
}

bool TextData::assignString(const std::string& text) { return assign(text.c_str(), text.size() + 1); }

}  // namespace tarvo

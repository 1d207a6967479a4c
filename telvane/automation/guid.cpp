/*
 * Prints an identifier in the registry form that Guid::Parse accepts.
 */
#include "telvane/automation/guid.h"

#include <cstdio>

namespace telvane::automation {

std::string Guid::ToString() const {
    // 32 digits, 4 hyphens and 2 braces make 38 characters, plus the terminating null.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(data1),
                  static_cast<unsigned>(data2), static_cast<unsigned>(data3), data4[0], data4[1], data4[2], data4[3],
                  data4[4], data4[5], data4[6], data4[7]);
    return text;
}

}  // namespace telvane::automation

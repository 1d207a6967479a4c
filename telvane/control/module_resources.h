#pragma once

#include <array>
#include <cstdint>

#include <QImage>

namespace telvane {

// The module's resources, compiled in: its string table, the toolbox
// bitmap, the property page's dialog and the version data. All are in
// English (United Kingdom).
namespace resources {

inline constexpr std::uint16_t kLanguage = 0x0809;

inline constexpr int kControlTypeNameId = 1;
inline constexpr int kPropPageTypeNameId = 2;
inline constexpr int kPropPageCaptionId = 200;
inline constexpr int kToolboxBitmapId = 1;
inline constexpr int kPropPageDialogId = 200;

// The string with that id, or null when the table has none.
const char* String(int id);

// 16 x 15 pixels, 4 bits per pixel: one hexadecimal digit per pixel, an
// index into the 16-colour palette, top row first.
inline constexpr int kBitmapWidth = 16;
inline constexpr int kBitmapHeight = 15;
inline constexpr int kBitmapBitsPerPixel = 4;
const std::array<const char*, kBitmapHeight>& ToolboxBitmapRows();
QImage ToolboxImage();

// A dialog laid out in dialog units: a quarter of the font's average
// character width horizontally, an eighth of its height vertically.
struct DialogText {
    int x, y, width, height;
    bool leftAligned;
    const char* text;
};

struct DialogTemplate {
    int width, height;
    bool child;
    const char* fontName;
    int fontPointSize;
    DialogText text;
};

const DialogTemplate& PropPageDialog();

struct VersionInfo {
    std::array<std::uint16_t, 4> fileVersion;
    std::array<std::uint16_t, 4> productVersion;
    const char* fileDescription;
    const char* productName;
    const char* internalName;
    const char* originalFilename;
    std::uint16_t language;
    std::uint16_t codePage;
};

const VersionInfo& Version();

}  // namespace resources
}  // namespace telvane

/*
 * Serves the module's fixed texts, bitmap, dialog layout and version data from constants built
 * into the code. What comes back as a pointer or reference lies in static storage, so a caller may
 * keep it and must not free it. ToolboxImage is the exception: it builds a new image on each call,
 * sending the digits of the bitmap rows through Nibble into the palette.
 */
#include "telvane/control/module_resources.h"

#include <QColor>

namespace telvane::resources {

namespace {

// The standard 16-colour palette.
constexpr QRgb kPalette[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

static_assert(kBitmapBitsPerPixel == 4, "the rows hold one hexadecimal digit per pixel");

// Takes only 0 to 9 and upper-case A to F. 'B' gives 66 - 65 + 10 = 11, but a lower-case 'b' would
// give 43, past the end of the palette.
int Nibble(char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; }

}  // namespace

const char* String(int id) {
    switch (id) {
        case kControlTypeNameId:
            return "PBXlistview Control";
        case kPropPageTypeNameId:
            return "PBXlistview Property Page";
        case kPropPageCaptionId:
            return "General";
        default:
            return nullptr;
    }
}

// A row left out of the list would still compile: std::array fills the gap with a null pointer,
// which ToolboxImage would then index.
const std::array<const char*, kBitmapHeight>& ToolboxBitmapRows() {
    // A small list with a coloured status mark on each row.
    static const std::array<const char*, kBitmapHeight> rows = {
        "0000000000000000", "0FFFFFFFFFFFFFF0", "0FBBFF00000000F0", "0FBBFFFFFFFFFFF0", "0FFFFFFFFFFFFFF0",
        "0FCCFF00000000F0", "0FCCFFFFFFFFFFF0", "0FFFFFFFFFFFFFF0", "0FAAFF00000000F0", "0FAAFFFFFFFFFFF0",
        "0FFFFFFFFFFFFFF0", "0F99FF00000000F0", "0F99FFFFFFFFFFF0", "0FFFFFFFFFFFFFF0", "0000000000000000",
    };
    return rows;
}

QImage ToolboxImage() {
    QImage image(kBitmapWidth, kBitmapHeight, QImage::Format_RGB32);
    const auto& rows = ToolboxBitmapRows();
    for (int y = 0; y < kBitmapHeight; ++y) {
        for (int x = 0; x < kBitmapWidth; ++x) {
            // The row is picked first, then the digit in it: y = 2, x = 2 finds 'B', so that pixel
            // becomes 0xFFFFFF00, yellow. QImage starts with undefined pixels, so the loops have
            // to set every one.
            image.setPixel(x, y, kPalette[Nibble(rows[static_cast<std::size_t>(y)][x])]);
        }
    }
    return image;
}

const DialogTemplate& PropPageDialog() {
    static const DialogTemplate dialog{
        250,
        62,
        true,
        "MS Sans Serif",
        8,
        {7, 25, 229, 16, true, "TODO: Place controls to manipulate properties of PBXlistview Control on this dialog."},
    };
    return dialog;
}

const VersionInfo& Version() {
    static const VersionInfo version{
        {1, 5, 0, 1},
        {1, 5, 0, 1},
        "telvane ActiveX Control Module",
        "telvane ActiveX Control Module",
        "TELVANE",
        "libtelvane.so",
        kLanguage,
        1200,  // Unicode
    };
    return version;
}

}  // namespace telvane::resources

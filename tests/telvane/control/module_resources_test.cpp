/*
 * Compares the control's built-in strings, toolbox bitmap and version data with fixed values, then
 * builds the property page and checks that its label carries the dialog text and fits inside it.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>
#include <QLabel>

#include "telvane/control/module_resources.h"
#include "telvane/control/pbx_listview_prop_page.h"

namespace telvane {
namespace {

TEST(ModuleResourcesTest, StringsBitmapDialogAndVersion) {
    EXPECT_STREQ(resources::String(1), "PBXlistview Control");
    EXPECT_STREQ(resources::String(2), "PBXlistview Property Page");
    EXPECT_STREQ(resources::String(200), "General");
    // An unknown number gives a null pointer, not an empty string, so callers must check before
    // using it.
    EXPECT_EQ(resources::String(3), nullptr);

    for (const char* row : resources::ToolboxBitmapRows()) {
        // Sixteen digits a row match the image width of 16 checked below. The assertion stops at
        // the first row of another length.
        ASSERT_EQ(std::string(row).size(), 16u);
        EXPECT_EQ(std::string(row).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
    EXPECT_EQ(resources::ToolboxImage().size(), QSize(16, 15));

    const resources::VersionInfo& version = resources::Version();
    EXPECT_EQ(version.fileVersion, (std::array<std::uint16_t, 4>{1, 5, 0, 1}));
    EXPECT_EQ(version.productVersion, (std::array<std::uint16_t, 4>{1, 5, 0, 1}));
    EXPECT_STREQ(version.productName, "telvane ActiveX Control Module");
    EXPECT_EQ(version.language, 0x0809);
    EXPECT_EQ(version.codePage, 1200);
}

TEST(PropPageTest, ShowsTheDialogTextUnderItsCaption) {
    CPBXlistviewPropPage page;
    EXPECT_EQ(page.windowTitle(), "General");
    const auto* text = page.findChild<QLabel*>(QStringLiteral("staticText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
              "TODO: Place controls to manipulate properties of PBXlistview Control on this "
              "dialog.");
    // Alignment is a set of flags, so the mask tests the horizontal part and leaves the vertical
    // one open.
    EXPECT_TRUE(text->alignment() & Qt::AlignLeft);
    EXPECT_GT(page.width(), page.height());
    EXPECT_TRUE(page.rect().contains(text->geometry()));
}

}  // namespace
}  // namespace telvane

/*
 * Drives a progress bar through two phases on a temporary file and compares the text left there,
 * once normal and once quiet.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/tarvo-build/progress_bar.h"

namespace tarvo::build {
namespace {

/// What the bar wrote to a stream that is not a terminal.
std::string Written(bool quiet) {
    // The inner scope destroys the bar before the file is read back. The Advance after Finish must
    // leave no trace in the expected text.
    std::FILE* stream = std::tmpfile();
    {
        ProgressBar bar(stream, quiet);
        bar.Phase("Reading roads.osm");
        bar.Advance(0.5);
        bar.Phase("Banning turns");
        bar.Finish();
        bar.Advance(0.7);
    }
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    std::fclose(stream);
    return text;
}

TEST(ProgressBarTest, OffATerminalEachPhaseIsOneLine) {
    EXPECT_EQ(Written(false), "Reading roads.osm...\nBanning turns...\n");
}

TEST(ProgressBarTest, AQuietBarWritesNothing) { EXPECT_EQ(Written(true), ""); }

}  // namespace
}  // namespace tarvo::build

/*
 * Runs the preparation of one hierarchy file and reports how it went. Run passes the phases and
 * progress of PrepareHierarchyFile on to a progress bar on standard error, then prints one summary
 * line on standard output. Exceptions derived from std::exception end here as a message and a
 * false result.
 */
#include "tools/tarvo-prepare/prepare_command.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "tools/netwriter/hierarchy_preparation.h"
#include "tools/tarvo-build/progress_bar.h"

namespace tarvo::prepare {

PrepareCommand::PrepareCommand(std::filesystem::path definition, bool quiet)
    : m_definition(std::move(definition)), m_quiet(quiet) {}

bool PrepareCommand::Run() const {
    const auto started = std::chrono::steady_clock::now();
    build::ProgressBar progress(stderr, m_quiet);
    try {
        const netwriter::PreparedHierarchyFile prepared = netwriter::PrepareHierarchyFile(
            m_definition, [&](const std::string& name) { progress.Phase(name); },
            [&](double done) { progress.Advance(done); });
        // The bar is ended before the summary is printed, and stopped before an error message
        // below, so that the texts do not run into each other on a terminal.
        progress.Finish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%s: %u links, %u turns, %u arcs in %.1f s\n", prepared.file.string().c_str(), prepared.links,
                    prepared.turns, prepared.arcs, seconds);
    } catch (const std::bad_alloc&) {
        progress.Stop();
        std::fprintf(stderr, "tarvo-prepare: out of memory\n");
        return false;
    } catch (const std::exception& error) {
        progress.Stop();
        std::fprintf(stderr, "tarvo-prepare: %s\n", error.what());
        return false;
    }
    return true;
}

}  // namespace tarvo::prepare

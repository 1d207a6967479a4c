/*
 * Starts a program with posix_spawn, sends its output streams to files, waits for it to end and
 * returns its exit status with the text it wrote.
 */
#include "tests/tools/program_run.h"

#include <fcntl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tarvo::test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments, const TempDir& dir,
                   const std::string& standardOutput) {
    const std::string out = standardOutput.empty() ? dir.File("stdout.txt") : standardOutput;
    const std::string err = dir.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program's path doubles as argv[0]. The array holds pointers into the caller's strings,
    // which stay alive through the spawn, and must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome outcome;
    // No search of PATH takes place: the path is used as given. When the spawn reports an error
    // there is no child to wait for and the status keeps its -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit status, so it is reported as -1 too.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // A device such as /dev/full would read without end.
    if (std::filesystem::is_regular_file(out)) outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    return outcome;
}

}  // namespace tarvo::test

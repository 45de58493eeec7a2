// The real program plays from its console: the lines it runs at start make
// a new character and start a single-player game with the shipped rules,
// the game is saved when the program is asked to quit, and the next start
// with the same character goes on in the saved world.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/TestPaths.h"

extern char** environ;

namespace {

std::string readProgramFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long programFileSize(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

std::vector<std::string> folderEntries(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

struct ProgramRun {
    bool sawLine = false;
    int status = -1;
    std::string log;
    std::string output;
};

// Starts the program on the user folder, waits until its log holds until
// and the game has run a moment longer, then asks it to quit as the
// desktop does (SIGTERM) and collects the log.
ProgramRun runProgramUntil(const std::string& user, const std::string& until)
{
    ProgramRun result;
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        if (variable.rfind("VOIDWAKE_", 0) != 0)
            variables.push_back(variable);
    }
    variables.push_back("VOIDWAKE_USER=" + user);
    variables.push_back(std::string("VOIDWAKE_DATA=") + VOIDWAKE_SOURCE_DATA);
    variables.push_back("ALSOFT_DRIVERS=null");
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(&variable[0]);
    envp.push_back(nullptr);

    // The last run's log would answer the wait before this run has written its own.
    std::remove((user + "/log.txt").c_str());
    const std::string outputPath = user + "/../output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char program[] = VOIDWAKE_EXE;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;

    const std::string logPath = user + "/log.txt";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (readProgramFile(logPath).find(until) != std::string::npos) {
            result.sawLine = true;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (result.sawLine && !ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (!ended) {
        kill(pid, result.sawLine ? SIGTERM : SIGKILL);
        waitpid(pid, &status, 0);
    }
    result.status = status;
    result.log = readProgramFile(logPath);
    result.output = readProgramFile(outputPath);
    return result;
}

// The text after prefix up to the end of its line; empty when absent.
std::string restOfLine(const std::string& log, const std::string& prefix)
{
    const size_t at = log.find(prefix);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + prefix.size();
    return log.substr(start, log.find('\n', start) - start);
}

} // namespace

TEST(ProgramGame, StartsSavesOnQuitAndResumesTheSavedWorld)
{
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    char pattern[] = "/tmp/vwplayXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string user = root + "/user";
    ASSERT_EQ(mkdir(user.c_str(), 0755), 0);
    // Every log line reaches the disk at once; the console may be used.
    std::ofstream(user + "/user.cfg") << "logfile 2\nui_enableConsole 1\nautoBuildTextures 0\n";

    // A class and an adventure that do not exist are refused first; then a
    // new character starts in the shipped world.
    std::ofstream(user + "/console.run") << "// A new game\n"
                                            "setUserVar PlayerName Nova\n"
                                            "setUserVar PlayerClass NoSuchClass\n"
                                            "start both 0 0\n"
                                            "setUserVar PlayerClass ClassFighterPilot\n"
                                            "setUserVar WorldName Nowhere\n"
                                            "start both 0 0\n"
                                            "clearUserVar WorldName\n"
                                            "start both 0 0\n";
    const ProgramRun first = runProgramUntil(user, "Server: Nova is in the game at ");
    ASSERT_TRUE(first.sawLine) << first.log << first.output;
    ASSERT_TRUE(WIFEXITED(first.status)) << "ended by signal " << WTERMSIG(first.status) << "\n" << first.output;
    EXPECT_EQ(WEXITSTATUS(first.status), 0) << first.output;
    EXPECT_NE(first.log.find("The new character is refused: That class does not exist."), std::string::npos)
        << first.log;
    EXPECT_NE(first.log.find("start: \"Nowhere\" is no adventure; nothing starts"), std::string::npos) << first.log;
    const std::string seed = restOfLine(first.log, "Server: a new adventure in World ");
    EXPECT_FALSE(seed.empty()) << first.log;
    // Quitting saved the world, whole.
    const std::string saved = restOfLine(first.log, "Server: the world of Nova saved, the host at ");
    ASSERT_FALSE(saved.empty()) << first.log;
    EXPECT_GT(programFileSize(user + "/chars/Nova.wld"), 0);
    for (const std::string& name : folderEntries(user + "/chars"))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    // The client's own ship comes with its player state; the character is
    // saved beside the world.
    EXPECT_EQ(first.log.find("Player state refused"), std::string::npos) << first.log;
    EXPECT_NE(first.log.find("Client: the own ship is entity"), std::string::npos) << first.log;
    EXPECT_GT(programFileSize(user + "/chars/Nova.chr"), 0);
    // The ship stays where the server put it: the client was told its place
    // at the join and the save holds that place, not the level's corner.
    const std::string joined = restOfLine(first.log, "Server: Nova is in the game at ");
    EXPECT_EQ(saved, joined) << first.log;
    EXPECT_EQ(saved.find("position (0.0, 0.0)"), std::string::npos) << first.log;

    // The same character again: its saved world goes on, and the ship's
    // mirror stands on the client.
    std::ofstream(user + "/console.run") << "setUserVar PlayerName Nova\n"
                                            "start both 1 0\n";
    const ProgramRun second = runProgramUntil(user, "Server: Nova is in the game at ");
    ASSERT_TRUE(second.sawLine) << second.log << second.output;
    ASSERT_TRUE(WIFEXITED(second.status)) << "ended by signal " << WTERMSIG(second.status) << "\n"
                                          << second.output;
    EXPECT_EQ(WEXITSTATUS(second.status), 0) << second.output;
    EXPECT_EQ(second.log.find("Server: a new adventure"), std::string::npos) << second.log;
    EXPECT_EQ(restOfLine(second.log, "Server: the saved world of Nova goes on "), seed) << second.log;
    // The ship comes back on the spot it was saved at: the first join put
    // it clear of its covenant's town, so nothing of the loaded world or of
    // the town made again stands there.
    EXPECT_EQ(restOfLine(second.log, "Server: Nova is in the game at "), saved) << second.log;
    EXPECT_NE(second.log.find("Client: the own ship is entity"), std::string::npos) << second.log;
    EXPECT_EQ(second.log.find("Dropped"), std::string::npos) << second.log;

    EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

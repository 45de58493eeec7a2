// Start-up as a whole: the user folder, and the real program starting,
// logging its progress and shutting down cleanly on a stop signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/LogCapture.h"
#include "platform/posix/PosixFileSystem.h"
#include "../support/TestPaths.h"

// Starts the built program as a child process and judges it from outside, by its exit status, its
// log file and its captured output. A test makes a fresh folder under /tmp, writes user.cfg into
// its user subfolder and passes that to startAndStop, which hands back a RunResult. The folder
// test is the exception: it makes a PosixFileSystem inside the test process. The child gets an
// edited copy of the environment, so the test process keeps its own unchanged. Folders are removed
// at the end of a test, so a failed ASSERT leaves its folder on disk.
extern char** environ;

namespace {

// mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable array.
// Failure gives an empty string, which the callers assert against.
std::string makeTemporaryFolder()
{
    char pattern[] = "/tmp/vwstartXXXXXX";
    return mkdtemp(pattern) ? std::string(pattern) : std::string();
}

void removeFolder(const std::string& path)
{
    if (path.empty())
        return;
    // The quotes keep the path one shell word; that holds for names without a single quote, such
    // as those mkdtemp makes.
    std::string command = "rm -rf '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// A file that cannot be opened reads as empty text. startAndStop depends on that while it polls
// for a log the program has not created yet.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(StartupFolders, UserFolderThatCannotBeMadeIsReported)
{
    const std::string root = makeTemporaryFolder();
    ASSERT_FALSE(root.empty());
    // With a plain file in the place of a parent folder, making file/user fails whatever rights
    // the test runs with.
    std::ofstream(root + "/file") << "not a folder";
    {
        // The capture begins before the file system is made, so that a message logged while it is
        // made is counted.
        LogCapture log;
        setFileSystem(new PosixFileSystem(FolderSet::forAssets(VOIDWAKE_SOURCE_DATA, root + "/file/user")));
        // The path is still reported as the writable folder although it could not be made.
        EXPECT_EQ(gFileSystem->getDirectory(DirWritableUser), root + "/file/user");
        EXPECT_EQ(log.countContaining("Could not create the user folder"), 1);
        destroyFileSystem();
    }
    removeFolder(root);
}

namespace {

// status is the raw value from waitpid, to be read with WIFEXITED and its relatives. It stays -1
// when the program could not be spawned, which on Linux does not count as a normal exit.
struct RunResult {
    bool sawDone = false;
    int status = -1;
    std::string log;
    std::string output;
};

// Starts the program with a temporary user folder, waits until start-up has
// finished, stops it with signal and collects what it left. windowless
// takes the display out of its environment; extra variables are added to it
// (after any of the same name it had).
RunResult startAndStop(const std::string& user, int signal, bool windowless = false,
                       const std::vector<std::string>& extra = {})
{
    RunResult result;
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        // rfind with position 0 matches at the start only, so "DISPLAY=" does not catch
        // WAYLAND_DISPLAY and that one needs its own test.
        if (windowless && (variable.rfind("DISPLAY=", 0) == 0 || variable.rfind("WAYLAND_DISPLAY=", 0) == 0))
            continue;
        // Compares names up to and including the '='. For "ALSOFT_DRIVERS=null" the '=' is at 14,
        // so the prefix is the 15 characters "ALSOFT_DRIVERS=". Each extra entry must have an '=':
        // without one npos + 1 is 0, and the empty prefix would match every inherited variable.
        const bool replaced = std::any_of(extra.begin(), extra.end(), [&variable](const std::string& added) {
            return variable.rfind(added.substr(0, added.find('=') + 1), 0) == 0;
        });
        // Inherited VOIDWAKE_ settings are dropped so that the tester's own cannot steer the run;
        // the two it needs are added below.
        if (variable.rfind("VOIDWAKE_", 0) != 0 && !replaced)
            variables.push_back(variable);
    }
    variables.insert(variables.end(), extra.begin(), extra.end());
    variables.push_back("VOIDWAKE_USER=" + user);
    variables.push_back(std::string("VOIDWAKE_DATA=") + VOIDWAKE_SOURCE_DATA);
    std::vector<char*> envp;
    // envp points into the strings themselves, so variables must not grow or change until
    // posix_spawn has returned.
    for (std::string& variable : variables)
        envp.push_back(&variable[0]);
    envp.push_back(nullptr);

    // The path goes through the user folder, which must therefore exist, and ends beside it in the
    // root that the test removes.
    const std::string outputPath = user + "/../output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: descriptor 1 is opened on the file first, then copied to 2. The other way
    // round, stderr would go to the old stdout.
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
        // The log is looked at before the child's state, so a program that ends right after this
        // line still counts as started.
        if (readText(logPath).find("Done initializing") != std::string::npos) {
            result.sawDone = true;
            break;
        }
        // WNOHANG returns 0 while the child runs. Once it returns the pid the child is reaped, and
        // ended keeps the code below from signalling or waiting for it again.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        // A child that never finished starting gets SIGKILL, which it cannot ignore, so the wait
        // below does not hang on it.
        kill(pid, result.sawDone ? signal : SIGKILL);
        waitpid(pid, &status, 0);
    }
    result.status = status;
    // Read after the child is gone, so the text includes what it wrote while shutting down.
    result.log = readText(logPath);
    result.output = readText(outputPath);
    return result;
}

} // namespace

TEST(Startup, ProgramStartsAndStopsCleanlyOnASignal)
{
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    // Each signal gets its own folder; a log left by the SIGTERM run would otherwise pass for the
    // start of the SIGINT run.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string root = makeTemporaryFolder();
        ASSERT_FALSE(root.empty());
        const std::string user = root + "/user";
        ASSERT_EQ(mkdir(user.c_str(), 0755), 0);
        // Every log line reaches the disk at once, so the test sees the end
        // of start-up as it happens. Textures load from their images.
        std::ofstream(user + "/user.cfg") << "logfile 2\nautoBuildTextures 0\n";

        RunResult run = startAndStop(user, signal);
        EXPECT_TRUE(run.sawDone) << run.log << run.output;
        // A process killed by the signal itself is not WIFEXITED, so passing here means the
        // program caught the signal and left by its own exit.
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
        EXPECT_NE(run.log.find("Safe and dependant systems initialized"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("Done initializing"), std::string::npos) << run.log;
        // npos is the largest value, so this shows the order only together with the two finds
        // above.
        EXPECT_LT(run.log.find("Safe and dependant systems initialized"), run.log.find("Done initializing"));
        // The graphics system started with every standard font and texture of the pack.
        EXPECT_NE(run.log.find("Graphics system initialized"), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("Couldn't find"), std::string::npos) << run.log;
        removeFolder(root);
    }
}

// The first start compresses every shipped image into the player's texture
// cache; the next start finds nothing to rebuild.
TEST(Startup, FirstStartFillsTheTextureCacheAndTheNextReusesIt)
{
    if (!getenv("DISPLAY") || !*getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    const std::string root = makeTemporaryFolder();
    ASSERT_FALSE(root.empty());
    const std::string user = root + "/user";
    ASSERT_EQ(mkdir(user.c_str(), 0755), 0);
    std::ofstream(user + "/user.cfg") << "logfile 2\n";
    int images = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VOIDWAKE_SOURCE_DATA))
        images += entry.path().extension() == ".tga" ? 1 : 0;
    auto count = [](const std::string& log, const std::string& text) {
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };

    const RunResult first = startAndStop(user, SIGTERM);
    EXPECT_TRUE(first.sawDone) << first.log << first.output;
    // The message is matched with this user's cache path, so each image must have been written to
    // that folder, once per image.
    EXPECT_EQ(count(first.log, "Created compressed texture " + user + "/TextureCache/"), images) << first.log;
    EXPECT_EQ(count(first.log, "Failed to compress/save texture"), 0) << first.log;
    int built = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user + "/TextureCache"))
        built += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(built, images);

    // The first run's log must not answer for the second.
    std::remove((user + "/log.txt").c_str());
    // startAndStop takes the first "Done initializing" it reads, so an old log would make it
    // signal the child at once.
    const RunResult second = startAndStop(user, SIGTERM);
    EXPECT_TRUE(second.sawDone) << second.log << second.output;
    EXPECT_EQ(count(second.log, "Created compressed texture"), 0) << second.log;
    removeFolder(root);
}

TEST(Startup, ProgramStartsAndStopsWindowless)
{
    const std::string root = makeTemporaryFolder();
    ASSERT_FALSE(root.empty());
    const std::string user = root + "/user";
    ASSERT_EQ(mkdir(user.c_str(), 0755), 0);
    std::ofstream(user + "/user.cfg") << "logfile 2\n";

    RunResult run = startAndStop(user, SIGTERM, true);
    EXPECT_TRUE(run.sawDone) << run.log << run.output;
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_NE(run.log.find("Done initializing"), std::string::npos) << run.log;
    removeFolder(root);
}

// A player without a sound device still plays: the program says so once and
// starts silent.
TEST(Startup, ProgramStartsSilentWithoutASoundDevice)
{
    // OpenAL Soft takes its backends from this variable. An unknown name leaves none to open;
    // "null" opens a device that plays nothing, so the sound system starts. Either way the program
    // must start and exit with 0.
    const struct {
        const char* drivers;
        int failures, started;
    } cases[] = {{"ALSOFT_DRIVERS=no-such-device", 1, 0}, {"ALSOFT_DRIVERS=null", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drivers);
        const std::string root = makeTemporaryFolder();
        ASSERT_FALSE(root.empty());
        const std::string user = root + "/user";
        ASSERT_EQ(mkdir(user.c_str(), 0755), 0);
        std::ofstream(user + "/user.cfg") << "logfile 2\n";

        RunResult run = startAndStop(user, SIGTERM, true, {c.drivers});
        EXPECT_TRUE(run.sawDone) << run.log << run.output;
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
        auto count = [&run](const std::string& text) {
            int n = 0;
            for (size_t at = run.log.find(text); at != std::string::npos; at = run.log.find(text, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("Sound system failed to initialize!"), c.failures) << run.log;
        EXPECT_EQ(count("Sound system initialized"), c.started) << run.log;
        EXPECT_EQ(count("Couldn't find"), 0) << run.log;
        removeFolder(root);
    }
}

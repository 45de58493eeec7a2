#pragma once
// A program a test starts as a child process, its stdin and stdout held by
// the test through pipes: lines go in, answered lines are kept. The child is
// always ended by its pid: at the latest the destructor kills it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class ChildProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // args[0] is the program's path. quietErrors sends its stderr (its own
    // test lines and failures) to /dev/null.
    ChildProcess(std::vector<std::string> args, bool quietErrors)
    {
        int toChild[2];
        int fromChild[2];
        // Close-on-exec, so that no other child holds this one's stdin open:
        // a child ends at the end of its stdin when the test is gone.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        // A child that ended is a failed write, not the end of the test.
        signal(SIGPIPE, SIG_IGN);
        pid = fork();
        if (pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            if (quietErrors) {
                const int quiet = open("/dev/null", O_WRONLY);
                if (quiet >= 0)
                    dup2(quiet, 2);
            }
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(&arg[0]);
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
    }
    ~ChildProcess()
    {
        closeInput();
        if (output >= 0)
            close(output);
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0 && input >= 0; }

    void send(const std::string& line)
    {
        const std::string text = line + "\n";
        if (input >= 0 && write(input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "the child does not read: " << line;
    }
    void closeInput()
    {
        if (input >= 0)
            close(input);
        input = -1;
    }

    // Waits for a line that starts with prefix; every line read is kept.
    bool waitFor(const std::string& prefix, Clock::duration limit)
    {
        const Clock::time_point until = Clock::now() + limit;
        for (;;) {
            for (; seen < lines.size(); ++seen)
                if (lines[seen].rfind(prefix, 0) == 0) {
                    lastMatch = lines[seen];
                    ++seen;
                    return true;
                }
            if (!readSome(until))
                return false;
        }
    }

    // Reaps the child, reading its output meanwhile; its exit code, or -1
    // when it did not end in time (it is then killed) or ended by a signal.
    int waitExit(Clock::duration limit)
    {
        const Clock::time_point until = Clock::now() + limit;
        while (pid > 0 && !reaped && Clock::now() < until) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (!readSome(Clock::now() + std::chrono::milliseconds(20)))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    std::vector<std::string> lines;
    std::string lastMatch;

  protected:
    // Reads what arrives before until; false at the deadline or the end of
    // the child's output.
    bool readSome(Clock::time_point until)
    {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd out{output, POLLIN, 0};
            const int ready = poll(&out, 1, static_cast<int>(std::max<long long>(0, left)));
            if (ready <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = read(output, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            pending.append(buffer, static_cast<size_t>(got));
            bool any = false;
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
                any = true;
            }
            if (any)
                return true;
        }
    }

    // Where waitFor goes on from.
    size_t seen = 0;

  private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    bool reaped = false;
    std::string pending;
};

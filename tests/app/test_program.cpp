// The program as a QA script sees it: exit codes, error lines and the trace.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/outbreak_command.h"

namespace {

// Starts the built program as a child process and judges it from outside, by exit status, merged
// output and the files it leaves. Most tests go through run(), which blocks until the child ends,
// so the command line given to it must be one that finishes by itself. The signal test forks by
// hand instead, because it needs the pid of a game that is still running. Files whose old content
// would change a result are removed before the run.
struct Outcome {
    int status = -1;
    std::string out;  // standard output and error together
};

// The command goes through a shell, so args must be ready for one: paths are not quoted here. The
// output is read to its end before pclose, so a long trace cannot leave the child blocked on a
// full pipe.
Outcome run(const std::string& args) {
    Outcome r;
    std::string cmd = outbreakCommand() + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    // Exit statuses run from 0 to 255, so -1 can only mean a failed popen or a process that did
    // not exit normally.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Other checkouts run these tests at the same time: every file this process makes carries its pid.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "outbreak_" + std::to_string(getpid()) + "_" + name;
}

std::string tempFile(const std::string& name, const std::string& text) {
    std::string path = tempPath(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a child gets to read it.
    std::ofstream(path) << text;
    return path;
}

class ProgramTest : public ::testing::Test {
protected:
    // Starts with a space so that it can be appended to an argument string. Tests that depend on a
    // fresh store use a path of their own.
    std::string prefs = " --prefs " + tempPath("program_prefs.sqlite");
};

TEST_F(ProgramTest, HelpListsTheOptions) {
    Outcome r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--headless", "--scene", "--frames", "--fixed-dt", "--trace", "--prefs", "--log-level"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(ProgramTest, BadCommandLineExitsWithTwo) {
    Outcome r = run("--frames many");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--frames needs a whole number"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, ABrokenSceneIsReportedWithFileLineAndColumn) {
    std::string scene = tempFile("broken_scene.yaml",
                                 "name: Broken\n"
                                 "objects:\n"
                                 "  - name: A\n"
                                 "    components:\n"
                                 "      - type: NoSuchComponent\n");
    Outcome r = run("--headless --frames 1 --scene " + scene + prefs);
    // A failure after the command line was accepted gives 1, while a bad command line gives 2.
    EXPECT_EQ(r.status, 1);
    // Lines and columns count from 1: the fifth line has six spaces and "- type: ", 14 characters,
    // so the type's name starts at column 15.
    EXPECT_NE(r.out.find(scene + ":5:15: unknown type \"NoSuchComponent\""), std::string::npos) << r.out;
}

TEST_F(ProgramTest, TheBootSceneRunsHeadlessWithATrace) {
    Outcome r = run("--headless --frames 5 --fixed-dt 0.02 --trace" + prefs);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("trace t=0.000 f=0 scene Boot\n"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, AutoplayWalksTheMenusIntoALevelAndBackThenQuits) {
    // A fresh store: the walk starts at the menu of a first start.
    std::string store = tempPath("program_autoplay_prefs.sqlite");
    std::remove(store.c_str());
    Outcome r = run("--headless --autoplay=menus --fixed-dt 0.02 --frames 3000 --prefs " + store);
    EXPECT_EQ(r.status, 0) << r.out;
    // Each search starts where the last line was found, so the screens must appear in this order.
    std::size_t at = 0;
    for (const char* line :
         {"autoplay screen Menu_GUI(Clone)\n", "autoplay screen MissionSelection_GUI(Clone)\n",
          "autoplay screen Gameplay_GUI(Clone)\n", "autoplay done\n"}) {
        at = r.out.find(line, at);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << r.out;
    }
}

// Keeps only the lines that start with "trace ", so that a bot's run and its replay can be
// compared although their other output may differ.
std::vector<std::string> traceLines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        // Without a final newline, end becomes the text's size and at ends up one past it, which
        // stops the loop after the last line is kept.
        if (end == std::string::npos) end = out.size();
        if (out.compare(at, 6, "trace ") == 0) lines.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

TEST_F(ProgramTest, TheBotWinsTheFirstLevelAndItsRecordingReplaysToTheSameTrace) {
    // Each run gets its own empty store, so the replay cannot start from anything the first run
    // saved.
    const std::string a = tempPath("program_bot_a.sqlite"), b = tempPath("program_bot_b.sqlite");
    const std::string record = tempPath("program_bot_record.yaml");
    std::remove(a.c_str());
    std::remove(b.c_str());
    // Far enough for level 1 to be won and level 2 begun.
    const std::string common = " --headless --fixed-dt 0.02 --seed 7 --trace --frames 2400";
    Outcome played = run("--autoplay --record " + record + common + " --prefs " + a);
    EXPECT_NE(played.out.find("autoplay level 1 won in "), std::string::npos) << played.out;
    EXPECT_NE(played.out.find(" head shots "), std::string::npos);
    Outcome replayed = run("--input-script " + record + common + " --prefs " + b);
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    const std::vector<std::string> x = traceLines(played.out), y = traceLines(replayed.out);
    // Two empty traces would also be equal, so a minimum is asked for first. The size check after
    // it keeps y[i] in range.
    ASSERT_GT(x.size(), 100u);
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(x[i], y[i]) << "line " << i + 1;
}

TEST_F(ProgramTest, ScreenshotRendersOffscreenAndWritesAPng) {
    std::string png = tempPath("program_shot.png");
    std::remove(png.c_str());
    Outcome r = run("--screenshot " + png + " --frames 3 --scene scenes/showcase" + prefs);
    // Only a failed run that names the missing context is skipped; other failures go on to the
    // status check.
    if (r.status != 0 && r.out.find("no offscreen GLES") != std::string::npos)
        GTEST_SKIP() << "no GLES context can be made here: " << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream file(png, std::ios::binary);
    char magic[8] = {};
    file.read(magic, 8);
    // A PNG file begins with one non-letter byte and then the letters PNG, hence the offset of 1.
    // If nothing was read, the buffer stays zero and the comparison fails.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << "a PNG file is written";
}

// The windowed game (on SDL's offscreen video driver, so no display is needed) ends on Ctrl+C and SIGTERM
// as on a quit: exit status 0, the store closed with nothing left in its write-ahead log.
TEST_F(ProgramTest, InterruptAndTerminateEndTheWindowedGameLikeAQuit) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
        const std::string store = tempPath("program_signal_prefs.sqlite");
        // SQLite keeps the -wal and -shm files beside the store; an old -wal would fail the last
        // check of this test.
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(out[0]);
            setenv("DISPLAY", ":0", 1);  // the program would otherwise fall back to headless
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Under the sanitizers: the window's system libraries (D-Bus, Mesa) leak at exit, and this test
            // is about the way out, not about leaks.
            const char* asan = std::getenv("ASAN_OPTIONS");
            // Added after the caller's own options, so they stay in force and this setting has the
            // last word on leaks.
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
            // execl replaces this process with no shell in between, so the pid from fork is the
            // one that gets the signal.
            if (*OB_OUTBREAK_EMULATOR)
                execl(OB_OUTBREAK_EMULATOR, OB_OUTBREAK_EMULATOR, OB_OUTBREAK_EXE, "--trace", "--prefs",
                      store.c_str(), (char*)nullptr);
            else
                execl(OB_OUTBREAK_EXE, OB_OUTBREAK_EXE, "--trace", "--prefs", store.c_str(), (char*)nullptr);
            // Reached only if execl failed. _exit skips the exit handlers and buffers copied from
            // the parent, and 127 fails the status check.
            _exit(127);
        }
        // The parent must give up its copy of the write end, or read would not report the end of
        // the output once the child has exited.
        close(out[1]);
        // Wait for the boot scene's first frames, then signal.
        std::string text;
        char buf[4096];
        ssize_t n;
        while (text.find(" scene Boot\n") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
            text.append(buf, std::size_t(n));
        const bool started = text.find(" scene Boot\n") != std::string::npos;
        // The child has not been waited for yet, so its pid still belongs to it even if it has
        // already exited.
        kill(child, sig);
        // Block until the game closes its output by exiting. The deadline guards against a hang; it is not
        // a timing check (generous: under emulation a frame takes long).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool closed = false;
        while (!closed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{out[0], POLLIN, 0};
            // poll gets only the time left, so a game that keeps printing cannot stretch the 60 s.
            if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0) break;
            n = read(out[0], buf, sizeof buf);
            if (n > 0)
                text.append(buf, std::size_t(n));
            else
                closed = true;
        }
        // A hung game is killed so that the waitpid below cannot block for good; done then stays 0
        // and the assertion reports the hang.
        if (!closed) kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const pid_t done = closed ? child : 0;
        while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
        close(out[0]);
        if (text.find("no window could be opened") != std::string::npos)
            GTEST_SKIP() << "no offscreen window can be made here: " << text;
        ASSERT_TRUE(started) << text;
        ASSERT_NE(done, 0) << "the game kept running after the signal";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << text;
        // SQLite deletes the write-ahead log when the last connection closes properly, so a file
        // that can still be opened means the store was not closed.
        std::ifstream wal(store + "-wal");
        EXPECT_FALSE(wal.good()) << "the store was closed, its log checkpointed";
    }
}

TEST_F(ProgramTest, ExportSoundsWritesWavFiles) {
    std::string dir = tempPath("program_sounds");
    Outcome r = run("--export-sounds " + dir);
    EXPECT_EQ(r.status, 0) << r.out;
    std::ifstream wav(dir + "/shot_handgun.wav", std::ios::binary);
    char riff[4] = {};
    wav.read(riff, 4);
    // A WAV file starts with the letters RIFF; a missing file leaves the zeroed buffer, which does
    // not match.
    EXPECT_EQ(std::string(riff, 4), "RIFF");
}

}  // namespace

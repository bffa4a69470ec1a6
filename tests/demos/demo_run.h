// Two ways to run a demo under the platform's test hooks (input script, virtual clock, frame cap,
// screenshots): as its own program from examples/, or in a child of the test process with a probe
// that looks at the scene before every Flip. The child keeps one demo's engine state away from the
// next test's, and its findings come back through shared memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "platform/pixmap.h"
#include "platform/test_hooks.h"
#include "support/screen_text.h"
#include "support/test_path.h"

// The demos' own mains, built into the test program under these names.
int sightcheck_main();
int treeforge_main();
int bouncefield_main();
int panelview_main();
int texmirror_main();
int pickprobe_main();
int landwalk_main();

namespace lumo::test {

inline constexpr int kStepMs = 16; // 10 s is 625 frames

// Screenshots of a run: prefix + frame + ".png".
struct Shots {
    std::string prefix;

    std::string Path(int frame) const { return prefix + std::to_string(frame) + ".png"; }
    ScreenText Text(int frame) const { return ScreenText::Load(Path(frame)); }
    platform::PixmapRef Shot(int frame) const { return platform::LoadPixmap(Path(frame)); }
};

// A new directory for each run of a test.
inline Shots FreshShots(const std::string& name) {
    namespace fs = std::filesystem;
    static int runs = 0;
    const fs::path dir = TestFilePath(name + std::to_string(++runs));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return {(dir / "frame_").string()};
}

struct DemoRun : Shots {
    int status = -1;
    std::string output; // standard output and error
};

// Input script lines that hold a key from frame `from` and release it at frame `to`. The press is
// repeated every frame: the tests share one X display, a window that another test opens takes the
// focus, and a lost focus releases every held key.
inline std::string HoldKey(int key, int from, int to) {
    std::string lines;
    for (int f = from; f < to; ++f) lines += std::to_string(f) + " keydown " + std::to_string(key) + ";";
    return lines + std::to_string(to) + " keyup " + std::to_string(key) + ";";
}

// The same for the left button held at (x, y); the pointer is put back every frame as well, in
// case the window system moved it.
inline std::string HoldButton(int x, int y, int from, int to) {
    std::string lines;
    for (int f = from; f < to; ++f)
        lines += std::to_string(f) + " mouse " + std::to_string(x) + " " + std::to_string(y) + ";" +
                 std::to_string(f) + " mousedown 1;";
    return lines + std::to_string(to) + " mouseup 1;";
}

inline std::string Frames(const std::vector<int>& shots) {
    std::string frames;
    for (int f : shots) frames += (frames.empty() ? "" : ",") + std::to_string(f);
    return frames;
}

// Runs the program examples/<demo> in `dir` (examples/ of the checkout by default, so that
// "../media" is the committed media). script: input script lines separated by ';'.
inline DemoRun RunDemo(const std::string& demo, const std::string& script, const std::vector<int>& shots,
                       int cap = 1000, const std::string& dir = LUMO_SOURCE_DIR "/examples") {
    DemoRun run;
    static_cast<Shots&>(run) = FreshShots("shots");
    const std::string out = run.prefix + "output.txt";
    const std::string cmd = "cd '" + dir + "' && LUMO_INPUT_SCRIPT='" + script +
                            "' LUMO_CLOCK_STEP=" + std::to_string(kStepMs) +
                            " LUMO_SEED=1 LUMO_FRAME_CAP=" + std::to_string(cap) +
                            " LUMO_SCREENSHOT_FRAMES='" + Frames(shots) + "' LUMO_SCREENSHOT_PREFIX='" +
                            run.prefix + "' '" + LUMO_EXAMPLES_DIR + "/" + demo + "' > '" + out + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (std::FILE* f = std::fopen(out.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) run.output.append(buf, n);
        std::fclose(f);
    }
    return run;
}

// Called by the demos built into the test program in place of Flip, with the number of the frame
// about to be shown.
inline std::function<void(int)>& FrameProbe() {
    static std::function<void(int)> probe;
    return probe;
}

inline constexpr int kChildSetUpFailed = 100, kChildThrew = 101;

template <class Facts> struct ChildRun : Shots {
    int status = -1; // -1: the child did not exit normally
    Facts facts{};
};

// Runs demo() in a child process from examples/, calling probe(frame, facts) before each Flip.
// Facts holds plain values only: it lives in memory shared with the child.
template <class Facts>
ChildRun<Facts> RunInChild(int (*demo)(), const std::string& script,
                           const std::function<void(int, Facts&)>& probe, const std::vector<int>& shots = {},
                           int cap = 1000) {
    static_assert(std::is_trivially_copyable_v<Facts>);
    ChildRun<Facts> run;
    static_cast<Shots&>(run) = FreshShots("child_shots");
    void* mem = mmap(nullptr, sizeof(Facts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) {
        ADD_FAILURE() << "no shared memory";
        return run;
    }
    Facts* facts = new (mem) Facts{};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The child never returns into the test runner, whatever the demo or the probe throws.
        int status = kChildSetUpFailed;
        try {
            if (chdir(LUMO_SOURCE_DIR "/examples") == 0 && platform::hooks::SetInputScript(script)) {
                platform::hooks::SetVirtualClock(kStepMs);
                platform::hooks::SetFrameCap(cap);
                platform::hooks::SetScreenshotFrames(shots, run.prefix);
                FrameProbe() = [&](int frame) { probe(frame, *facts); };
                status = demo();
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception: %s\n", e.what());
            status = kChildThrew;
        } catch (...) {
            status = kChildThrew;
        }
        std::fflush(nullptr);
        _exit(status);
    }
    int raw = 0;
    if (pid < 0 || waitpid(pid, &raw, 0) != pid) ADD_FAILURE() << "could not run the child";
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.facts = *facts;
    munmap(mem, sizeof(Facts));
    return run;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb MeanColour(const platform::PixmapRef& p, int x0, int y0, int w, int h) {
    Rgb m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint32_t c = platform::ReadPixel(p, x, y);
            m.r += (c >> 16) & 0xFF, m.g += (c >> 8) & 0xFF, m.b += c & 0xFF;
        }
    const double n = static_cast<double>(w) * h;
    return {m.r / n, m.g / n, m.b / n};
}

// Pixels of a rectangle for which keep(r, g, b) holds.
template <class Keep> int Count(const platform::PixmapRef& p, int x0, int y0, int w, int h, Keep keep) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint32_t c = platform::ReadPixel(p, x, y);
            n += keep(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                      static_cast<int>(c & 0xFF));
        }
    return n;
}

// Pixels brighter than the black clear colour.
inline int Lit(const platform::PixmapRef& p, int x0, int y0, int w, int h) {
    return Count(p, x0, y0, w, h, [](int r, int g, int b) { return r > 10 || g > 10 || b > 10; });
}

} // namespace lumo::test

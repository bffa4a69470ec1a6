// Input script, virtual clock, fixed seed, frame cap and screenshots for tests; read from the
// environment once, or set through the hooks API.
#include "platform/test_hooks.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stb_image_write.h>

#include "platform/display.h"
#include "platform/internal.h"
#include "platform/system.h"

namespace lumo::platform {

namespace {

// Parses text scripts into a frame-sorted list of actions and plays them into the input and window
// code, and holds the virtual clock, frame count, frame cap, fixed seed and screenshot choices.
// All of it lives in one Hooks object reached through H(), filled from the environment at first
// use and changed afterwards by the setters. AdvanceFrame moves the count and clock on after a
// buffer swap, and ApplyScriptUpTo then plays whatever has come due. The script verbs "key" and
// "click" have no action of their own here, because the parser splits each into a press and a
// release.
enum class Act { KeyDown, KeyUp, Mouse, ButtonDown, ButtonUp, Resize, Minimize, Close };

struct Action {
    int frame;
    Act act;
    int a = 0, b = 0;
};

struct Hooks {
    std::vector<Action> script;
    // Index of the first action not yet played. It means something only for the current sorted
    // script, so whoever replaces the script sets it back to 0.
    size_t next = 0;
    int clock_step = 0;
    long long virtual_time = 0;
    int frame = 0;
    int cap = 0;
    std::function<void()> on_cap;
    std::set<int> shots;
    std::string shot_prefix = "frame_";
    // A separate flag, so that 0 can itself be a fixed seed.
    bool seed_fixed = false;
    unsigned seed = 0;
    std::function<void(std::string_view)> log_hook;
    std::function<bool(const BufferRequest&)> visual_filter;

    Hooks();
};

// The first call reads the environment and may end the program through BadEnv. Nothing the Hooks
// constructor calls may come back here, as re-entering a static still being built is undefined.
Hooks& H() {
    static Hooks h;
    return h;
}

// The whole text must be one decimal number: "-5" passes, "12x" does not. Empty text is refused
// first because strtoll would stop at its terminator and look successful. The output is written
// even when the result is false.
bool ParseInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// Appends to out as it goes, so a failure leaves the actions of the earlier lines there. Callers
// must drop the list or stop when this returns false.
bool ParseScript(std::string_view text, std::vector<Action>& out, std::string& error) {
    std::string all(text);
    // Lets the one-line form and a script file share one parser. The split happens before comments
    // are cut, so a ';' ends a comment as well as a line.
    std::replace(all.begin(), all.end(), ';', '\n');
    std::istringstream lines(all);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "input script line " + std::to_string(number) + ": " + why;
            return false;
        };
        // Runs parallel to the words; entry 1 stays 0 because that word is the verb.
        std::vector<long long> n(w.size(), 0);
        for (size_t i = 0; i < w.size(); ++i)
            if (i != 1 && !ParseInt(w[i], n[i])) return fail("'" + w[i] + "' is not a number");
        // The upper limit also leaves room for the release at f + 1 to fit an int.
        if (n[0] < 0 || n[0] > 1000000000) return fail("frame out of range");
        int f = static_cast<int>(n[0]);
        const std::string& verb = w.size() > 1 ? w[1] : std::string();
        struct Verb {
            const char* name;
            size_t args;
        };
        static constexpr Verb kVerbs[] = {{"key", 1},      {"keydown", 1},   {"keyup", 1},   {"mouse", 2},
                                          {"click", 1},    {"mousedown", 1}, {"mouseup", 1}, {"resize", 2},
                                          {"minimize", 0}, {"close", 0}};
        auto known =
            std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& v) { return verb == v.name; });
        if (known == std::end(kVerbs)) return fail("unknown action '" + verb + "'");
        // "5 mouse 10 20" has four words, the frame and verb plus two values. The exact match also
        // means that each branch below finds the values it uses.
        if (w.size() != 2 + known->args)
            return fail("'" + verb + "' takes " + std::to_string(known->args) + " values");
        int a = w.size() > 2 ? static_cast<int>(n[2]) : 0, b = w.size() > 3 ? static_cast<int>(n[3]) : 0;
        // "10 key 27" becomes a press at frame 10 and a release at frame 11.
        if (verb == "key") {
            out.push_back({f, Act::KeyDown, a});
            out.push_back({f + 1, Act::KeyUp, a});
        } else if (verb == "keydown") {
            out.push_back({f, Act::KeyDown, a});
        } else if (verb == "keyup") {
            out.push_back({f, Act::KeyUp, a});
        } else if (verb == "mouse") {
            out.push_back({f, Act::Mouse, a, b});
        } else if (verb == "click") {
            out.push_back({f, Act::ButtonDown, a});
            out.push_back({f + 1, Act::ButtonUp, a});
        } else if (verb == "mousedown") {
            out.push_back({f, Act::ButtonDown, a});
        } else if (verb == "mouseup") {
            out.push_back({f, Act::ButtonUp, a});
        } else if (verb == "resize") {
            if (a <= 0 || b <= 0) return fail("resize needs a positive size");
            out.push_back({f, Act::Resize, a, b});
        } else if (verb == "minimize") {
            out.push_back({f, Act::Minimize});
        } else {
            out.push_back({f, Act::Close});
        }
    }
    // Lines may come in any frame order, but actions of one frame must keep theirs. With "5 key
    // 65" and "6 key 65", the first release and the second press both fall on frame 6; swapped,
    // the key would end up released at once.
    std::stable_sort(out.begin(), out.end(),
                     [](const Action& x, const Action& y) { return x.frame < y.frame; });
    return true;
}

// A variable set to nothing counts as not set.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// A hook asked for in the environment but unreadable fails the run: a test that silently ran
// without its script would prove nothing.
[[noreturn]] void BadEnv(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str()); // not DebugLog: its hook lives in the state being built
    std::exit(2);
}

// The caller must have checked that the variable is set, since a null text cannot become a string.
// The clock step and frame cap ask for at least 1 because 0 means off.
long long EnvNumber(const char* name, long long min) {
    long long v = 0;
    const char* text = Env(name);
    if (!ParseInt(text, v) || v < min)
        BadEnv(std::string(name) + ": not a number of at least " + std::to_string(min));
    return v;
}

Hooks::Hooks() {
    if (const char* script = Env("LUMO_INPUT_SCRIPT")) {
        std::string error;
        // The value is tried as a file name first and parsed as a script if no such file can be
        // read. A mistyped name therefore shows up as a script error, such as "'run.txt' is not a
        // number".
        std::optional<std::string> file = LoadText(script);
        if (!ParseScript(file ? *file : std::string(script), this->script, error)) BadEnv(error);
    }
    if (Env("LUMO_CLOCK_STEP")) clock_step = static_cast<int>(EnvNumber("LUMO_CLOCK_STEP", 1));
    if (Env("LUMO_SEED")) {
        seed_fixed = true;
        seed = static_cast<unsigned>(EnvNumber("LUMO_SEED", 0));
    }
    if (Env("LUMO_FRAME_CAP")) cap = static_cast<int>(EnvNumber("LUMO_FRAME_CAP", 1));
    if (const char* frames = Env("LUMO_SCREENSHOT_FRAMES")) {
        std::string list(frames);
        std::replace(list.begin(), list.end(), ',', ' ');
        std::istringstream in(list);
        for (std::string s; in >> s;) {
            long long f;
            if (!ParseInt(s, f) || f < 0) BadEnv("LUMO_SCREENSHOT_FRAMES: '" + s + "' is not a frame number");
            shots.insert(static_cast<int>(f));
        }
    }
    if (const char* prefix = Env("LUMO_SCREENSHOT_PREFIX")) shot_prefix = prefix;
}

} // namespace

bool SaveScreenshot(const std::string& path) {
    if (!GraphicsOpen()) return false;
    int w = GraphicsWidth(), h = GraphicsHeight();
    std::vector<std::uint8_t> rgba = hooks::ReadFramebuffer(0, 0, w, h);
    return hooks::WritePng(path, w, h, rgba.data());
}

namespace hooks {

// Parses into a local list, so the running script is touched only after the whole text has passed.
bool SetInputScript(std::string_view script, std::string* error) {
    std::vector<Action> actions;
    std::string message;
    if (!ParseScript(script, actions, message)) {
        if (error) *error = message;
        return false;
    }
    H().script = std::move(actions);
    H().next = 0;
    return true;
}

void ClearInputScript() {
    H().script.clear();
    H().next = 0;
}

// Virtual time starts again at 0, but the frame count goes on. A negative step counts as 0.
void SetVirtualClock(int step_millis) {
    H().clock_step = std::max(0, step_millis);
    H().virtual_time = 0;
}

void SetFrameCap(int frames, std::function<void()> on_cap) {
    // The cap is compared with the running frame count, so frames flipped before this call count
    // towards it.
    H().cap = std::max(0, frames);
    H().on_cap = std::move(on_cap);
}

void SetScreenshotFrames(std::vector<int> frames, std::string prefix) {
    H().shots = std::set<int>(frames.begin(), frames.end());
    H().shot_prefix = std::move(prefix);
}

void SetVisualFilter(std::function<bool(const BufferRequest&)> accept) {
    H().visual_filter = std::move(accept);
}

int FrameCount() { return H().frame; }

// The script position stays, so actions already played do not play again, and the rest wait for
// the new count to reach their frames.
void ResetFrames() {
    H().frame = 0;
    H().virtual_time = 0;
}

void SetDebugLogHook(std::function<void(std::string_view)> hook) { H().log_hook = std::move(hook); }

void CallDebugLogHook(std::string_view line) {
    if (H().log_hook) H().log_hook(line);
}

// The result has width * height * 4 bytes even when the rectangle lies partly or wholly outside
// the surface or no graphics are open. Negative sizes count as 0.
std::vector<std::uint8_t> ReadFramebuffer(int x, int y, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    std::vector<std::uint8_t> out(static_cast<size_t>(width) * height * 4, 0);
    int gw = GraphicsWidth(), gh = GraphicsHeight();
    // Only the part inside the surface is read; the rest stays zero.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // With x = -10 and width = 30, columns 0 to 19 are read and land from column 10 of the result.
    int x1 = std::min(x + width, gw), y1 = std::min(y + height, gh);
    if (!GraphicsOpen() || x0 >= x1 || y0 >= y1) return out;
    int cw = x1 - x0, ch = y1 - y0;
    std::vector<std::uint8_t> rows(static_cast<size_t>(cw) * ch * 4);

    GLint read_buffer = 0;
    GLboolean double_buffered = GL_FALSE;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glGetBooleanv(GL_DOUBLEBUFFER, &double_buffered);
    // Saves the application's pack settings. The read buffer is not among them, so it is fetched
    // above and put back by hand.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A row length or skip left set by the application would make GL write outside the tightly
    // packed rows.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadBuffer(double_buffered ? GL_BACK : GL_FRONT);
    // GL counts y from the bottom: on a surface 480 high, rows 10 to 29 have y1 = 30 and start at
    // GL row 450.
    glReadPixels(x0, gh - y1, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glReadBuffer(static_cast<GLenum>(read_buffer));
    glPopClientAttrib();

    // GL rows run from the bottom.
    for (int r = 0; r < ch; ++r) {
        const std::uint8_t* src = rows.data() + static_cast<size_t>(ch - 1 - r) * cw * 4;
        // Skips the clipped rows above and the clipped columns to the left, in steps of the full
        // requested width.
        std::uint8_t* dst = out.data() + (static_cast<size_t>(y0 - y + r) * width + (x0 - x)) * 4;
        std::copy(src, src + static_cast<size_t>(cw) * 4, dst);
    }
    return out;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

} // namespace hooks

namespace detail {

// Plays everything due at or before the frame, so actions for frames already past are caught up in
// order.
void ApplyScriptUpTo(int frame) {
    Hooks& h = H();
    while (h.next < h.script.size() && h.script[h.next].frame <= frame) {
        // Copied and counted before it is applied, so a call below that changes the script or
        // pumps events again neither spoils this action nor repeats it.
        const Action a = h.script[h.next++];
        switch (a.act) {
        case Act::KeyDown:
            InputKey(a.a, true);
            break;
        case Act::KeyUp:
            InputKey(a.a, false);
            break;
        case Act::Mouse:
            InputMouseMove(a.a, a.b);
            break;
        case Act::ButtonDown:
            InputMouseButton(a.a, true);
            break;
        case Act::ButtonUp:
            InputMouseButton(a.a, false);
            break;
        case Act::Resize:
            ResizeWindow(a.a, a.b);
            break;
        case Act::Minimize:
            MinimizeWindow();
            break;
        case Act::Close:
            CloseRequested();
            break;
        }
    }
}

bool VirtualClockActive() { return H().clock_step > 0; }
// Goes by the list and not the position: a script played to its end still counts as active until
// it is cleared or replaced by an empty one.
bool InputScriptActive() { return !H().script.empty(); }
long long VirtualMillis() { return H().virtual_time; }

void AdvanceFrame() {
    Hooks& h = H();
    ++h.frame;
    if (h.clock_step > 0) h.virtual_time += h.clock_step;
    // The count has already moved on, so a cap of 3 fires in the third call. If on_cap returns, it
    // is called again after each further frame while the cap stands.
    if (h.cap > 0 && h.frame >= h.cap) {
        DebugLog("frame cap of " + std::to_string(h.cap) + " frames reached");
        if (h.on_cap) {
            h.on_cap();
        } else {
            std::exit(kFrameCapExitCode);
        }
    }
}

int FrameIndex() { return H().frame; }

// Leaves path untouched when the frame is not wanted.
bool ScreenshotWanted(int frame, std::string& path) {
    if (!H().shots.count(frame)) return false;
    path = H().shot_prefix + std::to_string(frame) + ".png";
    return true;
}

bool VisualAccepted(const BufferRequest& request) { return !H().visual_filter || H().visual_filter(request); }

bool SeedFixed(unsigned& seed) {
    // Written whether or not a seed is fixed; the caller must go by the result.
    seed = H().seed;
    return H().seed_fixed;
}

} // namespace detail

} // namespace lumo::platform

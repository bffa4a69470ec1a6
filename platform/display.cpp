// The SDL window and its compatibility GL context, buffer swap with the per-frame test hooks,
// graphics and desktop metrics, the 2D drawing state and the event pump.
#include "platform/display.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include "platform/input.h"
#include "platform/internal.h"
#include "platform/system.h"
#include "platform/test_hooks.h"

namespace lumo::platform {

namespace {

struct Display {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0, height = 0, depth = 0, rate = 0;
    int swap_interval = -2; // unknown until first set
};

// Built on first use, so it does not depend on the order in which static objects of other units
// are initialised.
Display& State() {
    static Display d;
    return d;
}

// Kept outside Display because CloseGraphics resets that struct: the number must keep rising from
// one context to the next so that two contexts can be told apart. 0 means none has been made yet.
unsigned context_serial = 0;

Draw2DDriver gl_driver{"GL"};
Draw2DDriver* current_driver = &gl_driver;
int driver_flags = GRAPHICS_BACKBUFFER;

struct Desktop {
    int width = 0, height = 0, depth = 0, hertz = 0;
};

const Desktop& DesktopMode() {
    // Runs once per process. If video cannot start or the mode cannot be read, the zeros are kept
    // and later calls do not ask again.
    static const Desktop desktop = [] {
        Desktop d;
        SDL_DisplayMode mode;
        if (detail::EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            d.width = mode.w;
            d.height = mode.h;
            d.depth = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
            d.hertz = mode.refresh_rate;
        }
        return d;
    }();
    return desktop;
}

void ApplyAttributes(const BufferRequest& r) {
    // SDL keeps attributes from one window to the next, so they are cleared first; otherwise a
    // setting from an earlier attempt could carry over.
    SDL_GL_ResetAttributes();
    // Never a core profile: the engine draws with the fixed-function pipeline.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, r.double_buffer);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, r.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, r.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, r.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, r.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, r.stencil);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, r.accum_red);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, r.accum_green);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, r.accum_blue);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, r.accum_alpha);
}

void SetClientSize(int width, int height) {
    Display& d = State();
    // An unchanged size ends here, so the GUI hears of real changes only. ResizeWindow has to
    // notify it directly for that reason.
    if (d.width == width && d.height == height) return;
    d.width = width;
    d.height = height;
    detail::GuiWindowResized(width, height);
}

// SDL numbers the middle button 2 and the right one 3; the input layer here has them the other way
// round. 0 stands for a button that is not tracked, and the event pump then skips the press.
int ButtonFromSdl(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return 0;
    }
}

} // namespace

std::vector<BufferRequest> VisualAttempts(int flags) {
    BufferRequest full;
    full.double_buffer = (flags & GRAPHICS_BACKBUFFER) ? 1 : 0;
    full.red = full.green = full.blue = 8;
    full.alpha = (flags & GRAPHICS_ALPHABUFFER) ? 8 : 0;
    full.depth = (flags & GRAPHICS_DEPTHBUFFER) ? 24 : 0;
    full.stencil = (flags & GRAPHICS_STENCILBUFFER) ? 8 : 0;
    if (flags & GRAPHICS_ACCUMBUFFER)
        full.accum_red = full.accum_green = full.accum_blue = full.accum_alpha = 16;

    std::vector<BufferRequest> attempts{full};
    BufferRequest no_accum = full;
    no_accum.accum_red = no_accum.accum_green = no_accum.accum_blue = no_accum.accum_alpha = 0;
    no_accum.note = "visual refused: retrying without accumulation buffer";
    // A fallback is added only if it gives something up. Flags 38 (back, alpha and accumulation
    // buffers) yield three attempts, flags 10 (back and depth) just one. Depth and stencil are
    // kept in every attempt.
    if (full.accum_red) attempts.push_back(no_accum);
    BufferRequest no_alpha = no_accum;
    no_alpha.alpha = 0;
    no_alpha.note = "visual refused: retrying without alpha buffer";
    if (no_accum.alpha) attempts.push_back(no_alpha);
    return attempts;
}

Draw2DDriver* GLDraw2DDriver() { return &gl_driver; }

void SetGraphicsDriver(Draw2DDriver* driver, int flags) {
    current_driver = driver ? driver : &gl_driver;
    driver_flags = flags;
}

int GraphicsDriverFlags() { return driver_flags; }

bool Graphics(int width, int height, int depth, int rate, int flags) {
    // Only -1 selects the driver's flags; 0 is a request of its own, for a single-buffered window
    // with no extra buffers.
    if (flags == -1) flags = driver_flags;
    if (!detail::OpenWindow("Lumo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags,
                            depth != 0, false))
        return false;
    // Stored after OpenWindow because that closes the old display first, which resets the whole
    // struct; set earlier, both values would be lost.
    State().depth = depth;
    State().rate = rate;
    return true;
}

void CloseGraphics() {
    Display& d = State();
    // The context goes before the window it was made for. The two tests let this run when nothing
    // is open, as on the first OpenWindow.
    if (d.context) SDL_GL_DeleteContext(d.context);
    if (d.window) SDL_DestroyWindow(d.window);
    // Besides clearing the handles, this returns swap_interval to unknown, so the next context
    // gets its own interval set.
    d = Display{};
}

bool GraphicsOpen() { return State().window != nullptr; }

void Flip(int sync) {
    Display& d = State();
    if (d.window) {
        std::string shot;
        // Taken before the swap, since the back buffer's contents are undefined afterwards, and
        // before AdvanceFrame, so that the index is that of the frame just drawn.
        if (detail::ScreenshotWanted(detail::FrameIndex(), shot) && !SaveScreenshot(shot))
            DebugLog("screenshot failed: " + shot);
        // The interval is set only when the request changes. The initial -2 differs from any sync
        // that passes the first test, so the first such request always reaches SDL; a negative
        // sync leaves the interval alone.
        if (sync >= 0 && sync != d.swap_interval) {
            SDL_GL_SetSwapInterval(sync ? 1 : 0);
            d.swap_interval = sync;
        }
        SDL_GL_SwapWindow(d.window);
    }
    // Outside the window test, so frames are counted and events pumped even with no display open.
    // Advancing first makes PumpEvents apply the script for the new frame.
    detail::AdvanceFrame();
    detail::PumpEvents();
}

int GraphicsWidth() { return State().width; }
int GraphicsHeight() { return State().height; }
int GraphicsDepth() { return State().depth; }
int GraphicsRate() { return State().rate; }

int DesktopWidth() { return DesktopMode().width; }
int DesktopHeight() { return DesktopMode().height; }
int DesktopDepth() { return DesktopMode().depth; }
int DesktopHertz() { return DesktopMode().hertz; }

void Reset2DState() {
    detail::Apply2DView();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
}

void SetViewport(int x, int y, int width, int height) {
    const Display& d = State();
    // A rectangle that covers the whole surface needs no clipping, so the scissor test is switched
    // off.
    if (x <= 0 && y <= 0 && x + width >= d.width && y + height >= d.height) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // GL measures from the bottom edge, so y is flipped: on a surface 600 high, y = 10 with height
    // 100 gives 490. Negative sizes become 0 because glScissor rejects them with an error.
    glScissor(x, d.height - y - height, width > 0 ? width : 0, height > 0 ? height : 0);
}

namespace detail {

// The window-system half of PumpEvents, without the input script.
void PumpWindowEvents();

bool EnsureVideo() {
    // The outcome is remembered, so a failed start is not tried again and later calls just return
    // false.
    static const bool ok = [] {
        // Ctrl-C should end a demo as usual rather than become a quit event nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        GuardTraps();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            DebugLog(std::string("video start failed: ") + SDL_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

bool OpenWindow(const std::string& title, int x, int y, int width, int height, int flags, bool fullscreen,
                bool resizable) {
    if (!EnsureVideo()) return false;
    // The old display goes before the new one is known to work, so after a failure no display is
    // open.
    CloseGraphics();
    Uint32 window_flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (fullscreen) window_flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (resizable) window_flags |= SDL_WINDOW_RESIZABLE;
    Display& d = State();
    for (const BufferRequest& attempt : VisualAttempts(flags)) {
        if (!attempt.note.empty()) DebugLog(attempt.note);
        if (!VisualAccepted(attempt)) continue;
        // These must be set before the window is created, because SDL chooses the window's visual
        // from them.
        ApplyAttributes(attempt);
        SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, window_flags);
        if (!window) continue;
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            // The window is tied to the visual of this attempt, so the next attempt needs a new
            // one.
            SDL_DestroyWindow(window);
            continue;
        }
        d.window = window;
        d.context = context;
        ++context_serial;
        SDL_GL_MakeCurrent(window, context);
        // The size has to be recorded before Reset2DState, which builds the viewport and
        // projection from it.
        SDL_GL_GetDrawableSize(window, &d.width, &d.height);
        Reset2DState();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    DebugLog(std::string("cannot open a GL window: ") + SDL_GetError());
    return false;
}

void Apply2DView() {
    const Display& d = State();
    GLint mode = GL_MODELVIEW;
    // The matrix mode is saved and put back, so a caller in the middle of other matrix work keeps
    // its mode. The projection and modelview matrices themselves are replaced.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glViewport(0, 0, d.width, d.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing the height as bottom and 0 as top puts the origin top left with y downwards, one
    // unit to a pixel.
    glOrtho(0, d.width, d.height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(static_cast<GLenum>(mode));
}

SDL_Window* Window() { return State().window; }
SDL_GLContext Context() { return State().context; }
unsigned ContextSerial() { return context_serial; }

void ClientSize(int& width, int& height) {
    width = State().width;
    height = State().height;
}

void ResizeWindow(int width, int height) {
    Display& d = State();
    if (!d.window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(d.window, width, height);
    // Wait for the window system to confirm, so that a size event still on its way from before
    // cannot undo the new size later. A window manager may refuse; then its size stands.
    for (int waited = 0; waited < 1000; ++waited) {
        // Only the window half is pumped, so waiting here does not apply scripted input.
        PumpWindowEvents();
        int w = 0, h = 0;
        SDL_GetWindowSize(d.window, &w, &h);
        // Both sizes must match: SDL's own may change at once, while the recorded one follows only
        // when the size event has been handled.
        if (w == width && h == height && d.width == width && d.height == height) {
            GuiWindowResized(width, height); // a minimised window comes back at a size it had before
            return;
        }
        SDL_Delay(1);
    }
    // The wait ran out after 1000 rounds of at least a millisecond, so the size the window really
    // has is adopted.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(d.window, &w, &h);
    SetClientSize(w, h);
}

void MinimizeWindow() {
    // Only the GUI is told of the 0 by 0 size; the recorded size stays, as does the real window.
    if (State().window) GuiWindowResized(0, 0);
}

void CloseRequested() {
    RequestTerminate();
    GuiWindowClosed();
}

void PumpWindowEvents() {
    // PumpEvents also runs from Flip with no display open, when video may never have been started.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so a held key counts as one press until it is released.
            if (e.key.repeat) break;
            if (int vk = VirtualKeyFromScancode(e.key.keysym.scancode)) InputKey(vk, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (int b = ButtonFromSdl(e.button.button)) InputMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            // The position is passed on for untracked buttons too, so the pointer is up to date
            // after any click.
            InputMouseMove(e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            InputMouseMove(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            InputMouseWheel(e.wheel.y);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                SetClientSize(e.window.data1, e.window.data2);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                GuiWindowExposed();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                GuiWindowActivated();
                break;
            // Keys held while the focus leaves would otherwise stay down for ever. Scripted keys
            // are held by the script, not the keyboard: another window taking the focus (a
            // second program on the same display) must not release them.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (!InputScriptActive()) InputReset();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                CloseRequested();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}

void PumpEvents() {
    // Window events go first, so scripted input for this frame is applied on top of whatever the
    // real devices sent.
    PumpWindowEvents();
    ApplyScriptUpTo(FrameIndex());
}

} // namespace detail

} // namespace lumo::platform

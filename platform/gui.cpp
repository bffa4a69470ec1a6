// The window, canvas and timer gadgets and the GUI event queue, fed by the event pump.
#include "platform/gui.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/internal.h"
#include "platform/system.h"

namespace lumo::platform {

// Keeps one window gadget, its canvases and the timers in a single static state and hands
// applications events one at a time. PollEvent and WaitEvent pump the window system, queue due
// timer ticks, then move the front of the queue into the current event, which EventID, EventSource
// and EventData read. The notifications in detail feed the same queue. The state owns gadgets and
// timers while callers hold raw pointers, so freeing one also drops its queued and current events.
enum class GadgetKind { Window, Canvas };

struct CanvasGraphicsContext {
    Gadget* canvas;
};

// The window has a null parent and canvases have the window as theirs, so the tree is one level
// deep.
struct Gadget {
    Gadget(GadgetKind k, Gadget* p, int gx, int gy, int gw, int gh)
        : kind(k), parent(p), x(gx), y(gy), w(gw), h(gh) {}
    Gadget(const Gadget&) = delete; // the graphics below point back here
    Gadget& operator=(const Gadget&) = delete;

    GadgetKind kind;
    Gadget* parent;
    int x, y, w, h;
    // Rules in the order left, right, top, bottom, as FollowEdge is given them.
    int layout[4] = {EDGE_CENTERED, EDGE_CENTERED, EDGE_CENTERED, EDGE_CENTERED};
    CanvasGraphicsContext graphics{this};
};

// Times are in milliseconds on the NowMs clock. On the virtual clock only ticks advances.
struct Timer {
    double period_ms;
    double next_ms;
    int ticks = 0;
};

namespace {

// Id 0 with a null source stands for no event.
struct Event {
    int id = 0;
    void* source = nullptr;
    int data = 0;
};

struct Gui {
    // Held by pointer so that a gadget's address survives growth of the list; callers and queued
    // events keep that address.
    std::vector<std::unique_ptr<Gadget>> gadgets;
    std::vector<std::unique_ptr<Timer>> timers;
    std::deque<Event> queue;
    Event current;
    // Not owning; it points at an entry of gadgets, or is null when no window is open.
    Gadget* window = nullptr;
};

Gui& G() {
    static Gui g;
    return g;
}

// Compares addresses without reading through g, so null and already freed pointers can be asked
// about.
bool Known(Gadget* g) {
    return g && std::any_of(G().gadgets.begin(), G().gadgets.end(), [&](auto& p) { return p.get() == g; });
}

void Post(int id, void* source, int data = 0) { G().queue.push_back({id, source, data}); }

// Paint requests merge: one pending paint per canvas is enough.
void PostPaint(Gadget* canvas) {
    // A paint already taken as the current event does not count, so a redraw asked for while
    // painting is still queued.
    for (const Event& e : G().queue)
        if (e.id == EVENT_GADGETPAINT && e.source == canvas) return;
    Post(EVENT_GADGETPAINT, canvas);
}

// One axis of a child following its parent's change of size from old_size to new_size.
void FollowEdge(int near_rule, int far_rule, int old_size, int new_size, int& pos, int& len) {
    int delta = new_size - old_size;
    // Both edges pinned stretches the child: a parent going from 800 to 1000 turns a length of 780
    // into 980. With only the near edge pinned, nothing changes.
    if (near_rule == EDGE_ALIGNED && far_rule == EDGE_ALIGNED) {
        len += delta;
    } else if (near_rule == EDGE_ALIGNED) {
    } else if (far_rule == EDGE_ALIGNED) {
        pos += delta;
    } else if (near_rule == EDGE_RELATIVE || far_rule == EDGE_RELATIVE) {
        // Guards the division. From 400 to 600, position 100 and length 200 become 150 and 300.
        if (old_size > 0) {
            pos = pos * new_size / old_size;
            len = len * new_size / old_size;
        }
    } else {
        // A centred child keeps its length and moves by half the change, so growth of 200 shifts
        // it by 100.
        pos += delta / 2;
    }
    // A stretched child can shrink by more than its length: 50 with a change of -80 ends at 0.
    len = std::max(0, len);
}

// The steady clock never runs backwards, so setting the system time does not disturb timers.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Queues the ticks of every due timer; a timer that fell behind ticks once and catches up.
void FireTimers() {
    double now = NowMs();
    for (auto& t : G().timers) {
        if (now < t->next_ms) continue;
        ++t->ticks;
        Post(EVENT_TIMERTICK, t.get(), t->ticks);
        // Counts from the due time, not from now, so small delays do not add up. With a period of
        // 100, a timer due at 1000 but seen at 1350 would land on 1100, already past, so it
        // restarts at 1450 after a single tick.
        t->next_ms += t->period_ms;
        if (t->next_ms <= now) t->next_ms = now + t->period_ms;
    }
}

// Capped at 100 ms even without timers, and 0 when a timer is overdue.
double MsToNextTimer() {
    double now = NowMs(), wait = 100;
    for (auto& t : G().timers) wait = std::min(wait, t->next_ms - now);
    return std::max(0.0, wait);
}

bool TakeEvent() {
    if (G().queue.empty()) return false;
    G().current = G().queue.front();
    G().queue.pop_front();
    return true;
}

} // namespace

Gadget* CreateWindow(const std::string& title, int x, int y, int width, int height, Gadget*, int style) {
    // Must come before OpenWindow, because freeing the old window closes the display. If opening
    // then fails, no window is left.
    if (G().window) FreeGadget(G().window);
    if (!detail::OpenWindow(title, x, y, width, height, GraphicsDriverFlags(), false,
                            style & WINDOW_RESIZABLE))
        return nullptr;
    auto g = std::make_unique<Gadget>(GadgetKind::Window, nullptr, x, y, 0, 0);
    // The client size is read back instead of trusting the requested one, as later resizes are
    // measured against it.
    detail::ClientSize(g->w, g->h);
    G().window = g.get();
    G().gadgets.push_back(std::move(g));
    return G().window;
}

Gadget* CreateCanvas(int x, int y, int width, int height, Gadget* group, int) {
    if (!Known(group) || group->kind != GadgetKind::Window) return nullptr;
    auto g = std::make_unique<Gadget>(GadgetKind::Canvas, group, x, y, width, height);
    Gadget* canvas = g.get();
    G().gadgets.push_back(std::move(g));
    PostPaint(canvas);
    return canvas;
}

// Unknown and null gadgets are ignored, so freeing twice does nothing the second time.
void FreeGadget(Gadget* gadget) {
    if (!Known(gadget)) return;
    auto& q = G().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Event& e) { return e.source == gadget; }), q.end());
    if (gadget == G().window) {
        // Children go with their window, and so does the GL surface.
        std::vector<Gadget*> children;
        // Children are collected first because each recursive call erases from the list being
        // walked here.
        for (auto& g : G().gadgets)
            if (g->parent == gadget) children.push_back(g.get());
        for (Gadget* c : children) FreeGadget(c);
        G().window = nullptr;
        CloseGraphics();
    }
    if (G().current.source == gadget) G().current = Event{};
    auto& list = G().gadgets;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == gadget; }),
               list.end());
}

void SetGadgetLayout(Gadget* gadget, int left, int right, int top, int bottom) {
    if (!Known(gadget)) return;
    gadget->layout[0] = left;
    gadget->layout[1] = right;
    gadget->layout[2] = top;
    gadget->layout[3] = bottom;
}

void ActivateGadget(Gadget* gadget, int command) {
    if (!Known(gadget)) return;
    if (command == ACTIVATE_REDRAW && gadget->kind == GadgetKind::Canvas) PostPaint(gadget);
    if (command == ACTIVATE_FOCUS && detail::Window()) SDL_RaiseWindow(detail::Window());
}

void EnablePolledInput(Gadget*) {}

int GadgetX(Gadget* g) { return Known(g) ? g->x : 0; }
int GadgetY(Gadget* g) { return Known(g) ? g->y : 0; }
int GadgetWidth(Gadget* g) { return Known(g) ? g->w : 0; }
int GadgetHeight(Gadget* g) { return Known(g) ? g->h : 0; }
int ClientWidth(Gadget* g) { return GadgetWidth(g); }
int ClientHeight(Gadget* g) { return GadgetHeight(g); }

CanvasGraphicsContext* CanvasGraphics(Gadget* canvas) {
    return Known(canvas) && canvas->kind == GadgetKind::Canvas ? &canvas->graphics : nullptr;
}

void SetGraphics(CanvasGraphicsContext* graphics) {
    if (!graphics || !Known(graphics->canvas) || !detail::Window()) return;
    SDL_GL_MakeCurrent(detail::Window(), detail::Context());
    detail::Apply2DView();
}

Timer* CreateTimer(double hertz) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(hertz > 0)) return nullptr;
    double period = 1000.0 / hertz;
    G().timers.push_back(std::make_unique<Timer>(Timer{period, NowMs() + period}));
    return G().timers.back().get();
}

int TimerTicks(Timer* timer) {
    for (auto& t : G().timers)
        if (t.get() == timer) return t->ticks;
    return 0;
}

void StopTimer(Timer* timer) {
    auto& q = G().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Event& e) { return e.source == timer; }), q.end());
    if (G().current.source == timer) G().current = Event{};
    auto& list = G().timers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == timer; }),
               list.end());
}

int PollEvent() {
    detail::PumpEvents();
    if (!detail::VirtualClockActive()) FireTimers();
    // With nothing queued the last event is cleared, so the id returned is 0 and EventSource gives
    // null.
    if (!TakeEvent()) G().current = Event{};
    return G().current.id;
}

int WaitEvent() {
    for (;;) {
        detail::PumpEvents();
        if (!detail::VirtualClockActive()) FireTimers();
        if (TakeEvent()) return G().current.id;
        if (detail::VirtualClockActive() && !G().timers.empty()) {
            // On the virtual clock the tick is queued at once, without sleeping, and the next pass
            // takes it.
            Timer* t = G().timers.front().get();
            Post(EVENT_TIMERTICK, t, ++t->ticks);
            continue;
        }
        // Truncation plus one rounds up: 3.7 ms waits 4, so the loop does not wake just short of
        // the due time or spin on a zero wait.
        int wait = static_cast<int>(MsToNextTimer()) + 1;
        // The null event leaves whatever arrives in SDL's queue for PumpEvents to read. Without
        // video there is nothing to wait on, so the thread sleeps.
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_WaitEventTimeout(nullptr, wait);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
}

int EventID() { return G().current.id; }
void* EventSource() { return G().current.source; }
int EventData() { return G().current.data; }

namespace detail {

// Only reports the request; the window stays until the application frees it.
void GuiWindowClosed() {
    if (G().window) Post(EVENT_WINDOWCLOSE, G().window);
}

void GuiWindowResized(int width, int height) {
    Gadget* window = G().window;
    if (!window || (window->w == width && window->h == height)) return;
    // Children are moved before the window's own size is overwritten, since FollowEdge needs the
    // old size.
    for (auto& g : G().gadgets) {
        if (g->parent != window) continue;
        FollowEdge(g->layout[0], g->layout[1], window->w, width, g->x, g->w);
        FollowEdge(g->layout[2], g->layout[3], window->h, height, g->y, g->h);
    }
    window->w = width;
    window->h = height;
    // Queued ahead of the paints added below, so the application can adapt to the size before it
    // redraws.
    Post(EVENT_WINDOWSIZE, window);
    for (auto& g : G().gadgets)
        if (g->parent == window && g->kind == GadgetKind::Canvas) PostPaint(g.get());
}

void GuiWindowActivated() {
    if (G().window) Post(EVENT_WINDOWACTIVATE, G().window);
}

void GuiWindowExposed() {
    for (auto& g : G().gadgets)
        if (g->kind == GadgetKind::Canvas) PostPaint(g.get());
}

} // namespace detail

} // namespace lumo::platform

// A small GUI for applications that draw into a window of their own: one window, a canvas gadget
// that is the window's GL surface, timers, and an event queue read with WaitEvent or PollEvent.
#pragma once

#include <string>

namespace lumo::platform {

enum GuiEventId : int {
    EVENT_TIMERTICK = 2049,
    EVENT_GADGETPAINT = 8194,
    EVENT_WINDOWSIZE = 16386,
    EVENT_WINDOWCLOSE = 16387,
    EVENT_WINDOWACTIVATE = 16388,
};

// Window styles.
enum WindowStyle : int {
    WINDOW_TITLEBAR = 1,
    WINDOW_RESIZABLE = 2,
    WINDOW_MENU = 4,
    WINDOW_STATUS = 8,
};

// Gadget layout edges.
enum EdgeRule : int { EDGE_CENTERED = 0, EDGE_ALIGNED = 1, EDGE_RELATIVE = 2 };

// Gadget commands.
enum ActivateCommand : int { ACTIVATE_FOCUS = 0, ACTIVATE_REDRAW = 13 };

struct Gadget;
struct Timer;
struct CanvasGraphicsContext;

// Opens the one window (a second one replaces the first and frees its gadgets); x, y, width and
// height are of the client area. The GL buffers follow the graphics driver's flags.
Gadget* CreateWindow(const std::string& title, int x, int y, int width, int height, Gadget* group = nullptr,
                     int style = WINDOW_TITLEBAR | WINDOW_RESIZABLE | WINDOW_MENU | WINDOW_STATUS);
// A canvas inside the window. Its GL surface is the whole window client area.
Gadget* CreateCanvas(int x, int y, int width, int height, Gadget* group, int style = 0);
void FreeGadget(Gadget* gadget);

// How each edge follows the parent when it is resized.
void SetGadgetLayout(Gadget* gadget, int left, int right, int top, int bottom);
// ACTIVATE_FOCUS raises the window; ACTIVATE_REDRAW queues a paint event for a canvas.
void ActivateGadget(Gadget* gadget, int command);
// Input is always polled here; kept so that applications can say so.
void EnablePolledInput(Gadget* gadget = nullptr);

int GadgetX(Gadget* gadget);
int GadgetY(Gadget* gadget);
int GadgetWidth(Gadget* gadget);
int GadgetHeight(Gadget* gadget);
int ClientWidth(Gadget* gadget);
int ClientHeight(Gadget* gadget);

// The graphics of a canvas, and making them current for drawing. SetGraphics fits the 2D view
// (viewport, pixel projection) to the canvas's current size and leaves the enables alone, so it
// may be called while a 3D state is on as well as inside a 2D bracket.
CanvasGraphicsContext* CanvasGraphics(Gadget* canvas);
void SetGraphics(CanvasGraphicsContext* graphics);

// A timer that queues EVENT_TIMERTICK at the given rate (ticks that fall behind are merged).
Timer* CreateTimer(double hertz);
int TimerTicks(Timer* timer);
void StopTimer(Timer* timer);

// Waits for the next event and makes it current; returns its id. On the virtual clock a timer
// ticks whenever nothing else is queued, so scripted runs do not wait.
int WaitEvent();
// The next event if one is queued (0 otherwise).
int PollEvent();
int EventID();
// The gadget or timer the current event came from.
void* EventSource();
int EventData();

} // namespace lumo::platform

// What the platform units share among themselves and no application sees: the SDL window, the
// event pump, and the hand-offs from events to the input, GUI and test-hook state.
#pragma once

#include <SDL2/SDL.h>
#include <string>

#include "platform/display.h"

namespace lumo::platform::detail {

// Starts SDL's video subsystem once; false (after a debug-log line) when it cannot start.
bool EnsureVideo();

// Opens the one window with a GL context made current, replacing any open one.
// fullscreen uses the desktop mode; resizable lets the window manager change its size.
bool OpenWindow(const std::string& title, int x, int y, int width, int height, int flags, bool fullscreen,
                bool resizable);
SDL_Window* Window();
SDL_GLContext Context();
// Counts the GL contexts opened so far: a new context may reuse a freed one's address, so the
// address alone cannot tell whether objects made in the old one still exist.
unsigned ContextSerial();
// The window's client size as last known (tracks resize events and scripted resizes).
void ClientSize(int& width, int& height);

// Resizes the window as a user would (scripted resize); the GUI hears of it.
void ResizeWindow(int width, int height);
// What a minimised window reports (scripted): a client area of 0 x 0, which the GUI window and the
// canvases that follow it take on until the next resize. The GL surface keeps its size, so the 2D
// and 3D set-ups never see a zero size.
void MinimizeWindow();
// A close request from the window system or the script.
void CloseRequested();

// The size-bound part of the 2D state for the current surface size: full-surface viewport, pixel
// projection and identity model-view; the matrix mode and every enable are left as they are,
// so a 3D state current at the call survives it.
void Apply2DView();

// Reads every pending window-system event and applies the input script up to the current frame.
void PumpEvents();

// Input state updates (input.cpp).
void InputKey(int virtual_key, bool down);
void InputMouseButton(int button, bool down);
void InputMouseMove(int x, int y);
void InputMouseWheel(int dz);
void InputReset();

// GUI notifications (gui.cpp).
void GuiWindowClosed();
void GuiWindowResized(int width, int height);
void GuiWindowActivated();
void GuiWindowExposed();

// Test hooks state (test_hooks.cpp).
void ApplyScriptUpTo(int frame);
bool VirtualClockActive();
// An input script drives the keys and buttons (the window's focus then leaves them alone).
bool InputScriptActive();
long long VirtualMillis();
void AdvanceFrame(); // after a buffer swap: frame count, virtual clock, frame cap
int FrameIndex();
bool ScreenshotWanted(int frame, std::string& path);
bool SeedFixed(unsigned& seed);
bool VisualAccepted(const BufferRequest& request);
void RequestTerminate();
void GuardTraps(); // see system.cpp

} // namespace lumo::platform::detail

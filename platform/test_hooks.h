// Test hooks, all inactive unless a test asks for them through this API or the environment:
//   LUMO_INPUT_SCRIPT       input script: a file name, or the script itself with ';' between lines
//   LUMO_CLOCK_STEP         virtual clock: MilliSecs starts at 0 and advances this many ms per Flip
//   LUMO_SEED               fixed seed for Rnd and Rand
//   LUMO_FRAME_CAP          the run fails (exit code 3) when this many frames were flipped
//   LUMO_SCREENSHOT_FRAMES  frames to save as PNG, e.g. "0,10,25"
//   LUMO_SCREENSHOT_PREFIX  path prefix of those PNGs (default "frame_": frame_10.png)
//
// Frames are counted by Flip from 0: frame n is what is drawn between the n-th and the (n+1)-th
// Flip, its screenshot is taken just before that Flip presents it, and script lines of frame n
// take effect when frame n begins (after the n-th Flip; frame 0 at the first event pump).
//
// Script lines, '#' starts a comment:
//   <frame> key <code>          press a virtual key, released one frame later
//   <frame> keydown <code>      press and hold
//   <frame> keyup <code>        release
//   <frame> mouse <x> <y>       move the pointer (window pixels, origin top left)
//   <frame> click <button>      press a mouse button (1 left, 2 right, 3 middle), released next frame
//   <frame> mousedown <button>
//   <frame> mouseup <button>
//   <frame> resize <w> <h>      resize the window as a user would
//   <frame> minimize            minimise it: the GUI window and its canvases report 0 x 0 until the
//                               next resize (the GL surface keeps its size)
//   <frame> close               ask the window to close
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace lumo::platform {

// Exit code of a run stopped by the frame cap.
inline constexpr int kFrameCapExitCode = 3;

// Saves the colour buffer being drawn (the back buffer of a double-buffered window) as a PNG.
bool SaveScreenshot(const std::string& path);

namespace hooks {

// Replaces the input script; false with a message in *error for a malformed script (nothing
// is replaced then). Lines for frames already begun take effect at the next event pump.
bool SetInputScript(std::string_view script, std::string* error = nullptr);
void ClearInputScript();

// 0 turns the virtual clock off.
void SetVirtualClock(int step_millis);

// 0 turns the cap off. on_cap replaces the default failure exit (for testing the cap itself).
void SetFrameCap(int frames, std::function<void()> on_cap = nullptr);

void SetScreenshotFrames(std::vector<int> frames, std::string prefix = "frame_");

// Visuals the filter turns down count as refused by the window system (to exercise the
// fallbacks); null accepts every visual again.
void SetVisualFilter(std::function<bool(const BufferRequest&)> accept);

// Frames flipped so far; ResetFrames starts the count (and the virtual clock) again at 0.
int FrameCount();
void ResetFrames();

// Receives every debug-log line as well as standard error; null removes it.
void SetDebugLogHook(std::function<void(std::string_view)> hook);
void CallDebugLogHook(std::string_view line);

// Reads a rectangle of the colour buffer being drawn as RGBA rows from the top (x, y from the
// top left of the window).
std::vector<std::uint8_t> ReadFramebuffer(int x, int y, int width, int height);
// Writes RGBA rows from the top as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

} // namespace hooks

} // namespace lumo::platform

// Window, GL context and buffer swap: Graphics, Flip, the graphics and desktop metrics, and the
// pure table that turns graphics flags into the GL buffer sizes asked of the window system.
#pragma once

#include <string>
#include <vector>

namespace lumo::platform {

// Graphics flags: which buffers the window's visual carries.
enum GraphicsFlag : int {
    GRAPHICS_BACKBUFFER = 2,
    GRAPHICS_ALPHABUFFER = 4,
    GRAPHICS_DEPTHBUFFER = 8,
    GRAPHICS_STENCILBUFFER = 16,
    GRAPHICS_ACCUMBUFFER = 32,
};

// Bit sizes of one visual request; 0 means the buffer is not wanted.
struct BufferRequest {
    int double_buffer = 0;
    int red = 0, green = 0, blue = 0, alpha = 0;
    int depth = 0, stencil = 0;
    int accum_red = 0, accum_green = 0, accum_blue = 0, accum_alpha = 0;
    std::string note; // what this attempt gave up, for the debug log ("" for the first)
    bool operator==(const BufferRequest&) const = default;
};

// The visuals to try, in order, for the given flags: the full request, then without
// accumulation, then without alpha as well (duplicates are dropped).
std::vector<BufferRequest> VisualAttempts(int flags);

// The 2D driver handle the 3D set-up selects before opening the display.
struct Draw2DDriver {
    const char* name;
};
Draw2DDriver* GLDraw2DDriver();
// Selects the driver and the default flags for later Graphics calls.
void SetGraphicsDriver(Draw2DDriver* driver, int flags = GRAPHICS_BACKBUFFER);
int GraphicsDriverFlags();

// Opens the window (depth 0) or a full-screen display (any other depth) with a compatibility GL
// context made current, replacing any display opened before. flags -1 takes the driver's flags.
// Returns false, after a line on the debug log, when no window or context could be made.
bool Graphics(int width, int height, int depth = 0, int rate = 60, int flags = -1);
// Closes the display opened by Graphics.
void CloseGraphics();
bool GraphicsOpen();

// Presents the back buffer and pumps window and input events. sync: 0 no wait, 1 wait for the
// vertical blank, -1 the driver's default.
void Flip(int sync = -1);

int GraphicsWidth();
int GraphicsHeight();
int GraphicsDepth();
int GraphicsRate();

// The desktop as the window system reports it (read once, before any window needs to exist).
int DesktopWidth();
int DesktopHeight();
int DesktopDepth();
int DesktopHertz();

// The 2D drawing state: full-surface viewport, pixel projection with the origin top left,
// no depth test, culling or lighting, alpha blending. Graphics applies it; SetGraphics fits only
// its viewport and projection to a resized surface.
void Reset2DState();
// Limits 2D drawing to a rectangle of the current graphics (origin top left).
void SetViewport(int x, int y, int width, int height);

} // namespace lumo::platform

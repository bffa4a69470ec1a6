// Keyboard and mouse state fed by the event pump and the input script, and the scancode table.
#include "platform/input.h"

#include <SDL2/SDL.h>
#include <array>

#include "platform/internal.h"

namespace lumo::platform {

namespace {

// Translates SDL scancodes to virtual-key numbers and holds the keyboard and mouse state that
// applications poll. The input functions in detail write into one static state, which keeps for
// each key and button whether it is held and how many presses are unread. The public calls pump
// pending events first and then read that state. The Down calls leave it unchanged, while the Hit
// calls return the press count and set it back to zero.
struct KeyMapping {
    SDL_Scancode scancode;
    int key;
};

// Letters and digits follow in runs; everything else is listed.
constexpr KeyMapping kKeyTable[] = {
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
    {SDL_SCANCODE_TAB, KEY_TAB},
    {SDL_SCANCODE_RETURN, KEY_ENTER},
    {SDL_SCANCODE_KP_ENTER, KEY_ENTER},
    {SDL_SCANCODE_PAUSE, KEY_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE},
    {SDL_SCANCODE_SPACE, KEY_SPACE},
    {SDL_SCANCODE_PAGEUP, KEY_PAGEUP},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGEDOWN},
    {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, KEY_PRINTSCREEN},
    {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_LGUI, KEY_LSYS},
    {SDL_SCANCODE_RGUI, KEY_RSYS},
    {SDL_SCANCODE_APPLICATION, KEY_MENU},
    {SDL_SCANCODE_KP_MULTIPLY, KEY_NUMMULTIPLY},
    {SDL_SCANCODE_KP_PLUS, KEY_NUMADD},
    {SDL_SCANCODE_KP_MINUS, KEY_NUMSUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, KEY_NUMDECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, KEY_NUMDIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, KEY_SCROLLLOCK},
    {SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
    {SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
    {SDL_SCANCODE_LCTRL, KEY_LCONTROL},
    {SDL_SCANCODE_RCTRL, KEY_RCONTROL},
    {SDL_SCANCODE_LALT, KEY_LALT},
    {SDL_SCANCODE_RALT, KEY_RALT},
    {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
    {SDL_SCANCODE_EQUALS, KEY_EQUALS},
    {SDL_SCANCODE_COMMA, KEY_COMMA},
    {SDL_SCANCODE_MINUS, KEY_MINUS},
    {SDL_SCANCODE_PERIOD, KEY_PERIOD},
    {SDL_SCANCODE_SLASH, KEY_SLASH},
    {SDL_SCANCODE_GRAVE, KEY_TILDE},
    {SDL_SCANCODE_LEFTBRACKET, KEY_OPENBRACKET},
    {SDL_SCANCODE_BACKSLASH, KEY_BACKSLASH},
    {SDL_SCANCODE_RIGHTBRACKET, KEY_CLOSEBRACKET},
    {SDL_SCANCODE_APOSTROPHE, KEY_QUOTES},
};

constexpr int kKeys = 256;
// Buttons 1 to 3 index the arrays directly, which leaves slot 0 unused.
constexpr int kButtons = 4;

// The down arrays hold the present state and the hits arrays count presses until they are read, so
// a press and release between two polls is still seen by the Hit calls.
struct InputState {
    std::array<bool, kKeys> down{};
    std::array<int, kKeys> hits{};
    std::array<bool, kButtons> button_down{};
    std::array<int, kButtons> button_hits{};
    int x = 0, y = 0, z = 0;
};

InputState& In() {
    static InputState s;
    return s;
}

// Zero is refused because it is the number for an unmapped key; the upper bound keeps the array
// index in range.
bool ValidKey(int key) { return key > 0 && key < kKeys; }
bool ValidButton(int b) { return b > 0 && b < kButtons; }

} // namespace

int VirtualKeyFromScancode(int scancode) {
    // Both sides run A to Z without gaps, so the offset carries over: the fourth letter gives 65 +
    // 3 = 68, KEY_D.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return KEY_A + (scancode - SDL_SCANCODE_A);
    // SDL orders the digit row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return KEY_0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return KEY_0;
    // The keypad also runs 1 to 9 and then 0, so zero needs its own test. Keypad 5 gives 97 + 4 =
    // 101, KEY_NUM5.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return KEY_NUM1 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode == SDL_SCANCODE_KP_0) return KEY_NUM0;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return KEY_F1 + (scancode - SDL_SCANCODE_F1);
    // Return and keypad Enter both map to KEY_ENTER, so they share one held flag and one press
    // count.
    for (const KeyMapping& m : kKeyTable)
        if (m.scancode == scancode) return m.key;
    return 0;
}

int KeyDown(int key) {
    detail::PumpEvents();
    return ValidKey(key) && In().down[key] ? 1 : 0;
}

// Reading consumes the count: three presses since the last call return 3, and an immediate second
// call returns 0 unless a new press arrives.
int KeyHit(int key) {
    detail::PumpEvents();
    if (!ValidKey(key)) return 0;
    int n = In().hits[key];
    In().hits[key] = 0;
    return n;
}

void FlushKeys() {
    // Pumping first brings presses still waiting in the window system into the state, so they are
    // forgotten too.
    detail::PumpEvents();
    In().down.fill(false);
    In().hits.fill(0);
}

int MouseDown(int button) {
    detail::PumpEvents();
    return ValidButton(button) && In().button_down[button] ? 1 : 0;
}

int MouseHit(int button) {
    detail::PumpEvents();
    if (!ValidButton(button)) return 0;
    int n = In().button_hits[button];
    In().button_hits[button] = 0;
    return n;
}

int MouseX() {
    detail::PumpEvents();
    return In().x;
}

int MouseY() {
    detail::PumpEvents();
    return In().y;
}

// The running total of wheel movement; a caller wanting the change keeps the previous value and
// subtracts.
int MouseZ() {
    detail::PumpEvents();
    return In().z;
}

// Clears buttons and their counts only; the pointer and wheel positions stay.
void FlushMouse() {
    detail::PumpEvents();
    In().button_down.fill(false);
    In().button_hits.fill(0);
}

namespace detail {

void InputKey(int key, bool down) {
    if (!ValidKey(key)) return;
    // A press counts once however long it is held.
    if (down && !In().down[key]) ++In().hits[key];
    // Set after the test above, which needs the previous state to tell a new press from a repeat.
    In().down[key] = down;
}

// Counts like InputKey: only a change from up to down adds a hit.
void InputMouseButton(int button, bool down) {
    if (!ValidButton(button)) return;
    if (down && !In().button_down[button]) ++In().button_hits[button];
    In().button_down[button] = down;
}

void InputMouseMove(int x, int y) {
    In().x = x;
    In().y = y;
}

void InputMouseWheel(int dz) { In().z += dz; }

// Releases everything held but keeps unread hits, unlike FlushKeys and FlushMouse.
void InputReset() {
    In().down.fill(false);
    In().button_down.fill(false);
}

} // namespace detail

} // namespace lumo::platform

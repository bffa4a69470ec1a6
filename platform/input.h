// Polled keyboard and mouse input. Keys are Windows virtual-key numbers (27 Escape, 13 Enter,
// 37-40 arrows, 65-90 letters, 96-111 keypad ...), mapped from SDL scancodes by a table.
#pragma once

namespace lumo::platform {

enum Key : int {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_PAUSE = 19,
    KEY_CAPSLOCK = 20,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_PAGEUP = 33,
    KEY_PAGEDOWN = 34,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_PRINTSCREEN = 44,
    KEY_INSERT = 45,
    KEY_DELETE = 46,
    KEY_0 = 48,
    KEY_9 = 57,
    KEY_A = 65,
    KEY_D = 68,
    KEY_S = 83,
    KEY_W = 87,
    KEY_Z = 90,
    KEY_LSYS = 91,
    KEY_RSYS = 92,
    KEY_MENU = 93,
    KEY_NUM0 = 96,
    KEY_NUM1 = 97,
    KEY_NUM5 = 101,
    KEY_NUM9 = 105,
    KEY_NUMMULTIPLY = 106,
    KEY_NUMADD = 107,
    KEY_NUMSUBTRACT = 109,
    KEY_NUMDECIMAL = 110,
    KEY_NUMDIVIDE = 111,
    KEY_F1 = 112,
    KEY_F12 = 123,
    KEY_NUMLOCK = 144,
    KEY_SCROLLLOCK = 145,
    KEY_LSHIFT = 160,
    KEY_RSHIFT = 161,
    KEY_LCONTROL = 162,
    KEY_RCONTROL = 163,
    KEY_LALT = 164,
    KEY_RALT = 165,
    KEY_SEMICOLON = 186,
    KEY_EQUALS = 187,
    KEY_COMMA = 188,
    KEY_MINUS = 189,
    KEY_PERIOD = 190,
    KEY_SLASH = 191,
    KEY_TILDE = 192,
    KEY_OPENBRACKET = 219,
    KEY_BACKSLASH = 220,
    KEY_CLOSEBRACKET = 221,
    KEY_QUOTES = 222,
};

// The virtual-key number of an SDL scancode, 0 for keys the table does not know.
int VirtualKeyFromScancode(int scancode);

// Every call below first reads pending window-system events, so a loop that only polls input
// still sees new presses.

// 1 while the key is held, else 0.
int KeyDown(int key);
// The number of presses of the key since the last KeyHit of that key (or FlushKeys).
int KeyHit(int key);
// Forgets held keys and pending hits.
void FlushKeys();

// Buttons: 1 left, 2 right, 3 middle.
int MouseDown(int button);
int MouseHit(int button);
// Pointer position in window pixels, origin top left; wheel position in notches.
int MouseX();
int MouseY();
int MouseZ();
void FlushMouse();

} // namespace lumo::platform

// FloatToText: the shortest round-trip digits come from std::to_chars in scientific form, and are
// then laid out in plain notation when the magnitude is in range (to_chars' own fixed form would
// spell out the float's exact binary value for large numbers, not the shortest digits).
#include "platform/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lumo::platform {

std::string FloatToText(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0"; // -0 too: the sign of a zero is noise on screen
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string sci(buffer, r.ptr);
    const float magnitude = std::fabs(value);
    if (magnitude < 1e-5f || magnitude >= 1e16f) return sci;

    // "-d.ddde+XX": the sign, the digits without the point, and the exponent.
    const std::size_t e = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + e + 1);
    std::string out = negative ? "-" : "";
    const int point = exponent + 1; // digits before the point
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
               digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

} // namespace lumo::platform

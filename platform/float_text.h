// The one conversion of a float to text for numbers shown in texts (demo captions, the scene
// inspector), so that every number on screen reads the same way.
#pragma once

#include <string>

namespace lumo::platform {

// The shortest decimal text that reads back as the same float:
//   - plain notation for magnitudes from 0.00001 up to (not including) 1e16: "130", "-129.95",
//     "0.05", "0.00001"; no exponent, no trailing zeros, no '.' for whole numbers;
//   - outside that range (non-zero), scientific with a two-digit or longer exponent: "1e-06",
//     "2.5e+20";
//   - zero of either sign is "0"; not-a-number is "nan", infinities "inf" and "-inf".
std::string FloatToText(float value);

} // namespace lumo::platform

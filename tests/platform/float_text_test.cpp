// Numbers in texts: the notation chosen for them, its boundaries, and that every text reads back
// as the float it came from.
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "platform/float_text.h"

namespace lumo::platform {
namespace {

TEST(FloatToText, WritesTheShortestDigitsInPlainNotationInsideItsRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {130, "130"},
        {-130, "-130"},
        {1.5f, "1.5"},
        {0.05f, "0.05"},
        {-129.95f, "-129.95"},
        {16777216, "16777216"},
        {0.00001f, "0.00001"},
        {-0.00001f, "-0.00001"},
        {9.9e-6f, "9.9e-06"},
        {1e16f, "1e+16"},
        {9.9e15f, "9900000000000000"},
        {2.5e20f, "2.5e+20"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value), c.text) << "value " << c.value;
}

TEST(FloatToText, ReadsBackAsTheSameFloat) {
    // A walk in steps of 0.05 (as the terrain demo's camera makes) and values across the range.
    float walk = 130;
    for (int i = 0; i < 2000; ++i) {
        walk += 0.05f;
        const std::string t = FloatToText(walk);
        ASSERT_EQ(std::strtof(t.c_str(), nullptr), walk) << t;
        ASSERT_EQ(t.find('e'), std::string::npos) << t;
    }
    for (float v = 1e-30f; v < 1e30f; v *= 7.3f)
        for (const float signed_v : {v, -v}) {
            const std::string t = FloatToText(signed_v);
            ASSERT_EQ(std::strtof(t.c_str(), nullptr), signed_v) << t;
        }
    EXPECT_EQ(std::strtof(FloatToText(std::numeric_limits<float>::max()).c_str(), nullptr),
              std::numeric_limits<float>::max());
    EXPECT_EQ(std::strtof(FloatToText(std::numeric_limits<float>::denorm_min()).c_str(), nullptr),
              std::numeric_limits<float>::denorm_min());
}

} // namespace
} // namespace lumo::platform

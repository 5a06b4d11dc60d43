/*
 * Checks that hue_to_hex maps a hue to a fixed series colour string. Hues wrap around: 1.0 gives
 * the colour of 0.0, while 1.5 and -0.5 both give the colour of 0.5.
 */
#include "model/hue_to_hex.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

struct HueCase {
    double hue;
    std::string hex;
};

class HueToHex : public ::testing::TestWithParam<HueCase> {};

TEST_P(HueToHex, GivesTheSeriesColour) {
    EXPECT_EQ(hue_to_hex(GetParam().hue), GetParam().hex);
}

// Hues as the recolouring computes them: i * (1/m), with 1/m rounded first.
INSTANTIATE_TEST_SUITE_P(
    Hues, HueToHex,
    ::testing::Values(HueCase{0.0, "#cc6666"}, HueCase{0.5, "#66cccc"},
                      HueCase{1 * (1.0 / 3), "#66cc66"}, HueCase{2 * (1.0 / 3), "#6666cc"},
                      HueCase{0.25, "#99cc66"}, HueCase{0.75, "#9966cc"}, HueCase{0.2, "#b7cc66"},
                      HueCase{2 * 0.2, "#66cc8e"}, HueCase{3 * 0.2, "#668ecc"},
                      HueCase{4 * 0.2, "#b766cc"}, HueCase{7 * (1.0 / 9), "#a966cc"},
                      HueCase{1.0, "#cc6666"}, HueCase{1.5, "#66cccc"}, HueCase{-0.5, "#66cccc"}));

}  // namespace
}  // namespace vantrel

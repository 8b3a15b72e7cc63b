#include "platform/terminal/dos_colors.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

TEST(DosToCursesColor, SwapsRedAndBlueAndKeepsBright) {
    // DOS order index -> curses order index.
    const int16_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int16_t dos = 0; dos < 16; ++dos) {
        EXPECT_EQ(dos_to_curses_color(dos), expected[dos]) << "DOS colour " << dos;
    }
}

struct DepthCase {
    int colors;
    int pairs;
    ColorDepth depth;
};

TEST(ColorDepth, SixteenColoursNeedAPairForEveryTextAndBackgroundColour) {
    const DepthCase cases[] = {
        {256, 65536, ColorDepth::FULL_16}, {16, 128, ColorDepth::FULL_16},
        {16, 127, ColorDepth::BASIC_8},    {256, 64, ColorDepth::BASIC_8},
        {8, 64, ColorDepth::BASIC_8},      {8, 32767, ColorDepth::BASIC_8},
        {8, 63, ColorDepth::NONE},         {2, 64, ColorDepth::NONE},
        {0, 0, ColorDepth::NONE},          {-1, -1, ColorDepth::NONE},
    };
    for (const DepthCase& c : cases) {
        EXPECT_EQ(color_depth(c.colors, c.pairs), c.depth) << c.colors << " colours, " << c.pairs << " pairs";
    }
    EXPECT_EQ(color_pairs_needed(ColorDepth::FULL_16), 128);
    EXPECT_EQ(color_pairs_needed(ColorDepth::BASIC_8), 64);
}

struct StyleCase {
    uint8_t attribute;
    ColorDepth depth;
    int16_t fg;
    int16_t bg;
    bool bold;
};

TEST(ColorStyle, MapsTheSchemesAttributes) {
    const StyleCase cases[] = {
        // Frame: bright white on blue.
        {0x1F, ColorDepth::FULL_16, 15, 4, false},
        {0x1F, ColorDepth::BASIC_8, 7, 4, true},
        // Focus: bright white on cyan.
        {0x3F, ColorDepth::FULL_16, 15, 6, false},
        {0x3F, ColorDepth::BASIC_8, 7, 6, true},
        // Fields: black on light grey.
        {0x70, ColorDepth::FULL_16, 0, 7, false},
        {0x70, ColorDepth::BASIC_8, 0, 7, false},
        // Alert: bright white on red.
        {0x4F, ColorDepth::FULL_16, 15, 1, false},
        // Labels: light grey on blue.
        {0x17, ColorDepth::BASIC_8, 7, 4, false},
        // Brown and bright red, light blue.
        {0x06, ColorDepth::FULL_16, 3, 0, false},
        {0x0C, ColorDepth::FULL_16, 9, 0, false},
        {0x09, ColorDepth::BASIC_8, 4, 0, true},
        // The blink bit is no colour.
        {0x9F, ColorDepth::FULL_16, 15, 4, false},
    };
    for (const StyleCase& c : cases) {
        const CellStyle style = color_style(c.attribute, c.depth);
        EXPECT_EQ(style.fg, c.fg) << "attribute 0x" << std::hex << int(c.attribute);
        EXPECT_EQ(style.bg, c.bg) << "attribute 0x" << std::hex << int(c.attribute);
        EXPECT_EQ(style.bold, c.bold) << "attribute 0x" << std::hex << int(c.attribute);
        EXPECT_FALSE(style.reverse);
    }
}

TEST(ColorStyle, GivesEveryColourCombinationItsOwnPairWithinTheTerminalsPairs) {
    for (ColorDepth depth : {ColorDepth::FULL_16, ColorDepth::BASIC_8}) {
        std::set<int16_t> pairs;
        const int text_colors = depth == ColorDepth::FULL_16 ? 16 : 8;
        for (int back = 0; back < 8; ++back) {
            for (int text = 0; text < text_colors; ++text) {
                const CellStyle style = color_style(static_cast<uint8_t>(text + 16 * back), depth);
                EXPECT_GE(style.pair, 0);
                EXPECT_LT(style.pair, color_pairs_needed(depth));
                pairs.insert(style.pair);
            }
        }
        EXPECT_EQ(static_cast<int>(pairs.size()), color_pairs_needed(depth));
    }
}

TEST(ColorStyle, PairsAgreeWithTheirColoursAndPairZeroIsLightGreyOnBlack) {
    for (ColorDepth depth : {ColorDepth::FULL_16, ColorDepth::BASIC_8}) {
        // The same pair number must always stand for the same two colours.
        std::map<int16_t, std::pair<int16_t, int16_t>> colours_of_pair;
        for (int attribute = 0; attribute < 128; ++attribute) {
            const CellStyle style = color_style(static_cast<uint8_t>(attribute), depth);
            const auto [it, fresh] = colours_of_pair.emplace(style.pair, std::make_pair(style.fg, style.bg));
            if (!fresh) {
                EXPECT_EQ(it->second, std::make_pair(style.fg, style.bg)) << "attribute " << attribute;
            }
        }
        // Curses keeps pair 0 for the terminal's default colours.
        ASSERT_EQ(colours_of_pair.count(0), 1u);
        EXPECT_EQ(colours_of_pair[0], std::make_pair(int16_t{7}, int16_t{0}));
        EXPECT_EQ(color_style(0x07, depth).pair, 0);
    }
    // Bright light grey shares the pair in 8 colours, bold tells it apart.
    EXPECT_EQ(color_style(0x0F, ColorDepth::BASIC_8).pair, 0);
    EXPECT_TRUE(color_style(0x0F, ColorDepth::BASIC_8).bold);
    EXPECT_NE(color_style(0x0F, ColorDepth::FULL_16).pair, 0);
}

struct MonoCase {
    uint8_t attribute;
    bool reverse;
    bool bold;
};

TEST(MonoStyle, LightBackgroundsInReverseBrightTextInBold) {
    const MonoCase cases[] = {
        {0x07, false, false},  // labels, frame: light grey on black
        {0x70, true, false},   // buttons, fields, message line, focus
        {0x0F, false, true},   // bright text
        {0x7F, true, true},
        {0x00, false, false},  // blanks on the screen background
        {0x1F, true, true},    // a colour attribute still shows its bar
    };
    for (const MonoCase& c : cases) {
        const CellStyle style = mono_style(c.attribute);
        EXPECT_EQ(style.reverse, c.reverse) << "attribute 0x" << std::hex << int(c.attribute);
        EXPECT_EQ(style.bold, c.bold) << "attribute 0x" << std::hex << int(c.attribute);
        EXPECT_EQ(style.pair, 0) << "attribute 0x" << std::hex << int(c.attribute);
    }
    // Without colours the colour rendering is the monochrome one.
    for (int attribute = 0; attribute < 256; ++attribute) {
        const CellStyle colour = color_style(static_cast<uint8_t>(attribute), ColorDepth::NONE);
        const CellStyle mono = mono_style(static_cast<uint8_t>(attribute));
        EXPECT_EQ(colour.pair, mono.pair);
        EXPECT_EQ(colour.reverse, mono.reverse);
        EXPECT_EQ(colour.bold, mono.bold);
    }
}

}  // namespace

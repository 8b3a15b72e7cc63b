/*
 * Drives edit_field with scripted keys on a headless console and checks the key it returns, the
 * text it leaves in the buffer, and the cells and cursor on the screen. The parameterised cases
 * compare key and text after the edit; the screen tests also look at the screen, one of them
 * between keys through steps queued with then(). The script has to be queued before edit_field is
 * called, because the whole edit runs inside that one call. Enter keeps the edited text with its
 * blanks squeezed, while Esc and Tab put back the text the edit began with.
 */
#include "screen/text_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "screen/video.h"
#include "support/headless.h"

namespace {

constexpr uint8_t FOCUS = 0x3F;
constexpr uint8_t FIELD = 0x70;

struct EditCase {
    const char* name;
    uint16_t width;
    const char* start;
    std::vector<int16_t> keys;
    int16_t result;
    const char* text;  // the field's text afterwards
};

class EditField : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditField, EndsWithTheKeyAndTheText) {
    const EditCase& c = GetParam();
    Headless h;
    init_video();
    // Longer than the widths used here, so that a start text wider than its field still fits and
    // the cut is left to edit_field.
    std::array<char, 90> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%s", c.start);
    Button field{9, 23, c.width, buffer.data()};
    for (const int16_t key : c.keys) h.console.key(key);
    EXPECT_EQ(edit_field(field), c.result);
    EXPECT_STREQ(field.text, c.text);
}

std::vector<int16_t> typed(const char* text, std::initializer_list<int16_t> then) {
    std::vector<int16_t> keys;
    // The cast keeps a byte above 0x7F positive where char is signed; a negative code would read
    // as an extended key.
    for (const char* p = text; *p != '\0'; ++p) keys.push_back(static_cast<uint8_t>(*p));
    keys.insert(keys.end(), then);
    return keys;
}

// LeftRightStopAtTheEnds traced: from the end of "ab" Right does nothing and x gives "abx"; of the
// four Lefts three reach the start and the fourth does nothing, so y gives "yabx"; End and z give
// "yabxz".
INSTANTIATE_TEST_SUITE_P(
    Cases, EditField,
    ::testing::Values(
        EditCase{"BlanksEscRestoresThem", 8, "        ", {'a', KEY_ESC}, KEY_ESC, "        "},
        EditCase{"BlanksTabRestoresThem", 8, "        ", {'a', KEY_TAB}, KEY_TAB, "        "},
        EditCase{"BlanksEnterLeavesEmpty", 8, "        ", {KEY_ENTER}, KEY_ENTER, ""},
        EditCase{"EnterAtOnceKeepsThePath", 25, "c:\\a.tx", {KEY_ENTER}, KEY_ENTER, "c:\\a.tx"},
        EditCase{"TabAfterTypingRestores", 25, "c:\\a.tx", typed("tzz", {KEY_BACKSPACE, KEY_TAB}), KEY_TAB,
                 "c:\\a.tx"},
        EditCase{"TypingAppends", 25, "c:\\a.tx", typed("t", {KEY_ENTER}), KEY_ENTER, "c:\\a.txt"},
        EditCase{"BlankIsNotTyped", 25, "", typed("a b", {KEY_ENTER}), KEY_ENTER, "ab"},
        EditCase{"GivenBlanksAreSqueezed", 25, "  a   b  ", {KEY_ENTER}, KEY_ENTER, "a b"},
        EditCase{"NinthCharacterIgnored", 8, "", typed("abcdefghi", {KEY_ENTER}), KEY_ENTER, "abcdefgh"},
        EditCase{"HomeThenLetterGoesInFront", 25, "bc", {KEY_HOME, 'a', KEY_ENTER}, KEY_ENTER, "abc"},
        EditCase{"BackspaceAtStartDoesNothing", 25, "abc", {KEY_HOME, KEY_BACKSPACE, KEY_ENTER}, KEY_ENTER,
                 "abc"},
        EditCase{"DelAtEndDoesNothing", 25, "abc", {KEY_DEL, KEY_ENTER}, KEY_ENTER, "abc"},
        EditCase{"DelRemovesUnderTheCursor", 25, "abc", {KEY_LEFT, KEY_LEFT, KEY_DEL, KEY_ENTER}, KEY_ENTER,
                 "ac"},
        EditCase{"BackspaceRemovesBefore", 25, "abc", {KEY_LEFT, KEY_BACKSPACE, KEY_ENTER}, KEY_ENTER, "ac"},
        EditCase{"LeftRightStopAtTheEnds", 25, "ab",
                 {KEY_RIGHT, 'x', KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, 'y', KEY_END, 'z', KEY_ENTER},
                 KEY_ENTER, "yabxz"},
        EditCase{"LongerTextIsCutFirstAndEscRestoresTheCutText", 5, "abcdefgh", {KEY_BACKSPACE, KEY_ESC},
                 KEY_ESC, "abcde"},
        EditCase{"HighAndControlCodesIgnored", 25, "a", {0x82, 0xE9, 31, 127, KEY_SPACE, KEY_ENTER}, KEY_ENTER,
                 "a"},
        EditCase{"OtherExtendedKeysIgnored", 25, "a", {KEY_UP, KEY_DOWN, KEY_PGDN, KEY_F1, -82, -73, KEY_ENTER},
                 KEY_ENTER, "a"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(EditFieldScreen, CursorFollowsTheEditAndIsShownOnlyWhileEditing) {
    Headless h;
    init_video();
    // Eight blanks and the terminator: the buffer has to hold the field's full width plus one
    // byte.
    char buffer[9] = "        ";
    Button field{18, 27, 8, buffer};
    h.console.then([&] {
        EXPECT_TRUE(h.console.last_cursor.visible);
        EXPECT_EQ(h.console.last_cursor.row, 18);
        EXPECT_EQ(h.console.last_cursor.col, 28);
        // A field of width 8 takes ten cells, columns 27 to 36, with a border blank on either side
        // of the text.
        EXPECT_EQ(h.cell(18, 27).attr, FOCUS);
        EXPECT_EQ(h.cell(18, 36).attr, FOCUS);
    });
    h.console.type("abcdefghi");
    h.console.then([&] {
        // The text starts at column 28, so after eight letters the cursor stands on the right
        // border blank at 28 + 8 = 36; the ninth letter changes nothing.
        EXPECT_EQ(h.console.last_cursor.col, 36);
        EXPECT_EQ(h.text_at(18, 27, 10), " abcdefgh ");
    });
    h.console.keys({KEY_HOME, KEY_DEL});
    h.console.then([&] {
        EXPECT_EQ(h.console.last_cursor.col, 28);
        // The freed cell at the end is blanked by the redraw.
        EXPECT_EQ(h.text_at(18, 27, 10), " bcdefgh  ");
    });
    h.console.key(KEY_ENTER);
    EXPECT_EQ(edit_field(field), KEY_ENTER);
    // Presented again so that last_cursor tells of the state after the edit and not of a
    // presentation made during it.
    present_screen();
    EXPECT_FALSE(h.console.last_cursor.visible);
    EXPECT_EQ(h.cell(18, 27).attr, FIELD);
    EXPECT_STREQ(buffer, "bcdefgh");
}

TEST(EditFieldScreen, CursorIsHiddenAfterEscToo) {
    Headless h;
    init_video();
    char buffer[26] = "c:\\lists\\x.txt";
    Button field{20, 10, 25, buffer};
    h.console.keys({'y', KEY_ESC});
    EXPECT_EQ(edit_field(field), KEY_ESC);
    present_screen();
    EXPECT_FALSE(h.console.last_cursor.visible);
    // The text starts one column right of the field, after the border blank at column 10.
    EXPECT_EQ(h.text_at(20, 11, 14), "c:\\lists\\x.txt");
}

}  // namespace

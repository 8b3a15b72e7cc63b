/*
 * Checks the wording of the drive hint and the order in which the not-ready error and that hint
 * appear. drive_hint_message builds the notice text directly, while the second test scripts keys
 * on a headless console: callbacks queued ahead of the keys copy the message line when
 * report_drive_not_ready asks for input.
 */
#include "ui/screen_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screen/video.h"
#include "screen/widgets.h"
#include "support/headless.h"

namespace {

std::string drive_hint_message(char letter) {
    Notice hint{NoticeKind::drive_hint};
    hint.drive = letter;
    return notice_text(hint);
}

TEST(DriveHint, NamesTheVariableThatMapsTheLetterOrWould) {
    Headless h;
    const std::string deep = (h.root() / "a folder that has a long name" / "and more").string();
    h.map_drive('E', deep);
    h.map_drive('F', "/nowhere");
    EXPECT_EQ(drive_hint_message('q'), "Drive Q: maps to no folder; set TARVENO_DRIVE_Q=<folder> | Hit any key");
    EXPECT_EQ(drive_hint_message('F'), "TARVENO_DRIVE_F=/nowhere cannot be reached | Hit any key");
    // A long folder shows its end, and the message fits the line.
    const std::string hint = drive_hint_message('e');
    // The fixed text takes 19 characters before the folder's end and 32 after it, so 27 characters
    // of folder bring the line to exactly 78.
    EXPECT_EQ(hint, "TARVENO_DRIVE_E=..." + deep.substr(deep.size() - 27) + " cannot be reached | Hit any key");
    EXPECT_LE(hint.size(), 78u);
}

TEST(DriveHint, FollowsTheNotReadyMessageUnlessThatEndsWithEsc) {
    struct Case {
        int16_t first_key;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {KEY_ENTER, {"Error: Drive not ready | Hit any key", "Drive Q: maps to no folder; set TARVENO_DRIVE_Q=<folder> | Hit any key"}},
        {KEY_ESC, {"Error: Drive not ready | Hit any key"}},
    };
    for (const Case& c : cases) {
        Headless h;
        init_video();
        std::vector<std::string> shown;
        h.console.then([&] { shown.push_back(h.message()); });
        h.console.key(c.first_key);
        if (c.shown.size() > 1) {
            h.console.then([&] { shown.push_back(h.message()); });
            h.console.key('x');
        }
        // The result is the key that closed the last message shown: ESC from the error, x from the
        // hint.
        EXPECT_EQ(report_drive_not_ready('q'), c.shown.size() > 1 ? 'x' : KEY_ESC);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(h.message(), "");
    }
}

}  // namespace

/*
 * Checks the text shown to a user who wants to format a diskette, in the three situations a drive
 * can be in here: mapped to a folder, backed by a medium that the caller passes in, or neither.
 */
#include "send/diskettes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/drive_media.h"
#include "support/headless.h"

namespace {

TEST(FormattingInstructions, SayWhatTheDriveIsOnThisSystem) {
    Headless h;
    h.map_drive('A', h.root() / "a");
    // The letter is given in lower case and must come back as "Drive A:".
    EXPECT_EQ(formatting_instructions('a'),
              (std::vector<std::string>{"Drive A: is the folder " + (h.root() / "a").string(),
                                        "Nothing needs formatting: when the program asks for the next diskette,",
                                        "move the files it wrote there out of that folder."}));
    struct Case {
        const char* name;
        DriveMedium medium;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"diskette drive",
         {"/media/a", "/dev/fd0", "vfat"},
         {"Drive B: is /dev/fd0 (vfat), mounted on /media/a.", "To format a diskette in it, type:",
          "  umount /media/a", "  fdformat /dev/fd0", "  mkfs.fat /dev/fd0", "  mount /media/a"}},
        {"USB drive: no low-level format",
         {"/mnt/stick", "/dev/sdb1", "vfat"},
         {"Drive B: is /dev/sdb1 (vfat), mounted on /mnt/stick.", "To format a diskette in it, type:",
          "  umount /mnt/stick", "  mkfs.fat /dev/sdb1", "  mount /mnt/stick"}},
    };
    // Drive B is never mapped here, so the lines depend on the medium passed in. Only the /dev/fd0
    // row expects fdformat; both unmount before mkfs.fat and mount again last.
    for (const Case& c : cases) EXPECT_EQ(formatting_instructions('b', &c.medium), c.lines) << c.name;
    EXPECT_EQ(formatting_instructions('q', nullptr),
              std::vector<std::string>{"Drive Q: is not mapped: set TARVENO_DRIVE_Q=<folder> before starting."});
}

}  // namespace

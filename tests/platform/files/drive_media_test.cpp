/*
 * Checks that a mount table given as text yields the device and file system type for exactly one
 * folder, and that a drive letter mapped to a plain folder gives that folder with an empty device.
 * The first test passes its table as a string, so no real mounts are needed; the second maps its
 * drive through the headless support.
 */
#include "platform/files/drive_media.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless.h"

namespace {

TEST(FindMount, TheDeviceMountedExactlyOnTheFolder) {
    const std::string mounts =
        "sysfs /sys sysfs rw,nosuid 0 0\n"
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "tmpfs /media/a tmpfs rw 0 0\n"
        "/dev/fd0 /media/my\\040disk vfat rw 0 0\n"
        "/dev/sdb1 /media/a vfat rw 0 0\n"
        "/dev/sdc1 /media/a/inner vfat rw 0 0";
    struct Case {
        const char* folder;
        bool found;
        const char* device;
        const char* type;
    };
    const Case cases[] = {
        {"/media/a", true, "/dev/sdb1", "vfat"},        // the last mount there wins; tmpfs is no device
        {"/media/my disk", true, "/dev/fd0", "vfat"},   // blanks come escaped
        {"/media/a/inner", true, "/dev/sdc1", "vfat"},  // no trailing newline
        {"/media", false, "", ""},                      // only the exact folder counts
        {"/sys", false, "", ""},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, because a miss must leave both empty and a value from the
        // case before would blur that.
        std::string device;
        std::string type;
        EXPECT_EQ(find_mount(mounts, c.folder, device, type), c.found) << c.folder;
        EXPECT_EQ(device, c.device) << c.folder;
        EXPECT_EQ(type, c.type) << c.folder;
    }
}

TEST(DriveMedium, APlainFolderHasNoDeviceAndAnUnmappedLetterIsNone) {
    Headless h;
    h.map_drive('A', h.root());
    DriveMedium medium;
    ASSERT_TRUE(drive_medium('A', medium));
    EXPECT_EQ(medium.folder, h.root().string());
    EXPECT_EQ(medium.device, "");
    EXPECT_FALSE(drive_medium('Q', medium));
}

}  // namespace

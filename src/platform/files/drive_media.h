// What a drive is on this system, for the instructions that tell the user
// how to prepare a diskette: a plain folder, or a disk mounted on it.
#pragma once

#include <string>
#include <string_view>

struct DriveMedium {
    std::string folder;       // the host folder the drive is mapped to
    std::string device;       // the block device mounted on that folder; empty for a plain folder
    std::string file_system;  // the mounted file system's type ("vfat"), with device
};

// False when the letter is not mapped.
bool drive_medium(char letter, DriveMedium& medium);

// The device and file system type mounted exactly on folder, from the text
// of /proc/self/mounts (the last such mount wins, as the kernel stacks
// them); only devices under /dev count. False when there is none.
bool find_mount(std::string_view mounts, std::string_view folder, std::string& device, std::string& file_system);

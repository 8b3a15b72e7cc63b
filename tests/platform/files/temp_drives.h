// A fresh temporary folder per test for the file layer's tests, with the drive
// table, the planned failures and the drive overrides cleared around it, and
// every device error the layer reports recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"

// A new, empty folder of its own under the system's temporary folder.
inline std::filesystem::path make_temp_folder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "tarveno-files-" << std::hex << random() << random();
        const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name.str();
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
    return {};
}

class TempDrives : public testing::Test {
protected:
    void SetUp() override {
        root = make_temp_folder();
        ASSERT_FALSE(root.empty());
        clear_drive_table();
        clear_host_call_failures();
        clear_drive_overrides();
        device_errors().clear();
        install_critical_error_handler(record_device_error);
    }

    void TearDown() override {
        close_all_text_files();
        clear_drive_table();
        clear_host_call_failures();
        clear_drive_overrides();
        install_critical_error_handler(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // A folder below the test's root, made with its parents.
    std::filesystem::path folder(const std::string& relative) {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path);
        return path;
    }

    // Maps letter to a (new) folder below the root.
    std::filesystem::path map(char letter, const std::string& relative) {
        const std::filesystem::path path = folder(relative);
        set_drive_folder(letter, path.c_str(), false);
        return path;
    }

    static void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
    }

    static std::string read_bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The names in the folder, sorted; the lock files that writing leaves
    // (".<name>.lock", empty, no file of the user's) only when asked for.
    static std::vector<std::string> entries(const std::filesystem::path& folder, bool with_locks = false) {
        std::vector<std::string> names;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const bool lock = name.size() > 6 && name[0] == '.' && name.compare(name.size() - 5, 5, ".lock") == 0;
            if (!lock || with_locks) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::vector<uint16_t>& device_errors() {
        static std::vector<uint16_t> codes;
        return codes;
    }

    static void record_device_error(uint16_t, uint16_t code, const void*) { device_errors().push_back(code); }

    std::filesystem::path root;
};

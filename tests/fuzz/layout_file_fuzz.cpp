// Any bytes as a layout file: the reader ends, takes only what a Send job
// writes, and refuses any other file whole, leaving the job as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "job/job_record.h"
#include "job/layout_reader.h"
#include "platform/files/files.h"

namespace fs = std::filesystem;

namespace {

// Aborts on a broken rule, because the fuzzer takes a crash as a finding; unlike assert, it still
// acts in a build with NDEBUG.
void check(bool holds) {
    if (!holds) std::abort();
}

// A folder of its own as drive C:, made once per run and removed at its end.
struct FuzzFolder {
    fs::path path;
    // The random number in the name keeps runs at the same time out of each other's folder. The
    // drive table is cleared first, so C is the one drive set here.
    FuzzFolder() {
        std::random_device random;
        path = fs::temp_directory_path() / ("tarveno-layout-fuzz-" + std::to_string(random()));
        fs::create_directories(path);
        clear_drive_table();
        set_drive_folder('C', path.c_str(), false);
        set_working_directory(path.c_str());
    }
    ~FuzzFolder() {
        // With an error_code, a failed removal is not thrown; an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& fuzz_folder() {
    static const FuzzFolder folder;
    return folder.path;
}

// Gives the job known values, none of them zero, so that a reader which clears a field before it
// refuses the file is caught by unchanged(). Roles count from 1; slot 0 is neither set nor
// compared.
void preset(ReceiveJob& receive, JobRecord& record) {
    receive.record_count = 7;
    for (size_t role = 1; role <= ROLE_COUNT; ++role) receive.field_map[role] = static_cast<int16_t>(role);
    receive.zip5_only = 1;
    record.source_field_count = 25;
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        record.position[role] = static_cast<int32_t>(role);
        record.length[role] = 1;
    }
}

bool unchanged(const ReceiveJob& receive, const JobRecord& record) {
    bool same = receive.record_count == 7 && receive.zip5_only == 1 && record.source_field_count == 25;
    for (size_t role = 1; role <= ROLE_COUNT; ++role) {
        same = same && receive.field_map[role] == static_cast<int16_t>(role);
    }
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        same = same && record.position[role] == static_cast<int32_t>(role) && record.length[role] == 1;
    }
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = fuzz_folder() / "fuzz.jlt";
    {
        // The inner block closes the stream and so flushes it; without that the reader could open
        // a file still short of its last bytes.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TextFile* layout = open_text_file("c:\\fuzz.jlt", FileMode::read);
    check(layout != nullptr);
    ReceiveJob receive{};
    auto record = std::make_unique<JobRecord>();
    preset(receive, *record);
    const LayoutRead read = read_layout_file(layout, receive, *record);
    close_text_file(layout);
    if (read == LayoutRead::not_valid) {
        check(unchanged(receive, *record));
        return 0;
    }
    check(receive.record_count >= 0);
    check(record->source_field_count >= 1 && record->source_field_count <= MAX_SOURCE_FIELDS);
    check(receive.zip5_only == 0 || receive.zip5_only == 1);
    for (size_t role = 1; role <= ROLE_COUNT; ++role) {
        check(receive.field_map[role] >= 0 && receive.field_map[role] <= record->source_field_count);
    }
    for (size_t role = 1; role <= INPUT_ROLE_COUNT; ++role) {
        check(record->position[role] >= 0 && record->length[role] >= 0);
        check(record->length[role] <= SOURCE_LINE_MAX - 2);
        // A role's last column is position + length - 1: position 4 and length 20 end at column
        // 23. A role with both at 0 gives -1 and passes. The limit is what all input roles take
        // together at their greatest length.
        check(record->position[role] + record->length[role] - 1 <= INPUT_ROLE_COUNT * (SOURCE_LINE_MAX - 2));
    }
    return 0;
}

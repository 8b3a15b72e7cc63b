// The failures a test plans for the operating system calls, the counts of
// those calls, and the drive overrides: kept here, read by the calls of the
// system-call table.
#include "platform/files/host_calls.h"

#include <array>
#include <cerrno>

namespace {

// ------------------------------------------------------- planned failures

struct FailurePlan {
    bool active;
    long skip;  // calls that still succeed before the first failure
    int error;
    int times;  // failures left; -1 for ever
};

// What a test planned for the one system-call table, and the calls it
// counts: beside the table, which every unit of the file layer calls.
std::array<FailurePlan, HOST_CALL_KINDS> failure_plans{};
std::array<long, HOST_CALL_KINDS> call_counts{};
// Kept only while a test asks for it.
bool logging = false;
std::vector<LoggedCall> call_log;

// ------------------------------------------------------- drive overrides

struct DriveOverride {
    bool free_fixed;
    uint64_t free_bytes;
    bool read_only;
};

// By drive letter, as the drive table is.
std::array<DriveOverride, 26> drive_overrides{};

DriveOverride* override_of(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return nullptr;
    return &drive_overrides[static_cast<size_t>(letter - 'A')];
}

}  // namespace

// ------------------------------------------------------------ test API

void fail_host_call(HostCall call, int nth, int error, int times) {
    FailurePlan& plan = failure_plans[static_cast<size_t>(call)];
    plan.active = times != 0;
    plan.skip = nth > 1 ? nth - 1 : 0;
    plan.error = error;
    plan.times = times < 0 ? -1 : times;
}

void clear_host_call_failures() {
    failure_plans.fill(FailurePlan{});
    call_counts.fill(0);
    logging = false;
    call_log.clear();
}

long host_call_count(HostCall call) { return call_counts[static_cast<size_t>(call)]; }

void log_host_calls() {
    logging = true;
    call_log.clear();
}

void mark_host_call_log(const std::string& mark) {
    if (logging) call_log.push_back(LoggedCall{HostCall::open, mark});
}

const std::vector<LoggedCall>& host_call_log() { return call_log; }

void set_drive_free_space(char letter, uint64_t bytes) {
    if (DriveOverride* entry = override_of(letter)) {
        entry->free_fixed = true;
        entry->free_bytes = bytes;
    }
}

void set_drive_read_only(char letter, bool read_only) {
    if (DriveOverride* entry = override_of(letter)) entry->read_only = read_only;
}

void clear_drive_overrides() { drive_overrides.fill(DriveOverride{}); }

// ------------------------------------------------- as the platform sees them

bool host_call_fails(HostCall call) {
    ++call_counts[static_cast<size_t>(call)];
    if (logging) call_log.push_back(LoggedCall{call, std::string()});
    FailurePlan& plan = failure_plans[static_cast<size_t>(call)];
    if (!plan.active) return false;
    if (plan.skip > 0) {
        --plan.skip;
        return false;
    }
    if (plan.times > 0 && --plan.times == 0) plan.active = false;
    errno = plan.error;
    return true;
}

bool drive_free_space_fixed(char letter, uint64_t& bytes) {
    const DriveOverride* entry = override_of(letter);
    if (entry == nullptr || !entry->free_fixed) return false;
    bytes = entry->free_bytes;
    return true;
}

bool drive_read_only(char letter) {
    const DriveOverride* entry = override_of(letter);
    return entry != nullptr && entry->read_only;
}

void take_drive_space(char letter, uint64_t bytes) {
    DriveOverride* entry = override_of(letter);
    if (entry == nullptr || !entry->free_fixed) return;
    entry->free_bytes = bytes > entry->free_bytes ? 0 : entry->free_bytes - bytes;
}

void return_drive_space(char letter, uint64_t bytes) {
    DriveOverride* entry = override_of(letter);
    if (entry == nullptr || !entry->free_fixed) return;
    entry->free_bytes = bytes > UINT64_MAX - entry->free_bytes ? UINT64_MAX : entry->free_bytes + bytes;
}

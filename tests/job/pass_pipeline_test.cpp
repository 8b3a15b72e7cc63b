#include "job/pass_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/work_team.h"
#include "platform/files/files.h"
#include "support/headless.h"

namespace {

// Line n of a test file: its number and a run of letters of a length that
// varies from line to line, so that lines lie across every buffer boundary.
std::string line_text(long n, char letter = 'x') {
    return std::to_string(n) + ":" + std::string(static_cast<size_t>((n * 37) % 211), letter);
}

std::string file_of(long lines, char letter = 'x') {
    std::string bytes;
    for (long n = 0; n < lines; ++n) bytes += line_text(n, letter) + (n % 3 == 0 ? "\r\n" : "\n");
    return bytes;
}

uint64_t hash_of(std::string_view text) {
    uint64_t hash = 1469598103934665603ULL;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return hash;
}

// A pass over one or two files: the team hashes every line (and each part
// counts its records), the main thread checks that each record comes in
// order with its own lines and what was built for them.
struct CheckingPass {
    using Record = uint64_t;
    using Part = size_t;  // the records the part was built with
    struct Room {
        long parts = 0;
    };
    enum class Stop { file_ended };

    std::vector<TextFile*> files;
    long handled = 0;
    long taken = 0;
    long stop_after = -1;  // the handle says stop at this record

    PassShape shape() const {
        PassShape shape;
        shape.lines_per_record = files.size();
        shape.records_per_part = 16;
        return shape;
    }
    std::optional<Stop> take(std::string_view* lines) {
        for (size_t k = 0; k < files.size(); ++k) {
            lines[k] = read_text_line_view(files[k], 1500);
            if (lines[k].empty()) return Stop::file_ended;
        }
        ++taken;
        return std::nullopt;
    }
    void build(const PassPart<Record, Part>& part, Room& room) const {
        ++room.parts;
        part.out() = part.last() - part.first();
        for (size_t i = part.first(); i < part.last(); ++i) {
            uint64_t hash = 0;
            for (size_t k = 0; k < files.size(); ++k) hash ^= hash_of(part.line(i, k)) + k;
            part.record(i) = hash;
        }
    }
    bool handle(const PassBatch<Record, Part>& batch, size_t i) {
        uint64_t hash = 0;
        for (size_t k = 0; k < files.size(); ++k) {
            const std::string expected = line_text(handled, k == 0 ? 'x' : 'y') + "\n";
            EXPECT_EQ(batch.line(i, k), expected) << "record " << handled;
            hash ^= hash_of(expected) + k;
        }
        EXPECT_EQ(batch.record(i), hash) << "record " << handled;
        // The part's own result, for each of its records.
        const size_t first = batch.part_first(i);
        EXPECT_EQ(first % 16, 0u) << "record " << handled;
        EXPECT_EQ(batch.part_of(i), std::min<size_t>(16, batch.size() - first)) << "record " << handled;
        EXPECT_EQ(batch.ends_part(i), i + 1 == batch.size() || i - first == 15) << "record " << handled;
        ++handled;
        return handled != stop_after;
    }
};

class PassPipeline : public testing::Test {
protected:
    TextFile* open(const char* name, const std::string& bytes) {
        Headless::write_file(h.drive('C') / name, bytes);
        TextFile* file = open_text_file((std::string("c:\\") + name).c_str(), FileMode::read);
        EXPECT_NE(file, nullptr);
        opened.push_back(file);
        return file;
    }
    void TearDown() override {
        for (TextFile* file : opened) close_text_file(file);
    }
    Headless h;
    std::vector<TextFile*> opened;
};

// Megabytes of lines through batches of views, with any number of helpers:
// every record once, in order, with its own lines, whatever was read after
// them while they waited to be built and handled.
TEST_F(PassPipeline, HandlesEveryRecordInOrderWithItsOwnLinesAndWhatWasBuilt) {
    constexpr long LINES = 60000;
    for (const unsigned helpers : {0U, 1U, 3U}) {
        WorkTeam team(helpers);
        for (const size_t files : {size_t{1}, size_t{2}}) {
            CheckingPass pass;
            pass.files.push_back(open("a.txt", file_of(LINES)));
            if (files == 2) pass.files.push_back(open("b.txt", file_of(LINES, 'y')));
            const PassEnd<CheckingPass::Stop> end = run_pass(pass, INT64_MAX, team);
            EXPECT_EQ(end.reason, CheckingPass::Stop::file_ended) << helpers << " helpers";
            EXPECT_FALSE(end.stopped);
            EXPECT_EQ(pass.handled, LINES) << helpers << " helpers, " << files << " files";
        }
    }
}

TEST_F(PassPipeline, EndsWhereItWasToldOrWantedAndGoesOnInANewRun) {
    WorkTeam team(2);
    struct Case {
        const char* name;
        int64_t wanted;
        long stop_after;
        bool all;
        long handled;
    };
    const Case cases[] = {
        {"all wanted", 12345, -1, true, 12345},
        {"a handle says stop", INT64_MAX, 5000, false, 5000},
        {"nothing wanted", 0, -1, true, 0},
    };
    for (const Case& c : cases) {
        CheckingPass pass;
        pass.files.push_back(open("a.txt", file_of(20000)));
        pass.stop_after = c.stop_after;
        const PassEnd<CheckingPass::Stop> end = run_pass(pass, c.wanted, team);
        EXPECT_EQ(end.all(), c.all) << c.name;
        EXPECT_EQ(end.stopped, !c.all) << c.name;
        EXPECT_FALSE(end.reason) << c.name;
        EXPECT_EQ(pass.handled, c.handled) << c.name;
        if (c.all) {
            // Nothing is taken past the records wanted: a new run goes on
            // from the next line.
            EXPECT_EQ(pass.taken, c.handled) << c.name;
            EXPECT_EQ(run_pass(pass, INT64_MAX, team).reason, CheckingPass::Stop::file_ended) << c.name;
            EXPECT_EQ(pass.handled, 20000) << c.name;
        }
    }
}

}  // namespace

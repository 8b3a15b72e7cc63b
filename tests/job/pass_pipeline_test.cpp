#include "job/pass_pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>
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

constexpr int FILE_ENDED = 7;

// A pass over one or two files: the team hashes every line, the main
// thread checks that each record comes in order with its own lines and
// what was built for them.
struct CheckingPass {
    std::vector<TextFile*> files;
    long handled = 0;
    long taken = 0;
    long stop_after = -1;  // the handle says stop at this record
    std::vector<uint64_t> built[2] = {std::vector<uint64_t>(PASS_BATCH_RECORDS),
                                      std::vector<uint64_t>(PASS_BATCH_RECORDS)};

    PassSteps steps() {
        PassSteps steps;
        steps.lines_per_record = files.size();
        steps.records_per_part = 16;
        steps.take = [this](std::string_view* lines) {
            for (size_t k = 0; k < files.size(); ++k) {
                lines[k] = read_text_line_view(files[k], 1500);
                if (lines[k].empty()) return FILE_ENDED;
            }
            ++taken;
            return TAKE_OK;
        };
        steps.build = [this](const PassBatch& batch, size_t, size_t first, size_t last, unsigned) {
            for (size_t i = first; i < last; ++i) {
                uint64_t hash = 0;
                for (size_t k = 0; k < files.size(); ++k) hash ^= hash_of(batch.line(i, k)) + k;
                built[batch.slot()][i] = hash;
            }
        };
        steps.handle = [this](const PassBatch& batch, size_t i) {
            uint64_t hash = 0;
            for (size_t k = 0; k < files.size(); ++k) {
                const std::string expected = line_text(handled, k == 0 ? 'x' : 'y') + "\n";
                EXPECT_EQ(batch.line(i, k), expected) << "record " << handled;
                hash ^= hash_of(expected) + k;
            }
            EXPECT_EQ(built[batch.slot()][i], hash) << "record " << handled;
            ++handled;
            return handled != stop_after;
        };
        return steps;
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
            EXPECT_EQ(run_pass_pipeline(pass.steps(), INT64_MAX, team), FILE_ENDED) << helpers << " helpers";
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
        int end;
        long handled;
    };
    const Case cases[] = {
        {"all wanted", 12345, -1, PASS_ALL, 12345},
        {"a handle says stop", INT64_MAX, 5000, PASS_STOPPED, 5000},
        {"nothing wanted", 0, -1, PASS_ALL, 0},
    };
    for (const Case& c : cases) {
        CheckingPass pass;
        pass.files.push_back(open("a.txt", file_of(20000)));
        pass.stop_after = c.stop_after;
        EXPECT_EQ(run_pass_pipeline(pass.steps(), c.wanted, team), c.end) << c.name;
        EXPECT_EQ(pass.handled, c.handled) << c.name;
        if (c.end == PASS_ALL) {
            // Nothing is taken past the records wanted: a new run goes on
            // from the next line.
            EXPECT_EQ(pass.taken, c.handled) << c.name;
            EXPECT_EQ(run_pass_pipeline(pass.steps(), INT64_MAX, team), FILE_ENDED) << c.name;
            EXPECT_EQ(pass.handled, 20000) << c.name;
        }
    }
}

}  // namespace

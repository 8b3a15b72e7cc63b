// A reading's outputs as sinks: a second sink beside the FORWARD file gets
// every pair in order and is put in place with it, or given up with it, and
// the set-up any command calls.
#include "receive/reading_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "job/job_files.h"
#include "job/pass_progress.h"
#include "platform/files/files.h"
#include "receive/forward_sink.h"
#include "receive/reading_job.h"
#include "receive/reading_pass.h"
#include "receive/reading_setup.h"
#include "receive/receive_walk.h"
#include "support/headless.h"
#include "support/noted_report.h"

namespace {

using namespace receive_walk;

// A second output: each pair's Deliverability Code on a line of its own,
// and, for a test of a failed write, a write that fails at one pair.
class CodeSink : public ReadingSink {
public:
    explicit CodeSink(const char* path) : path(path) {}

    bool open(PassReport&) override {
        file = open_text_file(path, FileMode::replace);
        return file != nullptr;
    }
    void close() override {
        discard_text_file(file);
        file = nullptr;
    }
    bool begin(int output_slot) override {
        slot = output_slot;
        begin_pass_output(path, PassOutputKind::in_place, slot);
        return true;
    }
    std::unique_ptr<SinkRoom> make_room() const override { return std::make_unique<SinkRoom>(); }
    SinkMade build(const ReadingPair& pair, SinkRoom&, std::string& out) const override {
        out += ncoa_column(pair.ncoa, NCOA_OUTPUT_FIELDS[static_cast<size_t>(NCOA_DELIVERABILITY_CODE)].position);
        out += pair.bad ? " bad\n" : "\n";
        return SinkMade::text;
    }
    bool write(std::string_view text, long) override {
        if (++written == fail_at) return false;
        count_pass_record(slot);
        return write_line(file, text.substr(0, text.size() - 1));
    }
    LastNameTexts mismatch_texts(const ReadingPair&) override { return {}; }
    bool settle() override { return settle_text_file(file); }
    bool put_in_place() override {
        const bool closed = close_text_file(file);
        file = nullptr;
        return closed;
    }
    void give_up() override {
        discard_text_file(file);
        file = nullptr;
        keep_earlier_output(slot);
    }
    bool writes(const char* other) const override { return same_file_or_name(other, path); }
    void summarize(ReadingSummary&, bool in_place, int32_t) const override { placed = in_place; }
    void tell_end(PassReport&, const ReadingSummary&, bool) const override {}

    const char* path;
    long fail_at = 0;
    mutable bool placed = false;

private:
    TextFile* file = nullptr;
    int slot = 0;
    long written = 0;
};

ReadingRequest list_request() {
    ReadingRequest request;
    request.source = "c:\\list.txt";
    request.first_volume = "c:\\acme.001";
    return request;
}

// A list of five records the service answered, on drive C.
void make_answered_list(Headless& h) {
    make_list(h, 5, 5);
    Headless::write_file(h.drive('C') / "acme.001", moved_records(1, 5));
}

// The reading with the FORWARD file and the code sink, as read_ncoa_output
// runs it with its sinks.
void read_with(ReadingJob& reading, NotedReport& report, CodeSink& codes) {
    ForwardSink forward(reading);
    ReadingSink* const sinks[] = {&forward, &codes};
    ASSERT_TRUE(forward.open(report));
    ASSERT_TRUE(codes.open(report));
    receive_records(reading, report, sinks);
}

TEST(ReadingSinks, ASecondSinkGetsEveryPairInOrderAndGoesInPlaceWithTheForwardFile) {
    Headless h;
    make_answered_list(h);
    ReadingJob reading;
    NotedReport report;
    ASSERT_TRUE(set_up_reading(reading, list_request(), report)) << (report.told.empty() ? "" : report.told.back());
    EXPECT_STREQ(reading.forward_path, "c:\\list.fwd");
    EXPECT_NE(reading.ncoa_output_file, nullptr);
    CodeSink codes("c:\\list.cod");
    read_with(reading, report, codes);
    // The FORWARD file as a reading without the second sink writes it.
    EXPECT_EQ(forward_file_of(h), moved_lines(1, 5));
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.cod"), "M\r\nM\r\nM\r\nM\r\nM\r\n");
    EXPECT_TRUE(codes.placed);
    EXPECT_EQ(reading.summary.end, ReadingEnd::all_records);
    EXPECT_EQ(reading.summary.written, 5);
    EXPECT_EQ(reading.summary.forward, OutputOnDisk::this_reading);
    EXPECT_TRUE(reading.summary_written);
    // Its end told of: nothing is left to say after a signal.
    char said[200];
    EXPECT_FALSE(pass_output_report(said, sizeof said)) << said;
    close_reading_files(reading);
}

TEST(ReadingSinks, AFailedWriteOfEitherGivesUpBothAndTheEarlierFilesStay) {
    Headless h;
    make_answered_list(h);
    Headless::write_file(h.drive('C') / "list.fwd", "earlier\r\n");
    ReadingJob reading;
    NotedReport report;
    ASSERT_TRUE(set_up_reading(reading, list_request(), report));
    CodeSink codes("c:\\list.cod");
    codes.fail_at = 3;
    read_with(reading, report, codes);
    EXPECT_EQ(forward_file_of(h), "earlier\r\n");
    EXPECT_FALSE(std::filesystem::exists(h.drive('C') / "list.cod"));
    EXPECT_FALSE(codes.placed);
    EXPECT_EQ(reading.summary.end, ReadingEnd::write_failed);
    EXPECT_EQ(reading.summary.forward, OutputOnDisk::earlier_kept);
    EXPECT_EQ(reading.summary.written, 0);
    EXPECT_EQ(report.told, (std::vector<std::string>{"Error in writing file | Hit any key",
                                                     "FORWARD file \"c:\\list.fwd\" kept as it was | Hit any key",
                                                     "Records processed = 2 | Hit any key"}));
    close_reading_files(reading);
}

// A report whose look after the nth record answers that the program must end.
struct EndingReport : NotedReport {
    long looks_left = 0;

protected:
    StopAnswer look_for_stop() override { return --looks_left == 0 ? StopAnswer::must_end : StopAnswer::go_on; }
};

TEST(ReadingSinks, ASignalLeavesEachSinkInPlaceAndTheLineNamesThemAll) {
    Headless h;
    make_answered_list(h);
    ReadingJob reading;
    EndingReport report;
    report.looks_left = 3;
    ASSERT_TRUE(set_up_reading(reading, list_request(), report));
    CodeSink codes("c:\\list.cod");
    read_with(reading, report, codes);
    EXPECT_TRUE(report.program_ending());
    EXPECT_EQ(reading.summary.end, ReadingEnd::stopped_by_signal);
    EXPECT_EQ(forward_file_of(h), moved_lines(1, 3));
    EXPECT_EQ(Headless::read_file(h.drive('C') / "list.cod"), "M\r\nM\r\nM\r\n");
    // Nothing is told once the program must end.
    EXPECT_TRUE(report.told.empty()) << report.told.front();
    char said[200];
    ASSERT_TRUE(pass_output_report(said, sizeof said));
    EXPECT_STREQ(said, "during a pass; c:\\list.fwd holds 3 whole records, c:\\list.cod holds 3 whole records");
    close_reading_files(reading);
}

TEST(ReadingSetUp, RefusesWhatTheScreenRefusesAndAPathTooLongForTheJob) {
    Headless h;
    make_answered_list(h);
    struct Case {
        const char* what;
        ReadingRequest request;
        std::string told;
    };
    ReadingRequest no_layout = list_request();
    no_layout.source = "c:\\acme.001";
    ReadingRequest no_volume = list_request();
    no_volume.first_volume = "c:\\none.001";
    ReadingRequest long_volume = list_request();
    long_volume.first_volume = "c:\\" + std::string(90, 'v') + ".001";
    const Case cases[] = {
        {"a SOURCE without its layout file", no_layout, "Send Data writes the layout file with the NCOA INPUT file"},
        {"a first volume not there", no_volume, "Couldn't open file \"c:\\none.001\""},
        // The message line shows the path's end.
        {"a first volume's path too long", long_volume, "Path too long: ..."},
    };
    for (const Case& c : cases) {
        ReadingJob reading;
        NotedReport report;
        EXPECT_FALSE(set_up_reading(reading, c.request, report)) << c.what;
        ASSERT_FALSE(report.told.empty()) << c.what;
        EXPECT_EQ(report.told.back().rfind(c.told, 0), 0u) << c.what << ": " << report.told.back();
        close_reading_files(reading);
    }
}

}  // namespace

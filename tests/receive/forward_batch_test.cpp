/*
 * Builds 1500 forwarded records on a work team and checks each against the same record built alone
 * by build_forward_record. The two generators make the SOURCE and NCOA lines from one number, so
 * that line i of either belongs to the same record. The test starts the builder on a filled batch,
 * waits for one index after another, and reads a result only after the wait for it. It does so
 * once for each record choice, with a batch, team and builder of its own.
 */
#include "receive/forward_batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "receive/ncoa_reader.h"
#include "receive/receive_fixtures.h"
#include "text/source_line.h"

namespace {

using receive_fixtures::at;
using receive_fixtures::FullJob;
using receive_fixtures::ncoa_line;

// ------------------------------------------------------------- the builder

// Record i: moved, bad or standardized by turns, some in accented letters;
// record 777's LAST name does not match.
std::string source_of(int i) {
    // The 0xEF is one accented letter in a single byte. ncoa_of answers it with a blank in the
    // same place, so that the two still count as the same LAST name.
    return "Mr,jOHN" + std::to_string(i) + ",Q,Sm\xEFth" + std::to_string(i % 10) + ",,co,12 oak st,apt " +
           std::to_string(i) + ",dover,nh,03820," + std::to_string(1000 + i) + "\n";
}

std::string ncoa_of(int i) {
    // 777 divides by 3, so it is a moved record: good, and therefore not passed over under
    // RECORDS_GOOD_ONLY, which lets both rounds reach the mismatch.
    const std::string last = i == 777 ? "SMITH" : "Sm th" + std::to_string(i % 10);
    if (i % 3 == 0) {
        return ncoa_line({at(NCOA_INPUT_ECHO, last), at(NCOA_DELIVERABILITY_CODE, "M"),
                          at(NCOA_NEW_DELIVERY_ADDRESS, std::to_string(i) + " NEW RD"), at(NCOA_NEW_CITY, "NEWTON"),
                          at(NCOA_NEW_ZIP, "02458")});
    }
    // Code K makes a bad address, so 500 of the 1500 records (1, 4, 7 and so on) are passed over
    // in the second round.
    if (i % 3 == 1) return ncoa_line({at(NCOA_INPUT_ECHO, last), at(NCOA_DELIVERABILITY_CODE, "K")});
    return ncoa_line({at(NCOA_INPUT_ECHO, last), at(NCOA_ZIP_CODE_FLAG, "A"), at(NCOA_STD_CITY, "DOVER"),
                      at(NCOA_STD_ZIP, "03820"), at(NCOA_STD_ZIP4, "1234")});
}

TEST(ForwardBuilder, BuildsOnTheTeamWhatOneRecordAtATimeGives) {
    FullJob job;
    constexpr int RECORDS = 1500;
    std::vector<std::string> sources;
    std::vector<std::string> records;
    for (int i = 1; i <= RECORDS; ++i) {
        sources.push_back(source_of(i));
        records.push_back(ncoa_of(i));
    }
    for (const int16_t choice : {RECORDS_ALL, RECORDS_GOOD_ONLY}) {
        const BatchSettings settings{choice, CASE_MIXED, &job.receive, job.layout.get()};
        ForwardBatch batch(RECORDS);
        for (int i = 0; i < RECORDS; ++i) batch.add(sources[static_cast<size_t>(i)], records[static_cast<size_t>(i)]);
        WorkTeam team(3);
        ForwardBuilder builder(team);
        builder.start(batch, settings);
        // Handled in order while the rest is built, as the reading does.
        for (size_t i = 0; i < batch.size(); ++i) {
            // The team may still be building later records, so record i may be read only once this
            // wait is over.
            builder.wait_for(i, {});
            NcoaOutputRecord record{};
            load_ncoa_output_record(record, records[i]);
            const bool bad = is_bad_address(record);
            const BatchRecord& built = batch.record(i);
            if (choice == RECORDS_GOOD_ONLY && bad) {
                EXPECT_EQ(built.outcome, BatchOutcome::passed_over) << "record " << i + 1;
                continue;
            }
            std::array<char, SOURCE_LINE_MAX> cleaned{};
            std::array<char, SOURCE_LINE_MAX> kept{};
            keep_and_clean_source_line(sources[i], kept.data(), cleaned.data());
            std::string line;
            LastNameTexts compared{};
            const ForwardBuild result = build_forward_record(SourceLinePair{cleaned.data(), kept.data()}, record, bad,
                                                             job.receive, *job.layout, CASE_MIXED, line, compared);
            if (result == ForwardBuild::last_name_mismatch) {
                EXPECT_EQ(built.outcome, BatchOutcome::last_name_mismatch) << "record " << i + 1;
                const LastNameTexts texts = builder.mismatch_texts(batch, i, settings);
                EXPECT_STREQ(texts.source.data(), compared.source.data());
                EXPECT_STREQ(texts.ncoa.data(), compared.ncoa.data());
                continue;
            }
            ASSERT_EQ(built.outcome, BatchOutcome::line) << "record " << i + 1;
            ASSERT_EQ(std::string(builder.line(batch, i)), line) << "record " << i + 1;
        }
        builder.finish();
    }
}

}  // namespace

/*
 * Checks the byte and diskette arithmetic against figures worked out by hand. The sizes from
 * file_bytes and ncoa_output_estimate_bytes are also fed to diskettes_for, so a wrong size can
 * show up in the diskette cases too.
 */
#include "job/byte_counts.h"

#include <gtest/gtest.h>

#include "job/job_record.h"

namespace {

TEST(ByteCounts, FileBytesCountTheLineEndsInSixtyFourBits) {
    struct Case {
        int64_t record_length;
        int64_t count;
        int64_t bytes;
    };
    // Each record takes two bytes more than its length: (33 + 2) x 3 = 105, and an empty record
    // still counts 2, so five make 10.
    const Case cases[] = {
        {33, 3, 105},
        {100, 10000, 1020000},
        {470, 0, 0},
        // Past 2^31 and 2^32: a 32-bit product would wrap.
        {470, 4600000, 2171200000},
        {470, 10000000, 4720000000},
        {1498, 2000000, 3000000000},
        {0, 5, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(file_bytes(c.record_length, c.count), c.bytes) << c.record_length << " x " << c.count;
}

// The count is the whole quotient plus one, so it is never 0 in these cases: 0 bytes need 1
// diskette, and a size equal to the capacity gives 1 + 1 = 2.
TEST(ByteCounts, DiskettesForTheWholePartAndOneMore) {
    struct Case {
        int64_t bytes;
        int64_t capacity;
        int32_t diskettes;
    };
    const Case cases[] = {
        // The worked example: 10000 records of 100 characters.
        {file_bytes(100, 10000), DISKETTE_CAPACITY[0], 1},
        {file_bytes(100, 10000), DISKETTE_CAPACITY[1], 1},
        {file_bytes(100, 10000), DISKETTE_CAPACITY[2], 3},
        {file_bytes(100, 10000), DISKETTE_CAPACITY[3], 2},
        {ncoa_output_estimate_bytes(10000), DISKETTE_CAPACITY[0], 4},
        {ncoa_output_estimate_bytes(10000), DISKETTE_CAPACITY[1], 4},
        {ncoa_output_estimate_bytes(10000), DISKETTE_CAPACITY[2], 13},
        {ncoa_output_estimate_bytes(10000), DISKETTE_CAPACITY[3], 7},
        {ncoa_output_estimate_bytes(1000), DISKETTE_CAPACITY[1], 1},
        {0, DISKETTE_CAPACITY[2], 1},
        // Bytes that fill the last diskette exactly still add one.
        {DISKETTE_CAPACITY[2], DISKETTE_CAPACITY[2], 2},
        // 5 million records of simulated output: 2350000000 bytes.
        {ncoa_output_estimate_bytes(5000000), DISKETTE_CAPACITY[1], 1621},
        {ncoa_output_estimate_bytes(10000000), DISKETTE_CAPACITY[2], 12966},
    };
    for (const Case& c : cases) EXPECT_EQ(diskettes_for(c.bytes, c.capacity), c.diskettes) << c.bytes << " / " << c.capacity;
}

TEST(ByteCounts, TheOutputEstimateCountsNoLineEnds) {
    EXPECT_EQ(ncoa_output_estimate_bytes(3), 1410);
    // 470 bytes a record and nothing more; file_bytes gives 2171200000 for the same records,
    // larger by 2 x 4600000.
    EXPECT_EQ(ncoa_output_estimate_bytes(4600000), 2162000000);
    EXPECT_EQ(ncoa_output_estimate_bytes(10000000), 4700000000);
}

}  // namespace

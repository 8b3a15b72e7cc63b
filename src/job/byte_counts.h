// Byte counts of the job's files on disk. A modern list can pass 2^31 bytes
// (4.6 million NCOA OUTPUT records do), so every product is taken in 64 bits.
#pragma once

#include <array>
#include <cstdint>

// A record's line end takes two bytes on disk (CR LF).
constexpr int64_t LINE_END_BYTES = 2;

// Bytes a file of count records of record_length characters takes on disk,
// line ends included.
constexpr int64_t file_bytes(int64_t record_length, int64_t count) {
    return (record_length + LINE_END_BYTES) * count;
}

// What the estimate of a simulated NCOA OUTPUT file counts: 470 characters a
// record, without the line ends.
constexpr int64_t ncoa_output_estimate_bytes(int64_t count) { return count * 470; }

// Diskettes of capacity bytes that bytes need, one more than the whole part
// (also when the bytes fill the last diskette exactly).
constexpr int32_t diskettes_for(int64_t bytes, int64_t capacity) {
    return capacity > 0 ? static_cast<int32_t>(bytes / capacity + 1) : 0;
}

// Usable bytes of one diskette, indexed by diskette_size: 1.2M, 1.4M, 360K, 720K.
inline constexpr std::array<int32_t, 4> DISKETTE_CAPACITY{1213952, 1449984, 362496, 724992};

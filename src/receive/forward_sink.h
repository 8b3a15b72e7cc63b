// The FORWARD file as a sink of the reading: the list again, a line for
// every pair (the good addresses only, when those are asked for), the
// SOURCE file's byte-order mark and line of names first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "receive/forward_record.h"
#include "receive/reading_files.h"
#include "receive/reading_job.h"
#include "receive/reading_sink.h"

class ForwardSink : public ReadingSink {
public:
    // The job's FORWARD path and file, its choices and what its layout file
    // said.
    explicit ForwardSink(ReadingJob& job);

    bool open(PassReport& report) override;
    void close() override;
    bool begin(int slot) override;
    std::unique_ptr<SinkRoom> make_room() const override;
    SinkMade build(const ReadingPair& pair, SinkRoom& room, std::string& out) const override;
    bool write(std::string_view text, long source_line) override;
    LastNameTexts mismatch_texts(const ReadingPair& pair) override;
    bool settle() override;
    bool put_in_place() override;
    void give_up() override;
    bool writes(const char* path) const override;
    void summarize(ReadingSummary& summary, bool in_place, int32_t handled) const override;
    void tell_end(PassReport& report, const ReadingSummary& summary, bool busy) const override;

private:
    struct Room : SinkRoom {
        Room() { line.room.reserve(2 * SOURCE_LINE_MAX); }
        ForwardLine line;
        LastNameTexts compared;
    };

    ReadingJob& job;
    SinkFile output;
    // Lines handed to the file by this reading.
    int32_t lines_handed = 0;
    // The main thread's own, for the texts of a mismatch.
    Room main_room;
};

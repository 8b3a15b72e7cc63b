#include "receive/receive_source.h"

#include <cstdio>

#include "job/job_files.h"
#include "job/layout_reader.h"
#include "job/source_records.h"

namespace {

bool layout_file_read(ReadingJob& reading, PassReport& report, const char* layout_path) {
    TextFile* layout_file = open_text_file(layout_path, FileMode::read);
    if (layout_file == nullptr) {
        const Notice why = open_failure_notice(NoticeKind::file_not_opened, layout_path);
        report.tell(why);
        // Receive Data before any Send Data: where the file comes from.
        uint64_t size = 0;
        if (why.kind == NoticeKind::file_not_opened && !file_size(layout_path, size)) {
            tell(report, NoticeKind::layout_hint);
        }
        return false;
    }
    const LayoutRead read = read_layout_file(layout_file, reading.layout, reading.record);
    close_text_file(layout_file);
    report.count(ReportedCount::source_records, reading.layout.record_count, true);
    if (read != LayoutRead::read) {
        tell_file(report, NoticeKind::layout_not_valid, layout_path);
        return false;
    }
    return true;
}

}  // namespace

bool open_receive_source(ReadingJob& reading, PassReport& report) {
    split_source_path(reading.receive_source_path, reading.receive_source_parts);
    close_text_file(reading.source_file);
    reading.source_file = nullptr;
    for (TextFile** output : {&reading.forward_file, &reading.moves_file}) {
        close_text_file(*output);
        *output = nullptr;
    }
    reading.forward_path[0] = '\0';
    reading.moves_path[0] = '\0';
    reading.source_file = open_text_file(reading.receive_source_path, FileMode::read);
    if (reading.source_file == nullptr) {
        report.tell(open_failure_notice(NoticeKind::file_not_opened, reading.receive_source_path));
        return false;
    }

    reading.layout.record_count = 0;
    report.count(ReportedCount::source_records, 0, true);
    char layout_path[80];
    job_file_path(layout_path, sizeof layout_path, reading.receive_source_parts, LAYOUT_EXTENSION);
    if (!layout_file_read(reading, report, layout_path)) return false;
    // The reading copies a line of names to the FORWARD file and pairs the
    // NCOA OUTPUT records with the lines after it: the user is told now.
    const SourceStart start = read_source_start(reading.source_file);
    reading.receive_names_line = reading.names_choice >= 0 ? reading.names_choice == 1 : start.names_line;
    reading.receive_names = reading.receive_names_line ? start.first : std::string();
    if (!rewind_text_file(reading.source_file)) {
        tell_file(report, NoticeKind::source_not_rewound, reading.receive_source_path);
        return false;
    }
    if (reading.receive_names_line) tell(report, NoticeKind::names_line);

    // The FORWARD file and the moves report never replace the SOURCE file
    // (one that itself ends in .fwd or .mov) or the layout file. They are
    // made only when a reading starts.
    char forward[80];
    char moves[80];
    job_file_path(forward, sizeof forward, reading.receive_source_parts, FORWARD_EXTENSION);
    job_file_path(moves, sizeof moves, reading.receive_source_parts, MOVES_EXTENSION);
    for (const char* path : {forward, moves}) {
        if (same_file_or_name(path, reading.receive_source_path) || same_file_or_name(path, layout_path)) {
            tell_file(report, NoticeKind::file_not_opened, path);
            return false;
        }
    }
    std::snprintf(reading.forward_path, sizeof reading.forward_path, "%s", forward);
    std::snprintf(reading.moves_path, sizeof reading.moves_path, "%s", moves);
    return true;
}

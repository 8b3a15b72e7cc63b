// How the work of a job tells the user what happens and asks what to do:
// the long passes (the analysis, the write and simulated passes, the
// reading), the diskette steps, the layout file and the opening of the
// SOURCE file report through one PassReport, which the screens answer with
// the message line and the keys, and the batch commands with lines on
// standard output and error. What each notice says is made here, in one
// place, for both.
#pragma once

#include <cstdint>
#include <string>

// ---------------------------------------------------------------- notices

enum class NoticeKind : uint8_t {
    // Opening and measuring the SOURCE file
    source_not_opened,       // "Couldn't open SOURCE file"
    several_names,           // path: a SOURCE path, text: the names on disk it fits
    source_empty,
    source_too_many_fields,
    source_record_too_long,  // number: the line where the record starts
    source_quote_open,       // number: the line of a quote that no later line closes
    source_fields_differ,    // number: the line where a record of several lines starts, count: its fields, other: the names line's
    source_read_error,
    source_ended_early,      // number: the records read, count: the records the analysis counted
    source_not_rewound,
    names_line,              // line 1 holds field names
    data_ended,              // number: the line, count: lines after it, text: what it is
    source_nul,              // number: the line that holds a NUL byte
    state_too_long,
    check_no_delivery,       // number: the line of the first record, count: the records
    check_no_place,
    check_bad_zip,
    check_bad_state,
    analyzing,               // the analysis begins
    analysis_interrupted,
    // Files
    file_not_opened,      // "Couldn't open file "path""
    layout_not_valid,     // path
    layout_hint,          // there is no layout file: who writes it
    write_error,          // path: the file whose write failed
    busy,                 // path: a file another run of the program writes now
    path_too_long,        // path: longer than the system takes
    // The write and simulated passes
    input_not_opened,     // path: the NCOA INPUT file
    simulated_not_opened, // path: the simulated NCOA OUTPUT file (said as the NCOA INPUT file on the screen)
    record_length_error,
    records_written,      // number: the records
    insert_diskette,      // a question
    working,              // a step on a drive begins
    write_protected,
    unknown_drive,        // drive
    drive_not_ready,      // drive
    drive_hint,           // drive: which TARVENO_DRIVE_<letter> maps it, or would
    disk_error,           // number: the device error code
    diskette_in_drive,    // number: the diskette
    diskette_cut,         // number: the diskette a failed pass left holding a cut file
    no_room_on_diskette,
    no_room_on_drive,     // drive
    // The reading
    last_name_mismatch,
    mismatch_texts,       // number: the record, text: the SOURCE's, other: the NCOA OUTPUT's
    ncoa_read_error,      // path
    ncoa_cut,             // path: the volume, number: the record cut
    insert_disk,          // a question; number: the disk
    forward_kept,         // path
    forward_not_made,     // path
    moves_kept,           // path
    moves_not_made,       // path
    input_not_the_job,    // path: an NCOA INPUT file of other records than its layout file's
    records_processed,    // number: the records
    summary_not_written,  // path
};

struct Notice {
    explicit Notice(NoticeKind notice_kind, long notice_number = 0, long notice_count = 0)
        : kind(notice_kind), number(notice_number), count(notice_count) {}

    NoticeKind kind;
    long number = 0;
    long count = 0;
    char drive = 0;
    std::string path;  // the file it is about, as a DOS path
    std::string text;
    std::string other;
};

// How a notice reaches a user who is not at the screen.
enum class NoticeWeight : uint8_t {
    failure,   // the job does not complete
    warning,   // the job goes on
    question,  // asked before the job goes on (the screens' diskettes)
    outcome,   // the count a step ends with; a command prints its own lines
    note,      // stays on the message line while a step runs
};
NoticeWeight notice_weight(NoticeKind kind);

// The notice as the message line shows it, every text as the screens have
// it ("Couldn't open SOURCE file | Hit any key"); a path in it is cut from
// its start, so that the words fit the message line's 79 columns.
std::string notice_text(const Notice& notice);
// The same for a line of its own: without the key help, and naming the file
// it is about where the message line does not ("Error in writing file:
// c:\lists\a.prt").
std::string notice_line(const Notice& notice);

// The notice for a file the work could not open at path: usual, unless the
// file layer said why (a name that fits several names on disk, which the
// notice lists; another run of the program writing the file).
Notice open_failure_notice(NoticeKind usual, const char* path);

// ---------------------------------------------------------------- the report

// The long passes.
enum class PassStage : uint8_t { analysis, ncoa_input, simulated, reading };

// What a screen shows in a box as the work goes on.
enum class ReportedCount : uint8_t {
    source_records,  // the records of the SOURCE or the layout file
    volume,          // the NCOA OUTPUT file being read
};

// The answer to a message or a question: go on, ESC, or the program must
// end (a signal came while it waited).
enum class Answer : uint8_t { go_on, leave, end };

// Whether a pass goes on after a record: on, the user stopped it (a key on
// the screens), or the program must end (a signal).
enum class StopAnswer : uint8_t { go_on, user_stopped, must_end };

class PassReport {
public:
    virtual ~PassReport() = default;

    // A long pass begins (the records it expects, 0 when not known) and ends.
    virtual void pass_begins(PassStage stage, int64_t records) = 0;
    virtual void pass_ends() = 0;
    // The records handled so far; once per record.
    virtual void progress(int32_t count) = 0;
    // A note that stays until the next message ("Working...").
    virtual void note(const Notice& notice) = 0;
    // A count a box shows: recorded, and drawn when shown.
    virtual void count(ReportedCount which, int32_t value, bool shown) = 0;

    // Whether the pass goes on after this record; once per record, after its
    // progress.
    StopAnswer stop_asked();
    // A message the user must see.
    Answer tell(const Notice& notice);
    // A question the work waits on.
    Answer ask(const Notice& notice);
    // Once an answer said the program must end, every later one says so and
    // nothing more is told: the work leaves its files to the program's way
    // out, as they are.
    bool program_ending() const { return ending; }

protected:
    virtual StopAnswer look_for_stop() = 0;
    virtual Answer answer_tell(const Notice& notice) = 0;
    virtual Answer answer_ask(const Notice& notice) = 0;

private:
    bool ending = false;
};

// A long pass between these two: its end is told however it ends.
class PassScope {
public:
    PassScope(PassReport& report, PassStage stage, int64_t records) : report(report) {
        report.pass_begins(stage, records);
    }
    ~PassScope() { report.pass_ends(); }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    PassReport& report;
};

// The one notice of a kind that has nothing more to say.
inline Answer tell(PassReport& report, NoticeKind kind) { return report.tell(Notice{kind}); }
// One that names its file.
inline Answer tell_file(PassReport& report, NoticeKind kind, const char* path) {
    Notice notice{kind};
    notice.path = path;
    return report.tell(notice);
}

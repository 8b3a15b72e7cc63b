// The batch commands against the screens: the same job run by keys on the
// Send and Receive screens and by the batch commands writes the same files
// byte for byte; and what each ending of a batch job says and returns.
#include "batch/batch_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "job/job_record.h"
#include "job/send_job.h"
#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "receive/reading_job.h"
#include "receive/receive_fixtures.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "support/headless.h"
#include "text/ascii_text.h"
#include "ui/receive_screen.h"
#include "ui/send_screen.h"

namespace fs = std::filesystem;

namespace {

// Every name and address role in fields 1 to 11 (as the field-map file
// gives them), Record ID in 12, and two fields the reading fills (a comma
// ends the last).
const std::string SOURCE =
    "Mr,John,Q,Smith,Jr,Acme Corp,12 Oak St,Apt 3,Dover,NH,03820-1234,1001,,,\r\n"
    "Ms,Ann,,Lee,,,9 Elm Rd,,Keene,NH,03431,1002,,,\r\n"
    "Dr,Bob,R,Jones,III,Beta Inc,1 Mill Way,Suite 5,Nashua,NH,03060-4321,1003,,,\r\n"
    "Mrs,Eve,,Poe,,,7 Pine Ct,,Concord,NH,03301,1004,,,\r\n";
// Eleven names, one for each of fields 1 to 11 of SOURCE in their order. Fields 12 to 14 get no
// role from it, so a test that wants a Record ID, a bad address flag or a move type gives it with
// --field or chooses it on the screen.
const std::string FIELD_MAP =
    "\"PFX\",\"FIRST\",\"M\",\"LAST\",\"SFX\",\"COMPANY\",\"DELIVERY\",\"SECONDARY\",\"CITY\",\"ST\",\"99999-4444\",";

// The job's folders: the list on C:, the NCOA files on the other drive E:.
struct Job {
    // Declared before e_folder, which is initialised from h.root(); members are built in the order
    // they are declared, so swapping the two would read a Headless that does not exist yet.
    Headless h;
    fs::path e_folder = h.root() / "e";
    // Leaves a job ready to run either way: drive E mapped, the list and its field map side by
    // side on C, and the screen drawn for the tests that go by keys. Nothing has been sent yet, so
    // no layout, sample or NCOA file exists until a test makes one.
    Job() {
        fs::create_directories(e_folder);
        h.map_drive('E', e_folder);
        Headless::write_file(h.drive('C') / "list.txt", SOURCE);
        Headless::write_file(h.drive('C') / "list.fld", FIELD_MAP);
        init_video();
        redraw_main_screen();
    }
    // These give the system's own paths, as the batch commands take them and print them. The tests
    // that open a file themselves use the drive form instead, such as "e:\\list.001", which leads
    // to the same file through the mapping made above.
    std::string c(const char* name) const { return (h.drive('C') / name).string(); }
    std::string e(const char* name) const { return (e_folder / name).string(); }
};

// Queues the codes for later; nothing reads them until a screen runs. A script is therefore
// written out whole before the run, and one key too many or too few shifts the meaning of those
// behind it.
void keys(Headless& h, std::initializer_list<int16_t> codes) { h.console.keys(codes); }
void repeat(Headless& h, int16_t key, int times) {
    for (int i = 0; i < times; ++i) h.console.key(key);
}

// Send Data by keys: Record ID, Bad Address Flag and Move Type chosen on
// Choose Fields, drive E, the analysis, the NCOA INPUT file, and the
// simulated NCOA OUTPUT file in the same visit.
void send_by_screen(Job& job) {
    // The keys follow the steps of the Send screen one by one: the typed path and ENTER open the
    // SOURCE, and the second ENTER presses Choose Fields. A change to the order of the steps or to
    // where a finished pass leads has to be followed here.
    Headless& h = job.h;
    h.console.type("list.txt");
    keys(h, {KEY_ENTER, KEY_ENTER});
    // The chooser starts at role 1, so one TAB less than the number of the role reaches it. Twelve
    // times UP then counts from no field to field 12, the column of 1001 to 1004.
    repeat(h, KEY_TAB, ROLE_RECORD_ID - 1);
    repeat(h, KEY_UP, 12);
    keys(h, {KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER});  // the ZIP box, the next record, Accept
    // One TAB for each role from ZIP4 to the last, with a stop at two of them. Fields 13 and 14
    // are the empty ones at the end of each record, and the batch side of the comparison names the
    // same numbers with --field.
    for (int role = ROLE_ZIP4; role <= ROLE_COUNT; ++role) {
        if (role == ROLE_BAD_ADDRESS_FLAG) repeat(h, KEY_UP, 13);
        if (role == ROLE_MOVE_TYPE) repeat(h, KEY_UP, 14);
        h.console.key(KEY_TAB);
    }
    keys(h, {KEY_TAB, KEY_ENTER});
    // Two SPACEs go from Drive A over Drive B to "Other", which asks for a letter. E takes no
    // diskettes, so the size step is passed over and the next ENTER belongs to the path.
    keys(h, {KEY_SPACE, KEY_SPACE, KEY_ENTER, 'e', KEY_ENTER});  // Other: drive E
    keys(h, {KEY_ENTER, KEY_ENTER});                              // the path, the analysis
    keys(h, {KEY_ENTER, KEY_ENTER});                              // the write, its count
    // A finished write leads to the order form, not to Simulate. Shift-TAB returns to the write
    // button, the last step on the trail, and TAB moves on from there to Simulate.
    keys(h, {KEY_SHIFT_TAB, KEY_TAB, KEY_ENTER, KEY_ENTER});      // back, to Simulate, its count
    h.console.key(KEY_ESC);
    SendJob send;
    SendScreen().run(send);
    // Leaving the screen does not close the SOURCE file, so the owner of the job does it.
    close_send_source(send);
}

// The same, then Display Filled Out Form, its five pages.
void send_with_form_by_screen(Job& job) {
    // Takes the same path as the script above up to the write, but walks past the later roles
    // without choosing any. The job has a Record ID and no flag or move type, and the batch order
    // form it is compared with must be sent the same way.
    Headless& h = job.h;
    h.console.type("list.txt");
    keys(h, {KEY_ENTER, KEY_ENTER});
    repeat(h, KEY_TAB, ROLE_RECORD_ID - 1);
    repeat(h, KEY_UP, 12);
    keys(h, {KEY_TAB, KEY_TAB, KEY_TAB, KEY_ENTER});
    for (int role = ROLE_ZIP4; role <= ROLE_COUNT; ++role) h.console.key(KEY_TAB);
    keys(h, {KEY_TAB, KEY_ENTER});
    keys(h, {KEY_SPACE, KEY_SPACE, KEY_ENTER, 'e', KEY_ENTER});
    keys(h, {KEY_ENTER, KEY_ENTER});
    keys(h, {KEY_ENTER, KEY_ENTER});                      // the write, its count
    h.console.key(KEY_ENTER);                             // Display Filled Out Form
    // One ENTER for each page of the form. After the last page the Send screen goes on to End
    // Send, where ESC leaves.
    repeat(h, KEY_ENTER, ORDER_FORM_PAGE_COUNT);
    h.console.key(KEY_ESC);
    SendJob send;
    SendScreen().run(send);
    close_send_source(send);
}

void receive_by_screen(Job& job) {
    // Reads the simulated answer that send_by_screen left on drive E, so it has to run after it on
    // the same job. The choices made by these keys must add up to those of the batch receive with
    // --upper, for the files of both are compared byte for byte.
    Headless& h = job.h;
    h.console.type("list.txt");
    keys(h, {KEY_ENTER, KEY_SPACE, KEY_SPACE, KEY_ENTER, 'e', KEY_ENTER});
    h.console.type("list");
    keys(h, {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_SPACE, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
    ReadingJob reading;
    ReceiveScreen().run(reading);
}

// One batch command as a caller would see it: its exit status and its lines on the two streams,
// kept without line ends. The role lines are set apart so that a test can compare the rest of the
// output without listing them.
struct Ran {
    int status;
    std::vector<std::string> out;
    std::vector<std::string> err;
    std::vector<std::string> roles;  // the lines of the roles in use, before the others
};

// A line that says which column went to a role: its label, then "field N".
bool is_role_line(const std::string& line) {
    // Counts from 1: the roles start there, and entry 0 of the table is not one of them.
    for (int32_t role = 1; role <= ROLE_COUNT; ++role) {
        const std::string label = ROLE_TABLE[static_cast<size_t>(role)].name;
        // Three things must hold: the line starts with the label, " field " comes later, and there
        // are only blanks between. For "First               field 3   First Name" the first
        // character after the blanks is at 20 and " field " is found at 19, so 19 + 1 matches. A
        // line with other words in between fails the last test.
        if (line.rfind(label, 0) == 0 && line.find(" field ", label.size()) != std::string::npos &&
            line.find_first_not_of(' ', label.size()) == line.find(" field ", label.size()) + 1) {
            return true;
        }
    }
    return false;
}

Ran run_batch(std::vector<const char*> arguments) {
    // The parser takes a full argument list, so the program's name goes in front. The vector is
    // the function's own copy, but its pointers are the caller's, whose strings must live until
    // the run is over.
    arguments.insert(arguments.begin(), "tarveno");
    const BatchParse parse = parse_batch_command(static_cast<int>(arguments.size()), arguments.data());
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns nothing. A
    // command that does not parse fails the test here and is run nevertheless.
    EXPECT_TRUE(parse.ok) << parse.error;
    Ran run{};
    BatchOutput output;
    output.out = [&run](const std::string& line) {
        // Where a test logs the system's calls, what it said stands among them.
        mark_host_call_log(line);
        // Role lines are set apart only while nothing else has been printed. One that came after
        // the first ordinary line would stay in out, and a test that compares out whole would
        // notice it there.
        if (run.out.empty() && is_role_line(line)) {
            run.roles.push_back(line);
        } else {
            run.out.push_back(line);
        }
    };
    output.err = [&run](const std::string& line) { run.err.push_back(line); };
    run.status = run_batch_job(parse.options, output);
    return run;
}

// The summary but its two times.
// A summary with its times left out and its folder of the run's own
// (root) named as "<root>".
std::string summary_without_times(const fs::path& path, const fs::path& root) {
    // Two runs of the same job differ in their summaries only by the times and by the temporary
    // folder each works in. With both neutralised the two texts can be compared whole.
    std::istringstream in(Headless::read_file(path));
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Reading started", 0) == 0 || line.rfind("Reading ended", 0) == 0) continue;
        const std::string folder = root.string();
        // Replaces each occurrence, since one line may name several files. The loop comes to an
        // end because "<root>" does not contain the folder it stands in for.
        for (size_t at; (at = line.find(folder)) != std::string::npos;) line.replace(at, folder.size(), "<root>");
        text += line + "\n";
    }
    return text;
}

// Does one job twice, by keys and by commands, in two folders of their own, and compares what is
// on disk. The screens finish before the second job is set up, so the setting up of the batch
// folder cannot touch their run.
TEST(BatchJob, WritesTheFilesTheScreensWriteForTheSameJob) {
    Job screens;
    send_by_screen(screens);
    receive_by_screen(screens);

    Job batch;
    const std::string source = batch.c("list.txt");
    const std::string fix = batch.e("list.fix");
    const std::string simulated = batch.e("list.001");
    // The same numbers the key script chooses: Record ID 12, Bad Address Flag 13 and Move Type 14.
    // A role may be given by a long name or, as in T=14, by a short one.
    const std::vector<const char*> fields = {"--field", "record-id=12", "--field", "bad-address-flag=13",
                                             "--field", "T=14"};
    std::vector<const char*> send = {"send", source.c_str(), "--to", fix.c_str()};
    send.insert(send.end(), fields.begin(), fields.end());
    const Ran sent = run_batch(send);
    EXPECT_EQ(sent.status, BATCH_DONE);
    EXPECT_EQ(sent.err, std::vector<std::string>{});
    // The 65 characters are the widest value of each column sent: prefix 3, first 4, middle 1,
    // last 5, suffix 3, company 9, delivery 10, secondary 7, city 7, state 2, ZIP 10 and Record ID
    // 4. The flag and the move type are filled by the reading and take no room here.
    EXPECT_EQ(sent.out, (std::vector<std::string>{"NCOA INPUT file " + fix + ": 4 records of 65 characters",
                                                  "Record sample file " + batch.c("list.prt"),
                                                  "Layout file " + batch.c("list.jlt")}));
    std::vector<const char*> simulate = {"simulate", source.c_str(), "--to", simulated.c_str()};
    // The fields are given a second time because the send did not store them: the field map on
    // disk still ends at field 11. The receive below gets none, since it works from the layout
    // file that was written beside the list.
    simulate.insert(simulate.end(), fields.begin(), fields.end());
    EXPECT_EQ(run_batch(simulate).status, BATCH_DONE);
    const Ran received = run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--upper"});
    EXPECT_EQ(received.status, BATCH_DONE);
    EXPECT_EQ(received.err, std::vector<std::string>{});
    // Fatal, because the lines below are read by index.
    ASSERT_EQ(received.out.size(), 5u);
    EXPECT_EQ(received.out[0].rfind("FORWARD file " + batch.c("list.fwd") + ": ", 0), 0u) << received.out[0];
    EXPECT_EQ(received.out[1].rfind("Moves report " + batch.c("list.mov") + ": ", 0), 0u) << received.out[1];
    EXPECT_EQ(received.out[2], "Summary " + batch.c("list.sum"));
    EXPECT_EQ(received.out[3].rfind("Records handled 4 of 4: ", 0), 0u) << received.out[3];

    // The files of the trip are compared as bytes, the NCOA ones on drive E and those beside the
    // list on C. The summary has to wait for a comparison of its own, as it holds times and full
    // paths.
    for (const char* name : {"list.fix", "list.001"}) {
        EXPECT_EQ(Headless::read_file(batch.e_folder / name), Headless::read_file(screens.e_folder / name)) << name;
    }
    for (const char* name : {"list.prt", "list.jlt", "list.fwd", "list.mov"}) {
        EXPECT_EQ(Headless::read_file(batch.h.drive('C') / name), Headless::read_file(screens.h.drive('C') / name))
            << name;
    }
    EXPECT_EQ(summary_without_times(batch.h.drive('C') / "list.sum", batch.h.root()),
              summary_without_times(screens.h.drive('C') / "list.sum", screens.h.root()));
    // The codes are in the fields set aside for them: a bad address, a move.
    EXPECT_NE(Headless::read_file(batch.h.drive('C') / "list.fwd").find(",1001,\"X\",\"F\"\r\n"), std::string::npos);
    // The screens saved the fields chosen; a batch job never rewrites them.
    EXPECT_EQ(Headless::read_file(batch.h.drive('C') / "list.fld"), FIELD_MAP);
}

// Each case spoils a fresh job, runs one command on it and checks the status and the first error
// line. BATCH_USAGE_ERROR stands for a command that cannot fit, such as a field number past the
// record or a simulated file not named .001; BATCH_NOT_DONE stands for a job that met an obstacle
// on disk or in the list.
TEST(BatchJob, EachEndingHasItsStatusAndLine) {
    // The arguments and the error text are functions of the job, because its folder is made afresh
    // for each case and its paths are not known when the table is built.
    struct Case {
        const char* name;
        std::function<void(Job&)> prepare;
        std::function<std::vector<std::string>(Job&)> arguments;
        int status;
        std::function<std::string(Job&)> error;  // the first line on standard error
    };
    const auto send_to_e = [](Job& job) {
        return std::vector<std::string>{"send", job.c("list.txt"), "--to", job.e("list.fix")};
    };
    const Case cases[] = {
        {"no field-map file: roles missing", [](Job& job) { fs::remove(job.h.drive('C') / "list.fld"); }, send_to_e,
         BATCH_NOT_DONE,
         [](Job&) {
             // SOURCE starts with a record and not with names, so without a field map there is
             // nothing to take the roles from, and the roles a job needs are listed.
             return std::string("tarveno: fields missing: Last or Company, Delivery Addr, City, State, ZIP "
                                "(give them with --field ROLE=N)");
         }},
        {"the roles given instead", [](Job& job) { fs::remove(job.h.drive('C') / "list.fld"); },
         [](Job& job) {
             // Just the five roles the case above found wanting, at their columns in SOURCE. That
             // is enough to send; the prefix, the first name and the rest are left out.
             return std::vector<std::string>{"send",    job.c("list.txt"), "--to",    job.e("list.fix"),
                                             "--field", "last=4",          "--field", "delivery=7",
                                             "--field", "city=9",          "--field", "state=10",
                                             "--field", "zip=11"};
         },
         BATCH_DONE, [](Job&) { return std::string(); }},
        {"a field the first record lacks", [](Job&) {},
         [](Job& job) {
             // Each SOURCE record ends with a comma. It closes field 14 and opens no fifteenth, so
             // 15 is one too many.
             return std::vector<std::string>{"send", job.c("list.txt"), "--field", "record-id=15"};
         },
         BATCH_USAGE_ERROR,
         [](Job&) { return std::string("tarveno: --field record-id=15: the first record has 14 fields"); }},
        {"a field a one-field list lacks", [](Job& job) { Headless::write_file(job.h.drive('C') / "list.txt", "Smith\r\n"); },
         [](Job& job) {
             // The same refusal with a list of a single column, which pins down the singular: "1
             // field".
             return std::vector<std::string>{"send", job.c("list.txt"), "--field", "record-id=2"};
         },
         BATCH_USAGE_ERROR,
         [](Job&) { return std::string("tarveno: --field record-id=2: the first record has 1 field"); }},
        {"a folder no drive names: a letter of its own",
         [](Job& job) {
             // The list and its map are copied to a folder beside the mapped drives, and the
             // output goes to another such folder, so neither path starts with the folder of a
             // known drive.
             fs::create_directories(job.h.root() / "own");
             fs::copy_file(job.h.drive('C') / "list.txt", job.h.root() / "own" / "list.txt");
             fs::copy_file(job.h.drive('C') / "list.fld", job.h.root() / "own" / "list.fld");
         },
         [](Job& job) {
             // The output folder is made here because the command is expected to succeed; the
             // batch job does not have to create it.
             fs::create_directories(job.h.root() / "out");
             return std::vector<std::string>{"send", (job.h.root() / "own" / "list.txt").string(), "--to",
                                             (job.h.root() / "out" / "list.fix").string()};
         },
         BATCH_DONE, [](Job&) { return std::string(); }},
        {"no SOURCE file", [](Job& job) { fs::remove(job.h.drive('C') / "list.txt"); }, send_to_e, BATCH_NOT_DONE,
         [](Job& job) { return "tarveno: Couldn't open SOURCE file: " + job.c("list.txt"); }},
        {"an output on drive A", [](Job&) {},
         [](Job& job) {
             // A path inside the folder of drive A is recognised although it is written as a
             // system path, so this way around the diskette rule is closed as well.
             return std::vector<std::string>{"send", job.c("list.txt"), "--to", (job.h.drive('A') / "l.fix").string()};
         },
         BATCH_NOT_DONE,
         [](Job& job) {
             return "tarveno: --to " + (job.h.drive('A') / "l.fix").string() +
                    ": drives A: and B: are for the screens' diskettes";
         }},
        {"the SOURCE as its own output", [](Job&) {},
         [](Job& job) {
             // The output would overwrite the list it is read from. The refusal has the wording of
             // a file that cannot be opened, and the next case expects the same for the field map.
             return std::vector<std::string>{"send", job.c("list.txt"), "--to", job.c("list.txt")};
         },
         BATCH_NOT_DONE, [](Job& job) { return "tarveno: Couldn't open NCOA INPUT file: " + job.c("list.txt"); }},
        {"the field map as the output", [](Job&) {},
         [](Job& job) {
             return std::vector<std::string>{"send", job.c("list.txt"), "--to", job.c("list.fld")};
         },
         BATCH_NOT_DONE, [](Job& job) { return "tarveno: Couldn't open NCOA INPUT file: " + job.c("list.fld"); }},
        {"a simulated file in a missing folder", [](Job&) {},
         [](Job& job) {
             // Drive E exists but its folder "none" was not made, so the error is about opening
             // the file and not about the drive.
             return std::vector<std::string>{"simulate", job.c("list.txt"), "--to", job.e("none/list.001")};
         },
         BATCH_NOT_DONE,
         [](Job& job) { return "tarveno: Couldn't open simulated NCOA OUTPUT file: " + job.e("none/list.001"); }},
        {"a NUL byte in a record",
         [](Job& job) {
             Headless::write_file(job.h.drive('C') / "list.txt",
                                  SOURCE.substr(0, SOURCE.find('\n') + 1) + "Ms,A" + std::string(1, '\0') + "nn\r\n");
         },
         send_to_e, BATCH_NOT_DONE,
         [](Job& job) { return "tarveno: SOURCE line 2 holds a NUL byte: not a text list: " + job.c("list.txt"); }},
        {"a simulated file not named .001", [](Job&) {},
         [](Job& job) {
             return std::vector<std::string>{"simulate", job.c("list.txt"), "--to", job.e("list.fix")};
         },
         BATCH_USAGE_ERROR,
         [](Job& job) {
             return "tarveno: --to " + job.e("list.fix") + ": the simulated NCOA OUTPUT file is named .001";
         }},
        {"no layout file to receive with", [](Job&) {},
         [](Job& job) {
             // Nothing was sent in this job, so neither the layout nor the answer is there; the
             // message shows that the layout is looked for first.
             return std::vector<std::string>{"receive", job.c("list.txt"), "--from", job.e("list.001")};
         },
         BATCH_NOT_DONE, [](Job& job) { return "tarveno: Couldn't open file \"" + job.c("list.jlt") + "\""; }},
    };
    for (const Case& c : cases) {
        // A job of its own for each case, so what one removes or overwrites does not reach the
        // next.
        Job job;
        c.prepare(job);
        // words owns the texts and arguments only points into them, so words has to stay alive and
        // unchanged until run_batch has returned.
        const std::vector<std::string> words = c.arguments(job);
        std::vector<const char*> arguments;
        for (const std::string& word : words) arguments.push_back(word.c_str());
        const Ran run = run_batch(arguments);
        EXPECT_EQ(run.status, c.status) << c.name;
        const std::string error = c.error(job);
        // A case whose error text is empty expects a clean finish with nothing on standard error.
        // The others expect their line first and nothing on standard output; role lines do not
        // count against that, since run_batch keeps them apart.
        if (error.empty()) {
            EXPECT_EQ(run.err, std::vector<std::string>{}) << c.name;
        } else {
            ASSERT_FALSE(run.err.empty()) << c.name;
            EXPECT_EQ(run.err[0], error) << c.name;
            EXPECT_EQ(run.out, std::vector<std::string>{}) << c.name;
        }
    }
}

// A job sent and simulated by batch, for the readings below.
void send_and_simulate(Job& job) {
    // Leaves list.fix and list.001 on drive E and the layout beside the list, all from the field
    // map alone, without a Record ID. A fatal assertion ends just this function and not the test
    // that called it, so a failure here may be followed by others.
    const std::string source = job.c("list.txt");
    const std::string fix = job.e("list.fix");
    const std::string simulated = job.e("list.001");
    ASSERT_EQ(run_batch({"send", source.c_str(), "--to", fix.c_str()}).status, BATCH_DONE);
    ASSERT_EQ(run_batch({"simulate", source.c_str(), "--to", simulated.c_str()}).status, BATCH_DONE);
}

// Each case makes a good answer first and spoils one thing afterwards. The reading then has to end
// with an error and still leave a FORWARD file and a summary behind.
TEST(BatchJob, AReadingThatEndsEarlyDoesNotComplete) {
    struct Case {
        const char* name;
        std::function<void(Job&)> spoil;
        std::string says;  // in the first line on standard error
    };
    const Case cases[] = {
        {"the volume ends before the layout's count: no next volume",
         [](Job& job) {
             // The four records are equally long, so a quarter of the size is one record and twice
             // that is the first half, cut at a record's end. The layout counts four, so after two
             // the reading looks for a second volume that is not there.
             const std::string all = Headless::read_file(job.e_folder / "list.001");
             Headless::write_file(job.e_folder / "list.001", all.substr(0, 2 * (all.size() / 4)));
         },
         "Couldn't open file \""},
        {"a record of another list",
         [](Job& job) {
             // "Smyth" is as long as "Smith", so the record keeps its length and its columns. What
             // is wrong is just the echo of the input, which no longer agrees with the SOURCE
             // record it is held against.
             std::string all = Headless::read_file(job.e_folder / "list.001");
             all.replace(all.find("Smith"), 5, "Smyth");
             Headless::write_file(job.e_folder / "list.001", all);
         },
         "Data in NCOA OUTPUT file does not match SOURCE file"},
        {"the SOURCE file shorter than the layout's count",
         [](Job& job) { Headless::write_file(job.h.drive('C') / "list.txt", SOURCE.substr(0, SOURCE.find('\n') + 1)); },
         ""},
    };
    for (const Case& c : cases) {
        Job job;
        // The order matters: the layout must count four records before a case shortens the list or
        // the answer, otherwise there would be nothing for them to disagree with.
        send_and_simulate(job);
        c.spoil(job);
        const std::string source = job.c("list.txt");
        const std::string first = job.e("list.001");
        const Ran run = run_batch({"receive", source.c_str(), "--from", first.c_str()});
        EXPECT_EQ(run.status, BATCH_NOT_DONE) << c.name;
        ASSERT_FALSE(run.err.empty()) << c.name;
        EXPECT_NE(run.err[0].find(c.says), std::string::npos) << c.name << ": " << run.err[0];
        // What the reading handled is on disk, whole lines, and the summary says how it ended.
        EXPECT_TRUE(fs::exists(job.h.drive('C') / "list.fwd")) << c.name;
        EXPECT_TRUE(fs::exists(job.h.drive('C') / "list.sum")) << c.name;
    }
}

// The two folders differ only in case. A path typed exactly must take its own folder even though
// the other would fit too, and a path in a third spelling, which fits both equally, must be
// refused rather than settled by chance.
TEST(BatchJob, APathIsTakenInItsCaseAndRefusedWhenItFitsSeveralFiles) {
    Job job;
    const fs::path upper = job.h.drive('C') / "Lists";
    const fs::path lower = job.h.drive('C') / "lists";
    fs::create_directories(upper);
    fs::create_directories(lower);
    Headless::write_file(upper / "list.txt", SOURCE);
    // Holds one record against four in the other folder, so the count in the output tells which
    // list was read.
    Headless::write_file(lower / "list.txt", SOURCE.substr(0, SOURCE.find('\n') + 1));
    Headless::write_file(upper / "list.fld", FIELD_MAP);
    Headless::write_file(lower / "list.fld", FIELD_MAP);
    const std::string fix = job.e("list.fix");

    const std::string exact = (upper / "list.txt").string();
    const Ran run = run_batch({"send", exact.c_str(), "--to", fix.c_str()});
    EXPECT_EQ(run.status, BATCH_DONE);
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out[0].rfind("NCOA INPUT file " + fix + ": 4 records of ", 0), 0u) << run.out[0];
    // The layout is written beside the list, so it serves as a second witness of the folder that
    // was taken.
    EXPECT_TRUE(fs::exists(upper / "list.jlt"));
    EXPECT_FALSE(fs::exists(lower / "list.jlt"));

    // "LISTS" equals neither folder, so there is no exact match to prefer. The message names both
    // candidates, and nothing is printed on standard output.
    const std::string neither = (job.h.drive('C') / "LISTS" / "list.txt").string();
    const Ran refused = run_batch({"send", neither.c_str(), "--to", fix.c_str()});
    EXPECT_EQ(refused.status, BATCH_NOT_DONE);
    EXPECT_EQ(refused.err, std::vector<std::string>{"tarveno: SOURCE path names more than one file: " + exact + ", " +
                                                    (lower / "list.txt").string()});
    EXPECT_EQ(refused.out, std::vector<std::string>{});
}

// The job's files are named after the list as it is on disk, whatever the
// case the path was typed in.
TEST(BatchJob, TheJobsFilesFollowTheSourcesNameOnDisk) {
    // The path is typed in lower case while the disk has Lists/Members.TXT. The files made from it
    // must be called Members with that capital, or a later run that finds the list under its real
    // name would look for others.
    Job job;
    const fs::path folder = job.h.drive('C') / "Lists";
    fs::create_directories(folder);
    Headless::write_file(folder / "Members.TXT", SOURCE);
    Headless::write_file(folder / "Members.fld", FIELD_MAP);
    const std::string typed = (job.h.drive('C') / "lists" / "members.txt").string();
    // Without --to the NCOA INPUT file goes beside the list, and so does the simulated answer
    // further down. That lets one folder show everything the three commands make.
    const Ran sent = run_batch({"send", typed.c_str()});
    EXPECT_EQ(sent.status, BATCH_DONE);
    ASSERT_EQ(sent.out.size(), 3u);
    EXPECT_EQ(sent.out[0].rfind("NCOA INPUT file " + (folder / "Members.fix").string() + ": 4 records", 0), 0u)
        << sent.out[0];
    ASSERT_EQ(run_batch({"simulate", typed.c_str()}).status, BATCH_DONE);
    const std::string first = (folder / "Members.001").string();
    ASSERT_EQ(run_batch({"receive", typed.c_str(), "--from", first.c_str()}).status, BATCH_DONE);
    const std::vector<std::string> names = Headless::names_in(folder);
    // The complete content of the folder: the list and its map, three files from the send, one
    // from the simulate and three from the receive. A temporary file left behind would show up
    // here as an extra name.
    EXPECT_EQ(names, (std::vector<std::string>{"Members.001", "Members.TXT", "Members.fix", "Members.fld", "Members.fwd",
                                               "Members.jlt", "Members.mov", "Members.prt", "Members.sum"}));
}

// ------------------------------------------- today's exports over lines

// The rows of a CSV text as a spreadsheet reads them (RFC 4180): quoted
// fields may hold commas, "" and line breaks; a row ends at a line end
// outside quotes.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    // Starts with one empty row, because fields are added to the last row. quoted is true between
    // the quotes of a field; field_begun tells a quote that opens a field from one in the middle
    // of it.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    bool field_begun = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote is tested before the closing one; the other way round, the first
            // quote of a pair would end the field. Read inside quotes, \"\" gives one quote, and
            // the extra step of i passes over the second.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && !field_begun) {
            quoted = field_begun = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
            field_begun = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The CR of a line end outside quotes is dropped and the LF after it ends the row.
            // Inside quotes both bytes are kept by the branch above, so a break in an address
            // comes through exactly as it was written.
            continue;
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            field_begun = false;
            rows.emplace_back();
        } else {
            field += c;
            field_begun = true;
        }
    }
    // Takes in a last row that has no line end. In "a," the comma has already stored one field, so
    // the row is not empty and the field after the comma is added too.
    if (field_begun || !rows.back().empty()) rows.back().push_back(field);
    // A text that ends with a line end has opened one more row, with nothing in it; without this
    // step each file would seem to have a row too many.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// Wraps a value in quotes and doubles those inside it, so say \"hi\" becomes \"say \"\"hi\"\"\".
// csv_rows undoes exactly this.
std::string quoted(const std::string& value) {
    std::string text = "\"";
    for (const char c : value) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

// Quotes each value, whether it needs it or not, and ends each row with CR LF, the last one
// included. Commas, quotes and line breaks may therefore stand in the values.
std::string csv_of(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (size_t j = 0; j < row.size(); ++j) text += (j > 0 ? "," : "") + quoted(row[j]);
        text += "\r\n";
    }
    return text;
}

// A CRM's contacts report (every field quoted, CR LF) whose mailing street
// holds two lines in every third contact, by CR LF or by LF; and a web
// contacts export with a formatted address of three lines and a notes field.
std::vector<std::vector<std::string>> crm_contacts(int count) {
    // The first row holds the names, so row i of the result is contact i.
    std::vector<std::vector<std::string>> rows{{"First Name", "Last Name", "Mailing Street", "Mailing City",
                                                "Mailing State/Province", "Mailing Zip/Postal Code", "Email"}};
    for (int i = 1; i <= count; ++i) {
        std::string street = std::to_string(i) + " Elm St";
        // Contact 3 gets "3 Elm St", an LF and "Apt 3"; contact 6 gets the same with CR LF. With
        // 300 contacts 100 streets have two lines, half of them with each kind of break. The
        // remainder by 40 keeps the apartment number at two digits or fewer.
        if (i % 3 == 0) street += (i % 2 == 0 ? "\r\n" : "\n") + std::string("Apt ") + std::to_string(i % 40);
        rows.push_back({"Ann" + std::to_string(i), "Lee", street, "Salem", "MA", "01970",
                        "ann" + std::to_string(i) + "@example.com"});
    }
    return rows;
}

std::vector<std::vector<std::string>> web_contacts(int count) {
    // Here the breaks stand in columns the service is not sent, the formatted address and the
    // notes, while Street is a single line. The even contacts add doubled quotes to the mix.
    std::vector<std::vector<std::string>> rows{
        {"Name", "Email", "Formatted Address", "Street", "City", "State", "Zip", "Notes"}};
    for (int i = 1; i <= count; ++i) {
        const std::string street = std::to_string(i) + " Oak Ave";
        rows.push_back({"Bo Kim " + std::to_string(i), "bo" + std::to_string(i) + "@example.com",
                        street + "\nDover, NH 03820\nUSA", street, "Dover", "NH", "03820",
                        i % 2 == 0 ? "Called twice,\r\nleft a \"message\"" : "none"});
    }
    return rows;
}

// Takes two large lists through send, simulate and receive without a field map, so the column
// names have to give the roles. It then checks from both ends: the service gets one line for each
// contact, and the FORWARD file has the columns of the list with their breaks still in them.
TEST(BatchJob, TodaysExportsWithLineBreaksInsideQuotesGoWholeAndReadBackIntoTheirColumns) {
    struct Export {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        size_t street;  // the column Delivery Addr takes
    };
    // The columns count from 0: the street is the third column of the first list and the fourth of
    // the second.
    const Export exports[] = {{"crm.csv", crm_contacts(300), 2}, {"web.csv", web_contacts(200), 3}};
    for (const Export& x : exports) {
        Job job;
        Headless::write_file(job.h.drive('C') / x.name, csv_of(x.rows));
        const std::string source = job.c(x.name);
        const std::string fix = job.e("list.fix");
        const std::string simulated = job.e("list.001");
        const Ran sent = run_batch({"send", source.c_str(), "--to", fix.c_str(), "--quiet"});
        ASSERT_EQ(sent.status, BATCH_DONE) << x.name;
        // The first row holds names and is not sent, so 301 rows make 300 records.
        const size_t records = x.rows.size() - 1;
        EXPECT_EQ(sent.out[0].rfind("NCOA INPUT file " + fix + ": " + std::to_string(records) + " records", 0), 0u)
            << sent.out[0];
        ASSERT_EQ(run_batch({"simulate", source.c_str(), "--to", simulated.c_str(), "--quiet"}).status, BATCH_DONE);
        const Ran received = run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--quiet"});
        ASSERT_EQ(received.status, BATCH_DONE) << x.name;

        // One record a contact, each break a blank for the service.
        const std::string input = Headless::read_file(job.e_folder / "list.fix");
        // Counts line feeds in the whole file. A break that slipped through from a quoted field
        // would add one and make the count too high.
        EXPECT_EQ(static_cast<size_t>(std::count(input.begin(), input.end(), '\n')), records) << x.name;
        // Contact 6 has CR LF in its street, two bytes that must come out as a single blank, just
        // like the lone LF of contact 3. The two blanks after the number belong to the padding of
        // the column.
        if (x.street == 2) {
            EXPECT_NE(input.find("3 Elm St Apt 3  "), std::string::npos);
            EXPECT_NE(input.find("6 Elm St Apt 6  "), std::string::npos);
        }

        // The FORWARD file reads back into the same columns: every value the
        // service gave nothing for as the list had it, line breaks and all.
        const auto forward = csv_rows(Headless::read_file(job.h.drive('C') / (std::string(x.name, 3) + ".fwd")));
        ASSERT_EQ(forward.size(), x.rows.size()) << x.name;
        size_t kept_breaks = 0;
        for (size_t i = 0; i < x.rows.size(); ++i) {
            ASSERT_EQ(forward[i].size(), x.rows[i].size()) << x.name << " row " << i;
            for (size_t j = 0; j < x.rows[i].size(); ++j) {
                // In both lists city, state and ZIP follow the street directly, so four columns
                // from there are the ones an answer may change. Row 0 is not excepted, as the
                // names have to come back whole.
                const bool address = i > 0 && j >= x.street && j <= x.street + 3;
                if (!address) {
                    EXPECT_EQ(forward[i][j], x.rows[i][j]) << x.name << " row " << i << " column " << j;
                }
            }
            // Counts the streets of two lines that came back as they were. The simulated answer
            // may give a contact a new address, so the test asks for more than ten of the hundred
            // and not for them all.
            if (i > 0 && forward[i][x.street] == x.rows[i][x.street] &&
                x.rows[i][x.street].find('\n') != std::string::npos) {
                ++kept_breaks;
            }
        }
        if (x.street == 2) {
            EXPECT_GT(kept_breaks, 10u) << x.name;
        }
    }
}

// ---------------------------------------------- today's exports' columns

// A list written as its exporter writes it: every value quoted or none.
std::string plain_csv_of(const std::vector<std::vector<std::string>>& rows) {
    // Writes the values as they are. One with a comma, a quote or a line break would shift the
    // columns, so lists with such values have to go through csv_of instead.
    std::string text;
    for (const auto& row : rows) {
        for (size_t j = 0; j < row.size(); ++j) text += (j > 0 ? "," : "") + row[j];
        text += "\r\n";
    }
    return text;
}

// One list together with what each stage has to make of it: the roles chosen from its names, the
// records sent, the warnings of the check, and the columns that come back untouched. A new export
// is added as one more of these, without a change to the test.
struct Export {
    const char* what;
    std::string bytes;
    std::vector<std::string> roles;   // the lines of the roles in use
    std::vector<std::string> sent;    // the NCOA INPUT records, trailing blanks left out
    std::vector<std::string> checks;  // the check's lines on standard error
    std::vector<std::string> kept;    // the names of the columns the FORWARD file keeps as they were
};

std::vector<Export> todays_exports() {
    std::vector<Export> exports;
    // Title holds job titles here, so it must not become the Prefix, and field 2 has no line among
    // the roles. The values are made fit for the service as well: Massachusetts goes out as MA and
    // the ZIP 1970 gets its lost zero back, 01970. The Record ID is the first column of the list
    // but the last in the record.
    exports.push_back(
        {"a CRM's contacts with Record ID, Title of job titles",
         csv_of({{"Record ID", "Title", "First Name", "Last Name", "Mailing Street", "Mailing City",
                  "Mailing State/Province", "Mailing Zip/Postal Code", "Email"},
                 {"0031", "Sales Manager", "Ann", "Lee", "12 Oak St", "Boston", "MA", "02134", "ann@example.com"},
                 {"0032", "CEO", "Bo", "Kim", "9 Elm St", "Salem", "Massachusetts", "1970", "bo@example.com"}}),
         {"First               field 3   First Name", "Last or Both        field 4   Last Name",
          "Delivery Addr       field 5   Mailing Street", "City                field 6   Mailing City",
          "State               field 7   Mailing State/Province", "ZIP (-ZIP+4)        field 8   Mailing Zip/Postal Code",
          "Record ID           field 1   Record ID"},
         {"AnnLee12 Oak StBostonMA021340031", "Bo Kim9 Elm St Salem MA019700032"},
         {},
         {"Record ID", "Title", "First Name", "Last Name", "Email"}});
    // Two columns could serve as the State; the one with the two-letter codes, field 8, is to win
    // over the full names in field 7. The first contact shows the padding: four blanks for an
    // empty Company as wide as "Acme", and six after the street for an empty "Unit 4".
    exports.push_back(
        {"a shop's customers with Province and Province Code",
         plain_csv_of({{"First Name", "Last Name", "Company", "Address1", "Address2", "City", "Province",
                        "Province Code", "Country", "Zip"},
                       {"Ann", "Lee", "", "12 Oak St", "", "Boston", "Massachusetts", "MA", "US", "02134"},
                       {"Bo", "Kim", "Acme", "9 Elm St", "Unit 4", "Dover", "New Hampshire", "NH", "US", "03820"}}),
         {"First               field 1   First Name", "Last or Both        field 2   Last Name",
          "Company             field 3   Company", "Delivery Addr       field 4   Address1",
          "Secondary Addr      field 5   Address2", "City                field 6   City",
          "State               field 8   Province Code", "ZIP (-ZIP+4)        field 10  Zip"},
         {"AnnLee    12 Oak St      BostonMA02134", "Bo KimAcme9 Elm St Unit 4Dover NH03820"},
         {},
         {"First Name", "Last Name", "Company", "Province", "Country"}});
    // The same column name as in the first list, but with Mr., Mrs. and Dr in it, so Title is the
    // Prefix this time. Of the two address sets the Business one is used, also for the contact who
    // has both. The byte FC goes out as a plain u. A hex escape runs on over hex digits, and here
    // it stops because r and l are none.
    exports.push_back(
        {"a mail program's contacts in Windows-1252, two address sets, courtesy Titles",
         plain_csv_of({{"Title", "First Name", "Middle Name", "Last Name", "Company", "Job Title", "Business Street",
                        "Business City", "Business State", "Business Postal Code", "Home Street", "Home City",
                        "Home State", "Home Postal Code", "E-mail Address"},
                       {"Mr.", "J\xFCrgen", "", "M\xFCller", "Acme", "CEO", "1 Mill Way", "Nashua", "NH", "03060", "",
                        "", "", "", "j@example.com"},
                       {"Mrs.", "Ann", "B", "Lee", "", "", "2 Mill Way", "Nashua", "NH", "03060", "12 Oak St", "Dover",
                        "NH", "03820", ""},
                       {"Dr", "Cy", "", "Ng", "Beta", "", "3 Mill Way", "Nashua", "NH", "03060", "", "", "", "", ""}}),
         {"Prefix              field 1   Title", "First               field 2   First Name",
          "Middle              field 3   Middle Name", "Last or Both        field 4   Last Name",
          "Company             field 5   Company", "Delivery Addr       field 7   Business Street",
          "City                field 8   Business City", "State               field 9   Business State",
          "ZIP (-ZIP+4)        field 10  Business Postal Code"},
         {"Mr. Jurgen MullerAcme1 Mill WayNashuaNH03060", "Mrs.Ann   BLee       2 Mill WayNashuaNH03060",
          "Dr  Cy     Ng    Beta3 Mill WayNashuaNH03060"},
         {},
         {"Title", "First Name", "Middle Name", "Last Name", "Company", "Job Title", "Home Street", "Home City",
          "Home State", "Home Postal Code", "E-mail Address"}});
    // Name stands beside First and Last Name and is left without a role, so no name is sent twice.
    // Set 1 gives the address even where set 2 is filled. N.H. becomes NH, and the nine digits
    // 034311234 are split into 03431-1234.
    exports.push_back(
        {"a web contacts export: numbered sets, Name beside First and Last Name",
         csv_of({{"Name", "First Name", "Last Name", "Address 1 - Type", "Address 1 - Street", "Address 1 - City",
                  "Address 1 - Region", "Address 1 - Postal Code", "Address 2 - Type", "Address 2 - Street",
                  "Address 2 - City", "Address 2 - Region", "Address 2 - Postal Code"},
                 {"Mara Quill", "Mara", "Quill", "Home", "4 Ash St", "Keene", "NH", "03431", "", "", "", "", ""},
                 {"Lou Park", "Lou", "Park", "Work", "5 Ash St", "Keene", "N.H.", "034311234", "Home", "9 Elm St",
                  "Salem", "MA", "01970"}}),
         {"First               field 2   First Name", "Last or Both        field 3   Last Name",
          "Delivery Addr       field 5   Address 1 - Street", "City                field 6   Address 1 - City",
          "State               field 7   Address 1 - Region", "ZIP (-ZIP+4)        field 8   Address 1 - Postal Code"},
         {"MaraQuill4 Ash StKeeneNH03431", "Lou Park 5 Ash StKeeneNH03431-1234"},
         {},
         {"Name", "First Name", "Last Name", "Address 1 - Type", "Address 2 - Street"}});
    exports.push_back(
        {"a spreadsheet's save: lost zeros, nine digits, an empty last column",
         plain_csv_of({{"Name", "Address", "City", "State", "Zip", ""},
                       {"Ann Lee", "12 Oak St", "Boston", "MA", "2134", ""},
                       {"Bo Kim", "9 Elm St", "Salem", "MA", "19701234", ""},
                       {"Cy Ng", "1 Main St", "Dover", "NH", "038201234", "x"},
                       {"Di Fox", "", "Keene", "NH", "TBD", ""}}),
        {"Last or Both        field 1   Name", "Delivery Addr       field 2   Address",
         "City                field 3   City", "State               field 4   State", "ZIP (-ZIP+4)        field 5   Zip"},
         {"Ann Lee12 Oak StBostonMA02134", "Bo Kim 9 Elm St Salem MA01970-1234", "Cy Ng  1 Main StDover NH03820-1234",
          "Di Fox          Keene NHTBD"},
         {"tarveno: Check: 1 record has no delivery address, first on line 5",
          "tarveno: Check: 1 record has a ZIP that is no ZIP, first on line 5"},
         {"Name", ""}});
    return exports;
}

// Without a field map or --field, the names choose the roles, the service
// gets values it can use, the check says what it cannot, and the FORWARD
// file reads back into the same columns.
TEST(BatchJob, TodaysExportsTakeTheRightColumnsAndSendWhatTheServiceCanUse) {
    // A new job for each list, named x.csv. The SOURCE and the field map that Job puts there are
    // called list and are not looked at.
    for (const Export& x : todays_exports()) {
        Job job;
        Headless::write_file(job.h.drive('C') / "x.csv", x.bytes);
        const std::string source = job.c("x.csv");
        const std::string fix = job.e("x.fix");
        const std::string simulated = job.e("x.001");
        const Ran sent = run_batch({"send", source.c_str(), "--to", fix.c_str()});
        ASSERT_EQ(sent.status, BATCH_DONE) << x.what << ": " << (sent.err.empty() ? "" : sent.err.back());
        EXPECT_EQ(sent.roles, x.roles) << x.what;
        std::vector<std::string> checks;
        for (const std::string& line : sent.err) {
            if (line.rfind("tarveno: Check: ", 0) == 0) checks.push_back(line);
        }
        EXPECT_EQ(checks, x.checks) << x.what;
        std::vector<std::string> records;
        std::istringstream input(Headless::read_file(job.e_folder / "x.fix"));
        for (std::string line; std::getline(input, line);) {
            // Takes off the padding and the CR that getline leaves. On a line of blanks alone
            // find_last_not_of gives npos, and npos + 1 is 0, so the whole line is erased.
            line.erase(line.find_last_not_of(" \r") + 1);
            records.push_back(line);
        }
        EXPECT_EQ(records, x.sent) << x.what;
        ASSERT_EQ(run_batch({"simulate", source.c_str(), "--to", simulated.c_str(), "--quiet"}).status, BATCH_DONE);
        const Ran received = run_batch({"receive", source.c_str(), "--from", simulated.c_str()});
        ASSERT_EQ(received.status, BATCH_DONE) << x.what;
        // The receive has to arrive at the same columns as the send, or the answers would be
        // written into the wrong ones.
        EXPECT_EQ(received.roles, x.roles) << x.what;
        // Nothing moved: every row has its columns, and those the service
        // gives nothing for are the list's own.
        const auto list = csv_rows(x.bytes);
        // Both files go through the same reader, so a difference in quoting does not count; what
        // is compared is the values.
        const auto forward = csv_rows(Headless::read_file(job.h.drive('C') / "x.fwd"));
        ASSERT_EQ(forward.size(), list.size()) << x.what;
        for (size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(forward[i].size(), list[i].size()) << x.what << " row " << i;
            for (size_t j = 0; j < list[0].size(); ++j) {
                // Columns are looked up by the name in row 0, which works for a column without a
                // name too. Those not on the list are skipped, because the service may return its
                // own form of them.
                if (std::find(x.kept.begin(), x.kept.end(), list[0][j]) == x.kept.end()) continue;
                EXPECT_EQ(forward[i][j], list[i][j]) << x.what << " row " << i << " column " << list[0][j];
            }
        }
    }
}

// An audience export's one address column: no City, State or ZIP to send.
// The job is refused for them, and the check says so of its records first.
TEST(BatchJob, AnExportWithoutZipCityOrStateIsCheckedAndRefused) {
    // The address is one column with city, state and ZIP inside the text. It is taken for the
    // Delivery Addr as it is, and nothing is cut out of it to fill the other roles.
    Job job;
    Headless::write_file(job.h.drive('C') / "audience.csv",
                         plain_csv_of({{"Email Address", "First Name", "Last Name", "Address", "MEMBER_RATING"},
                                       {"ann@example.com", "Ann", "Lee", "12 Oak St  Boston  MA  02134  US", "2"},
                                       {"bo@example.com", "Bo", "Kim", "", "3"}}));
    const std::string source = job.c("audience.csv");
    const Ran sent = run_batch({"send", source.c_str()});
    EXPECT_EQ(sent.status, BATCH_NOT_DONE);
    EXPECT_EQ(sent.err, (std::vector<std::string>{
                            "tarveno: SOURCE line 1 holds field names, not a record",
                            "tarveno: Check: 1 record has no delivery address, first on line 3",
                            "tarveno: Check: 2 records have no ZIP and no city/state, first on line 2",
                            "tarveno: fields missing: City, State, ZIP (give them with --field ROLE=N)",
                        }));
    EXPECT_EQ(sent.roles, (std::vector<std::string>{"First               field 2   First Name",
                                                    "Last or Both        field 3   Last Name",
                                                    "Delivery Addr       field 4   Address"}));
    // A refused job must not leave an output behind, not even an empty one, under the name it
    // would have used by default.
    EXPECT_FALSE(fs::exists(job.h.drive('C') / "audience.fix"));
}

// --names and --no-names over what the first line's names tell.
TEST(BatchJob, NamesOrNoNamesDecideTheFirstLine) {
    struct Case {
        const char* what;
        const char* flag;
        const char* first_line;
        int32_t records;
    };
    // The flags are set against what the line looks like. In the first case nothing in it is
    // known, yet it is left out and four records are sent; in the second it looks just like names,
    // yet it is sent as a fifth record.
    const Case cases[] = {
        {"names the table does not know, given as names", "--names", "Anrede,Vorname,Nachname,Strasse,Ort,Land,PLZ", 4},
        {"a first record that reads like names, given as a record", "--no-names",
         "Prefix,First,Middle,Last,Suffix,Company,Street,Apt,City,ST,Zip,1000,x,y", 5},
    };
    for (const Case& c : cases) {
        Job job;
        // The line goes on top of the four records of SOURCE. The field map of the job still gives
        // the roles, so the names are not needed for them.
        Headless::write_file(job.h.drive('C') / "list.txt", std::string(c.first_line) + "\r\n" + SOURCE);
        const std::string source = job.c("list.txt");
        const std::string fix = job.e("list.fix");
        const std::string simulated = job.e("list.001");
        const Ran sent = run_batch({"send", source.c_str(), "--to", fix.c_str(), c.flag, "--quiet"});
        ASSERT_EQ(sent.status, BATCH_DONE) << c.what << ": " << (sent.err.empty() ? "" : sent.err.back());
        EXPECT_EQ(sent.out[0].rfind("NCOA INPUT file " + fix + ": " + std::to_string(c.records) + " records", 0), 0u)
            << sent.out[0];
        ASSERT_EQ(run_batch({"simulate", source.c_str(), "--to", simulated.c_str(), c.flag, "--quiet"}).status,
                  BATCH_DONE);
        const Ran received = run_batch({"receive", source.c_str(), "--from", simulated.c_str(), c.flag, "--quiet"});
        EXPECT_EQ(received.status, BATCH_DONE) << c.what;
        const auto forward = csv_rows(Headless::read_file(job.h.drive('C') / "list.fwd"));
        // Five rows both times, for different reasons: a line of names with four records, or five
        // records without one.
        EXPECT_EQ(forward.size(), 5u) << c.what;
    }
}

// The calls of a logged run up to the line that begins with `said`.
std::vector<HostCall> calls_before(const std::string& said) {
    // The log holds the system's calls and, between them, the lines run_batch marked as they were
    // printed. What stands before a line was therefore done before it was said.
    std::vector<HostCall> calls;
    for (const LoggedCall& logged : host_call_log()) {
        if (!logged.mark.empty() && logged.mark.rfind(said, 0) == 0) return calls;
        if (logged.mark.empty()) calls.push_back(logged.call);
    }
    // Reached only if no such line was printed. ADD_FAILURE records that and lets the function
    // return its value, which a fatal assertion could not do here.
    ADD_FAILURE() << "nothing said began with " << said;
    return calls;
}

// Renames and removals in order, each with whether a sync came before it
// (since the one before) and after it (before the next): "+rename+" is a
// file synced, renamed, its folder synced.
std::string renames_of(const std::vector<HostCall>& calls) {
    // For fsync, rename, fsync, rename, fsync the result is "+rename+ +rename+". One sync between
    // two renames counts for both of them, as the one after the first and the one before the
    // second. Several in a row add no further plus.
    std::string order;
    bool synced = false;
    for (const HostCall call : calls) {
        if (call == HostCall::fsync) {
            if (!order.empty() && order.back() != '+') order += '+';
            synced = true;
        } else if (call == HostCall::renameat || call == HostCall::unlinkat) {
            order += std::string(order.empty() ? "" : " ") + (synced ? "+" : "") +
                     (call == HostCall::renameat ? "rename" : "remove");
            synced = false;
        }
    }
    return order;
}

// Before a batch command says a file is written, it is on the disk itself:
// synced, renamed into its place, its folder synced; and the files take
// their places in an order that never leaves a describing file of another
// run beside them.
TEST(BatchJob, WhatIsSaidToBeWrittenIsOnDiskInAnOrderThatNeverMixesTwoRuns) {
    Job job;
    const std::string source = job.c("list.txt");
    const std::string fix = job.e("list.fix");
    const std::string simulated = job.e("list.001");
    // The first round puts a full set of files on disk. The removal of the old describing file
    // shows only when there is an old one, so the logged runs have to be the second of their kind.
    ASSERT_EQ(run_batch({"send", source.c_str(), "--to", fix.c_str(), "--quiet"}).status, BATCH_DONE);
    ASSERT_EQ(run_batch({"simulate", source.c_str(), "--to", simulated.c_str(), "--quiet"}).status, BATCH_DONE);
    ASSERT_EQ(run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--quiet"}).status, BATCH_DONE);
    // Again, over the files of the first runs.
    log_host_calls();
    ASSERT_EQ(run_batch({"send", source.c_str(), "--to", fix.c_str(), "--quiet"}).status, BATCH_DONE);
    // The old layout goes, the NCOA INPUT file and the sample take their
    // places, then the new layout file does.
    EXPECT_EQ(renames_of(calls_before("NCOA INPUT file ")), "+remove+ +rename+ +rename+ +rename+");
    // Starts the log afresh, so the renames of the send are not counted to the receive.
    log_host_calls();
    ASSERT_EQ(run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--quiet"}).status, BATCH_DONE);
    // The old summary goes, the FORWARD file and the moves report take their
    // places, then the new summary.
    EXPECT_EQ(renames_of(calls_before("FORWARD file ")), "+remove+ +rename+ +rename+ +rename+");
    clear_host_call_failures();
}

// A reading meets an answer another run is writing (a simulate going on):
// it is refused, naming the volume, and the FORWARD file and the summary of
// the reading before stay as they were.
TEST(BatchJob, AVolumeBeingWrittenIsNotRead) {
    // Three times a file this reading needs is held open by another writer: the only volume, the
    // layout, and the second of two volumes. Each time the error names the file, and the results
    // of the reading before, saved here as text, must still be there byte for byte.
    Job job;
    const std::string source = job.c("list.txt");
    const std::string simulated = job.e("list.001");
    ASSERT_EQ(run_batch({"simulate", source.c_str(), "--to", simulated.c_str(), "--quiet"}).status, BATCH_DONE);
    ASSERT_EQ(run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--quiet"}).status, BATCH_DONE);
    const std::string forward = Headless::read_file(job.h.drive('C') / "list.fwd");
    const std::string summary = Headless::read_file(job.h.drive('C') / "list.sum");
    // The other run, as far as this one can tell: writing a new list.001.
    TextFile* other = open_text_file("e:\\list.001", FileMode::replace);
    ASSERT_NE(other, nullptr);
    const Ran received = run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--quiet"});
    EXPECT_EQ(received.status, BATCH_NOT_DONE);
    EXPECT_EQ(received.err, std::vector<std::string>{"tarveno: " + simulated + " is being written by another TARVENO"});
    EXPECT_EQ(Headless::read_file(job.h.drive('C') / "list.fwd"), forward);
    EXPECT_EQ(Headless::read_file(job.h.drive('C') / "list.sum"), summary);
    discard_text_file(other);
    // Its layout file too, while a send writes it.
    TextFile* layout = open_text_file("c:\\list.jlt", FileMode::replace);
    ASSERT_NE(layout, nullptr);
    const Ran refused = run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--quiet"});
    EXPECT_EQ(refused.status, BATCH_NOT_DONE);
    EXPECT_EQ(refused.err,
              std::vector<std::string>{"tarveno: " + job.c("list.jlt") + " is being written by another TARVENO"});
    discard_text_file(layout);
    EXPECT_EQ(Headless::read_file(job.h.drive('C') / "list.fwd"), forward);

    // The answer over two volumes, the second being written when the reading
    // comes to it: nothing of the reading is kept.
    const std::string answer = Headless::read_file(job.e_folder / "list.001");
    // Divided first and then doubled, so the cut falls on the end of the second record. The two
    // files together hold the same bytes as the single volume.
    const size_t half = answer.size() / 4 * 2;  // two of the four records
    Headless::write_file(job.e_folder / "list.001", answer.substr(0, half));
    Headless::write_file(job.e_folder / "list.002", answer.substr(half));
    TextFile* second = open_text_file("e:\\list.002", FileMode::replace);
    ASSERT_NE(second, nullptr);
    // Volume 1 is free and gets read, so the refusal comes in the middle of the work. Hence the
    // two extra lines: the new FORWARD file and moves report are given up and the old ones kept.
    const Ran cut = run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--quiet"});
    EXPECT_EQ(cut.status, BATCH_NOT_DONE);
    EXPECT_EQ(cut.err, (std::vector<std::string>{
                           "tarveno: " + job.e("list.002") + " is being written by another TARVENO",
                           "tarveno: FORWARD file \"" + job.c("list.fwd") + "\" kept as it was",
                           "tarveno: Moves report \"" + job.c("list.mov") + "\" kept as it was"}));
    EXPECT_EQ(Headless::read_file(job.h.drive('C') / "list.fwd"), forward);
    EXPECT_EQ(Headless::read_file(job.h.drive('C') / "list.sum"), summary);
    discard_text_file(second);
    // With the writer gone the same command succeeds, and two volumes give the FORWARD file that
    // one volume gave.
    EXPECT_EQ(run_batch({"receive", source.c_str(), "--from", simulated.c_str(), "--quiet"}).status, BATCH_DONE);
    EXPECT_EQ(Headless::read_file(job.h.drive('C') / "list.fwd"), forward);
}

// The moves report is an output and not an input, yet it has to be free before the reading starts.
// That no FORWARD file exists afterwards shows that the refusal came before any output was put in
// place.
TEST(BatchJob, AMovesReportAnotherRunWritesIsRefusedBeforeTheReading) {
    Job job;
    send_and_simulate(job);
    const std::string source = job.c("list.txt");
    const std::string first = job.e("list.001");
    TextFile* other = open_text_file("c:\\list.mov", FileMode::replace);
    ASSERT_NE(other, nullptr);
    const Ran run = run_batch({"receive", source.c_str(), "--from", first.c_str()});
    EXPECT_EQ(run.status, BATCH_NOT_DONE);
    EXPECT_EQ(run.err,
              std::vector<std::string>{"tarveno: " + job.c("list.mov") + " is being written by another TARVENO"});
    EXPECT_FALSE(fs::exists(job.h.drive('C') / "list.fwd"));
    discard_text_file(other);
}

// The other run is opened with FileMode::write, unlike the tests above, and goes on writing after
// the refusal. Its text must be all the file holds in the end, which it would not be if the
// refused send had written to it or taken its place.
TEST(BatchJob, AnOutputAnotherRunWritesIsRefusedBeforeItIsTouched) {
    Job job;
    Headless::write_file(job.e_folder / "list.fix", "the other run's\r\n");
    TextFile* other = open_text_file("e:\\list.fix", FileMode::write);
    ASSERT_NE(other, nullptr);
    const std::string source = job.c("list.txt");
    const std::string fix = job.e("list.fix");
    const Ran run = run_batch({"send", source.c_str(), "--to", fix.c_str()});
    EXPECT_EQ(run.status, BATCH_NOT_DONE);
    EXPECT_EQ(run.err, std::vector<std::string>{"tarveno: " + fix + " is being written by another TARVENO"});
    EXPECT_EQ(run.out, std::vector<std::string>{});
    ASSERT_TRUE(write_text(other, "written by the other run\n"));
    EXPECT_TRUE(close_text_file(other));
    // The text was written with \n and reads back with CR LF, so the line end is changed on the
    // way to the disk.
    EXPECT_EQ(Headless::read_file(job.e_folder / "list.fix"), "written by the other run\r\n");
    // The send stopped before its other files too: no layout was made that would describe an
    // output it did not write.
    EXPECT_FALSE(fs::exists(job.h.drive('C') / "list.jlt"));
}

TEST(BatchJob, TheSummaryIsNamedOnlyWhenItWasWritten) {
    Job job;
    send_and_simulate(job);
    // A folder under the name of the summary makes the writing of that one file fail, while the
    // FORWARD file and the moves report can still be written.
    fs::create_directory(job.h.drive('C') / "list.sum");
    const std::string source = job.c("list.txt");
    const std::string first = job.e("list.001");
    const Ran run = run_batch({"receive", source.c_str(), "--from", first.c_str()});
    // Looks through the whole output, not at one place in it, so the line is found wherever it
    // might be printed.
    for (const std::string& line : run.out) EXPECT_EQ(line.rfind("Summary", 0), std::string::npos) << line;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err[0], "tarveno: Couldn't write summary \"" + job.c("list.sum") + "\"");
    EXPECT_EQ(run.out[0], "FORWARD file " + job.c("list.fwd") + ": 4 lines");
}

// The files of a whole trip by batch: NCOA INPUT, sample, layout,
// simulated answer, FORWARD.
std::vector<std::string> trip_files(const std::string& source_bytes) {
    // The list given replaces the one Job wrote, and the field map stays. The results come in the
    // order of the loop below, so index 4 is the FORWARD file; the test that follows relies on
    // that.
    Job job;
    Headless::write_file(job.h.drive('C') / "list.txt", source_bytes);
    send_and_simulate(job);
    const std::string source = job.c("list.txt");
    const std::string first = job.e("list.001");
    EXPECT_EQ(run_batch({"receive", source.c_str(), "--from", first.c_str()}).status, BATCH_DONE);
    std::vector<std::string> files;
    for (const fs::path& path : {job.e_folder / "list.fix", job.h.drive('C') / "list.prt",
                                 job.h.drive('C') / "list.jlt", job.e_folder / "list.001",
                                 job.h.drive('C') / "list.fwd"}) {
        files.push_back(Headless::read_file(path));
    }
    return files;
}

TEST(BatchJob, AListWithCarriageReturnsAloneGivesTheFilesOfItsCrLfTwin) {
    std::string cr_only = SOURCE;
    // Takes the LF out of each CR LF pair and leaves the CR. Each search starts behind the CR just
    // handled, so it is not met again.
    for (size_t at = cr_only.find("\r\n"); at != std::string::npos; at = cr_only.find("\r\n", at + 1)) {
        cr_only.erase(at + 1, 1);
    }
    // A single LF left over would make this a list of mixed line ends and the comparison would
    // prove something else.
    ASSERT_EQ(cr_only.find('\n'), std::string::npos);
    const std::vector<std::string> twin = trip_files(SOURCE);
    // Checks the reference itself first. Had both trips failed and left empty files, they would be
    // equal and the comparison would pass.
    ASSERT_EQ(twin[4].substr(0, 6), "\"Mr\",\"");
    EXPECT_EQ(trip_files(cr_only), twin);
}

// The same records under a line of names in three spellings, sent without
// a field-map file or --field: the files are those an explicit field map
// and --field give.
TEST(BatchJob, TheColumnNamesAloneGiveTheFieldsOfAnExplicitFieldMap) {
    const std::string records =
        "Mr,John,Smith,Acme Corp,12 Oak St,Apt 3,Dover,NH,03820-1234,1001\r\n"
        "Ms,Ann,Lee,,9 Elm Rd,,Keene,NH,03431,1002\r\n"
        "Dr,Bob,Jones,Beta Inc,1 Mill Way,Suite 5,Nashua,NH,03060-4321,1003\r\n";
    const char* const names[] = {
        "Prefix,First Name,Last Name,Company,Address 1,Address 2,City,State,Zip Code,Customer ID\r\n",
        "prefix,first_name,last_name,company_name,address_line_1,address_line_2,city,state,postal_code,record_id\r\n",
        "PREFIX,FNAME,LNAME,COMPANY,ADDR1,ADDR2,CITY,ST,ZIP,ID\r\n",
    };
    // Sends the same three records under the names given and returns the NCOA INPUT file and the
    // sample. With explicit_map the columns come from a field map and --field, without it from the
    // names alone.
    const auto send_files = [&](const std::string& names_line, bool explicit_map) {
        Job job;
        Headless::write_file(job.h.drive('C') / "list.txt", names_line + records);
        // Job wrote a field map for another set of columns, so it has to go before either way is
        // tried.
        fs::remove(job.h.drive('C') / "list.fld");
        if (explicit_map) {
            // Ten entries for ten columns. The last is left without a role, and --field
            // record-id=10 fills it in below.
            Headless::write_file(job.h.drive('C') / "list.fld",
                                 "\"PFX\",\"FIRST\",\"LAST\",\"COMPANY\",\"DELIVERY\",\"SECONDARY\",\"CITY\",\"ST\","
                                 "\"99999-4444\",\"\",");
        }
        const std::string source = job.c("list.txt");
        const std::string fix = job.e("list.fix");
        std::vector<const char*> arguments{"send", source.c_str(), "--to", fix.c_str()};
        if (explicit_map) arguments.insert(arguments.end(), {"--field", "record-id=10"});
        const Ran run = run_batch(arguments);
        EXPECT_EQ(run.status, BATCH_DONE) << names_line << (run.err.empty() ? "" : run.err.back());
        return std::vector<std::string>{Headless::read_file(job.e_folder / "list.fix"),
                                        Headless::read_file(job.h.drive('C') / "list.prt")};
    };
    // The reference is made once, with the map; the three spellings, the first one included, are
    // then sent without it.
    const std::vector<std::string> wanted = send_files(names[0], true);
    // Prefix, first and last name are 2, 4 and 5 characters wide, the widest values being Mr, John
    // and Smith, so the first record starts with exactly these 11 characters.
    ASSERT_EQ(wanted[0].substr(0, 11), "MrJohnSmith");
    for (const char* line : names) EXPECT_EQ(send_files(line, false), wanted) << line;
}

// A list with a line of names and an empty last column, no field-map file:
// sent, answered and read back, every file as worked out by hand.
TEST(BatchJob, AListWithNamesAndAnEmptyLastColumnMakesTheWholeTrip) {
    using receive_fixtures::at;
    using receive_fixtures::ncoa_line;
    Job job;
    // Without the map the roles have to come from the names, where Name stands for the whole name
    // and Move Type for a column the reading fills.
    fs::remove(job.h.drive('C') / "list.fld");
    const std::string names = "Name,Street,City,State,Zip,Move Type,\r\n";
    Headless::write_file(job.h.drive('C') / "list.txt", names +
                                                         "Smith,12 Oak St,Dover,NH,03820,,\r\n"
                                                         "Lee,9 Elm Rd,Keene,NH,03431,,\r\n");
    const std::string source = job.c("list.txt");
    const std::string fix = job.e("list.fix");
    const Ran sent = run_batch({"send", source.c_str(), "--to", fix.c_str(), "--zip4"});
    ASSERT_EQ(sent.status, BATCH_DONE) << (sent.err.empty() ? "" : sent.err[0]);
    // Last 1-5, Delivery 6-14, City 15-19, State 20-21, ZIP 22-26.
    const std::string first = "Smith12 Oak StDoverNH03820";
    // Lee is filled up to the five characters of Smith and 9 Elm Rd to the nine of 12 Oak St, so
    // both records have their fields in the same columns and are 26 characters long.
    const std::string second = "Lee  9 Elm Rd KeeneNH03431";
    EXPECT_EQ(Headless::read_file(job.e_folder / "list.fix"), first + "\r\n" + second + "\r\n");
    const std::string layout = Headless::read_file(job.h.drive('C') / "list.jlt");
    // The trailing comma gives the line of names a seventh column without a name, and the layout
    // counts it. The FORWARD file has to return it as an empty last value.
    EXPECT_NE(layout.find("NSRCFIELDS   7\r\n"), std::string::npos) << layout;
    // The place in the row is the role and the number is the column of the list, 0 for none: role
    // 4 (last name) is column 1, role 7 (delivery) column 2, roles 9 to 11 (city, state, ZIP)
    // columns 3 to 5, and role 21 (move type) column 6.
    EXPECT_NE(layout.find("FIELDS       0   0   0   1   0   0   2   0   3   4   5   0   0   0   0   0   0   0   0   0   6"
                          "   0   0   0   0\r\n"),
              std::string::npos)
        << layout;

    // Both moved, each with its new address.
    const auto moved = [](const std::string& echo, const std::string& street) {
        // An answer repeats the record that was sent, which is how it is matched to the list, and
        // adds the new address in capitals. In the FORWARD file 1 NEW RD has to become 1 New Rd,
        // and 02458 and 1234 to be joined as 02458-1234.
        return ncoa_line({at(NCOA_INPUT_ECHO, echo), at(NCOA_MOVE_TYPE, "I"), at(NCOA_DELIVERABILITY_CODE, "M"),
                          at(NCOA_NEW_DELIVERY_ADDRESS, street), at(NCOA_NEW_CITY, "NEWTON"),
                          at(NCOA_NEW_STATE, "MA"), at(NCOA_NEW_ZIP, "02458"), at(NCOA_NEW_ZIP4, "1234")});
    };
    // The answer is named acme.001 and not after the list; --from is all that connects the two.
    Headless::write_file(job.e_folder / "acme.001",
                         receive_fixtures::file_of({moved(first, "1 NEW RD"), moved(second, "2 NEW RD")}));
    const std::string volume = job.e("acme.001");
    const Ran read = run_batch({"receive", source.c_str(), "--from", volume.c_str()});
    ASSERT_EQ(read.status, BATCH_DONE) << (read.err.empty() ? "" : read.err[0]);
    EXPECT_EQ(Headless::read_file(job.h.drive('C') / "list.fwd"),
              names +
                  "\"Smith\",\"1 New Rd\",\"Newton\",\"MA\",\"02458-1234\",\"I\",\"\"\r\n"
                  "\"Lee\",\"2 New Rd\",\"Newton\",\"MA\",\"02458-1234\",\"I\",\"\"\r\n");
}

TEST(BatchJob, WarningsAreLinesAndChangeNoStatus) {
    Job job;
    Headless::write_file(job.h.drive('C') / "list.txt", "Pfx,First,M,Last,Sfx,Co,Street,Apt,City,ST,ZIP,ID,A,B\r\n" +
                                                             SOURCE + "\r\nMr,Late,,Line,,,1 A St,,Dover,NH,03820,9,,,\r\n");
    const std::string source = job.c("list.txt");
    const std::string fix = job.e("list.fix");
    const Ran run = run_batch({"send", source.c_str(), "--to", fix.c_str()});
    EXPECT_EQ(run.status, BATCH_DONE);
    // Exactly two, so that a warning printed twice or a new one would be noticed, and fatal
    // because both are read by index.
    ASSERT_EQ(run.err.size(), 2u);
    EXPECT_EQ(run.err[0], "tarveno: SOURCE line 1 holds field names, not a record");
    EXPECT_EQ(run.err[1].rfind("tarveno: SOURCE line 6 is empty", 0), 0u) << run.err[1];
    EXPECT_EQ(run.out[0].rfind("NCOA INPUT file " + fix + ": 4 records of ", 0), 0u) << run.out[0];
}

// A reading cut off by a signal has to leave files that can still be used: whole lines, counted
// truly in the message, and a summary that tells how it ended. The test counts the lines on disk
// itself and builds the message it expects from them.
TEST(BatchJob, ASignalDuringAReadingLeavesWholeLinesAndSaysSo) {
    Job job;
    send_and_simulate(job);
    // SIGTERM comes at the pass's third look.
    plan_shutdown_at_look(3, SIGTERM);
    const std::string source = job.c("list.txt");
    const std::string first = job.e("list.001");
    const Ran run = run_batch({"receive", source.c_str(), "--from", first.c_str()});
    // The usual way of a shell to show that a signal ended a program: 128 plus its number, 143
    // where SIGTERM is 15.
    EXPECT_EQ(run.status, 128 + SIGTERM);
    ASSERT_EQ(run.err.size(), 1u);
    const std::string forward = Headless::read_file(job.h.drive('C') / "list.fwd");
    long lines = 0;
    for (const char ch : forward) lines += ch == '\n' ? 1 : 0;
    // Fewer than the four records of the list, which proves that the signal did come during the
    // reading and not after it.
    EXPECT_LT(lines, 4);
    EXPECT_EQ(forward.substr(forward.size() - 2), "\r\n");
    // The moves report's rows, after its line of names.
    const std::string moves = Headless::read_file(job.h.drive('C') / "list.mov");
    // Starts at -1 to take off the line of names, so a report of names and one row counts as one.
    long rows = -1;
    for (const char ch : moves) rows += ch == '\n' ? 1 : 0;
    EXPECT_EQ(run.err[0], "tarveno: stopped by SIGTERM during a pass; " + job.c("list.fwd") + " holds " +
                              std::to_string(lines) + " whole records, " + job.c("list.mov") + " holds " +
                              std::to_string(rows) + (rows == 1 ? " whole record" : " whole records"));
    EXPECT_NE(Headless::read_file(job.h.drive('C') / "list.sum").find("SIGTERM"), std::string::npos);
}

// ------------------------------------------------ names printed safely

bool holds_controls(const std::string& text) {
    // Looks at bytes, not characters: those below 0x20, DEL, and 0x80 to 0x9F. The cast is needed
    // because char may be signed, and 0x9B would then be negative. A line end counts as a control
    // too, so the text must be a single line or have its line ends taken out before.
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) return true;
    }
    return false;
}

// Lists named with ESC, BEL, CSI, DEL, line breaks and bytes that are no
// UTF-8: every line printed, the summary and the line after a signal show
// them escaped; the files themselves keep their names.
TEST(BatchJob, NamesWithControlCharactersArePrintedEscaped) {
    // The second name carries a line that looks like the program's own output, to show that a name
    // cannot forge one. In the third the literal is split after \x9b, because a hex escape takes
    // in the digits that follow and would swallow the 2.
    const std::string names[] = {"x\x1b]0;title\a\x1b[2Jy", "z\nNCOA INPUT file f: 9\nq", "csi\x9b" "2J\x7f\xe9"};
    for (const std::string& name : names) {
        Job job;
        // The name is used for the folder and for the files in it, so a printed path holds it
        // twice.
        const fs::path folder = job.h.drive('C') / name;
        fs::create_directories(folder);
        Headless::write_file(folder / (name + ".txt"), SOURCE);
        Headless::write_file(folder / (name + ".fld"), FIELD_MAP);
        const std::string source = (folder / (name + ".txt")).string();
        const std::string simulated = job.e("list.001");
        std::vector<std::string> printed;
        for (const std::vector<const char*>& command :
             {std::vector<const char*>{"send", source.c_str()},
              std::vector<const char*>{"simulate", source.c_str(), "--to", simulated.c_str()},
              std::vector<const char*>{"receive", source.c_str(), "--from", simulated.c_str()}}) {
            const Ran run = run_batch(command);
            EXPECT_EQ(run.status, BATCH_DONE) << printable_text(name);
            // Both streams go into one list, for a name must be escaped on either of them.
            for (const auto* lines : {&run.out, &run.err}) printed.insert(printed.end(), lines->begin(), lines->end());
        }
        // One line for each file, none forged by a name.
        for (const std::string& line : printed) {
            EXPECT_FALSE(holds_controls(line)) << printable_text(line);
            EXPECT_EQ(line.rfind("NCOA INPUT file f", 0), std::string::npos) << line;
        }
        // The folder is escaped by the same function the expected line uses for the file name; the
        // slash between them is added plain.
        const std::string escaped = printable_text(folder.string());
        EXPECT_NE(std::find(printed.begin(), printed.end(), "Layout file " + escaped + "/" + printable_text(name) + ".jlt"),
                  printed.end())
            << printable_text(name);
        // The summary, lines of plain text but for their line ends.
        std::string summary = Headless::read_file(folder / (name + ".sum"));
        // The line ends of the summary are controls themselves, so they are taken out before the
        // rest is searched.
        summary.erase(std::remove(summary.begin(), summary.end(), '\n'), summary.end());
        summary.erase(std::remove(summary.begin(), summary.end(), '\r'), summary.end());
        EXPECT_FALSE(holds_controls(summary)) << printable_text(summary);
        // The names on disk are compared raw: escaping is for what is printed and must not change
        // what the files are called.
        EXPECT_TRUE(fs::exists(folder / (name + ".fwd")));
        EXPECT_TRUE(fs::exists(folder / (name + ".fix")));

        // Stopped by a signal: its line names the FORWARD file escaped.
        plan_shutdown_at_look(3, SIGTERM);
        const Ran stopped = run_batch({"receive", source.c_str(), "--from", simulated.c_str()});
        EXPECT_EQ(stopped.status, 128 + SIGTERM);
        ASSERT_EQ(stopped.err.size(), 1u);
        EXPECT_FALSE(holds_controls(stopped.err[0]));
        EXPECT_EQ(stopped.err[0].rfind("tarveno: stopped by SIGTERM during a pass; " + escaped + "/", 0), 0u)
            << stopped.err[0];
    }
}

// After a link, ".." is the parent of where the link leads, as the system
// (and cat) takes it; the job's files are beside the file read.
TEST(BatchJob, ADotDotAfterALinkGoesWhereTheSystemGoes) {
    // lnk leads to real/sub, so lnk/.. is real for the system, while striking out the two parts of
    // the text would give the folder of drive C. A list stands in both places to tell the two
    // readings apart.
    Job job;
    const fs::path real = job.h.drive('C') / "real";
    fs::create_directories(real / "sub");
    fs::create_directory_symlink(real / "sub", job.h.drive('C') / "lnk");
    Headless::write_file(real / "list.txt", SOURCE);
    Headless::write_file(real / "list.fld", FIELD_MAP);
    // The decoy: one record against four, so the count shows which list was read.
    Headless::write_file(job.h.drive('C') / "list.txt", "Mr,Not,,This,,,1 A St,,Dover,NH,03820,9,,,\r\n");
    Headless::write_file(job.h.drive('C') / "list.fld", FIELD_MAP);
    // Joining the parts keeps the \"..\" in the path. It must not be normalised here, or the
    // command would never see it.
    const std::string through_link = (job.h.drive('C') / "lnk" / ".." / "list.txt").string();
    const std::string fix = job.e("list.fix");
    const Ran run = run_batch({"send", through_link.c_str(), "--to", fix.c_str(), "--quiet"});
    ASSERT_EQ(run.status, BATCH_DONE) << (run.err.empty() ? "" : run.err[0]);
    EXPECT_EQ(run.out[0].rfind("NCOA INPUT file " + fix + ": 4 records", 0), 0u) << run.out[0];
    // The layout has to follow the list to the folder the link leads to, and none may appear
    // beside the decoy.
    EXPECT_TRUE(fs::exists(real / "list.jlt"));
    EXPECT_FALSE(fs::exists(job.h.drive('C') / "list.jlt"));
}

// A path longer than the system takes is refused as such, named as given.
TEST(BatchJob, APathTooLongForTheSystemIsRefusedAsSuch) {
    Job job;
    // 300 characters exceed the 255 that common file systems allow for one name, while the path as
    // a whole stays short.
    const std::string long_name(300, 'n');
    // The other kind of too long: folder names of 200 characters, each of which would do, are
    // added until the path passes 4200 characters, above the 4096 that Linux takes.
    std::string deep = job.h.drive('C').string();
    while (deep.size() < 4200) deep += "/" + std::string(200, 'd');
    for (const std::string& given : {job.c("x") + long_name + ".txt", deep + "/list.txt"}) {
        const Ran run = run_batch({"send", given.c_str()});
        EXPECT_EQ(run.status, BATCH_NOT_DONE);
        EXPECT_EQ(run.err, std::vector<std::string>{"tarveno: path too long: " + given});
        // The same path as an output must get the same answer. The temporary string from job.c
        // lives until the end of the whole statement, so its pointer holds for the run.
        const Ran sent = run_batch({"send", job.c("list.txt").c_str(), "--to", given.c_str()});
        EXPECT_EQ(sent.err, std::vector<std::string>{"tarveno: path too long: " + given});
    }
}

// ------------------------------------------------------------ order form

TEST(BatchJob, OrderFormWritesTheFormTheScreensWriteForTheSameJob) {
    // The form is made once on the screen and once by command, and both must give the same bytes.
    // The screens' form is read and checked before the second job is set up.
    Job screens;
    send_with_form_by_screen(screens);
    const std::string form = Headless::read_file(screens.h.drive('C') / "list.ord");
    // Makes sure the reference is a real form whose layout runs on to a further page, so that the
    // comparison covers more than a first page.
    ASSERT_NE(form.find("INPUT LAYOUT (Continued)"), std::string::npos) << form;

    Job batch;
    const std::string source = batch.c("list.txt");
    const std::string fix = batch.e("list.fix");
    // The order form describes a job that was sent, so the send comes first, with the one extra
    // field the key script chose as well.
    ASSERT_EQ(run_batch({"send", source.c_str(), "--to", fix.c_str(), "--field", "record-id=12", "--quiet"}).status,
              BATCH_DONE);
    const Ran ran = run_batch({"order-form", source.c_str(), "--from", fix.c_str()});
    EXPECT_EQ(ran.status, BATCH_DONE);
    EXPECT_EQ(ran.err, std::vector<std::string>{});
    EXPECT_EQ(ran.out, std::vector<std::string>{"Order form " + batch.c("list.ord") + ": 5 pages"});
    EXPECT_EQ(Headless::read_file(batch.h.drive('C') / "list.ord"), form);

    // To standard output, the same bytes, and no file.
    fs::remove(batch.h.drive('C') / "list.ord");
    const Ran printed = run_batch({"order-form", source.c_str(), "--from", fix.c_str(), "--to", "-"});
    EXPECT_EQ(printed.status, BATCH_DONE);
    std::string out;
    // The lines arrive without their ends, so an LF is put back after each before the text is held
    // against the file.
    for (const std::string& line : printed.out) out += line + "\n";
    EXPECT_EQ(out, form);
    EXPECT_FALSE(fs::exists(batch.h.drive('C') / "list.ord"));

    // Without the NCOA INPUT file the job was sent with, no form.
    const Ran refused = run_batch({"order-form", source.c_str()});
    EXPECT_EQ(refused.status, BATCH_NOT_DONE);
    EXPECT_EQ(refused.err, std::vector<std::string>{"tarveno: Couldn't open file \"" + batch.c("list.fix") + "\""});
    EXPECT_FALSE(fs::exists(batch.h.drive('C') / "list.ord"));
}

}  // namespace

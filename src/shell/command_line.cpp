/*
 * Sorts the arguments of a run that is no batch command into one CommandLine value, and holds the
 * texts that answer --help and --version. Parsing only classifies: it prints nothing and does not
 * exit, so the caller picks the stream and the exit status from the kind. The error text is filled
 * only for a usage error, as a bare phrase without a line end. Nothing is kept between calls, so
 * the functions can be called in any order. The help body is plain text tied to no table of
 * options or keys, so a change to one of those has to be made in it by hand.
 */
#include "shell/command_line.h"

#include <string_view>

#include "batch/batch_options.h"

namespace {

// What --help says after the usage lines.
constexpr const char* HELP_BODY =
    "\n"
    "TARVENO prepares a mailing list for the US Postal Service's National Change\n"
    "of Address service and turns the service's answer back into a list your\n"
    "database can import:\n"
    "\n"
    "  SOURCE file -> NCOA INPUT file -> NCOA -> NCOA OUTPUT file -> FORWARD file\n"
    "\n"
    "Without options it runs its screens in the terminal (80x25; at least 80x24).\n"
    "\n"
    "Batch commands, for scripts and timers, once the fields are chosen:\n"
    "  send SOURCE      analyze the list and write the NCOA INPUT file whole\n"
    "                   (--to PATH, else SOURCE's name with .fix beside it),\n"
    "                   the record sample and the layout file, as the screens do\n"
    "  simulate SOURCE  the same, with a simulated NCOA OUTPUT file instead\n"
    "                   (--to names the .001 file)\n"
    "  receive SOURCE --from FIRST_VOLUME\n"
    "                   read name.001, name.002, ... from that folder and write\n"
    "                   the FORWARD file, the moves report and the summary\n"
    "                   beside SOURCE\n"
    "  order-form SOURCE [--from NCOA_INPUT] [--to PATH | --to -]\n"
    "                   write the job's filled-out order form (list.ord, or\n"
    "                   standard output with --to -, for lp)\n"
    "  --field ROLE=N   the field of a role, by script name or field-map keyword\n"
    "                   (last, city, zip, record-id, move-type, ...; LAST, 99999)\n"
    "                   over the field-map file, which is never rewritten\n"
    "  --zip5, --zip4   return 5-digit ZIP codes only, or with ZIP+4\n"
    "  --names, --no-names  the first line holds field names, or is a record\n"
    "                   (else its names tell; give a reading its send's choice)\n"
    "  --good-only      leave bad addresses out; --upper: all upper case\n"
    "  --quiet          no progress line (it is drawn only on a terminal)\n"
    "Paths are this system's, in the case given, or DOS paths; drives A: and B:\n"
    "are for the screens. A name that fits several files differing only in case\n"
    "is refused. Lines: LF, CR LF or CR alone; a Ctrl-Z at a line's start ends\n"
    "the text; a line with a NUL byte is refused. After a line of field names a\n"
    "quoted field may hold line breaks: the record goes on until the quote closes.\n"
    "\n"
    "Options:\n"
    "  --help, -h       show this text and exit\n"
    "  --version, -V    show the version and exit\n"
    "\n"
    "Keys on the screens:\n"
    "  TAB              the next step, role or button\n"
    "  Shift-TAB        back to the step you were in before\n"
    "  ENTER            accept a field or choice; press the button in focus\n"
    "  SPACE, UP, DOWN  change a choice or a field number; SPACE presses a button\n"
    "  digits           type a field number on Choose Fields (3 then 7 gives 37)\n"
    "  LEFT, RIGHT      move between the main menu's buttons; edit a text field\n"
    "  ESC              leave the screen (on the main menu: end the program)\n"
    "  F1               the help page of the screen you are on\n"
    "  any key          end a message; stop a long pass after its current record\n"
    "\n"
    "Files, beside the SOURCE file (here list.txt):\n"
    "  list.fld         the fields chosen for the list (Choose Fields)\n"
    "  list.prt         a sample of the records sent\n"
    "  list.jlt         the layout of the job, which Receive Data reads\n"
    "  list.ord         the filled-out order form, to print\n"
    "  list.fwd         the FORWARD file that Receive Data writes\n"
    "  list.mov         the moves report: who moved, old address beside new (CSV)\n"
    "  list.sum         the summary of the last reading\n"
    "The NCOA INPUT file (list.fix) and the simulated NCOA OUTPUT file (list.001,\n"
    "list.002, ...) go to the drive and path chosen on the Send Data screen.\n"
    "One run at a time writes a file: a second run is refused before it touches it\n"
    "(\"... is being written by another TARVENO\"). Paths are printed as the files'\n"
    "names on disk.\n"
    "\n"
    "Drives: the program speaks DOS paths (h:\\lists\\list.txt). C: is /, H: is\n"
    "your home folder, A: and B: are ~/.local/share/tarveno/drive_a and drive_b\n"
    "(under $XDG_DATA_HOME when it is set).\n"
    "\n"
    "Environment:\n"
    "  TARVENO_DRIVE_<L>=<folder>  maps drive letter L to it: TARVENO_DRIVE_D=/srv\n"
    "  NO_COLOR=1                  the monochrome look\n"
    "  ESCDELAY=<ms>               how long ESC waits for the rest of a key (25)\n"
    "  TARVENO_HELPERS=<n>         helper threads of the long passes, 0 to 64 (the\n"
    "                              default: one less than the processors, at most 2)\n"
    "\n"
    "Exit status: 0 when the program ended from its menu or a batch job completed,\n"
    "1 when the terminal cannot be used or a batch job did not complete (one line\n"
    "on standard error says why), 2 for a usage error, 128 + n after signal n\n"
    "(130 for Ctrl-C): HUP, INT, QUIT, TERM, USR1, USR2, ALRM, PIPE, VTALRM, PROF\n"
    "and XCPU end the program in order; a write past a file-size limit is a\n"
    "failed write.\n"
    "\n"
    "See tarveno(1) for more.\n";

}  // namespace

// The number of arguments is judged before their words, and a single argument has to match one of
// the four spellings in full and in the same case. So --hel, --HELP and --help=send all end as
// unknown options, and none is taken as a short form of --help.
CommandLine parse_command_line(int argc, const char* const* argv) {
    // Starts as kind screens with an empty error, so the early return below needs to set nothing.
    CommandLine line;
    // argc can be 0 as well as 1, as a caller may start a program without even its name. Both
    // leave here, before argv[1] is read.
    if (argc <= 1) return line;
    // A view, so that == compares the characters; on the bare pointers it would compare addresses.
    // It borrows argv's text and is not kept past this call.
    const std::string_view first = argv[1];
    // Comes before the tests of the word, so two options that are each valid alone are still
    // refused: --help --version has an argc of 3 and gives "too many arguments".
    if (argc > 2) {
        line.kind = CommandKind::usage_error;
        line.error = "too many arguments";
    } else if (first == "--help" || first == "-h") {
        line.kind = CommandKind::help;
    } else if (first == "--version" || first == "-V") {
        line.kind = CommandKind::version;
    } else if (!first.empty() && first.front() == '-') {
        // Reached by a word that begins with a dash and matched nothing above, a lone "-"
        // included. The test for empty comes first because front() on an empty view is undefined.
        line.kind = CommandKind::usage_error;
        // The view is copied into a string first, since a view cannot be joined to a literal with
        // +. The error then owns its text: -x gives "unknown option '-x'".
        line.error = "unknown option '" + std::string(first) + "'";
    } else {
        // Left for a word without a leading dash and for the empty argument, which a script passes
        // when it quotes an unset variable. The quotes make that one visible: "unexpected argument
        // ''".
        line.kind = CommandKind::usage_error;
        line.error = "unexpected argument '" + std::string(first) + "'";
    }
    return line;
}

// The first piece is made a string so that + joins text from left to right; two character pointers
// could not be added. The body comes last and brings the final newline.
std::string help_text() { return std::string(USAGE_LINE) + BATCH_USAGE + HELP_BODY; }

// Carries its own newline because the caller writes it with fputs, which adds none.
std::string version_text() { return "tarveno 4.03\n"; }

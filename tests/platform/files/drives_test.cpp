// The drive table, current drives and directories, DOS paths and their
// resolution on the case-sensitive host.
#include <array>
#include <chrono>
#include <map>
#include <string>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/temp_drives.h"

namespace {

namespace fs = std::filesystem;

// Turns the buffer and flag of drive_folder into one string that the cases can compare. A letter
// without a folder reads "(unmapped)", which no absolute path can equal.
std::string folder_of(char letter) {
    std::array<char, 4096> out{};
    if (!drive_folder(letter, out.data(), out.size())) return "(unmapped)";
    return out.data();
}

// The size passed on may be less than the array, which is how the tests on long directories make
// the buffer tight; it must never exceed the array's 256. A refused call reads "(false)". Letter 0
// asks for the directory on the current drive.
std::string directory_of(char letter, size_t size = 80) {
    std::array<char, 256> out{};
    if (!current_directory(letter, out.data(), size)) return "(false)";
    return out.data();
}

// Works like directory_of, with the same upper limit of 256 on size. The path goes in just as
// written, so "(false)" may stand for an unmapped letter, a result that is too long, or a relative
// path without a current drive.
std::string full_of(const char* path, size_t size = 80) {
    std::array<char, 256> out{};
    if (!full_path(path, out.data(), size)) return "(false)";
    return out.data();
}

// The environment that init_drives sees.
std::map<std::string, std::string>& environment() {
    // Lives for the whole run, since lookup hands out pointers into these strings. They hold until
    // the map is next assigned, so a test fills the map first and calls init_drives afterwards.
    static std::map<std::string, std::string> values;
    return values;
}

// Answers as getenv does: null for a name that is not set, but an empty string for one set to
// nothing. The difference matters, because an empty TARVENO_DRIVE_C takes drive C away while a
// missing one leaves it on "/".
const char* lookup(const char* name) {
    const auto found = environment().find(name);
    return found == environment().end() ? nullptr : found->second.c_str();
}

// ------------------------------------------------------------- drive table

using DriveTable = TempDrives;

// Runs init_drives repeatedly over the same drive table, so each call must also drop what the
// former one mapped: "no home" follows cases that had A, B and H, and must end with C alone.
TEST_F(DriveTable, DefaultsAndEnvironmentOverrides) {
    const std::string home = folder("home/user").string();
    const std::string data = folder("data").string();
    const std::string other = folder("other").string();
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::map<char, std::string> expected;  // absent letters: unmapped
    };
    // A trailing slash on HOME is dropped, and a HOME of "/" leaves H unmapped while C holds "/".
    // Overrides are made absolute against the second argument of init_drives and then tidied:
    // "relative" becomes data + "/relative", and other + "/../data" becomes data. B has no
    // override in that case and keeps its default below HOME.
    const std::vector<Case> cases = {
        {"home only",
         {{"HOME", home}},
         {{'C', "/"},
          {'H', home},
          {'A', home + "/.local/share/tarveno/drive_a"},
          {'B', home + "/.local/share/tarveno/drive_b"}}},
        {"data home",
         {{"HOME", home + "/"}, {"XDG_DATA_HOME", data}},
         {{'C', "/"}, {'H', home}, {'A', data + "/tarveno/drive_a"}, {'B', data + "/tarveno/drive_b"}}},
        {"relative data home ignored",
         {{"HOME", home}, {"XDG_DATA_HOME", "data"}},
         {{'C', "/"}, {'H', home}, {'A', home + "/.local/share/tarveno/drive_a"},
          {'B', home + "/.local/share/tarveno/drive_b"}}},
        {"home is the root", {{"HOME", "/"}, {"XDG_DATA_HOME", data}},
         {{'C', "/"}, {'A', data + "/tarveno/drive_a"}, {'B', data + "/tarveno/drive_b"}}},
        {"no home", {}, {{'C', "/"}}},
        {"overrides",
         {{"HOME", home},
          {"TARVENO_DRIVE_A", other},
          {"TARVENO_DRIVE_D", other + "/../data"},
          {"TARVENO_DRIVE_C", ""},
          {"TARVENO_DRIVE_H", "relative"}},
         {{'A', other}, {'B', home + "/.local/share/tarveno/drive_b"}, {'D', data}, {'H', data + "/relative"}}},
    };
    for (const Case& c : cases) {
        environment() = c.env;
        init_drives(lookup, data.c_str());
        // Asks for all 26 letters, not just the expected ones, so that a drive mapped by mistake
        // or left from an earlier case shows up as a mismatch.
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const auto found = c.expected.find(letter);
            EXPECT_EQ(folder_of(letter), found == c.expected.end() ? "(unmapped)" : found->second)
                << c.name << ", drive " << letter;
        }
    }
}

// A keeps its default folder while B is pointed at a folder that does not exist. Only the default
// may be made on use; a folder named by the user that is missing counts as a drive that is not
// ready.
TEST_F(DriveTable, OnlyTheDefaultDiskettesAreCreatedOnDemand) {
    const std::string home = folder("home").string();
    environment() = {{"HOME", home}, {"TARVENO_DRIVE_B", (root / "missing").string()}};
    init_drives(lookup, home.c_str());
    const fs::path drive_a = root / "home/.local/share/tarveno/drive_a";
    EXPECT_FALSE(fs::exists(drive_a));  // not before it is used

    // This query is the first use of A. Only "home" exists until now, so the whole chain
    // .local/share/tarveno/drive_a has to be made, and without a device error.
    EXPECT_EQ(directory_of('A'), "A:\\");
    EXPECT_TRUE(fs::is_directory(drive_a));
    EXPECT_TRUE(device_errors().empty());

    DiskFree free{};
    EXPECT_FALSE(disk_free_space('B', free));
    EXPECT_EQ(directory_of('B'), "(false)");
    // One entry comes from disk_free_space and one from current_directory. The use of A added
    // none, so the list holds exactly these two.
    EXPECT_EQ(device_errors(), (std::vector<uint16_t>{DEVICE_NOT_READY, DEVICE_NOT_READY}));
    EXPECT_FALSE(fs::exists(root / "missing"));
}

// C is mapped to the test's root, so H and D lie inside it and a directory below them is held by
// two drives at once. The deeper folder must win: in home/Lists/2026 both C and H fit, and H is
// the answer.
TEST_F(DriveTable, CurrentDriveIsTheOneThatHoldsTheWorkingDirectoryMostClosely) {
    map('C', "");
    map('H', "home");
    map('D', "other");
    folder("home/Lists/2026");
    struct Case {
        const char* working;  // below the root; null: outside every drive
        char drive;
        // The expected directories on C, H and D. A drive that does not hold the working directory
        // answers with its own root, so with "other" as the working directory H gives "H:\", while
        // C, which holds it too, gives "C:\other".
        const char* c;
        const char* h;
        const char* d;
    };
    const Case cases[] = {
        {"home/Lists/2026", 'H', "C:\\home\\Lists\\2026", "H:\\Lists\\2026", "D:\\"},
        {"home", 'H', "C:\\home", "H:\\", "D:\\"},
        {"other", 'D', "C:\\other", "H:\\", "D:\\"},
        {"", 'C', "C:\\", "H:\\", "D:\\"},
        {"home2", 'C', "C:\\home2", "H:\\", "D:\\"},  // a name that merely begins like a drive's
    };
    for (const Case& c : cases) {
        set_working_directory((root / c.working).c_str());
        EXPECT_EQ(current_drive(), c.drive) << c.working;
        EXPECT_EQ(directory_of('C'), c.c) << c.working;
        // The letter is passed in lower case here, yet the answer is expected to begin with "H:".
        EXPECT_EQ(directory_of('h'), c.h) << c.working;
        EXPECT_EQ(directory_of('D'), c.d) << c.working;
        EXPECT_EQ(directory_of(0), directory_of(c.drive)) << c.working;
    }
    // The host's root lies above all three mapped folders, so no drive holds it. The current drive
    // is then 0, and asking for letter 0 fails since there is no drive it could stand for.
    set_working_directory("/");
    EXPECT_EQ(current_drive(), 0);
    EXPECT_EQ(directory_of(0), "(false)");
}

// H is mapped through a symbolic link while the working directory is given by its real path. As
// text, root/home is no prefix of root/real/home/lists, so the match can only come from resolving
// the link, and the rest, "lists", is counted from the resolved folder.
TEST_F(DriveTable, ALinkedDriveFolderStillHoldsTheWorkingDirectory) {
    folder("real/home/lists");
    fs::create_directory_symlink(root / "real/home", root / "home");
    set_drive_folder('H', (root / "home").c_str(), false);
    set_working_directory((root / "real/home/lists").c_str());
    EXPECT_EQ(current_drive(), 'H');
    EXPECT_EQ(directory_of('H'), "H:\\lists");
}

TEST_F(DriveTable, ACurrentDirectoryTooLongForTheBufferGivesTheRoot) {
    map('H', "home");
    folder("home/Lists/2026");
    set_working_directory((root / "home/Lists/2026").c_str());
    // "H:\Lists\2026" is 13 characters.
    EXPECT_EQ(directory_of('H', 14), "H:\\Lists\\2026");
    // The directory needs 13 characters and a terminator, so 14 bytes suffice and 13 do not. It is
    // not cut short, which would name another folder; the root is given instead. "H:\" in turn
    // needs 4 bytes, and with 3 the call fails.
    EXPECT_EQ(directory_of('H', 13), "H:\\");
    EXPECT_EQ(directory_of('H', 4), "H:\\");
    EXPECT_EQ(directory_of('H', 3), "(false)");
}

TEST_F(DriveTable, UnmappedAndMissingDrivesAreDeviceErrors) {
    set_drive_folder('E', (root / "gone").c_str(), false);
    map('F', "f");
    // A null folder unmaps the letter, so F must afterwards behave like Q, which was never mapped,
    // although its folder still exists.
    set_drive_folder('F', nullptr, false);  // taken away again
    EXPECT_EQ(directory_of('Q'), "(false)");
    EXPECT_EQ(directory_of('E'), "(false)");
    EXPECT_EQ(directory_of('F'), "(false)");
    // One error for each failed call, in the order of the calls: Q and F have no folder and give
    // an unknown unit, whereas E is mapped to a folder that is not there and gives not ready.
    EXPECT_EQ(device_errors(), (std::vector<uint16_t>{DEVICE_UNKNOWN_UNIT, DEVICE_NOT_READY, DEVICE_UNKNOWN_UNIT}));
}

// --------------------------------------------------------------- DOS paths

using DosPaths = TempDrives;

// The working directory "Lists" lies in C and outside H. Relative paths therefore start from
// C:\Lists, and "h:data" starts from H's root.
TEST_F(DosPaths, FullPathResolvesAgainstTheCurrentDirectories) {
    map('C', "");
    map('H', "home");
    folder("Lists");
    set_working_directory((root / "Lists").c_str());
    struct Case {
        const char* path;
        const char* full;
    };
    // Slashes of both kinds are taken and come out as backslashes, the drive letter comes out in
    // upper case, and the rest keeps its case. Surplus ".." stop at the root: "c:..\..\..\a"
    // starts in \Lists, the first ".." leaves it, the other two change nothing, and C:\a remains.
    // An empty path is the current directory itself.
    const Case cases[] = {
        {"members.txt", "C:\\Lists\\members.txt"},
        {"Sub\\Members.TXT", "C:\\Lists\\Sub\\Members.TXT"},
        {"\\x\\y.txt", "C:\\x\\y.txt"},
        {"c:..\\..\\..\\a", "C:\\a"},
        {"h:data", "H:\\data"},
        {"H:", "H:\\"},
        {"c:/a/./b//c/", "C:\\a\\b\\c"},
        {"C:\\a\\..\\..", "C:\\"},
        {"", "C:\\Lists"},
        {"..", "C:\\"},
        {"q:\\x", "(false)"},
    };
    for (const Case& c : cases) EXPECT_EQ(full_of(c.path), c.full) << c.path;
    EXPECT_TRUE(device_errors().empty());  // full_path looks at no disk
}

TEST_F(DosPaths, FullPathIsAtMost79Characters) {
    map('C', "");
    set_working_directory(root.c_str());
    const std::string path79 = "c:\\" + std::string(76, 'n');
    const std::string path80 = "c:\\" + std::string(77, 'n');
    // "c:\" takes 3 characters, so 76 more make 79 and 77 make 80. The buffer of 200 has room for
    // both, which shows that the limit belongs to full_path and not to the buffer.
    EXPECT_EQ(full_of(path79.c_str(), 200), "C:\\" + std::string(76, 'n'));
    EXPECT_EQ(full_of(path80.c_str(), 200), "(false)");
    // A longer spelling that resolves short is fine.
    const std::string long_spelling = "c:\\" + std::string(90, 'x') + "\\..\\short";
    // The spelling has 102 characters, but the limit applies to the resolved path, and "C:\short"
    // has only 8.
    EXPECT_EQ(full_of(long_spelling.c_str()), "C:\\short");
    // The buffer bounds the result too.
    EXPECT_EQ(full_of("c:\\abcdef", 10), "C:\\abcdef");
    // "C:\abcdef" is 9 characters and needs a tenth byte for its terminator. Unlike a directory
    // that is too long, a path that does not fit has no fallback to the root.
    EXPECT_EQ(full_of("c:\\abcdef", 9), "(false)");
}

// With "/" as the working directory no drive is current, so a bare name has nothing to start from,
// and opening it fails as well. A name with its own letter still works and resolves from that
// drive's root.
TEST_F(DosPaths, RelativePathsNeedACurrentDrive) {
    map('C', "c");
    set_working_directory("/");
    EXPECT_EQ(full_of("members.txt"), "(false)");
    EXPECT_EQ(full_of("c:members.txt"), "C:\\members.txt");
    EXPECT_EQ(open_text_file("members.txt", FileMode::write), nullptr);
}

TEST(SplitPath, Parts) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The separators stay with their parts, so the four parts put together give the path again.
    // Only the last dot starts the extension: "y.tar.gz" splits into "y.tar" and ".gz", and
    // ".profile" is all extension, but the name ".." is kept whole. "1:" is no drive, as a digit
    // is no letter, and so it falls to the directory.
    const Case cases[] = {
        {"c:\\lists\\members.txt", "c:", "\\lists\\", "members", ".txt"},
        {"members", "", "", "members", ""},
        {"a:/x/y.tar.gz", "a:", "/x/", "y.tar", ".gz"},
        {"c:\\lists\\", "c:", "\\lists\\", "", ""},
        {"c:name.", "c:", "", "name", "."},
        {"..\\..", "", "..\\", "..", ""},
        {"x\\.profile", "", "x\\", "", ".profile"},
        {"1:\\a.b", "", "1:\\", "a", ".b"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        PathParts parts{};
        split_path(c.path, parts);
        EXPECT_STREQ(parts.drive, c.drive) << c.path;
        EXPECT_STREQ(parts.dir, c.dir) << c.path;
        EXPECT_STREQ(parts.name, c.name) << c.path;
        EXPECT_STREQ(parts.ext, c.ext) << c.path;
    }
}

TEST(SplitPath, LongPartsAreCutToTheirFields) {
    const std::string path = "c:\\" + std::string(100, 'd') + "\\" + std::string(100, 'n') + "." + std::string(100, 'e');
    PathParts parts{};
    split_path(path.c_str(), parts);
    // Each of these fields keeps its first 79 characters. The directory is the opening backslash
    // and 78 of the 100 letters, which drops its closing backslash too; the extension is its dot
    // and 78 letters. A path cut like this can't be joined back to the original.
    EXPECT_EQ(std::string(parts.dir), "\\" + std::string(78, 'd'));
    EXPECT_EQ(std::string(parts.name), std::string(79, 'n'));
    EXPECT_EQ(std::string(parts.ext), "." + std::string(78, 'e'));
}

TEST(JoinPath, Parts) {
    struct Case {
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
        size_t size;
        const char* joined;
    };
    // Whatever separator is missing gets added: a colon after a bare drive letter, a backslash
    // after a directory that ends in neither slash, a dot before the extension. Null parts count
    // as empty. The size includes the terminator, so 9 leaves room for the 8 characters of
    // "c:\lists", and 1 for the terminator alone.
    const Case cases[] = {
        {"c:", "\\lists\\", "members", ".fld", 80, "c:\\lists\\members.fld"},
        {"c:", "\\lists", "members", "fld", 80, "c:\\lists\\members.fld"},
        {"a:", "/x/", "y", "", 80, "a:/x/y"},
        {"", "", "name", "", 80, "name"},
        {"c", "", "x", ".y", 80, "c:x.y"},
        {nullptr, nullptr, "x", nullptr, 80, "x"},
        {"c:", "\\lists\\", "members", ".fld", 9, "c:\\lists"},
        {"c:", "\\lists\\", "members", ".fld", 1, ""},
    };
    for (const Case& c : cases) {
        std::array<char, 80> out{};
        // Overwrites the zeros from the initializer, so that the string can end in the right place
        // only if join_path writes the terminator itself.
        out.fill('#');
        join_path(out.data(), c.size, c.drive, c.dir, c.name, c.ext);
        EXPECT_STREQ(out.data(), c.joined) << c.joined;
    }
}

// Holds because split_path keeps every separator and join_path adds one only where it is missing.
// For "a:name.001" the directory is empty, so no backslash may slip in between drive and name. The
// paths must be short enough that no field is cut.
TEST(JoinPath, UndoesSplitPath) {
    for (const char* path : {"c:\\lists\\members.txt", "a:name.001", "\\x\\y\\", "file", "h:/a/b.c.d"}) {
        PathParts parts{};
        split_path(path, parts);
        std::array<char, 80> out{};
        join_path(out.data(), out.size(), parts.drive, parts.dir, parts.name, parts.ext);
        EXPECT_STREQ(out.data(), path);
    }
}

// ------------------------------------------------- host names, host case

using HostNames = TempDrives;

// Folder names are matched like file names: "C:\LISTS\MEMBERS.TXT" has to find Lists on the host
// and then Members.TXT in it. A name that fits two files is refused with several_names, while one
// that fits nothing gives refused.
TEST_F(HostNames, EachNameIsFoundExactlyFirstThenWithoutRegardToCase) {
    const fs::path c = map('C', "c");
    set_working_directory(c.c_str());
    folder("c/Lists");
    write_bytes(c / "Lists/Members.TXT", "members\n");
    write_bytes(c / "data.txt", "lower\n");
    write_bytes(c / "DATA.TXT", "upper\n");
    struct Case {
        // Says how the path reached the open call: lowered means that its original case may be
        // gone, so an exact match proves nothing; as_typed means that an exact match decides.
        PathCase path_case;
        const char* path;
        const char* first_line;  // null: cannot be opened
        OpenFailure failure;
    };
    const Case cases[] = {
        {PathCase::lowered, "c:\\lists\\members.txt", "members\n", OpenFailure::none},
        {PathCase::lowered, "C:\\LISTS\\MEMBERS.TXT", "members\n", OpenFailure::none},
        {PathCase::lowered, "lists/Members.TXT", "members\n", OpenFailure::none},
        // Lower-cased by the program, the name fits two files: which one is
        // meant is lost.
        {PathCase::lowered, "c:\\data.txt", nullptr, OpenFailure::several_names},
        {PathCase::lowered, "c:\\DATA.TXT", nullptr, OpenFailure::several_names},
        // Given in its case, an exact name names one; another case fits two.
        {PathCase::as_typed, "c:\\data.txt", "lower\n", OpenFailure::none},
        {PathCase::as_typed, "c:\\DATA.TXT", "upper\n", OpenFailure::none},
        {PathCase::as_typed, "c:\\Data.Txt", nullptr, OpenFailure::several_names},
        {PathCase::as_typed, "c:\\lists\\members.txt", "members\n", OpenFailure::none},
        {PathCase::lowered, "c:\\lists\\members.tx", nullptr, OpenFailure::refused},
        {PathCase::lowered, "c:\\members.txt\\x", nullptr, OpenFailure::refused},
    };
    // Inside this loop c is the case and hides the folder path of the same name.
    for (const Case& c : cases) {
        set_path_case(c.path_case);
        TextFile* file = open_text_file(c.path, FileMode::read);
        // Asked directly after the open, since it tells of the latest one. A successful open must
        // set it to none, or the failure of an earlier case would still show.
        EXPECT_EQ(last_open_failure(), c.failure) << c.path;
        if (c.first_line == nullptr) {
            EXPECT_EQ(file, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(file, nullptr) << c.path;
        std::array<char, 32> line{};
        read_text_line(file, line.data(), line.size());
        EXPECT_STREQ(line.data(), c.first_line) << c.path;
        EXPECT_TRUE(close_text_file(file));
    }
    // The last case already leaves this mode set; the line keeps it so when cases are added or put
    // in another order.
    set_path_case(PathCase::lowered);
    EXPECT_TRUE(device_errors().empty());
}

// Opening for writing looks up the folder without regard to case and never makes one. In it, a new
// file gets the name as given, while an existing file that fits is replaced under the name it has
// on the host.
TEST_F(HostNames, NewFilesGoIntoTheFolderFoundUnderTheNameAsGiven) {
    const fs::path c = map('C', "c");
    folder("c/Lists");
    write_bytes(c / "Lists/Members.FLD", "old contents\n");

    TextFile* created = open_text_file("c:\\lists\\new.txt", FileMode::write);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(write_text(created, "new\n"));
    EXPECT_TRUE(close_text_file(created));
    // The text went in with a bare newline and lies on the disk with a carriage return before it.
    EXPECT_EQ(read_bytes(c / "Lists/new.txt"), "new\r\n");
    EXPECT_FALSE(fs::exists(c / "lists"));

    TextFile* replaced = open_text_file("c:\\lists\\members.fld", FileMode::write);
    ASSERT_NE(replaced, nullptr);
    EXPECT_TRUE(write_text(replaced, "\"LAST\","));
    EXPECT_TRUE(close_text_file(replaced));
    EXPECT_EQ(read_bytes(c / "Lists/Members.FLD"), "\"LAST\",");
    // A second file that differs only in case would make the name fit two files, and a lowered
    // open would then fail with several_names.
    EXPECT_FALSE(fs::exists(c / "Lists/members.fld"));

    EXPECT_EQ(open_text_file("c:\\nofolder\\new.txt", FileMode::write), nullptr);
}

// secret.txt lies one level above the drive's folder. ".." at the drive's root stays there, so
// "c:\..\secret.txt" means drive/secret.txt, which does not exist, and the open fails.
TEST_F(HostNames, DotDotNeverLeavesTheDrive) {
    const fs::path c = map('C', "drive");
    set_working_directory(c.c_str());
    write_bytes(root / "secret.txt", "outside\n");
    EXPECT_EQ(open_text_file("c:\\..\\secret.txt", FileMode::read), nullptr);
    EXPECT_EQ(open_text_file("..\\..\\secret.txt", FileMode::read), nullptr);

    // The same rule when writing: the surplus ".." are dropped and the file lands in the drive's
    // own root instead of being refused.
    TextFile* out = open_text_file("c:\\..\\..\\out.txt", FileMode::write);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(close_text_file(out));
    EXPECT_TRUE(fs::exists(c / "out.txt"));
    EXPECT_FALSE(fs::exists(root / "out.txt"));
    EXPECT_EQ(read_bytes(root / "secret.txt"), "outside\n");
}

TEST_F(HostNames, SameFileComparesFilesNotSpellings) {
    const fs::path c = map('C', "c");
    set_working_directory((c / "Lists").c_str());
    folder("c/Lists/x");
    write_bytes(c / "Lists/Members.TXT", "a\n");
    write_bytes(c / "Lists/other.txt", "a\n");
    // A hard link gives one file two names with neither pointing to the other, so resolving paths
    // can't show that they are the same; the file's identity can.
    fs::create_hard_link(c / "Lists/Members.TXT", c / "linked.txt");
    EXPECT_TRUE(same_file("c:\\lists\\members.txt", "C:/LISTS/./x/../Members.TXT"));
    EXPECT_TRUE(same_file("members.txt", "c:\\lists\\members.txt"));
    EXPECT_TRUE(same_file("c:\\linked.txt", "c:\\lists\\members.txt"));
    // Both files hold the same bytes, yet they are two files: contents do not count.
    EXPECT_FALSE(same_file("c:\\lists\\members.txt", "c:\\lists\\other.txt"));
    // A file not made yet is the one file it will be.
    EXPECT_TRUE(same_file("c:\\lists\\missing.txt", "c:\\lists\\missing.txt"));
}

// Two drive letters on one folder, a linked folder and a linked file, files
// not made yet, names and folders that differ, folders that cannot be
// reached.
class SameFile : public TempDrives {
protected:
    void SetUp() override {
        // The test framework calls only this override, so the base's setup has to be called from
        // here.
        TempDrives::SetUp();
        const fs::path c = map('C', "c");
        folder("c/lists/x");
        folder("c/other");
        // D is a second way into c/lists. The working directory then lies in both C and D, and as
        // D's folder is the closer one, plain names such as "new.fld" resolve on D.
        set_drive_folder('D', (c / "lists").c_str(), false);
        set_working_directory((c / "lists").c_str());
        write_bytes(c / "lists/Members.TXT", "a\n");
        write_bytes(c / "lists/other.txt", "a\n");
        fs::create_directory_symlink(c / "lists", c / "alias");
        fs::create_symlink(c / "lists/Members.TXT", c / "link.txt");
        fs::create_hard_link(c / "lists/Members.TXT", c / "linked.txt");
    }
};

TEST_F(SameFile, ComparesFilesAndFoldersNotSpellings) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // A file not made yet is judged by its folder and its name without regard to case:
    // "d:\new.fld" and "c:\alias\NEW.fld" are the same, as both folders are c/lists. If the folder
    // is missing too, the resolved spellings are compared. A letter without a drive makes even
    // equal spellings differ.
    const Case cases[] = {
        // Existing files.
        {"c:\\lists\\members.txt", "C:/LISTS/./x/../Members.TXT", true},
        {"members.txt", "c:\\lists\\members.txt", true},
        {"d:\\members.txt", "c:\\lists\\MEMBERS.TXT", true},
        {"c:\\alias\\members.txt", "c:\\lists\\members.txt", true},
        {"c:\\link.txt", "d:\\Members.TXT", true},
        {"c:\\linked.txt", "c:\\alias\\members.txt", true},
        {"c:\\lists", "d:\\", true},
        {"c:\\lists\\members.txt", "c:\\lists\\other.txt", false},
        {"c:\\link.txt", "c:\\lists\\other.txt", false},
        // Not made yet.
        {"c:\\lists\\new.fld", "C:\\LISTS\\NEW.FLD", true},
        {"new.fld", "d:\\New.Fld", true},
        {"d:\\new.fld", "c:\\alias\\NEW.fld", true},
        {"c:\\lists\\x\\..\\new.fld", "c:\\lists\\new.fld", true},
        {"c:\\lists\\new.fld", "c:\\lists\\new.fix", false},
        {"c:\\lists\\new.fld", "c:\\new.fld", false},
        {"c:\\lists\\new.fld", "c:\\other\\new.fld", false},
        {"c:\\lists\\x\\new.fld", "c:\\lists\\new.fld", false},
        // One made, one not.
        {"c:\\lists\\members.txt", "c:\\lists\\members.txt2", false},
        {"c:\\lists\\new.txt", "c:\\lists\\members.txt", false},
        // Folders that are not there: only the spelling can tell.
        {"c:\\none\\a.txt", "C:\\NONE\\A.TXT", true},
        {"c:\\none\\a.txt", "c:\\none\\..\\none\\a.txt", true},
        {"c:\\none\\a.txt", "c:\\none\\b.txt", false},
        {"c:\\none\\a.txt", "c:\\lists\\a.txt", false},
        {"c:\\lists\\a.txt", "c:\\none\\a.txt", false},
        {"c:\\linked.txt\\a", "C:\\Linked.txt\\A", true},  // a file where a folder should be
        // A letter no drive has.
        {"q:\\a.txt", "q:\\a.txt", false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(same_file(each.a, each.b), each.same) << each.a << " / " << each.b;
        // Asked both ways round, since the answer must not depend on which path comes first, even
        // where only one of the files exists.
        EXPECT_EQ(same_file(each.b, each.a), each.same) << each.b << " / " << each.a;
    }
}

TEST_F(SameFile, ADriveNotReadyIsReportedAndOnlyTheSpellingCounts) {
    set_drive_folder('E', (root / "gone").c_str(), false);
    EXPECT_TRUE(same_file("e:\\list.fld", "E:\\LIST.FLD"));
    // Both paths are on E, but one comparison reports the drive only once. The list is cleared
    // next, so that the second check sees its own error alone.
    EXPECT_EQ(device_errors(), (std::vector<uint16_t>{DEVICE_NOT_READY}));
    device_errors().clear();
    EXPECT_FALSE(same_file("e:\\list.fld", "c:\\lists\\list.fld"));
    EXPECT_EQ(device_errors(), (std::vector<uint16_t>{DEVICE_NOT_READY}));
}

TEST_F(HostNames, SizeAndIdentityOfAFile) {
    const fs::path c = map('C', "c");
    write_bytes(c / "List.txt", "12345\n");
    uint64_t size = 0;
    EXPECT_TRUE(file_size("c:\\list.txt", size));
    EXPECT_EQ(size, 6u);
    // The last argument only has to be there; its content after a failed call is not checked.
    EXPECT_FALSE(file_size("c:\\", size));  // a folder
    EXPECT_FALSE(file_size("c:\\none.txt", size));

    const FileIdentity first = identity_of_path("c:\\list.txt");
    ASSERT_TRUE(first.valid);
    EXPECT_EQ(first.size, 6u);
    const FileIdentity again = identity_of_path("C:\\LIST.TXT");
    EXPECT_EQ(again.device, first.device);
    EXPECT_EQ(again.inode, first.inode);
    EXPECT_EQ(again.modified_ns, first.modified_ns);

    // A later modification time shows, to the nanosecond.
    fs::last_write_time(c / "List.txt", fs::last_write_time(c / "List.txt") + std::chrono::seconds(3));
    const FileIdentity touched = identity_of_path("c:\\list.txt");
    EXPECT_EQ(touched.inode, first.inode);
    EXPECT_EQ(touched.modified_ns - first.modified_ns, 3000000000);

    write_bytes(c / "other.txt", "x\n");
    const FileIdentity other = identity_of_path("c:\\other.txt");
    ASSERT_TRUE(other.valid);
    // Both files exist at the same time in one folder, so they can't share an inode number.
    EXPECT_NE(other.inode, first.inode);
    EXPECT_FALSE(identity_of_path("c:\\none.txt").valid);
}

}  // namespace

// Text files as DOS text mode had them: CR LF line ends, Ctrl-Z, and on the
// host a dropped byte-order mark and writers that hand out whole lines only.
#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <utility>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/host_fifo.h"
#include "platform/files/temp_drives.h"

namespace {

namespace fs = std::filesystem;

class TextFiles : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        c = map('C', "c");
        set_working_directory(c.c_str());
    }

    // Every line read_text_line gives with a buffer of size bytes, each
    // checked against the count it returned.
    static std::vector<std::string> read_lines(TextFile* file, size_t size) {
        std::vector<std::string> lines;
        std::vector<char> buffer(size + 1, '#');
        for (;;) {
            const size_t count = read_text_line(file, buffer.data(), size);
            if (count == 0) break;
            EXPECT_EQ(buffer[count], '\0');
            lines.emplace_back(buffer.data(), count);
        }
        return lines;
    }

    // The same through read_text_line_view.
    static std::vector<std::string> read_line_views(TextFile* file, size_t size) {
        std::vector<std::string> lines;
        for (;;) {
            const std::string_view line = read_text_line_view(file, size);
            if (line.empty()) break;
            lines.emplace_back(line);
        }
        return lines;
    }

    // The lines as a pass takes them, as views held while the lines after
    // them, each one byte longer, come to fewer than TEXT_VIEW_BYTES: every
    // view so held must stay what it was. held_most: the most views held at
    // once.
    static std::vector<std::string> pass_lines(TextFile* file, size_t size, size_t& held_most) {
        std::vector<std::string> lines;
        std::deque<std::pair<std::string_view, size_t>> held;  // a view, and the line it is
        size_t bytes_after = 0;                                 // taken after the oldest held
        held_most = 0;
        const auto all_held_stay = [&] {
            for (const auto& [view, number] : held) {
                if (view != lines[number]) {
                    ADD_FAILURE() << "a view moved, line " << number + 1;
                    return false;
                }
            }
            return true;
        };
        for (;;) {
            // Looked at now and then: every read could have moved them.
            if (lines.size() % 997 == 0 && !all_held_stay()) return lines;
            const std::string_view line = read_text_line_view(file, size);
            if (line.empty()) break;
            while (!held.empty() && bytes_after + line.size() + 1 >= TEXT_VIEW_BYTES) {
                held.pop_front();
                // The new oldest is no longer after the oldest.
                if (!held.empty()) bytes_after -= held.front().first.size() + 1;
            }
            if (!held.empty()) bytes_after += line.size() + 1;
            held.emplace_back(line, lines.size());
            held_most = std::max(held_most, held.size());
            lines.emplace_back(line);
        }
        all_held_stay();
        return lines;
    }

    // The lines of a file of these bytes; read_text_line and
    // read_text_line_view must agree on every one of them.
    std::vector<std::string> lines_of(std::string_view bytes, size_t size = 100) {
        write_bytes(c / "in.txt", bytes);
        std::vector<std::string> both[2];
        for (int way = 0; way < 2; ++way) {
            TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
            EXPECT_NE(file, nullptr);
            if (file == nullptr) return {};
            both[way] = way == 0 ? read_lines(file, size) : read_line_views(file, size);
            EXPECT_FALSE(text_file_error(file));
            EXPECT_TRUE(close_text_file(file));
        }
        EXPECT_EQ(both[0], both[1]) << "read_text_line_view differs from read_text_line";
        return both[0];
    }

    fs::path c;
};

using Lines = std::vector<std::string>;

// ----------------------------------------------------------------- reading

TEST_F(TextFiles, LinesReadAsDosTextModeGaveThem) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t size;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"CR LF", "a\r\nbb\r\n", 100, {"a\n", "bb\n"}},
        {"LF only", "a\nbb\n", 100, {"a\n", "bb\n"}},
        {"last line unterminated", "a\r\nb", 100, {"a\n", "b"}},
        {"a lone CR stays", "a\rb\r\r\n", 100, {"a\rb\r\n"}},
        // Carriage returns and no line feed: the file's line ends.
        {"CR at the very end", "a\r", 100, {"a\n"}},
        {"CR line ends", "a\rbb\r\rc", 100, {"a\n", "bb\n", "\n", "c"}},
        {"Ctrl-Z at a line's start ends the file", std::string("a\r\n\x1A" "c\r\nd\n"), 100, {"a\n"}},
        {"Ctrl-Z inside a line is a byte of it", std::string("a\r\nb\x1A" "c\r\nd\x1A\n"), 100,
         {"a\n", "b\x1A" "c\n", "d\x1A\n"}},
        {"Ctrl-Z first", std::string("\x1A" "abc\n"), 100, {}},
        {"Ctrl-Z after CR line ends", std::string("a\rb\x1A\r\x1A" "c\r"), 100, {"a\n", "b\x1A\n"}},
        {"byte-order mark dropped", "\xEF\xBB\xBF" "a\r\n", 100, {"a\n"}},
        {"only a mark", "\xEF\xBB\xBF", 100, {}},
        {"mark later kept", "x\n\xEF\xBB\xBF\n", 100, {"x\n", "\xEF\xBB\xBF\n"}},
        {"half a mark kept", "\xEF\xBB" "a\n", 100, {"\xEF\xBB" "a\n"}},
        {"long line in pieces", "abcdefg\n", 4, {"abc", "def", "g\n"}},
        {"CR LF after a full buffer", "ab\r\ncd\r\n", 3, {"ab", "\n", "cd", "\n"}},
        {"CR LF fills the buffer", "abc\r\n", 5, {"abc\n"}},
        {"empty lines", "\r\n\n\r\n", 100, {"\n", "\n", "\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.bytes, c.size), c.lines) << c.name;
}

TEST_F(TextFiles, NulBytesDoNotHideALinesLength) {
    const std::string bytes("a\0b\r\n\0\n", 7);
    EXPECT_EQ(lines_of(bytes), (Lines{std::string("a\0b\n", 4), std::string("\0\n", 2)}));
}

TEST_F(TextFiles, LinesAcrossTheReadBufferBoundaries) {
    // The first CR lies on the last byte of the first block, its LF on the
    // first of the next; then many short lines over several blocks, and a
    // line longer than a block.
    const size_t block = TEXT_FILE_BUFFER_SIZE;
    const int count = static_cast<int>(3 * block / 12);
    std::string bytes(block - 1, 'x');
    bytes += "\r\n";
    for (int i = 0; i < count; ++i) bytes += std::to_string(i) + ",name\r\n";
    bytes += std::string(block + 70000, 'y') + "\r\n";
    bytes += "last";
    const Lines lines = lines_of(bytes, 2 * block);
    ASSERT_EQ(lines.size(), static_cast<size_t>(count) + 3);
    EXPECT_EQ(lines[0], std::string(block - 1, 'x') + "\n");
    for (int i = 0; i < count; ++i) {
        if (lines[static_cast<size_t>(i) + 1] != std::to_string(i) + ",name\n") {
            ADD_FAILURE() << "line " << i + 2 << ": " << lines[static_cast<size_t>(i) + 1];
            break;
        }
    }
    EXPECT_EQ(lines[static_cast<size_t>(count) + 1], std::string(block + 70000, 'y') + "\n");
    EXPECT_EQ(lines[static_cast<size_t>(count) + 2], "last");
    // In short pieces too, which lines_of compares between the two readers.
    EXPECT_FALSE(lines_of(bytes.substr(0, 2 * block + 10), 9).empty());
}

TEST_F(TextFiles, ViewsStayWhileTheLinesAfterThemComeToFewerThanTheirBytes) {
    // Many short lines over several buffers, CR LF and LF, one longer than
    // the size asked for (it comes in pieces), and a last line without its
    // line feed.
    constexpr size_t SIZE = 1500;
    std::string bytes;
    Lines expected;
    for (int i = 0; i < 300000; ++i) {
        const std::string line = std::to_string(i) + (i % 3 == 0 ? ",name" : "");
        bytes += line + (i % 2 == 0 ? "\r\n" : "\n");
        expected.push_back(line + "\n");
        if (i == 150000) {
            bytes += std::string(2 * (SIZE - 1) + 10, 'y') + "\r\n";
            expected.push_back(std::string(SIZE - 1, 'y'));
            expected.push_back(std::string(SIZE - 1, 'y'));
            expected.push_back(std::string(10, 'y') + "\n");
        }
    }
    bytes += "last";
    expected.push_back("last");
    write_bytes(c / "in.txt", bytes);
    TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
    ASSERT_NE(file, nullptr);
    size_t held_most = 0;
    const Lines lines = pass_lines(file, SIZE, held_most);
    EXPECT_EQ(lines, expected);
    // Held across the reads of several buffers' worth of lines.
    EXPECT_GT(held_most, 40000u);
    EXPECT_TRUE(close_text_file(file));
}

// A pass takes from the buffer the lines read_text_line gives, also where
// the mark, a Ctrl-Z, a long line or a line end lies across the buffer.
TEST_F(TextFiles, APassTakesTheLinesReadTextLineGives) {
    const auto numbered = [](int count, int from = 0) {
        std::string bytes;
        for (int i = from; i < from + count; ++i) bytes += std::to_string(i) + (i % 2 == 0 ? ",name\r\n" : "\n");
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"short lines over several buffers, one longer than the buffer",
         numbered(150000) + std::string(TEXT_FILE_BUFFER_SIZE + 10, 'y') + "\r\n" + numbered(150000, 150000) + "last"},
        {"a byte-order mark, and a Ctrl-Z past the first buffer",
         "\xEF\xBB\xBF" + numbered(200000) + "\x1A" + "after\r\n"},
        {"a line of 300000 bytes between short ones",
         numbered(20000) + std::string(300000, 'z') + "\n" + numbered(20000)},
        {"a last line without its line feed, longer than the buffer", numbered(100) + std::string(1500000, 'w')},
        {"a carriage return on the last byte of the buffer",
         std::string(TEXT_FILE_BUFFER_SIZE - 1, 'x') + "\r\n" + numbered(1000)},
    };
    for (const Case& c : cases) {
        write_bytes(this->c / "in.txt", c.bytes);
        TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
        ASSERT_NE(file, nullptr) << c.name;
        size_t held_most = 0;
        const Lines taken = pass_lines(file, TEXT_VIEW_LINE_MAX, held_most);
        EXPECT_FALSE(text_file_error(file)) << c.name;
        // Started over after the pass, the same file read with copies.
        ASSERT_TRUE(rewind_text_file(file)) << c.name;
        const Lines read = read_lines(file, TEXT_VIEW_LINE_MAX);
        EXPECT_TRUE(close_text_file(file)) << c.name;
        EXPECT_GT(read.size(), 2u) << c.name;
        EXPECT_TRUE(taken == read) << c.name << ": " << taken.size() << " lines, not " << read.size();
    }
}

// A record of several lines is one view: the line end between two lines as
// the file has it, wherever the buffer is.
TEST_F(TextFiles, AViewGoesOnOverTheNextLineAsTheFileHasIt) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t size;
        Lines views;  // each first line read joined to the one after it
    };
    const Case cases[] = {
        {"LF", "a\nb\nc\nd\n", 100, {"a\nb\n", "c\nd\n"}},
        {"CR LF stays inside, folds at the end", "a\r\nb\r\nc\r\nd", 100, {"a\r\nb\n", "c\r\nd"}},
        {"nothing after it", "a\r\nb\r\nc\r\n", 100, {"a\r\nb\n", "c\n"}},
        {"a Ctrl-Z after it", "a\r\n\x1A" "b\r\n", 100, {"a\n"}},
        // The rest of the line is left to the next read.
        {"cut at the size, as a line is", "a\r\nbcdefg\r\n", 6, {"a\r\nbc", "defg\n"}},
    };
    for (const Case& each : cases) {
        write_bytes(c / "in.txt", each.bytes);
        TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
        ASSERT_NE(file, nullptr) << each.name;
        Lines views;
        for (std::string_view line; !(line = read_text_line_view(file, each.size)).empty();) {
            views.emplace_back(read_text_line_view_on(file, line, each.size));
        }
        EXPECT_EQ(views, each.views) << each.name;
        EXPECT_TRUE(close_text_file(file)) << each.name;
    }

    // Pairs of lines over several buffers: every joined view is the pair as
    // on disk, and the views before it stay as long as plain ones do.
    std::string bytes;
    Lines pairs;
    for (int i = 0; i < 120000; ++i) {
        const std::string first = "\"" + std::to_string(i) + " street\r\n";
        const std::string second = "apt " + std::to_string(i % 97) + "\",x";
        bytes += first + second + "\r\n";
        pairs.push_back(first + second + "\n");
    }
    write_bytes(c / "in.txt", bytes);
    TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
    ASSERT_NE(file, nullptr);
    std::deque<std::pair<std::string_view, size_t>> held;
    size_t bytes_after = 0;
    size_t taken = 0;
    for (std::string_view line; !(line = read_text_line_view(file, TEXT_VIEW_LINE_MAX)).empty(); ++taken) {
        const std::string_view joined = read_text_line_view_on(file, line, TEXT_VIEW_LINE_MAX);
        ASSERT_LT(taken, pairs.size());
        ASSERT_EQ(joined, pairs[taken]) << "pair " << taken;
        while (!held.empty() && bytes_after + joined.size() + 1 >= TEXT_VIEW_BYTES) {
            held.pop_front();
            if (!held.empty()) bytes_after -= held.front().first.size() + 1;
        }
        if (!held.empty()) bytes_after += joined.size() + 1;
        held.emplace_back(joined, taken);
        if (taken % 499 == 0) {
            for (const auto& [view, number] : held) ASSERT_EQ(view, pairs[number]) << "held pair " << number;
        }
    }
    EXPECT_EQ(taken, pairs.size());
    EXPECT_FALSE(text_file_error(file));
    EXPECT_TRUE(close_text_file(file));
}

TEST_F(TextFiles, RewindStartsOverWithoutTheMark) {
    write_bytes(c / "in.txt", "\xEF\xBB\xBF" "first\r\nsecond\r\n\x1A" "after\r\n");
    TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_lines(file, 100), (Lines{"first\n", "second\n"}));
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(rewind_text_file(file));
        std::array<char, 100> line{};
        EXPECT_EQ(read_text_line(file, line.data(), line.size()), 6u);
        EXPECT_STREQ(line.data(), "first\n");
    }
    ASSERT_TRUE(rewind_text_file(file));
    std::array<char, 100> word{};
    EXPECT_TRUE(read_text_word(file, word.data(), word.size()));
    EXPECT_STREQ(word.data(), "first");
    EXPECT_TRUE(close_text_file(file));
}

TEST_F(TextFiles, WordsAndNumbersOfTheLayoutFile) {
    write_bytes(c / "in.jlt",
                "\xEF\xBB\xBF" "VER        403\r\nNRECORDS   1234\r\nPOSITION     0  21\r\n"
                "LENGTH -5 +7 -x 12ab\tABCDEFG\r\n99999999999999999999999 -99999999999999999999999\r\n\x1A" "42\r\n");
    TextFile* file = open_text_file("c:\\in.jlt", FileMode::read);
    ASSERT_NE(file, nullptr);
    std::array<char, 16> word{};
    long number = 0;
    const auto next_word = [&] {
        word.fill('#');
        return read_text_word(file, word.data(), word.size()) ? std::string(word.data()) : std::string("(none)");
    };
    const auto next_number = [&] { return read_text_number(file, number) ? number : -1000; };

    EXPECT_EQ(next_word(), "VER");
    EXPECT_EQ(next_number(), 403);
    EXPECT_EQ(next_word(), "NRECORDS");
    EXPECT_EQ(next_number(), 1234);
    EXPECT_EQ(next_word(), "POSITION");
    EXPECT_EQ(next_number(), 0);
    EXPECT_EQ(next_number(), 21);
    EXPECT_EQ(next_number(), -1000);  // the next keyword stays
    EXPECT_EQ(next_word(), "LENGTH");
    EXPECT_EQ(next_number(), -5);
    EXPECT_EQ(next_number(), 7);
    EXPECT_EQ(next_number(), -1000);  // a sign without a digit is no number
    EXPECT_EQ(next_word(), "-x");
    EXPECT_EQ(next_number(), 12);
    EXPECT_EQ(next_word(), "ab");
    // A word is cut to the buffer; the rest is the next word.
    std::array<char, 4> small{};
    ASSERT_TRUE(read_text_word(file, small.data(), small.size()));
    EXPECT_STREQ(small.data(), "ABC");
    EXPECT_EQ(next_word(), "DEFG");
    EXPECT_EQ(next_number(), LONG_MAX);
    EXPECT_EQ(next_number(), LONG_MIN);
    EXPECT_EQ(next_number(), -1000);  // Ctrl-Z ended the file
    EXPECT_EQ(next_word(), "(none)");
    EXPECT_FALSE(text_file_error(file));
    EXPECT_TRUE(close_text_file(file));
}

TEST_F(TextFiles, OnlyRegularFilesAreOpened) {
    folder("c/folder.txt");
    ASSERT_TRUE(create_fifo((c / "pipe.txt").c_str()));
    set_drive_folder('D', "/dev", false);
    for (const char* path : {"c:\\folder.txt", "c:\\pipe.txt", "d:\\null", "c:\\"}) {
        EXPECT_EQ(open_text_file(path, FileMode::read), nullptr) << path;
        EXPECT_EQ(open_text_file(path, FileMode::write), nullptr) << path;
        EXPECT_EQ(open_text_file(path, FileMode::replace), nullptr) << path;
    }
    EXPECT_TRUE(fs::is_directory(c / "folder.txt"));
    EXPECT_TRUE(fs::is_fifo(c / "pipe.txt"));
    EXPECT_TRUE(device_errors().empty());
}

TEST_F(TextFiles, AReadErrorFailsTheReadsUntilARewind) {
    // Over two blocks of records.
    const size_t count = 2 * TEXT_FILE_BUFFER_SIZE / 14;
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes += "record " + std::to_string(i) + "\r\n";
    write_bytes(c / "in.txt", bytes);
    TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
    ASSERT_NE(file, nullptr);
    // The first block reads; the second does not.
    fail_host_call(HostCall::read, 2, EIO);
    const Lines lines = read_lines(file, 100);
    EXPECT_GT(lines.size(), count / 4);
    EXPECT_LT(lines.size(), count);
    EXPECT_TRUE(text_file_error(file));
    EXPECT_EQ(device_errors(), (std::vector<uint16_t>{DEVICE_GENERAL_FAILURE}));
    std::array<char, 16> word{};
    EXPECT_FALSE(read_text_word(file, word.data(), word.size()));

    ASSERT_TRUE(rewind_text_file(file));
    EXPECT_FALSE(text_file_error(file));
    EXPECT_EQ(read_lines(file, 100).size(), count);
    EXPECT_TRUE(close_text_file(file));
}

// Carriage returns alone as line ends (as classic Mac programs wrote them):
// every line as the same file with CR LF gives it.
TEST_F(TextFiles, AFileOfCarriageReturnsAloneReadsAsItsCrLfTwin) {
    std::string many;
    for (int i = 0; i < 250000; ++i) many += std::to_string(i) + (i % 7 == 0 ? "" : ",name") + "\n";
    // '\n' stands for each line end.
    const auto ended_by = [](const std::string& text, const char* end) {
        std::string bytes;
        for (const char ch : text) bytes += ch == '\n' ? std::string(end) : std::string(1, ch);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"lines over several buffers", many + "last"},
        {"a byte-order mark first", "\xEF\xBB\xBF" + many.substr(0, 1000)},
        {"a Ctrl-Z ends the text", std::string("a\nb\n\x1A" "c\n")},
        {"empty lines", "\n\na\n\n"},
        {"a tab and a comma in a field", "\"x\ty\",1\n2\n"},
    };
    for (const Case& each : cases) {
        const Lines twin = lines_of(ended_by(each.text, "\r\n"));
        const Lines alone = lines_of(ended_by(each.text, "\r"));
        EXPECT_FALSE(twin.empty()) << each.name;
        EXPECT_TRUE(alone == twin) << each.name << ": " << alone.size() << " lines, not " << twin.size();
    }
}

TEST_F(TextFiles, TheFirst64KiBDecideWhatEndsALine) {
    constexpr size_t SAMPLE = 64 * 1024;
    // Carriage returns in fields, and the first line feed on the last byte
    // of the first 64 KiB: line feeds end the lines, the returns stay.
    const std::string head = "a\rb\r" + std::string(SAMPLE - 5, 'x');
    EXPECT_EQ(lines_of(head + "\nc\rd\n", 2 * SAMPLE), (Lines{head + "\n", "c\rd\n"}));
    // One byte later it is past them: carriage returns end the lines.
    EXPECT_EQ(lines_of(head + "x\nc\rd\n", 2 * SAMPLE),
              (Lines{"a\n", "b\n", std::string(SAMPLE - 4, 'x') + "\n", "c\n", "d\n"}));
}

TEST_F(TextFiles, LinesAfterACtrlZAreCounted) {
    const auto repeated = [](const char* line, int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes += line;
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool ended;
        long after;
    };
    const Case cases[] = {
        {"no Ctrl-Z", "a\r\nb\r\n", false, 0},
        {"a Ctrl-Z last, inside its line", "a\r\nb\x1A", false, 0},
        {"a Ctrl-Z last, on a line of its own", "a\r\nb\r\n\x1A", true, 0},
        {"only line ends after it", "a\r\n\x1A\r\n\r\n\n", true, 0},
        {"the rest of its line counts", "a\r\n\x1A" "b\r\nc", true, 2},
        {"a blank counts, Ctrl-Z does not", "a\r\n\x1A\r\n \r\n\x1A\x1A\r\n\r\nd\r\n", true, 2},
        {"lines past the buffer", "a\r\n\x1A\r\n" + repeated("n\r\n", 600000), true, 600000},
        {"carriage returns alone", "a\rb\r\x1A\rc\r\rd", true, 2},
        {"carriage returns alone past the buffer", "a\r\x1A\r" + repeated("n\r", 700000), true, 700000},
    };
    for (const Case& each : cases) {
        write_bytes(c / "in.txt", each.bytes);
        TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
        ASSERT_NE(file, nullptr) << each.name;
        EXPECT_FALSE(read_lines(file, 100).empty()) << each.name;
        EXPECT_EQ(text_ended_at_ctrl_z(file), each.ended) << each.name;
        EXPECT_EQ(lines_after_ctrl_z(file), each.after) << each.name;
        std::array<char, 16> line{};
        EXPECT_EQ(read_text_line(file, line.data(), line.size()), 0u) << each.name;
        EXPECT_FALSE(text_file_error(file)) << each.name;
        EXPECT_TRUE(close_text_file(file)) << each.name;
    }

    // Not read up to its Ctrl-Z yet, the text has not ended there.
    write_bytes(c / "in.txt", "a\r\nb\r\n\x1A" "c\r\n");
    TextFile* file = open_text_file("c:\\in.txt", FileMode::read);
    ASSERT_NE(file, nullptr);
    std::array<char, 16> line{};
    EXPECT_EQ(read_text_line(file, line.data(), line.size()), 2u);
    EXPECT_FALSE(text_ended_at_ctrl_z(file));
    EXPECT_EQ(lines_after_ctrl_z(file), 0);
    EXPECT_EQ(read_lines(file, 100), Lines{"b\n"});
    EXPECT_TRUE(text_ended_at_ctrl_z(file));
    EXPECT_TRUE(close_text_file(file));
}

// ----------------------------------------------------------------- writing

TEST_F(TextFiles, LinesGoOutWithCrLf) {
    write_bytes(c / "out.txt", std::string(500, 'o'));
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "a\nb\n"));
    EXPECT_TRUE(write_format(file, "%s=%3d\n", "x", 5));
    EXPECT_TRUE(write_text(file, std::string_view("nul\0\n\n", 6)));
    EXPECT_TRUE(write_format(file, "%s", std::string(3000, 'L').c_str()));
    EXPECT_TRUE(write_text(file, "\ntail"));
    EXPECT_FALSE(rewind_text_file(file));
    EXPECT_FALSE(text_file_error(file));
    EXPECT_TRUE(close_text_file(file));
    EXPECT_EQ(read_bytes(c / "out.txt"),
              std::string("a\r\nb\r\nx=  5\r\nnul\0\r\n\r\n", 21) + std::string(3000, 'L') + "\r\ntail");
}

TEST_F(TextFiles, TheOperatingSystemSeesWholeLinesOnly) {
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    // Lines of 98 bytes written in pieces, over two blocks, then half a line.
    const size_t count = 2 * TEXT_WRITE_BUFFER_SIZE / 98 + 100;
    for (size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(write_text(file, std::string(40, 'a')));
        ASSERT_TRUE(write_text(file, std::string(56, 'b') + "\n"));
    }
    ASSERT_TRUE(write_text(file, "half"));
    const std::string so_far = read_bytes(c / "out.txt");
    EXPECT_GE(so_far.size(), TEXT_WRITE_BUFFER_SIZE - 97);  // whole blocks went out already
    EXPECT_EQ(so_far.size() % 98, 0u);
    EXPECT_EQ(so_far.substr(so_far.size() - 2), "\r\n");
    ASSERT_TRUE(close_text_file(file));
    EXPECT_EQ(read_bytes(c / "out.txt").size(), 98u * count + 4);
}

// Whatever the lengths of the lines and however they are written, the
// file gets the bytes written, each line end as CR LF, across every turn of
// its buffer.
TEST_F(TextFiles, LinesOfEveryLengthGoOutAsWritten) {
    constexpr size_t BUFFER = TEXT_WRITE_BUFFER_SIZE;
    enum class Way { text, line, format };
    struct Piece {
        Way way;
        std::string text;
    };
    using Pieces = std::vector<Piece>;
    const auto short_lines = [](size_t count) {
        Pieces pieces;
        for (size_t i = 0; i < count; ++i) {
            pieces.push_back({Way::text, std::string(40 + i % 17, 'a')});
            pieces.push_back({Way::text, std::string(56, 'b') + "\n"});
        }
        return pieces;
    };
    const auto joined = [](Pieces first, const Pieces& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    struct Case {
        const char* name;
        Pieces pieces;
    };
    const Case cases[] = {
        {"short lines over several buffers, written in pieces", short_lines(5 * BUFFER / 200)},
        {"lines longer than the buffer between short ones",
         {{Way::text, "first\n"},
          {Way::line, std::string(BUFFER + 1000, 'L')},
          {Way::format, std::string(700, 'f')},
          {Way::text, std::string(3 * BUFFER / 2, 'M') + "\nafter\n"}}},
        {"half a line at the end", joined(short_lines(BUFFER / 100), {{Way::text, "half"}})},
    };
    for (const Case& c : cases) {
        TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
        ASSERT_NE(file, nullptr) << c.name;
        std::string expected;
        for (const Piece& piece : c.pieces) {
            bool written = false;
            switch (piece.way) {
            case Way::text:
                written = write_text(file, piece.text);
                for (const char ch : piece.text) expected += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                break;
            case Way::line:
                written = write_line(file, piece.text);
                expected += piece.text + "\r\n";
                break;
            case Way::format:
                written = write_format(file, "%s\n", piece.text.c_str());
                expected += piece.text + "\r\n";
                break;
            }
            ASSERT_TRUE(written) << c.name;
        }
        EXPECT_FALSE(text_file_error(file)) << c.name;
        ASSERT_TRUE(close_text_file(file)) << c.name;
        const std::string bytes = read_bytes(this->c / "out.txt");
        EXPECT_GT(expected.size(), BUFFER) << c.name;
        EXPECT_TRUE(bytes == expected) << c.name << ": " << bytes.size() << " bytes, not " << expected.size();
    }
}

TEST_F(TextFiles, ALineLongerThanTheBufferStillEndsWhole) {
    // Cut short in the middle of a line longer than the buffer: the file
    // goes back to the line before it.
    set_drive_free_space('C', 100000);
    TextFile* file = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(write_text(file, "first\n"));
    EXPECT_FALSE(write_text(file, std::string(2 * TEXT_WRITE_BUFFER_SIZE, 'z') + "\n"));
    EXPECT_FALSE(close_text_file(file));
    EXPECT_EQ(read_bytes(c / "out.txt"), "first\r\n");
}

TEST_F(TextFiles, CloseAllKeepsWholeLinesOfAFileLongerThanItsBuffer) {
    TextFile* out = open_text_file("c:\\out.txt", FileMode::write);
    ASSERT_NE(out, nullptr);
    // A buffer gone out and part of the next, then part of a line.
    const std::string line = std::string(98, 'w') + "\n";
    const size_t count = TEXT_WRITE_BUFFER_SIZE / 100 + 300;
    for (size_t i = 0; i < count; ++i) ASSERT_TRUE(write_text(out, line));
    ASSERT_TRUE(write_text(out, "thr"));
    close_all_text_files();
    EXPECT_EQ(read_bytes(c / "out.txt").size(), count * 100);
    EXPECT_FALSE(write_text(out, "four\n"));
    close_text_file(out);
}

TEST_F(TextFiles, CloseAllKeepsWholeLines) {
    write_bytes(c / "in.txt", "in\n");
    TextFile* out = open_text_file("c:\\out.txt", FileMode::write);
    TextFile* in = open_text_file("c:\\in.txt", FileMode::read);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(write_text(out, "one\ntwo\nthr"));
    close_all_text_files();
    EXPECT_EQ(read_bytes(c / "out.txt"), "one\r\ntwo\r\n");
    // The handles still held are closed already, and safe to give back.
    EXPECT_FALSE(write_text(out, "four\n"));
    std::array<char, 16> line{};
    EXPECT_EQ(read_text_line(in, line.data(), line.size()), 0u);
    EXPECT_FALSE(rewind_text_file(in));
    close_text_file(out);
    EXPECT_TRUE(close_text_file(in));
    EXPECT_TRUE(close_text_file(nullptr));
    close_all_text_files();
    EXPECT_EQ(read_bytes(c / "out.txt"), "one\r\ntwo\r\n");
}

// ".." after a link to a folder elsewhere goes where the system takes it:
// the parent of where the link leads. After a folder it is that folder's
// parent, as it always was.
TEST_F(TextFiles, ADotDotAfterALinkIsTheSystems) {
    fs::create_directories(c / "real" / "sub");
    fs::create_directories(c / "plain");
    fs::create_directory_symlink(c / "real" / "sub", c / "lnk");
    write_bytes(c / "real" / "s.txt", "real\n");
    write_bytes(c / "s.txt", "wrong\n");
    char full[80];
    ASSERT_TRUE(full_path("c:\\lnk\\..\\s.txt", full, sizeof full));
    EXPECT_STREQ(full, "C:\\lnk\\..\\s.txt");
    ASSERT_TRUE(full_path("c:\\plain\\..\\s.txt", full, sizeof full));
    EXPECT_STREQ(full, "C:\\s.txt");
    ASSERT_TRUE(full_path("c:\\lnk\\..\\..\\s.txt", full, sizeof full));
    EXPECT_STREQ(full, "C:\\lnk\\..\\..\\s.txt");
    for (const char* path : {"c:\\lnk\\..\\s.txt", "c:\\LNK\\..\\S.TXT"}) {
        TextFile* file = open_text_file(path, FileMode::read);
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(read_lines(file, 100), Lines{"real\n"}) << path;
        close_text_file(file);
    }
    // Beside it, where the system puts it.
    TextFile* out = open_text_file("c:\\lnk\\..\\s.fwd", FileMode::replace);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(close_text_file(out));
    EXPECT_TRUE(fs::exists(c / "real" / "s.fwd"));
}

// A path longer than the system takes is told as such, not as a file that
// cannot be opened.
TEST_F(TextFiles, APathTooLongForTheSystemIsToldAsSuch) {
    // A drive's folder as long as the system takes, and a name in it.
    fs::path deep = c;
    while (deep.string().size() < 3800) deep /= std::string(200, 'd');
    deep /= std::string(4060 - deep.string().size(), 'e');
    fs::create_directories(deep);
    map('D', fs::relative(deep, root).string());
    const std::string name = "d:\\" + std::string(50, 'n') + ".txt";
    for (const FileMode mode : {FileMode::read, FileMode::replace, FileMode::write}) {
        EXPECT_EQ(open_text_file(name.c_str(), mode), nullptr);
        EXPECT_EQ(last_open_failure(), OpenFailure::too_long);
    }
}

}  // namespace

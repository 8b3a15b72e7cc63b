// A walk through the Receive Data screen on the headless platform, with the
// message line noted at every key the program waits for, and the small job
// most of the walks receive.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "job/job_record.h"
#include "receive/receive_fixtures.h"
#include "screen/backdrop.h"
#include "screen/video.h"
#include "screen/widgets.h"
#include "support/headless.h"

namespace receive_walk {

using receive_fixtures::at;
using receive_fixtures::Layout;
using receive_fixtures::ncoa_line;

inline const std::string SOURCE_PROMPT = "Type SOURCE path | ENTER to accept";
inline const std::string GROUP_PROMPT = "SPACE to change | ENTER to accept";
inline const std::string NAME_PROMPT = "Type 8-character filename from NCOA OUTPUT diskette(s) | ENTER to accept";
inline const std::string PATH_PROMPT = "Make changes if necessary to path | ENTER to accept";
inline const std::string READ_PROMPT = "ENTER to read NCOA OUTPUT diskette(s) | TAB to next choice";
inline const std::string END_PROMPT = "ENTER to return to main menu | TAB to next choice";
inline const std::string INSERT_001 = "Insert disk 001, hit ENTER";
inline const std::string INSERT_002 = "Insert disk 002, hit ENTER";
inline const std::string DRIVE_PROMPT = "Type drive letter";
inline const std::string MISMATCH = "Data in NCOA OUTPUT file does not match SOURCE file | Hit any key";
inline const std::string WRITE_ERROR = "Error in writing file | Hit any key";

inline std::string processed(long count) { return "Records processed = " + std::to_string(count) + " | Hit any key"; }
inline std::string cannot_open(const std::string& path) { return "Couldn't open file \"" + path + "\" | Hit any key"; }

inline std::string trimmed(std::string text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// Keys, each with the message line noted before it is read and an action
// that may run first (swap a diskette, plan a fault).
struct Walk {
    Headless& h;
    std::vector<std::string> seen{};
    // Where the keys go: the platform's console unless a test put its own.
    HeadlessConsole* console = nullptr;
    // Messages that will have been noted once the keys queued so far are read.
    size_t noted = 0;

    HeadlessConsole& keyboard() { return console != nullptr ? *console : h.console; }
    void key(int16_t code, std::function<void()> before = {}) {
        ++noted;
        keyboard().then([this, before] {
            seen.push_back(h.message());
            if (before) before();
        });
        keyboard().key(code);
    }
    void keys(std::initializer_list<int16_t> codes) {
        for (const int16_t code : codes) key(code);
    }
    // Typed into the field that has the focus, noted once.
    void type(const std::string& text) {
        ++noted;
        keyboard().then([this] { seen.push_back(h.message()); });
        keyboard().type(text);
    }
    // Empties a field of up to 51 characters first.
    void retype(const std::string& text) {
        ++noted;
        keyboard().then([this] { seen.push_back(h.message()); });
        keyboard().key(KEY_END);
        for (int i = 0; i < 51; ++i) keyboard().key(KEY_BACKSPACE);
        keyboard().type(text);
    }
    bool saw(const std::string& message) const {
        for (const std::string& s : seen) {
            if (s == message) return true;
        }
        return false;
    }
};

inline void start(Headless&) {
    init_video();
    redraw_main_screen();
}

// ----------------------------------------------------------- the small job

// Last or Both, Delivery Addr, City, State, ZIP and Record ID in fields 1 to
// 6; Bad Address Flag, Deliverability Code, Nixie Flag and Nixie Footnotes
// in fields 7 to 10, which the SOURCE lines leave out. The record Send Data
// sent: widths 10, 20, 12, 2, 10 and 4 from position 1.
inline Layout list_layout(int32_t records) {
    Layout layout;
    layout.records = records;
    layout.source_fields = 10;
    layout.role(ROLE_LAST, 1).role(ROLE_DELIVERY, 2).role(ROLE_CITY, 3).role(ROLE_STATE, 4).role(ROLE_ZIP, 5);
    layout.role(ROLE_RECORD_ID, 6).role(ROLE_BAD_ADDRESS_FLAG, 7).role(ROLE_DELIVERABILITY_CODE, 8);
    layout.role(ROLE_NIXIE_FLAG, 9).role(ROLE_NIXIE_FOOTNOTES, 10);
    layout.place(ROLE_LAST, 1, 10).place(ROLE_DELIVERY, 11, 20).place(ROLE_CITY, 31, 12);
    layout.place(ROLE_STATE, 43, 2).place(ROLE_ZIP, 45, 10).place(ROLE_RECORD_ID, 55, 4);
    return layout;
}

inline std::string list_name(int i) { return "Name" + std::to_string(i); }

inline std::string list_source_line(int i) {
    return list_name(i) + "," + std::to_string(i) + " Elm St,Dover,NH,03820," + std::to_string(1000 + i);
}

inline std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// The NCOA INPUT record of line i, as the service echoes it.
inline std::string list_echo(int i) {
    return padded(list_name(i), 10) + padded(std::to_string(i) + " Elm St", 20) + padded("Dover", 12) + "NH" +
           padded("03820", 10) + std::to_string(1000 + i);
}

// Record i moved to "<i> NEW RD", NEWTON MA 02458-1234.
inline std::string moved_record(int i) {
    return ncoa_line({at(NCOA_INPUT_ECHO, list_echo(i)), at(NCOA_DELIVERABILITY_CODE, "M"),
                      at(NCOA_NEW_DELIVERY_ADDRESS, std::to_string(i) + " NEW RD"), at(NCOA_NEW_CITY, "NEWTON"),
                      at(NCOA_NEW_STATE, "MA"), at(NCOA_NEW_ZIP, "02458"), at(NCOA_NEW_ZIP4, "1234")});
}

// Its FORWARD line, upper and lower case, line end included.
inline std::string moved_line(int i) {
    return "\"" + list_name(i) + "\",\"" + std::to_string(i) + " New Rd\",\"Newton\",\"MA\",\"02458-1234\"," +
           std::to_string(1000 + i) + ",\"\",\"M\",\"\",\"\"\r\n";
}

inline std::string moved_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += moved_line(i);
    return text;
}

inline std::string moved_records(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back(moved_record(i));
    return receive_fixtures::file_of(lines);
}

inline std::string list_source(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += list_source_line(i) + "\r\n";
    return text;
}

// c:\<name>.txt with count lines and its layout file for records.
inline void make_list(Headless& h, int count, int32_t records, const std::string& name = "list") {
    Headless::write_file(h.drive('C') / (name + ".txt"), list_source(count));
    Headless::write_file(h.drive('C') / (name + ".jlt"), list_layout(records).text());
}

inline std::string forward_file_of(Headless& h, const std::string& name = "list") {
    return Headless::read_file(h.drive('C') / (name + ".fwd"));
}

// From the start of the screen to the read button's ENTER: SOURCE
// c:\list.txt, Drive A, the name acme, disk 001 inserted, the options as
// given (SPACE chooses the second item); before_read runs just before the
// read button's key.
inline void walk_to_reading_on_a(Walk& walk, bool good_only = false, bool upper = false,
                                 std::function<void()> before_read = {}) {
    walk.type("list.txt");
    walk.keys({KEY_ENTER, KEY_ENTER});
    walk.type("acme");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    if (good_only) walk.key(KEY_SPACE);
    walk.key(KEY_ENTER);
    if (upper) walk.key(KEY_SPACE);
    walk.key(KEY_ENTER);
    walk.key(KEY_ENTER, std::move(before_read));
}

// The same from drive D (Other, then the letter), its current directory
// being wherever the test put it.
inline void walk_to_reading_on_d(Walk& walk) {
    walk.retype("c:\\list.txt");
    walk.keys({KEY_ENTER, KEY_UP, KEY_ENTER, 'd', KEY_ENTER});
    walk.type("acme");
    walk.keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
}

}  // namespace receive_walk

// What the Receive Data tests build their files from: NCOA OUTPUT record
// lines with texts at their fields, and layout files in Send Data's form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "job/job_record.h"
#include "job/layout_format.h"
#include "job/layout_reader.h"
#include "job/ncoa_output_record.h"

namespace receive_fixtures {

// A record line of 470 columns: blanks, with texts placed at fields or at
// 1-based columns. A text longer than its field runs on, as a test wants it.
struct Placed {
    int column;
    std::string text;
};

inline Placed at(NcoaField field, std::string text) {
    return Placed{NCOA_OUTPUT_FIELDS[field].position, std::move(text)};
}

inline std::string ncoa_line(const std::vector<Placed>& texts) {
    std::string line(NCOA_OUTPUT_RECORD_LENGTH, ' ');
    for (const Placed& p : texts) line.replace(static_cast<size_t>(p.column - 1), p.text.size(), p.text);
    return line.substr(0, NCOA_OUTPUT_RECORD_LENGTH);
}

// The record of such a line.
inline NcoaOutputRecord record_of(const std::vector<Placed>& texts) {
    NcoaOutputRecord record{};
    load_ncoa_output_record(record, ncoa_line(texts));
    return record;
}

// A job with every role r in SOURCE field r, 25 fields; the LAST name sent
// at position 1 with width 10.
struct FullJob {
    ReceiveJob receive{};
    std::unique_ptr<JobRecord> layout = std::make_unique<JobRecord>();
    FullJob() {
        for (int32_t role = 1; role <= ROLE_COUNT; ++role) {
            receive.field_map[static_cast<size_t>(role)] = static_cast<int16_t>(role);
        }
        layout->source_field_count = 25;
        layout->position[ROLE_LAST] = 1;
        layout->length[ROLE_LAST] = 10;
    }
};

// The lines as a file holds them.
inline std::string file_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A layout file as Send Data writes it.
struct Layout {
    int32_t records = 0;
    int32_t source_fields = 0;
    std::array<int32_t, 25> fields{};   // roles 1..25
    std::array<int32_t, 12> position{};  // roles 1..12
    std::array<int32_t, 12> length{};
    int32_t zip5 = 0;

    // Role r in SOURCE field f.
    Layout& role(int32_t r, int32_t f) {
        fields[static_cast<size_t>(r - 1)] = f;
        return *this;
    }
    // Input role r at position p with width w.
    Layout& place(int32_t r, int32_t p, int32_t w) {
        position[static_cast<size_t>(r - 1)] = p;
        length[static_cast<size_t>(r - 1)] = w;
        return *this;
    }

    std::string text() const {
        std::string out;
        char line[LAYOUT_LINE_SIZE];
        auto add = [&](LayoutKey key, const int32_t* values) {
            const size_t n = format_layout_line(line, sizeof line, key, values);
            out.append(line, n);
        };
        const int32_t version = LAYOUT_VERSION;
        add(LAYOUT_VER, &version);
        add(LAYOUT_NRECORDS, &records);
        add(LAYOUT_NSRCFIELDS, &source_fields);
        add(LAYOUT_FIELDS, fields.data());
        add(LAYOUT_POSITION, position.data());
        add(LAYOUT_LENGTH, length.data());
        add(LAYOUT_ZIP5DIGIT, &zip5);
        out += "\n";
        // Text mode: every line feed goes out as CR LF.
        std::string crlf;
        for (const char ch : out) {
            if (ch == '\n') crlf += '\r';
            crlf += ch;
        }
        return crlf;
    }
};

// ------------------------------------------------------------- summaries

// A summary's lines, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The lines from the one that starts with heading to the next empty one.
inline std::vector<std::string> section(const std::string& text, const std::string& heading) {
    std::vector<std::string> found;
    bool inside = false;
    for (const std::string& line : lines_of(text)) {
        if (line.rfind(heading, 0) == 0) inside = true;
        if (inside && line.empty()) break;
        if (inside) found.push_back(line);
    }
    return found;
}

// A count as the summary has it: its words in 40 columns, the count in 10.
inline std::string count_line(const std::string& what, long count) {
    std::string line = "  " + what;
    line.resize(42, ' ');
    const std::string number = std::to_string(count);
    return line + " " + std::string(10 - number.size(), ' ') + number;
}

}  // namespace receive_fixtures

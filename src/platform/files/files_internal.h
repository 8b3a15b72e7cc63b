// Small rules of DOS names and strings that the file layer's units share.
// Only the file layer's own units include it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace files_internal {

inline bool is_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

inline char upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

inline bool is_dos_separator(char ch) { return ch == '\\' || ch == '/'; }

// Equal but for ASCII letter case.
inline bool same_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

// Whether the last name of a full DOS path (one dos_full_path made) is a
// link on the host to a folder elsewhere, so that its ".." is not the
// folder before it (host_files.cpp).
bool dos_prefix_is_link(const std::string& dos_prefix);

// text and a terminating zero into out; false when it does not fit.
inline bool copy_out(std::string_view text, char* out, size_t out_size) {
    if (out == nullptr || out_size == 0 || text.size() > out_size - 1) return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

}  // namespace files_internal

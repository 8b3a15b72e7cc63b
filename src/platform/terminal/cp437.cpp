/*
 * Converts between code page 437 bytes and Unicode through two tables, with printable ASCII
 * passing straight through, and builds UTF-8 text from cells. Row text flows from video_row_utf8,
 * which finds the row, through cp437_utf8, which turns each cell into a glyph and then into bytes.
 * The reverse direction searches the same tables, so a new glyph needs only one entry. The
 * functions share no changing state.
 */
#include "platform/terminal/cp437.h"

#include "platform/terminal/console.h"

namespace {

// 0x00-0x1F: the symbols the PC character generator draws for the control
// codes (0x00 itself is an empty cell).
constexpr std::array<char16_t, 32> LOW_GLYPHS{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

constexpr char16_t HOUSE = 0x2302;  // 0x7F

// 0x80-0xFF.
constexpr std::array<char16_t, 128> HIGH_GLYPHS{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Çüéâäàåç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 êëèïîìÄÅ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 ÉæÆôöòûù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98 ÿÖÜ¢£¥₧ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 áíóúñÑªº
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿⌐¬½¼¡«»
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 ░▒▓│┤╡╢╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8 ╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0 └┴┬├─┼╞╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8 ╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0 ╨╤╥╙╘╒╓╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8 ╪┘┌█▄▌▐▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0 αßΓπΣσµτ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8 ΦΘΩδ∞φε∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0 ≡±≥≤⌠⌡÷≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8 °∙·√ⁿ²■ (nbsp)
};

// One-way: ch is accepted as input for code, but code converts back to the table's character, so
// Greek mu returns as the micro sign.
struct LookAlike {
    char16_t ch;
    uint8_t code;
};

constexpr std::array<LookAlike, 3> LOOK_ALIKES{{
    {0x03BC, 0xE6},  // Greek mu for the micro sign
    {0x03B2, 0xE1},  // Greek beta for the sharp s
    {0x2126, 0xEA},  // ohm sign for omega
}};

}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
    if (code < 0x20) return LOW_GLYPHS[code];
    if (code < 0x7F) return code;
    if (code == 0x7F) return HOUSE;
    // For example, 0x82 takes index 2 and gives 0x00E9 (é).
    return HIGH_GLYPHS[code - 0x80];
}

uint8_t unicode_to_cp437(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
    if (ch == HOUSE) return 0x7F;
    for (size_t i = 0; i < HIGH_GLYPHS.size(); ++i) {
        if (HIGH_GLYPHS[i] == ch) return static_cast<uint8_t>(0x80 + i);
    }
    // From 1: the blank of 0x00 is the space's own.
    for (size_t i = 1; i < LOW_GLYPHS.size(); ++i) {
        if (LOW_GLYPHS[i] == ch) return static_cast<uint8_t>(i);
    }
    for (const LookAlike& alike : LOOK_ALIKES) {
        if (alike.ch == ch) return alike.code;
    }
    // Control characters such as carriage return and U+007F also end here, because the tables hold
    // the symbols drawn for those codes, not the codes themselves.
    return 0;
}

int utf8_encode(char32_t ch, std::array<char, 4>& out) {
    auto byte = [](char32_t value) { return static_cast<char>(static_cast<uint8_t>(value)); };
    if (ch < 0x80) {
        out[0] = byte(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = byte(0xC0 | (ch >> 6));
        out[1] = byte(0x80 | (ch & 0x3F));
        return 2;
    }
    // Surrogates would otherwise pass as three-byte values. The check must come before that
    // branch; out is left untouched.
    if (ch >= 0xD800 && ch <= 0xDFFF) return 0;
    if (ch < 0x10000) {
        // The lead byte takes the top four bits, and the next two bytes six each: 0x2502 (│)
        // becomes E2 94 82.
        out[0] = byte(0xE0 | (ch >> 12));
        out[1] = byte(0x80 | ((ch >> 6) & 0x3F));
        out[2] = byte(0x80 | (ch & 0x3F));
        return 3;
    }
    if (ch > 0x10FFFF) return 0;
    out[0] = byte(0xF0 | (ch >> 18));
    out[1] = byte(0x80 | ((ch >> 12) & 0x3F));
    out[2] = byte(0x80 | ((ch >> 6) & 0x3F));
    out[3] = byte(0x80 | (ch & 0x3F));
    return 4;
}

std::string cp437_utf8(const uint8_t* cells, size_t count, size_t stride) {
    std::string text;
    size_t kept = 0;  // length of text up to its last non-blank glyph
    for (size_t i = 0; i < count; ++i) {
        const char32_t ch = cp437_to_unicode(cells[i * stride]);
        std::array<char, 4> bytes{};
        const int n = utf8_encode(ch, bytes);
        text.append(bytes.data(), static_cast<size_t>(n));
        // Blanks are appended but do not move kept, so inner ones survive and trailing ones are
        // cut. The cells 'A', 0x00, 0x82, ' ' give sizes 1, 2, 4, 5 and kept 4, leaving "A é". The
        // size counts bytes, not cells, so the cut never splits a character.
        if (ch != U' ' && ch != 0x00A0) kept = text.size();
    }
    text.resize(kept);
    return text;
}

std::string video_row_utf8(const uint8_t* cells, int row) {
    if (row < 1 || row > SCREEN_ROWS) return std::string();
    // Row 3 starts at byte 2 * 80 * 2 = 320; the stride of 2 skips the attributes.
    return cp437_utf8(cells + static_cast<size_t>(row - 1) * SCREEN_COLS * 2, SCREEN_COLS, 2);
}

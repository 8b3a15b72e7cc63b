#!/usr/bin/env python3
"""Writes src/text/letters_table.h and src/text/letters_table.cpp: the ASCII
form of the letters above ASCII, their upper and lower case where it can
change in place, and Windows-1252's bytes as Unicode.

Everything comes from Python's unicodedata and its cp1252 codec, apart from
the short list of overrides below. Python standard library only; run from
anywhere:

    python3 scripts/make_letters_table.py

Running it again gives the same files.
"""

import pathlib
import re
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADER = ROOT / "src" / "text" / "letters_table.h"
SOURCE = ROOT / "src" / "text" / "letters_table.cpp"

# The code points that have an ASCII form of their own, first to last; any
# other character's form is one blank. Latin-1 to the combining marks, Latin
# Extended Additional, punctuation to the number forms (the fractions, the
# Roman numerals), the minus sign,
# the Latin ligatures, the zero-width no-break space and the fullwidth forms
# of ASCII.
BLOCKS = [
    (0x0080, 0x036F),
    (0x1E00, 0x1EFF),
    (0x2000, 0x218F),
    (0x2212, 0x2212),
    (0xFB00, 0xFB06),
    (0xFEFF, 0xFEFF),
    (0xFF01, 0xFF5E),
]

# Letters without a decomposition that have a usual spelling, and the
# typographic marks with an ASCII twin. Letters with a stroke, hook, bar or
# curl follow from their names (name_form) and need no entry.
OVERRIDES = {
    0x00C6: "AE",  # LATIN CAPITAL LETTER AE
    0x00E6: "ae",  # LATIN SMALL LETTER AE
    0x00D0: "D",  # LATIN CAPITAL LETTER ETH
    0x00F0: "d",  # LATIN SMALL LETTER ETH
    0x00D8: "O",  # LATIN CAPITAL LETTER O WITH STROKE
    0x00F8: "o",  # LATIN SMALL LETTER O WITH STROKE
    0x00DE: "TH",  # LATIN CAPITAL LETTER THORN
    0x00FE: "th",  # LATIN SMALL LETTER THORN
    0x00DF: "ss",  # LATIN SMALL LETTER SHARP S
    0x0110: "D",  # LATIN CAPITAL LETTER D WITH STROKE
    0x0111: "d",  # LATIN SMALL LETTER D WITH STROKE
    0x0126: "H",  # LATIN CAPITAL LETTER H WITH STROKE
    0x0127: "h",  # LATIN SMALL LETTER H WITH STROKE
    0x0131: "i",  # LATIN SMALL LETTER DOTLESS I
    0x0138: "q",  # LATIN SMALL LETTER KRA (written q since 1973)
    0x0141: "L",  # LATIN CAPITAL LETTER L WITH STROKE
    0x0142: "l",  # LATIN SMALL LETTER L WITH STROKE
    0x0149: "'n",  # LATIN SMALL LETTER N PRECEDED BY APOSTROPHE
    0x014A: "N",  # LATIN CAPITAL LETTER ENG
    0x014B: "n",  # LATIN SMALL LETTER ENG
    0x0152: "OE",  # LATIN CAPITAL LIGATURE OE
    0x0153: "oe",  # LATIN SMALL LIGATURE OE
    0x0166: "T",  # LATIN CAPITAL LETTER T WITH STROKE
    0x0167: "t",  # LATIN SMALL LETTER T WITH STROKE
    0x0237: "j",  # LATIN SMALL LETTER DOTLESS J
    0x1E9E: "SS",  # LATIN CAPITAL LETTER SHARP S
    # Apostrophes: the quotation marks, and the accents and modifier
    # letters that keyboards and word processors put in their place.
    0x2018: "'",  # LEFT SINGLE QUOTATION MARK
    0x2019: "'",  # RIGHT SINGLE QUOTATION MARK
    0x201A: "'",  # SINGLE LOW-9 QUOTATION MARK
    0x201B: "'",  # SINGLE HIGH-REVERSED-9 QUOTATION MARK
    0x2032: "'",  # PRIME
    0x00B4: "'",  # ACUTE ACCENT
    0x02B9: "'",  # MODIFIER LETTER PRIME
    0x02BB: "'",  # MODIFIER LETTER TURNED COMMA (the Hawaiian okina)
    0x02BC: "'",  # MODIFIER LETTER APOSTROPHE
    0x201C: '"',  # LEFT DOUBLE QUOTATION MARK
    0x201D: '"',  # RIGHT DOUBLE QUOTATION MARK
    0x201E: '"',  # DOUBLE LOW-9 QUOTATION MARK
    0x201F: '"',  # DOUBLE HIGH-REVERSED-9 QUOTATION MARK
    0x2033: '"',  # DOUBLE PRIME
    0x2010: "-",  # HYPHEN
    0x2011: "-",  # NON-BREAKING HYPHEN
    0x2012: "-",  # FIGURE DASH
    0x2013: "-",  # EN DASH
    0x2014: "-",  # EM DASH
    0x2015: "-",  # HORIZONTAL BAR
    0x2212: "-",  # MINUS SIGN
    0x2044: "/",  # FRACTION SLASH (so that 1/2 comes out of its fraction)
    0x00A0: " ",  # NO-BREAK SPACE
    **{cp: " " for cp in range(0x2000, 0x200B)},  # EN QUAD to HAIR SPACE
    0x202F: " ",  # NARROW NO-BREAK SPACE
    0x205F: " ",  # MEDIUM MATHEMATICAL SPACE
}

# A letter named for its base letter with something attached to it.
LETTER_WITH = re.compile(r"^LATIN (CAPITAL|SMALL) LETTER ([A-Z]) WITH ")


def is_printable_ascii(text):
    return all(0x20 <= ord(c) <= 0x7E for c in text)


def without_marks(text):
    """The text without its combining marks, the other characters through
    the overrides (so that AE WITH ACUTE is AE, and 1/2 is 1/2)."""
    kept = []
    for c in text:
        if unicodedata.category(c).startswith("M"):
            continue
        kept.append(OVERRIDES.get(ord(c), c))
    return "".join(kept)


def name_form(cp):
    match = LETTER_WITH.match(unicodedata.name(chr(cp), ""))
    if not match:
        return None
    return match.group(2) if match.group(1) == "CAPITAL" else match.group(2).lower()


def ascii_form(cp):
    """The ASCII form of one character: up to three characters; empty for a
    character that shows nothing of its own."""
    if cp < 0x80:
        return chr(cp) if 0x20 <= cp <= 0x7E else " "
    if cp in OVERRIDES:
        return OVERRIDES[cp]
    c = chr(cp)
    canonical = without_marks(unicodedata.normalize("NFD", c))
    if canonical and is_printable_ascii(canonical):
        return canonical
    compatible = without_marks(unicodedata.normalize("NFKD", c))
    if 1 <= len(compatible) <= 3 and is_printable_ascii(compatible):
        return compatible
    named = name_form(cp)
    if named:
        return named
    # A combining mark belongs to the letter before it, and a format
    # character (soft hyphen, zero-width joiner) is invisible: neither is
    # a blank inside a word.
    if unicodedata.category(c) in ("Mn", "Me", "Cf"):
        return ""
    return " "


# Case: a letter changes case only when the other case is one character
# with the same number of bytes in the encoding, whose own other case is the
# letter again; then the length of a text never changes.
KIND_NONE, KIND_LOWER, KIND_UPPER = 0, 1, 2


def kind(c):
    category = unicodedata.category(c)
    return {"Ll": KIND_LOWER, "Lu": KIND_UPPER}.get(category, KIND_NONE)


def utf8_length(c):
    return len(c.encode("utf-8"))


def other_case(c, fits):
    """The letter's other case when it can take c's place, else None. fits
    tells whether a character has c's size in the encoding."""
    k = kind(c)
    if k == KIND_LOWER:
        other, back = c.upper(), None
    elif k == KIND_UPPER:
        other, back = c.lower(), None
    else:
        return None
    if len(other) != 1 or other == c or kind(other) == k or not fits(other):
        return None
    back = other.lower() if k == KIND_LOWER else other.upper()
    return other if back == c else None


def case_entry(cp):
    c = chr(cp)
    other = other_case(c, lambda o: utf8_length(o) == utf8_length(c))
    return (ord(other) if other else 0, kind(c))


def cp1252_character(byte):
    try:
        return bytes([byte]).decode("cp1252")
    except UnicodeDecodeError:
        return "\ufffd"


def cp1252_byte(c):
    try:
        encoded = c.encode("cp1252")
    except UnicodeEncodeError:
        return None
    return encoded[0] if len(encoded) == 1 else None


def cp1252_case_entry(byte):
    c = cp1252_character(byte)
    other = other_case(c, lambda o: cp1252_byte(o) is not None)
    return (cp1252_byte(other) if other else 0, kind(c))


def c_string(text):
    out = []
    for ch in text:
        out.append("\\" + ch if ch in "\\\"?" else ch)
    return '"' + "".join(out) + '"'


def rows(items, per_row, first, step_comment):
    """items as lines of per_row, each line ending in a comment with the code
    point (or byte) of its first item."""
    lines = []
    for start in range(0, len(items), per_row):
        chunk = items[start : start + per_row]
        lines.append("    " + " ".join(item + "," for item in chunk) + "  // " + step_comment(first + start))
    return lines


def main():
    # 2-byte UTF-8: up to the last code point that has a case (Armenian); the
    # rest of the 2-byte range has none.
    two_byte = [case_entry(cp) for cp in range(0x80, 0x800)]
    last_cased = max(i for i, entry in enumerate(two_byte) if entry[1] != KIND_NONE)
    two_byte_end = 0x80 + ((last_cased + 16) // 16) * 16
    two_byte = two_byte[: two_byte_end - 0x80]
    three_byte = [case_entry(cp) for cp in range(0x1E00, 0x1F00)]
    for cp, (other, _) in list(zip(range(0x80, two_byte_end), two_byte)) + list(zip(range(0x1E00, 0x1F00), three_byte)):
        assert other == 0 or utf8_length(chr(other)) == utf8_length(chr(cp)), hex(cp)

    forms = []
    block_lines = []
    for first, last in BLOCKS:
        block_lines.append(f"    {{0x{first:04X}, 0x{last:04X}, {len(forms)}}},")
        for cp in range(first, last + 1):
            form = ascii_form(cp)
            assert len(form) <= 3 and is_printable_ascii(form), hex(cp)
            forms.append(form)
    # The covered code points must hold every Windows-1252 character.
    for byte in range(0x80, 0x100):
        cp = ord(cp1252_character(byte))
        assert cp == 0xFFFD or any(first <= cp <= last for first, last in BLOCKS), hex(byte)

    version = unicodedata.unidata_version
    generated = (
        "// Generated by scripts/make_letters_table.py from Python's unicodedata\n"
        f"// (Unicode {version}) and its cp1252 codec. Do not edit: change the script\n"
        "// and run it again.\n"
    )

    header = [
        generated.rstrip("\n"),
        "//",
        "// The tables behind text/letters.h; nothing else reads them.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <cstddef>",
        "#include <cstdint>",
        "",
        "namespace letters_table {",
        "",
        "// One character's ASCII form: up to three characters, zero bytes after",
        "// them (none at all for a combining mark or an invisible format character).",
        "struct AsciiForm {",
        "    char text[4];",
        "};",
        "",
        "// A run of code points first to last whose forms start at forms[offset].",
        "struct FormBlock {",
        "    uint32_t first;",
        "    uint32_t last;",
        "    uint32_t offset;",
        "};",
        "",
        f"constexpr size_t FORM_BLOCK_COUNT = {len(BLOCKS)};",
        f"constexpr size_t FORM_COUNT = {len(forms)};",
        "extern const std::array<FormBlock, FORM_BLOCK_COUNT> FORM_BLOCKS;",
        "extern const std::array<AsciiForm, FORM_COUNT> FORMS;",
        "",
        "// Whether a letter is a lower-case or an upper-case letter (by its Unicode",
        "// category), and its other case when that can take its place without",
        "// changing the text's length; 0 when it cannot.",
        "constexpr uint8_t KIND_NONE = 0;",
        "constexpr uint8_t KIND_LOWER = 1;",
        "constexpr uint8_t KIND_UPPER = 2;",
        "struct LetterCase {",
        "    uint16_t other;",
        "    uint8_t kind;",
        "};",
        "",
        "// 2-byte UTF-8, from U+0080 up to TWO_BYTE_END; no code point above it in",
        "// the 2-byte range has a case.",
        f"constexpr char32_t TWO_BYTE_END = 0x{two_byte_end:04X};",
        "extern const std::array<LetterCase, TWO_BYTE_END - 0x80> TWO_BYTE_CASE;",
        "// Latin Extended Additional, U+1E00 to U+1EFF (3 bytes in UTF-8).",
        "constexpr char32_t THREE_BYTE_FIRST = 0x1E00;",
        "constexpr char32_t THREE_BYTE_END = 0x1F00;",
        "extern const std::array<LetterCase, THREE_BYTE_END - THREE_BYTE_FIRST> THREE_BYTE_CASE;",
        "",
        "// Windows-1252, bytes 0x80 to 0xFF: the character (U+FFFD for the five",
        "// unassigned bytes), and the byte of its other case (0 when it has none",
        "// there).",
        "struct ByteCase {",
        "    uint8_t other;",
        "    uint8_t kind;",
        "};",
        "extern const std::array<uint16_t, 128> CP1252_CHARACTERS;",
        "extern const std::array<ByteCase, 128> CP1252_CASE;",
        "",
        "}  // namespace letters_table",
        "",
    ]

    source = [
        generated.rstrip("\n"),
        '#include "text/letters_table.h"',
        "",
        "namespace letters_table {",
        "",
        "const std::array<FormBlock, FORM_BLOCK_COUNT> FORM_BLOCKS{{",
        *block_lines,
        "}};",
        "",
        "const std::array<AsciiForm, FORM_COUNT> FORMS{{",
    ]
    offset = 0
    for first, last in BLOCKS:
        items = ["{" + c_string(form) + "}" for form in forms[offset : offset + last - first + 1]]
        source += rows(items, 8, first, lambda cp: f"U+{cp:04X}")
        offset += last - first + 1
    source += ["}};", ""]

    def case_items(entries):
        return [f"{{0x{other:04X}, {k}}}" for other, k in entries]

    source.append("const std::array<LetterCase, TWO_BYTE_END - 0x80> TWO_BYTE_CASE{{")
    source += rows(case_items(two_byte), 6, 0x80, lambda cp: f"U+{cp:04X}")
    source += ["}};", ""]
    source.append("const std::array<LetterCase, THREE_BYTE_END - THREE_BYTE_FIRST> THREE_BYTE_CASE{{")
    source += rows(case_items(three_byte), 6, 0x1E00, lambda cp: f"U+{cp:04X}")
    source += ["}};", ""]

    characters = [f"0x{ord(cp1252_character(b)):04X}" for b in range(0x80, 0x100)]
    source.append("const std::array<uint16_t, 128> CP1252_CHARACTERS{")
    source += rows(characters, 8, 0x80, lambda b: f"0x{b:02X}")
    source += ["};", ""]
    byte_cases = [f"{{0x{other:02X}, {k}}}" for other, k in (cp1252_case_entry(b) for b in range(0x80, 0x100))]
    source.append("const std::array<ByteCase, 128> CP1252_CASE{{")
    source += rows(byte_cases, 8, 0x80, lambda b: f"0x{b:02X}")
    source += ["}};", "", "}  // namespace letters_table", ""]

    HEADER.write_text("\n".join(header), encoding="ascii", newline="\n")
    SOURCE.write_text("\n".join(source), encoding="ascii", newline="\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

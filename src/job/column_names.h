// The roles a list's line of field names gives its columns: each name is
// folded (its ASCII form, without case, blanks or any of _ - . # /) and
// looked up in a table of the names lists use for each role, so that
// "First Name", "first_name" and "FNAME" all name First.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "job/job_record.h"
#include "text/letters.h"

// A name as the table holds it: the ASCII form of the name's text in its
// line's encoding, in lower case, without blanks and without _ - . # /.
std::string fold_column_name(std::string_view name, LineEncoding encoding);
// The same of a name's ASCII form.
std::string fold_ascii_name(std::string_view ascii);

// What a column's name says: its role (0 for none), the address set it
// belongs to ("" for none, "billing", "address2" ...), and whether it is a
// name whose values decide.
enum class NameKind : uint8_t {
    plain,
    whole_name,  // Name, Full Name: Last or Both only where no column names the last name
    title,       // Title: the Prefix only where it holds courtesy titles
};
struct ColumnNameRole {
    int32_t role = 0;
    std::string set;
    NameKind kind = NameKind::plain;
};
ColumnNameRole classify_column_name(std::string_view folded);

// The role a folded name stands for, 0 for none (Title included: only its
// values make it the Prefix). Where the table gives a name to two roles,
// the earlier role of the role table. An address column may carry a word
// for which address it is (Mailing, Billing, Shipping, Home, Primary,
// Business, or the number of a set: "Address 1 - City"): "Billing City" is
// City, "Address 2 - Street" the Delivery Addr of set 2.
int32_t role_of_column_name(std::string_view folded);

// What the first records hold in a column, where the values decide between
// columns: values, values of two letters, courtesy titles.
struct ColumnValues {
    int32_t filled = 0;
    int32_t two_letters = 0;
    int32_t courtesy = 0;
};
// Counts the values of a cleaned record, by field number.
void count_column_values(std::vector<ColumnValues>& columns, const char* line, size_t length);
// Mr, Mrs., Dr, Mr. & Mrs. and the like.
bool is_courtesy_title(std::string_view text);

// The roles the names of a names line give, by field number: roles[r] is
// the field whose name stands for role r, 0 where none does. Where names
// compete, the leftmost wins, but: one address set gives every address
// role, the one with the most delivery addresses in values; of two State
// columns, the one with more values of two letters; a column that names
// the last name over a whole name; Title only where its values are
// courtesy titles. Without values, the leftmost of each.
std::array<int32_t, ROLE_COUNT + 1> roles_of_names_line(std::string_view names_line,
                                                         const std::vector<ColumnValues>& values = {});

// The name of field `field` (from 1) of a names line, in its ASCII form,
// blanks at its ends left out; empty where the line has no such field.
std::string column_name_of(std::string_view names_line, int32_t field);

// The roles a list's line of field names gives its columns: each name is
// folded (its ASCII form, without case, blanks or any of _ - . # /) and
// looked up in a table of the names lists use for each role, so that
// "First Name", "first_name" and "FNAME" all name First.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "job/job.h"
#include "text/letters.h"

// A name as the table holds it: the ASCII form of the name's text in its
// line's encoding, in lower case, without blanks and without _ - . # /.
std::string fold_column_name(std::string_view name, LineEncoding encoding);
// The same of a name's ASCII form.
std::string fold_ascii_name(std::string_view ascii);

// The role a folded name stands for, 0 for none. Where the table gives a
// name to two roles, the earlier role of the role table. An address column
// may carry a word for which address it is (Mailing, Billing, Shipping,
// Home, Primary): "Billing City" is City.
int32_t role_of_column_name(std::string_view folded);

// The roles the names of a names line give, by field number: roles[r] is
// the leftmost field whose name stands for role r, 0 where none does.
std::array<int32_t, ROLE_COUNT + 1> roles_of_names_line(std::string_view names_line);

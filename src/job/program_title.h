// The program's name and version, as its title bar and its summaries show
// them.
#pragma once

constexpr const char* PROGRAM_TITLE = "TARVENO 4.03";

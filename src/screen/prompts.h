// The prompts both screens give in the same words. What the work reports
// is worded in one place of its own (job/pass_report.h).
#pragma once

// The prompts of a path field, the same on Send Data and Receive Data.
constexpr const char* SOURCE_PATH_PROMPT = "Type SOURCE path | ENTER to accept";
constexpr const char* PATH_CHANGE_PROMPT = "Make changes if necessary to path | ENTER to accept";

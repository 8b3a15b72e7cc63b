/*
 * Counts the team's helpers plus one, as a run sizes its rooms.
 */
#include "job/pass_pipeline.h"

unsigned pass_members() { return pass_team().helpers() + 1; }

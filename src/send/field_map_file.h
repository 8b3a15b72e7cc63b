// The field-map file beside the SOURCE file: one quoted role keyword for
// each SOURCE field, so that a later job on the same list starts with the
// roles chosen before.
#pragma once

#include "job/send_job.h"

// Pre-sets roles 1 to 11 and the ZIP choice from the field-map file, if
// any; false when there is none (or it holds no line).
bool read_field_map(SendJob& send);
// Saves the current assignment in the field-map file; failures are passed over.
void write_field_map(const SendJob& send);

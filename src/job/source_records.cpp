#include "job/source_records.h"

#include "job/job.h"
#include "job/pass_pipeline.h"
#include "text/source_line.h"

int take_source_record(std::string_view* lines) {
    const SourceRead read = read_source_line_view(source_file, lines[0]);
    if (read == SourceRead::end || !is_source_record(lines[0])) return SOURCE_DATA_ENDED;
    if (read == SourceRead::too_long) return SOURCE_LINE_TOO_LONG;
    return TAKE_OK;
}

// The hex dump command: the radio form of a data file as the dump screen shows it, as text.
#include <string>

#include "radio/dump.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "shell/batch_call.h"

int run_hexdump(const BatchCall& call)
{
    const std::string& file = call.operands[0];
    if (!batch_distinct(call, {file}, "-") || !batch_load(call, file, true)) return 1;   // the file's own mode byte
    encode_clone(CLONEBUFF, 1);   // the radio form, as the dump screen shows it
    DumpSums sums = dump_sums(CLONEBUFF);
    std::string text = dump_heading() + "\n";
    for (int row = 0; row < DUMP_ROWS; ++row) text += dump_row(CLONEBUFF, row, sums) + "\n";
    text += dump_rule() + "\n" + dump_sum_line(sums) + "\n";
    return batch_write_out(call, text) ? 0 : 1;
}

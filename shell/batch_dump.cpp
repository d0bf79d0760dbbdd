// The hex dump command: a data file as the dump screen shows it after a load, as text.
#include <string>

#include "radio/dump.h"
#include "radio/model.h"
#include "radio/trans.h"
#include "shell/batch_call.h"

int run_hexdump(const BatchCall& call)
{
    const std::string& file = call.operands[0];
    // As the dump screen shows the file loaded in the editor with the same options: the mode byte
    // of /P and /F, the ROM version 00 00 that only a radio fills in.
    if (!batch_distinct(call, {file}, "-") || !batch_load(call, file, false)) return 1;
    encode_clone(CLONEBUFF, 1);
    DumpSums sums = dump_sums(CLONEBUFF);
    std::string text = dump_heading() + "\n";
    for (int row = 0; row < DUMP_ROWS; ++row) text += dump_row(CLONEBUFF, row, sums) + "\n";
    text += dump_rule() + "\n" + dump_sum_line(sums) + "\n";
    return batch_write_out(call, text) ? 0 : 1;
}

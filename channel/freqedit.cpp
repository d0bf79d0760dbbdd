// Columns 0 to 2 of the grid: erasing and restoring a channel, and its receive and transmit
// frequencies typed in MHz, tested against the band and snapped to the channel raster.
#include "channel/cdisp.h"
#include "channel/cedit.h"
#include "channel/editors.h"
#include "channel/entry.h"
#include "radio/freq.h"
#include "radio/model.h"
#include "radio/tables.h"
#include "screen/saved.h"

namespace {

// The two frequency columns differ only in these.
struct FreqColumn {
    std::int32_t ChannelRecord::*field;
    bool tx_follows;   // a new receive frequency is also the new transmit frequency
    const char* invalid;
};

const FreqColumn RX_COLUMN = {&ChannelRecord::rxf, true, "RX Frequency is not valid."};
const FreqColumn TX_COLUMN = {&ChannelRecord::txf, false, "TX Frequency is not valid."};

void edit_freq(const FreqColumn& column, std::uint16_t key)
{
    if (key_is_space(key)) {
        edit_chno(key);
        return;
    }
    if (!key_is_point(key) && !key_is_digit(key)) return;
    ChannelRecord& ch = CHDATA[CMDY];
    std::int32_t value = ch.*column.field;
    if (input_chfreq(CH_COLUMNS[CMDX].helpkey, value, grid_screen_column(CMDX), GRID_TOP_ROW + CMDY, key)) return;
    if (value < FQMIN[BAND] || value > FQMAX[BAND]) {
        check_box(column.invalid, 0);
        return;
    }
    ch.*column.field = set_freq_ref(value);
    if (column.tx_follows) ch.txf = ch.rxf;
    restore_channel();
}

}  // namespace

void edit_chno(std::uint16_t key)
{
    if (!key_is_space(key)) return;
    if (CHDATA[CMDY].erased) {
        restore_channel();
    } else if (CMDY != 0) {   // channel 1 is always in use
        CHDATA[CMDY].erased = 1;
        dsp_chline(CMDY);
    }
}

void edit_rxf(std::uint16_t key) { edit_freq(RX_COLUMN, key); }
void edit_txf(std::uint16_t key) { edit_freq(TX_COLUMN, key); }

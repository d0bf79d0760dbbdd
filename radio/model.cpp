// The model's variables with the values they hold when the program starts (written only here),
// the channel defaults and the reset that puts every variable back.
#include "radio/model.h"

#include "radio/model_snapshot.h"
#include "radio/tables.h"

// Zero until init_chdata runs at start-up; see init_chdata for the defaults.
ChannelRecord CHDATA[NUM_CHANNELS];

std::uint8_t BAND = 0;
std::uint8_t PTT1 = 1, PTT2 = 1, PREEMP = 0, DEEMP = 0, EXTMCLV = 0, EXTMDLV = 0;
std::int32_t ETXTIME = 200, PTT2DT = 200, CWAIT = 4800, PTTWAIT = 2000, TRYCNT = 6;
std::int16_t MSTINT = 180;

// UHF first, VHF second; squelch and power frequencies in 0.1 MHz.
std::int16_t SQFHI[2] = {5000, 1630}, SQFLW[2] = {4500, 1605};
std::uint8_t SQTHI[2] = {55, 100}, SQTMD[2] = {55, 120}, SQTLW[2] = {55, 115};
std::uint8_t SQADJL[2] = {22, 22}, SQHSTL[2] = {10, 10};
std::int16_t TXPFHI[2] = {5000, 1670}, TXPFLW[2] = {4500, 1590};

// Power levels in 0.1 W; the level tables hold UHF levels 0 to 3, then VHF levels 0 to 3.
std::uint8_t TXPWR[4] = {50, 25, 10, 5};
std::uint8_t TPLHI[8] = {90, 60, 30, 20, 125, 85, 50, 30};
std::uint8_t TPLMD[8] = {90, 60, 30, 20, 115, 80, 45, 30};
std::uint8_t TPLLW[8] = {90, 60, 30, 20, 110, 75, 45, 30};

char SERIAL[11] = "1234567890";
std::int16_t VERINFO = 0;

// Copied into every image, never read back.
std::uint8_t HEADER = 0x5A;
std::uint8_t RSV0002[2] = {0x44, 0x21}, RSV0003[2] = {0x30, 0x40};
std::uint8_t RSV0004 = 0x12, RSV0005 = 0x80, RSV0012 = 0, RSV0013 = 0, RSV0033 = 0, RSV0034 = 0;

std::int16_t DEALER = 0, FACTORY = 0, COM_PORT = 0;
std::int16_t EDITID = 0, SCROLL = 0, CMDX = 0, CMDY = 0;
const std::int16_t LEND = 12, RTOP = 13;
std::string EDITNAME = DEFAULT_NAME;
std::string START_CD;
std::uint8_t CLONEBUFF[CLONE_SIZE];
std::uint8_t CHGBUFF[CLONE_SIZE];

void init_chdata()
{
    for (int i = 0; i < NUM_CHANNELS; ++i) {
        ChannelRecord& ch = CHDATA[i];
        ch = ChannelRecord{};
        ch.erased = i == 0 ? 0 : 1;  // channel 1 is always in use
        ch.chno = static_cast<std::uint8_t>(i + 1);
        ch.micctrl = 2;
        ch.extctrl = 2;
        ch.mtone = 1;
        ch.txpwrlv = 3;
        ch.wide = 1;
        ch.mod = 1;
        // Start-up runs this while BAND is still 0; a band change resets the frequencies itself.
        ch.rxf = ch.txf = FQDEF[0];
    }
}

namespace {

// The model as the program starts, taken before main and after every definition above: the numbers
// are constant-initialised and the strings of this file are initialised in order before this, and
// nothing writes the model before main.
const ModelSnapshot START = capture_model();

}  // namespace

// CHDATA is the one exception to the start values: it starts zeroed, but every run calls
// init_chdata before anything looks at it, so the reset leaves the channel defaults instead.
void reset_model()
{
    restore_model(START);
    init_chdata();
}

// The one in-memory copy of a radio's programming: sixteen channel records, the common
// parameters, the per-band calibration, the transmit power tables and the identification, plus the
// program options and editor state that live beside them. Plain globals, as every editor,
// printout and transport of the program works on them in place.
#pragma once

#include <cstdint>
#include <string>

constexpr int NUM_CHANNELS = 16;
constexpr int CLONE_SIZE = 402;        // file form of the clone image
constexpr int CLONE_RADIO_SIZE = 353;  // what the radio sends and receives
constexpr const char* DEFAULT_NAME = "noname.ch";   // the data file name before any load or save

// One channel. Field names are the keys of the grid columns that show them, with a suffix where
// one column shows two fields; init_chdata gives the defaults.
struct ChannelRecord {
    std::uint8_t erased;
    std::uint8_t chno;
    std::uint8_t trunk;
    std::uint8_t cblip;
    std::uint8_t mblmon;
    std::uint8_t mblmic;
    std::uint8_t micctrl;
    std::uint8_t dcstype;
    std::uint8_t ddectype;
    std::uint8_t mstslv;
    std::uint8_t extctrl;
    std::uint8_t pritmr;
    std::uint8_t mtone;
    std::uint8_t zepomode;
    std::uint8_t zepoint;
    std::uint8_t txpwrlv;
    std::uint8_t cdec;
    std::uint8_t cdec_tone;
    std::uint8_t ddec;
    std::uint8_t ddec_code;
    std::uint8_t cenc;
    std::uint8_t cenc_tone;
    std::uint8_t denc;
    std::uint8_t denc_code;
    std::int32_t rxf;
    std::int32_t txf;
    std::uint8_t wide;
    std::uint8_t encrypt;
    std::uint8_t mod;
    std::uint8_t rxmark;
    std::uint8_t reserved;
    std::uint8_t sqlofst;
    std::uint8_t msdcs;
    bool operator==(const ChannelRecord&) const = default;
};

extern ChannelRecord CHDATA[NUM_CHANNELS];

// Common parameters.
extern std::uint8_t BAND;   // 0 UHF, 1 VHF: the index of every per-band table
extern std::uint8_t PTT1, PTT2, PREEMP, DEEMP, EXTMCLV, EXTMDLV;
extern std::int32_t ETXTIME, PTT2DT, CWAIT, PTTWAIT, TRYCNT;
extern std::int16_t MSTINT;

// Hardware environment, one entry per band.
extern std::int16_t SQFHI[2], SQFLW[2];
extern std::uint8_t SQTHI[2], SQTMD[2], SQTLW[2], SQADJL[2], SQHSTL[2];
extern std::int16_t TXPFHI[2], TXPFLW[2];

// Transmit power: TXPWR shared by both bands, the level tables indexed band x 4 + level.
extern std::uint8_t TXPWR[4];
extern std::uint8_t TPLHI[8], TPLMD[8], TPLLW[8];

// Identification.
extern char SERIAL[11];
extern std::int16_t VERINFO;

// Fixed image constants.
extern std::uint8_t HEADER;
extern std::uint8_t RSV0002[2], RSV0003[2];
extern std::uint8_t RSV0004, RSV0005, RSV0012, RSV0013, RSV0033, RSV0034;

// Program options, editor state and image buffers.
extern std::int16_t DEALER, FACTORY, COM_PORT;
extern std::int16_t EDITID, SCROLL, CMDX, CMDY;
extern const std::int16_t LEND, RTOP;
extern std::string EDITNAME;   // current data file name, DEFAULT_NAME until a load or save
extern std::string START_CD;   // working directory at start-up
extern std::uint8_t CLONEBUFF[CLONE_SIZE];
extern std::uint8_t CHGBUFF[CLONE_SIZE];

// All 16 channel records to their defaults; touches nothing else.
void init_chdata();

// Every variable of this file back to the value it has when the program starts (for tests).
// CHDATA, zero at program start, gets the defaults of init_chdata, as start-up leaves it.
void reset_model();

// Every variable of this file, for the reset and for whole-model copies (radio/model_snapshot.h);
// a new variable goes here too. LEND and RTOP are constants and cannot change. The strings are
// listed apart because they are not ready before main, unlike the numbers.
#define KT58_MODEL_VARIABLES(X) KT58_MODEL_NUMBERS(X) KT58_MODEL_STRINGS(X)
#define KT58_MODEL_STRINGS(X) X(EDITNAME) X(START_CD)
#define KT58_MODEL_NUMBERS(X)                                                                   \
    X(CHDATA) X(BAND) X(PTT1) X(PTT2) X(PREEMP) X(DEEMP) X(EXTMCLV) X(EXTMDLV) X(ETXTIME)      \
    X(PTT2DT) X(CWAIT) X(PTTWAIT) X(TRYCNT) X(MSTINT) X(SQFHI) X(SQFLW) X(SQTHI) X(SQTMD)     \
    X(SQTLW) X(SQADJL) X(SQHSTL) X(TXPFHI) X(TXPFLW) X(TXPWR) X(TPLHI) X(TPLMD) X(TPLLW)      \
    X(SERIAL) X(VERINFO) X(HEADER) X(RSV0002) X(RSV0003) X(RSV0004) X(RSV0005) X(RSV0012)    \
    X(RSV0013) X(RSV0033) X(RSV0034) X(DEALER) X(FACTORY) X(COM_PORT) X(EDITID) X(SCROLL)    \
    X(CMDX) X(CMDY) X(CLONEBUFF) X(CHGBUFF)

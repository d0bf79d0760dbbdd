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

// What a variable of the model is: the parts of the radio's programming, then the program's own.
enum class ModelPart : std::uint8_t {
    channels,      // the sixteen channel records
    common,        // common parameters
    environment,   // hardware environment (calibration), one entry per band
    power,         // transmit power tables
    identity,      // serial number and version
    fixed,         // image constants, copied into every image and never read back
    options,       // program options of the command line
    editor,        // editor state and the image buffers
};

// Every variable of the model, declared here and nowhere else: X(part, type, name, array bound
// or nothing, start value). The declarations below, the definitions in radio/model.cpp, the
// reset, the snapshot (radio/model_snapshot.h) and for_each_model_variable are all made from it,
// so a variable that is not in the list does not exist. Per-band tables hold UHF first, VHF
// second; squelch and power frequencies are in 0.1 MHz, power levels in 0.1 W, and the level
// tables are indexed band x 4 + level.
#define KT58_MODEL_VARIABLES(X)                                                                  \
    X(channels, ChannelRecord, CHDATA, [NUM_CHANNELS], {}) /* zero until init_chdata */          \
    X(common, std::uint8_t, BAND, , 0) /* 0 UHF, 1 VHF: the index of every per-band table */     \
    X(common, std::uint8_t, PTT1, , 1)                                                           \
    X(common, std::uint8_t, PTT2, , 1)                                                           \
    X(common, std::uint8_t, PREEMP, , 0)                                                         \
    X(common, std::uint8_t, DEEMP, , 0)                                                          \
    X(common, std::uint8_t, EXTMCLV, , 0)                                                        \
    X(common, std::uint8_t, EXTMDLV, , 0)                                                        \
    X(common, std::int32_t, ETXTIME, , 200)                                                      \
    X(common, std::int32_t, PTT2DT, , 200)                                                       \
    X(common, std::int32_t, CWAIT, , 4800)                                                       \
    X(common, std::int32_t, PTTWAIT, , 2000)                                                     \
    X(common, std::int32_t, TRYCNT, , 6)                                                         \
    X(common, std::int16_t, MSTINT, , 180)                                                       \
    X(environment, std::int16_t, SQFHI, [2], {5000, 1630})                                       \
    X(environment, std::int16_t, SQFLW, [2], {4500, 1605})                                       \
    X(environment, std::uint8_t, SQTHI, [2], {55, 100})                                          \
    X(environment, std::uint8_t, SQTMD, [2], {55, 120})                                          \
    X(environment, std::uint8_t, SQTLW, [2], {55, 115})                                          \
    X(environment, std::uint8_t, SQADJL, [2], {22, 22})                                          \
    X(environment, std::uint8_t, SQHSTL, [2], {10, 10})                                          \
    X(environment, std::int16_t, TXPFHI, [2], {5000, 1670})                                      \
    X(environment, std::int16_t, TXPFLW, [2], {4500, 1590})                                      \
    X(power, std::uint8_t, TXPWR, [4], {50, 25, 10, 5}) /* shared by both bands */              \
    X(power, std::uint8_t, TPLHI, [8], {90, 60, 30, 20, 125, 85, 50, 30})                        \
    X(power, std::uint8_t, TPLMD, [8], {90, 60, 30, 20, 115, 80, 45, 30})                        \
    X(power, std::uint8_t, TPLLW, [8], {90, 60, 30, 20, 110, 75, 45, 30})                        \
    X(identity, char, SERIAL, [11], "1234567890")                                                \
    X(identity, std::int16_t, VERINFO, , 0)                                                      \
    X(fixed, std::uint8_t, HEADER, , 0x5A)                                                       \
    X(fixed, std::uint8_t, RSV0002, [2], {0x44, 0x21})                                           \
    X(fixed, std::uint8_t, RSV0003, [2], {0x30, 0x40})                                           \
    X(fixed, std::uint8_t, RSV0004, , 0x12)                                                      \
    X(fixed, std::uint8_t, RSV0005, , 0x80)                                                      \
    X(fixed, std::uint8_t, RSV0012, , 0)                                                         \
    X(fixed, std::uint8_t, RSV0013, , 0)                                                         \
    X(fixed, std::uint8_t, RSV0033, , 0)                                                         \
    X(fixed, std::uint8_t, RSV0034, , 0)                                                         \
    X(options, std::int16_t, DEALER, , 0)                                                        \
    X(options, std::int16_t, FACTORY, , 0)                                                       \
    X(options, std::int16_t, COM_PORT, , 0)                                                      \
    X(editor, std::int16_t, EDITID, , 0) /* the half of the grid shown */                        \
    X(editor, std::int16_t, SCROLL, , 0)                                                         \
    X(editor, std::int16_t, CMDX, , 0)                                                           \
    X(editor, std::int16_t, CMDY, , 0)                                                           \
    X(editor, std::string, EDITNAME, , DEFAULT_NAME) /* the data file's name */                  \
    X(editor, std::uint8_t, CLONEBUFF, [CLONE_SIZE], {}) /* the image in transit */           \
    X(editor, std::uint8_t, CHGBUFF, [CLONE_SIZE], {}) /* the file image as last saved */

// The bound is a declarator part: parentheses around it would not compile.
#define KT58_MODEL_DECLARE(part, type, name, bound, ...) extern type name bound;   // NOLINT(bugprone-macro-parentheses)
KT58_MODEL_VARIABLES(KT58_MODEL_DECLARE)
#undef KT58_MODEL_DECLARE

// All 16 channel records to their defaults; touches nothing else.
void init_chdata();

// Every channel's frequencies to the default of BAND, as a change of band leaves them.
void reset_ch_freq();

// Every variable of the model back to its start value (for tests). CHDATA, zero at program start,
// gets the defaults of init_chdata, as start-up leaves it.
void reset_model();

// Calls f(name, part, variable) for every variable of the model, in the order of the list, the
// variable as it is declared (an array stays an array).
template <typename F> void for_each_model_variable(F&& f)
{
#define KT58_MODEL_VISIT(part, type, name, bound, ...) f(#name, ModelPart::part, ::name);
    KT58_MODEL_VARIABLES(KT58_MODEL_VISIT)
#undef KT58_MODEL_VISIT
}

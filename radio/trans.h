// The clone image: the 402-byte block that carries the radio's programming for the current band.
// Data files hold all of it (file form); the radio sends and receives bytes 0 to 352 (radio form).
// The offsets below are the image's layout, shared by the encoder, the decoder and whoever
// inspects an image.
#pragma once

#include <cstdint>

// Areas.
constexpr int IMG_HEADER = 0;       // 64 bytes of common data and calibration
constexpr int IMG_CHANNELS = 64;    // 16 channel blocks, channel 1 first
constexpr int IMG_BLOCK_SIZE = 18;
constexpr int IMG_SUM1 = 352;       // sum of bytes 0 to 351; last byte the radio exchanges
constexpr int IMG_STANDBY = 368;    // file form only: 2 bytes per channel
constexpr int IMG_SUM2 = 400;       // file form only: sum of bytes 353 to 399
constexpr int IMG_END = 401;        // file form only: END_MARK
constexpr std::uint8_t END_MARK = 0x5A;

// Header area. Two-byte values are big-endian words or four BCD digits.
constexpr int HDR_HEADER = 0;
constexpr int HDR_FLAGS = 1;        // BAND, PTT1, PTT2, PREEMP, DEEMP, EXTMCLV, EXTMDLV in bits 7..1
constexpr int FLAG_BAND_BIT = 7;
constexpr int HDR_RSV0002 = 2;
constexpr int HDR_RSV0003 = 3;
constexpr int HDR_RSV0004 = 4;
constexpr int HDR_RSV0005 = 5;
constexpr int HDR_ETXTIME = 6;
constexpr int HDR_CWAIT = 8;
constexpr int HDR_PTTWAIT = 10;
constexpr int HDR_TRYCNT = 12;
constexpr int HDR_PTT2DT = 14;
constexpr int HDR_MSTINT = 16;      // in units of 10 ms
constexpr int HDR_RSV0012 = 18;
constexpr int HDR_RSV0013 = 19;
constexpr int HDR_ROMVER = 20;      // filled in by the radio only
constexpr int HDR_SQFHI = 22;
constexpr int HDR_SQFLW = 24;
constexpr int HDR_SQTHI = 26;
constexpr int HDR_SQTMD = 27;
constexpr int HDR_SQTLW = 28;
constexpr int HDR_SQADJL = 29;
constexpr int HDR_SQHSTL = 30;
constexpr int HDR_TXPFHI = 31;
constexpr int HDR_TXPFLW = 33;
constexpr int HDR_TXPWR = 35;       // levels 0 to 3, two BCD digits each
constexpr int HDR_TPLHI = 39;       // levels 0 to 3 of the current band
constexpr int HDR_TPLMD = 43;
constexpr int HDR_TPLLW = 47;
constexpr int HDR_RSV0033 = 51;
constexpr int HDR_RSV0034 = 52;
constexpr int HDR_SERIAL = 53;      // 10 characters, zero-filled
constexpr int HDR_MODE = 63;
constexpr int SERIAL_LENGTH = 10;

// The mode byte tells the radio which options the editor ran with.
constexpr std::uint8_t MODE_FACTORY = 0x96;
constexpr std::uint8_t MODE_DEALER = 0x69;
constexpr std::uint8_t MODE_USER = 0xFF;

// Channel block, at IMG_CHANNELS + IMG_BLOCK_SIZE * record index.
constexpr int BLK_CHNO = 0;         // bit 7 erased, then chno as two BCD digits (tens in 3 bits)
constexpr int BLK_FLAGS = 1;        // trunk, cblip, mblmon, mblmic, micctrl (2), dcstype, ddectype
constexpr int BLK_CONTROL = 2;      // mstslv (2), extctrl (2), pritmr (4)
constexpr int BLK_MTONE = 3;        // five BCD digits of the master tone, then the ZEPO nibble
constexpr int BLK_ZEPO = 5;
constexpr int BLK_TXPWRLV = 6;
constexpr int BLK_RXSQL = 7;        // CTCSS tone + 1, or 0x80 + DCS code, or 0 for none
constexpr int BLK_TXSQL = 8;
constexpr int BLK_RXF = 9;          // six BCD digits of kHz
constexpr int BLK_TXF = 12;
constexpr int BLK_OPTIONS = 15;     // wide, encrypt, mod, rxmark, reserved (4)
constexpr int BLK_SQLOFST = 16;
constexpr int BLK_MSDCS = 17;       // 0x80 + code

// The band an image is for (0 UHF, 1 VHF), as its flag byte says.
constexpr int image_band(const std::uint8_t* image) { return image[HDR_FLAGS] >> FLAG_BAND_BIT & 1; }

// The mode byte of the program's options (DEALER, FACTORY), as every write sends it.
std::uint8_t mode_byte();

// Builds the image of the current model into buffer (CLONE_SIZE bytes); radio_form non-zero
// leaves everything after checksum 1 zero. Also applies the channel normalisations to CHDATA.
void encode_clone(std::uint8_t* buffer, int radio_form);

// Checks the image and loads it into the model: 0 when accepted, 1 when rejected, in which case
// nothing in the model has changed. radio_form non-zero looks at bytes 0 to 352 only.
int decode_clone(const std::uint8_t* buffer, int radio_form);

// The radio form (bytes 0 to 352, as read) as the file form a read would save: the same bytes,
// then the standby area the read leaves (every inactive tone and code index 0), checksum 2 and the
// end mark. Loading it gives the model the read gave.
void file_form_of_radio(const std::uint8_t* radio_image, std::uint8_t* file);

// An image edited in part, with the bytes the edit does not state as the file holds them: each
// area of `edited` (the header's fields, the ROM version, the mode byte, each channel's block
// with its standby bytes, the unused bytes and the end mark) that is as in `loaded` (the file as
// the load encodes it) is put back as in `file`, and the checksums are made anew. A file edited
// in nothing comes back byte for byte, with the bytes the model does not keep (the ROM version a
// radio filled in, reserved bits, a mode byte of no mode). All three are file forms.
void keep_file_bytes(const std::uint8_t* file, const std::uint8_t* loaded, std::uint8_t* edited);

// The check decode_clone makes: nullptr for a sound image, else what is wrong ("checksum 1",
// "checksum 2", "first byte"), the first fault in that order.
const char* image_fault(const std::uint8_t* buffer, int radio_form);

// The image's checksum rule: the low byte of the sum of bytes first to last, both included.
std::uint8_t image_sum(const std::uint8_t* buffer, int first, int last);

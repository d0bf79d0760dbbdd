// The kinds of field the settings forms are made of, as display and edit functions over the
// global they show. A form's table names them with the global, so a new field is a new table row.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "radio/model.h"
#include "settings/form.h"
#include "screen/steps.h"

// Two-state values shown as one of two 4-character texts; the value is the index.
inline constexpr const char* OFF_ON[2] = {"off ", "on  "};
inline constexpr const char* LOW_HIGH[2] = {"Low ", "High"};
inline constexpr const char* UHF_VHF[2] = {"UHF ", "VHF "};
inline constexpr const char* COM_PORTS[2] = {"COM1", "COM2"};

// The factory forms edit only in factory mode.
inline int factory_mode() { return FACTORY; }

// ---- Display functions ----

inline void dsp_heading(std::int16_t index) { form_label(index); }

template <const char* const (&TEXTS)[2], auto& VALUE>
void dsp_pair(std::int16_t index)
{
    form_label(index);
    con_printf("%-4.4s", TEXTS[VALUE != 0 ? 1 : 0]);
}

template <std::int32_t& VALUE>
void dsp_millis(std::int16_t index)
{
    form_label(index);
    con_printf("%5ld(ms)", static_cast<long>(VALUE));
}

template <std::int32_t& VALUE>
void dsp_count(std::int16_t index)
{
    form_label(index);
    con_printf("%5ld", static_cast<long>(VALUE));
}

template <std::int16_t& VALUE>
void dsp_seconds(std::int16_t index)
{
    form_label(index);
    con_printf("%3d(s)", VALUE);
}

inline void dsp_serial(std::int16_t index)
{
    form_label(index);
    con_printf("%-10s", SERIAL);
}

// A frequency of the current band in 0.1 MHz.
template <std::int16_t (&TABLE)[2]>
void dsp_band_freq(std::int16_t index)
{
    form_label(index);
    con_printf("%3d.%01dMHz", TABLE[BAND] / 10, TABLE[BAND] % 10);
}

inline void dsp_level_byte(std::uint8_t value) { con_printf("%3d(%02Xh)", value, value); }

// A calibration byte of the current band.
template <std::uint8_t (&TABLE)[2]>
void dsp_band_level(std::int16_t index)
{
    form_label(index);
    dsp_level_byte(TABLE[BAND]);
}

// A power setting byte of power row ROW in the current band's half of a level table.
template <std::uint8_t (&TABLE)[8], int ROW>
void dsp_power_level(std::int16_t index)
{
    form_label(index);
    dsp_level_byte(TABLE[BAND * 4 + ROW]);
}

template <int ROW>
void dsp_watt(std::int16_t index)
{
    form_label(index);
    con_printf("%d.%dW", TXPWR[ROW] / 10, TXPWR[ROW] % 10);
}

// ---- Edit functions ----

template <std::uint8_t& VALUE>
void edit_toggle(std::uint16_t key)
{
    step_toggle(VALUE, key);
}

template <std::int32_t& VALUE>
void edit_timer(std::uint16_t key)
{
    if (const std::int32_t v = input_value(key, 5)) VALUE = v;
}

// High and Low of a frequency pair: the value just entered is kept and High >= Low holds after.
template <std::int16_t (&HIGH)[2], std::int16_t (&LOW)[2], bool EDITS_HIGH>
void edit_freq_pair(std::uint16_t key)
{
    const std::int16_t v = input_freq(key);
    if (!v) return;
    (EDITS_HIGH ? HIGH : LOW)[BAND] = v;
    if (HIGH[BAND] < LOW[BAND]) {
        (EDITS_HIGH ? LOW : HIGH)[BAND] = v;
        form_redraw(EDITS_HIGH ? dsp_band_freq<LOW> : dsp_band_freq<HIGH>);
    }
    SENDREQ = 1;
}

template <std::uint8_t (&TABLE)[2]>
void edit_band_level(std::uint16_t key)
{
    SENDREQ = edit_level(TABLE[BAND], key);
}

template <std::uint8_t (&TABLE)[8], int ROW>
void edit_power_level(std::uint16_t key)
{
    SENDREQ = edit_level(TABLE[BAND * 4 + ROW], key);
}

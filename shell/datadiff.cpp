// Named fields of an image and the differences between two images.
#include "shell/datadiff.h"

#include <cstdio>
#include <cstring>

#include "channel/columns.h"
#include "radio/escape.h"
#include "radio/model.h"
#include "radio/plan.h"
#include "radio/trans.h"
#include "settings/editors.h"

namespace {

std::string two_digits(int n)
{
    char t[8];
    std::snprintf(t, sizeof t, "%02d", n % 100);
    return t;
}

// The fields of an image even where its header or checksums are damaged (a radio that answers
// with a changed byte): those bytes are put right in a copy, so the fields name what changed and
// the bytes themselves show as bytes.
std::vector<DataField> fields_of(const std::uint8_t* image, int radio_form)
{
    reset_model();
    std::uint8_t copy[CLONE_SIZE] = {};
    std::memcpy(copy, image, radio_form ? CLONE_RADIO_SIZE : CLONE_SIZE);
    copy[IMG_HEADER] = HEADER;
    copy[IMG_SUM1] = image_sum(copy, 0, IMG_SUM1 - 1);
    if (!radio_form) copy[IMG_SUM2] = image_sum(copy, IMG_SUM1 + 1, IMG_SUM2 - 1);
    decode_clone(copy, radio_form);
    std::vector<DataField> fields = data_fields();
    reset_model();
    return fields;
}

// Where a byte of the image lies, for bytes that no field shows.
std::string byte_name(int offset)
{
    char t[48];
    if (offset == HDR_MODE)
        return "mode byte";
    if (offset == IMG_END)
        return "end mark";
    if (offset == HDR_ROMVER || offset == HDR_ROMVER + 1)
        std::snprintf(t, sizeof t, "ROM version byte %d", offset - HDR_ROMVER);
    else if (offset < IMG_CHANNELS)
        std::snprintf(t, sizeof t, "header byte 0x%03X", offset);
    else if (offset < IMG_SUM1)
        std::snprintf(t, sizeof t, "channel %02d block byte %d", (offset - IMG_CHANNELS) / IMG_BLOCK_SIZE + 1,
                      (offset - IMG_CHANNELS) % IMG_BLOCK_SIZE);
    else if (offset == IMG_SUM1 || offset == IMG_SUM2)
        std::snprintf(t, sizeof t, "checksum %d", offset == IMG_SUM1 ? 1 : 2);
    else if (offset >= IMG_STANDBY && offset < IMG_SUM2)
        std::snprintf(t, sizeof t, "channel %02d standby byte %d", (offset - IMG_STANDBY) / 2 + 1, (offset - IMG_STANDBY) % 2);
    else
        std::snprintf(t, sizeof t, "image byte 0x%03X", offset);
    return t;
}

// A byte as the differences show it; the mode byte with the mode it stands for.
std::string byte_value(int offset, std::uint8_t b)
{
    std::string hex = hex_byte(b);
    if (offset != HDR_MODE) return hex;
    switch (b) {
    case MODE_USER: return hex + " (user)";
    case MODE_DEALER: return hex + " (dealer, /P)";
    case MODE_FACTORY: return hex + " (factory, /F)";
    default: return hex;
    }
}

}  // namespace

std::string hex_byte(std::uint8_t b)
{
    char t[4];
    std::snprintf(t, sizeof t, "%02X", b);
    return t;
}

std::vector<DataField> data_fields()
{
    std::vector<DataField> fields;
    // In the order of the image: the header area the forms show, then the channels. The serial
    // number is whatever bytes a file or a radio holds: none of them may act on the terminal.
    for (const Form* form : {&COMMON_FORM_DEF, &ENVIRO_FORM_DEF, &TXPLEVEL_FORM_DEF})
        for (auto& f : form_field_texts(*form)) fields.push_back({f.name, escaped_bytes(f.value)});
    for (const auto& ch : CHDATA) {
        std::string channel = "channel " + two_digits(ch.chno);
        fields.push_back({channel, ch.erased ? "erased" : "in use"});
        for (int col = 1; col < GRID_COLUMNS; ++col)
            fields.push_back({channel + " " + CH_COLUMNS[col].key, column_value(col, ch)});
    }
    return fields;
}

std::vector<DataChange> image_changes(const std::uint8_t* image_a, const std::uint8_t* image_b, int radio_form)
{
    // Copies first: the images may be the model's own buffers, which decoding resets.
    const int size = radio_form ? CLONE_RADIO_SIZE : CLONE_SIZE;
    std::uint8_t a[CLONE_SIZE] = {}, b[CLONE_SIZE] = {};
    std::memcpy(a, image_a, static_cast<std::size_t>(size));
    std::memcpy(b, image_b, static_cast<std::size_t>(size));
    std::vector<DataChange> changes;
    std::vector<DataField> fa = fields_of(a, radio_form), fb = fields_of(b, radio_form);
    for (std::size_t k = 0; k < fa.size() && k < fb.size(); ++k)
        if (fa[k].value != fb[k].value) changes.push_back({fa[k].name, fa[k].value, fb[k].value});
    // A byte that no field shows (the mode byte, a reserved one) is named after the fields, so
    // a changed channel does not hide it; checksums follow the other bytes and are named only
    // when nothing else differs.
    const bool fields_differ = !changes.empty();
    auto shown_by_field = [&](int k) {
        std::uint8_t one[CLONE_SIZE];
        std::memcpy(one, a, sizeof one);
        one[k] = b[k];
        std::vector<DataField> f = fields_of(one, radio_form);
        for (std::size_t n = 0; n < f.size() && n < fa.size(); ++n)
            if (f[n].value != fa[n].value) return true;
        return false;
    };
    for (int k = 0; k < size; ++k)
        if (a[k] != b[k] && k != IMG_SUM1 && k != IMG_SUM2 && !(fields_differ && shown_by_field(k)))
            changes.push_back({byte_name(k), byte_value(k, a[k]), byte_value(k, b[k])});
    if (!changes.empty()) return changes;
    for (int k : {IMG_SUM1, IMG_SUM2})
        if (k < size && a[k] != b[k]) changes.push_back({byte_name(k), byte_value(k, a[k]), byte_value(k, b[k])});
    return changes;
}

std::vector<DataChange> plan_changes(const std::uint8_t* plan, const std::uint8_t* radio)
{
    std::uint8_t made[CLONE_SIZE] = {}, held[CLONE_SIZE] = {};
    std::memcpy(held, radio, CLONE_RADIO_SIZE);
    const PlanMergeResult merged = plan_merge(plan, held, made);
    if (merged.result == PlanMerge::other_band) return {{"Band", band_name(merged.plan_band), band_name(merged.radio_band)}};
    if (merged.result != PlanMerge::ok) return image_changes(plan, radio, 0);
    // How the radio was last written is no part of the plan.
    made[HDR_MODE] = held[HDR_MODE];
    plan_take_radio_fill(made, held);
    if (std::memcmp(made, held, CLONE_RADIO_SIZE) == 0) return {};
    return image_changes(made, held, 1);
}

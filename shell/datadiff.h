// The data of a clone image as named fields: the channel grid's columns per channel and the
// settings forms' fields, each with the text the grid or the form shows. Two images compared
// field by field give the differences a technician reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DataField {
    std::string name;    // "channel 03 rxf", or a form field such as "E-TX Time"
    std::string value;   // as the grid or the form shows it
};

struct DataChange {
    std::string name;
    std::string before, after;
};

// A byte as the differences and the programming log show it: two hex digits, 0x3F is "3F".
std::string hex_byte(std::uint8_t b);

// The fields of the model as it stands.
std::vector<DataField> data_fields();

// The differences between two images (radio_form non-zero: the 353 bytes the radio holds, else
// the file form). Fields first; where the images differ only in bytes no field shows, the bytes
// ("header byte 0x012", "mode byte: FF (user) -> 69 (dealer, /P)"), and the checksums only when nothing else differs. A damaged header or
// checksum does not hide the fields. The model is left as reset_model leaves it.
std::vector<DataChange> image_changes(const std::uint8_t* a, const std::uint8_t* b, int radio_form);

// The differences between a channel plan and a radio's data (both file forms: the plan, and a
// radio's backup or read) as --program-radio sees them: the image it would make for that radio
// (the radio's own variables, its ROM version and mode byte as the radio's data has them) against
// the radio's data. Empty when programming the plan would change nothing; a radio of the other
// band gives only the band.
std::vector<DataChange> plan_changes(const std::uint8_t* plan, const std::uint8_t* radio);

// TEMPORARY, until the radio link lands: the link calls of the settings forms with the signatures
// of link/clone.h and link/pc98sys.h. Deleted, with linkcalls.cpp, when the link is merged.
#pragma once

#include <cstdint>

void send_clone(std::uint16_t quiet);
void read_clone(std::uint16_t immediate);
int rs232c_init_on();
void rs232c_init_off();

extern int LINK_STUB_SENDS;   // quiet writes asked for so far
extern int LINK_STUB_READS;

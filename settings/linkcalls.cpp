// TEMPORARY no-op stand-ins for the radio link, until it lands; they only count the calls.
#include "settings/linkcalls.h"

int LINK_STUB_SENDS = 0;
int LINK_STUB_READS = 0;

void send_clone(std::uint16_t) { ++LINK_STUB_SENDS; }
void read_clone(std::uint16_t) { ++LINK_STUB_READS; }
int rs232c_init_on() { return 1; }
void rs232c_init_off() {}

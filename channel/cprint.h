// The data listing: page 2 (the two channel tables), both pages to one printer, and the channel
// editor's print command with its question and the not-ready message.
#pragma once

#include <string>

struct PrnStream;

// Writes page 2 to an open printer; 0 when every byte went out, -1 when the printer failed.
int prn_chdata(PrnStream* prn);

// Page 1 then page 2 on an open printer; stops at the first failure. 0 or -1 as above.
int prn_listing(PrnStream* prn);

// Opens the printer `target` (as KT58_PRN names one), prints both pages and closes it. 0 when
// all of it was printed; -1 when the printer could not be opened or failed on the way.
int print_listing(const std::string& target);

// F7 of the channel editor: asks whether the printer is ready, checks its status and prints;
// a printer that is not ready, or that fails while printing, gets the not-ready message.
void print_out();

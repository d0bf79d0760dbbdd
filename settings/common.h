// Page 1 of the data listing: the hardware environment of the current band, the TX power
// calibration, the common data and the trunking data.
#pragma once

struct PrnStream;

// Writes page 1 to an open printer; 0 when every byte went out, -1 when the printer failed.
int prn_common(PrnStream* prn);

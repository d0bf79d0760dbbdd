// The channel editor's frame: the main screen's boxes with their captions, and the status values
// (the data file, the serial number, the band and the COM port) in the status frame.
#pragma once

// The status frame and the channel frame of the half on screen (EDITID), with the captions.
void cedit_box();
// The status values of the model; blank 1 clears them and keeps the labels.
void dsp_com_data(int blank);

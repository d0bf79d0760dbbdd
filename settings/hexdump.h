// The EEPROM hex dump of the common data form: the radio form of the current model's image on two
// pages, in a box over the screen, drawn with the lines of radio/dump.
#pragma once

// Any key turns the page; Esc leaves and puts back what the box covered.
void data_dump();

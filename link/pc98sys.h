// The serial port as the radio link uses it: five operations on the port that COM_PORT selects
// at the moment of the call, with the PC's serial status meanings. Results: 0 success, 1 failure.
#pragma once

#include <cstdint>

// Raises DTR and RTS and sets 9600 baud, 8 data bits, no parity, 2 stop bits, opening the device
// first when it is not open (or has gone). 1 when the port cannot be opened or DSR is off.
std::uint16_t rs232c_init_on();

// Drops DTR and RTS; the device stays open.
void rs232c_init_off();

// ready = 1 when a received byte is waiting, else 0. Returns 1 on line trouble (time-out,
// framing, parity or overrun error) or DSR off; ready is valid either way.
std::uint16_t rs232c_len(std::uint16_t& ready);

// Sends one byte; 1 when the transmitter did not take it within about a second.
std::uint16_t rs232c_tx(std::uint8_t byte);

// Takes a received byte; on line trouble returns 1 and leaves byte 0.
std::uint16_t rs232c_rx(std::uint8_t& byte);

// Start-up and the COM port switch of the common data form: open the port of COM_PORT with its
// lines raised, ignoring the result (each exchange opens it again and checks).
void rs232c_open_port();

// Shutdown and the COM port switch: drop DTR and RTS and release the device of COM_PORT, so that
// other programs may use it.
void rs232c_close_port();

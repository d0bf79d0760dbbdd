// The five serial operations over the platform's PC serial services.
#include "link/pc98sys.h"

#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/wait.h"
#include "radio/model.h"

namespace {

constexpr std::uint8_t LINE_9600_8N2 = 0xE7;   // 9600 baud, no parity, 2 stop bits, 8 data bits
constexpr std::uint16_t LINE_TROUBLE = SER_TIMEOUT | SER_FRAMING | SER_PARITY | SER_OVERRUN;
// The transmitter gets about a second to take a byte.
constexpr std::uint32_t TX_READY_TICKS = 18;

}  // namespace

std::uint16_t rs232c_init_on()
{
    // One port at a time: the one given up when the user chose the other is closed, so that
    // nothing it still holds wakes the waits of this port's exchange.
    serial_close(1 - COM_PORT);
    serial_modem_control(COM_PORT, SER_MCR_DTR | SER_MCR_RTS);
    const std::uint16_t status = serial_init(COM_PORT, LINE_9600_8N2);
    return (status & SER_TIMEOUT) || !(status & SER_DSR) ? 1 : 0;
}

void rs232c_init_off() { serial_modem_control(COM_PORT, 0); }

std::uint16_t rs232c_len(std::uint16_t& ready)
{
    ready = 0;
    const std::uint16_t status = serial_status(COM_PORT);
    ready = status & SER_DATA_READY ? 1 : 0;
    return (status & LINE_TROUBLE) || !(status & SER_DSR) ? 1 : 0;
}

std::uint16_t rs232c_tx(std::uint8_t byte)
{
    const std::uint32_t t0 = clock_ticks();
    for (;;) {
        const std::uint16_t status = serial_status(COM_PORT);
        if (status & (SER_TX_READY | SER_TX_EMPTY)) break;
        // A port that has gone never becomes ready.
        if (status & SER_TIMEOUT || clock_ticks() - t0 > TX_READY_TICKS) return 1;
        wait_input(WAIT_SERIAL, clock_ms_to_next_tick());
    }
    return serial_send(COM_PORT, byte) & SER_TIMEOUT ? 1 : 0;
}

std::uint16_t rs232c_rx(std::uint8_t& byte)
{
    byte = 0;
    const std::uint16_t status = serial_receive(COM_PORT);
    if (status & LINE_TROUBLE) return 1;
    byte = static_cast<std::uint8_t>(status & 0xFF);
    return 0;
}

void rs232c_open_port() { rs232c_init_on(); }

void rs232c_close_port()
{
    rs232c_init_off();
    serial_close(COM_PORT);
}

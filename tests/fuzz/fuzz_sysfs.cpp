// Fuzz target: the sysfs facts --check-link tells about a port, read from a tree of the target's
// own in place of /sys (tests/platform/fake_sysfs.h): /dev/zero is made an FTDI adapter and
// /dev/full an on-board UART. The input is the attributes' contents apart by NUL bytes: the
// adapter's latency timer, the UART's receive FIFO trigger level and its type.
// Rules checked: a number is taken only as the first line of its attribute says it, a plain
// decimal of at most 1000000, and else is -1 (not readable); the port is an adapter or a UART
// whatever the attributes hold, and a UART of type 0 is a name without a UART behind it.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial_facts.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/platform/fake_sysfs.h"

namespace {

const std::string LATENCY = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0/latency_timer";
const std::string UART_TTY = "/devices/pnp0/00:00/ctrl/port/tty/ttyS0";

FakeSysfs& tree()
{
    static FakeSysfs* sys = [] {
        auto* s = new FakeSysfs;
        s->usb_adapter("1:5", "ttyUSB0", "ftdi_sio", "1");
        s->onboard_uart("1:7", "ttyS0", "1");
        std::atexit([] { delete sys; });
        return s;
    }();
    return *sys;
}

// What the first line of an attribute says as a number, or -1.
int number_in(const std::string& text)
{
    const std::string line = text.substr(0, text.find('\n'));
    std::size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || (line[k] >= '\t' && line[k] <= '\r'))) ++k;
    const bool negative = k < line.size() && line[k] == '-';
    if (k < line.size() && (line[k] == '+' || line[k] == '-')) ++k;
    long value = 0;
    std::size_t digits = 0;
    for (; k + digits < line.size() && line[k + digits] >= '0' && line[k + digits] <= '9'; ++digits)
        if (value <= 1'000'000) value = value * 10 + (line[k + digits] - '0');
    return digits == 0 || value > 1'000'000 || (negative && value != 0) ? -1 : static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FakeSysfs& sys = tree();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> values;
    for (std::size_t from = 0; values.size() < 3;) {
        const std::size_t nul = input.find('\0', from);
        values.push_back(from > input.size() ? "" : input.substr(from, nul == std::string::npos ? std::string::npos : nul - from));
        from = nul == std::string::npos ? input.size() + 1 : nul + 1;
    }
    const std::string paths[] = {sys.root + LATENCY, sys.root + UART_TTY + "/rx_trig_bytes", sys.root + UART_TTY + "/type"};
    for (int i = 0; i < 3; ++i) std::ofstream(paths[i], std::ios::binary | std::ios::trunc) << values[static_cast<std::size_t>(i)];

    // An attribute is read up to its first 256 bytes.
    const SerialFacts adapter = serial_facts("/dev/zero");
    FUZZ_CHECK(adapter.kind == SerialKind::usb_adapter && adapter.driver == "ftdi_sio" && adapter.name == "ttyUSB0");
    FUZZ_CHECK(adapter.latency_ms == number_in(values[0].substr(0, 256)));
    const SerialFacts uart = serial_facts("/dev/full");
    const std::string type = values[2].substr(0, values[2].find('\n'));
    FUZZ_CHECK(uart.kind == (type == "0" ? SerialKind::no_uart : SerialKind::onboard_uart));
    FUZZ_CHECK(uart.driver == "serial" && uart.name == "ttyS0");
    FUZZ_CHECK(uart.fifo_trigger == number_in(values[1].substr(0, 256)));
    return 0;
}

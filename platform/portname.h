// What names a serial port: a device path, or a serial device server on the network as
// rfc2217://HOST:PORT (telnet with the COM port control option) or socket://HOST:PORT (the
// bytes as they are). Every value of KT58_COM1, KT58_COM2 and --port goes through here.
#pragma once

#include <string>

enum class PortKind { device, rfc2217, raw_tcp };

struct PortName {
    PortKind kind = PortKind::device;
    std::string text;      // as it was named
    std::string host;      // a name or an address, IPv6 without its brackets
    std::string service;   // the TCP port, 1 to 65535 in decimal
};

// Splits a port's name into its parts. Returns "" when it names a port, else why it does not
// ("\"rfc2217://site7\" has no port").
std::string port_name_parse(const std::string& text, PortName& name);

// The one line that refuses a port at start-up, source and reason ("KT58_COM1: \"rfc2217://site7\"
// has no port"), or "" for a name that may be opened.
std::string port_name_refusal(const std::string& source, const std::string& text);

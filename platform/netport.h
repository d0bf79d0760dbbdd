// A serial port on the network, behind the port layer's device seam: a serial device server
// (ser2net, a device server box) reached over TCP, as rfc2217://HOST:PORT (telnet with the COM
// port control option of RFC 2217: line settings, DTR and RTS, the modem lines) or
// socket://HOST:PORT (the bytes as they are, the server's own configuration holding the line).
#pragma once

#include <memory>

#include "platform/portname.h"
#include "platform/serialdevice.h"

// How long a connection may take to be made, and how long a server's answer to the telnet
// negotiation and to the line settings is waited for: a server that never answers (ser2net in
// front of a pseudo-terminal leaves DTR and RTS unanswered) costs the port's opening this much
// and no more.
constexpr int NET_CONNECT_MS = 3000;
constexpr int NET_ANSWER_MS = 1000;

// Resolves, connects and negotiates, each within its limit. On failure: nullptr, error the errno
// value (ECONNREFUSED, ETIMEDOUT, EHOSTUNREACH, EBUSY for a server that has a client, ENOENT for
// a name that does not resolve) and facts.failure the reason in words. facts is filled either way.
std::unique_ptr<SerialDevice> net_open(const PortName& name, int& error, SerialNetFacts& facts);

// True when two network names reach one server's port: the same port number and the same host,
// a name without regard to case, an address as an address (rfc2217:// and socket:// alike, since
// a server's port speaks one of them). A name and its address are not told apart from two hosts.
bool net_same_endpoint(const PortName& a, const PortName& b);

// The forms of a port's name: a URL of a serial device server, anything else a device path.
#include "platform/portname.h"

#include <cctype>

namespace {

struct Scheme {
    const char* prefix;
    PortKind kind;
};
constexpr Scheme SCHEMES[] = {{"rfc2217://", PortKind::rfc2217}, {"socket://", PortKind::raw_tcp}};

bool starts_with_nocase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool all_of(const std::string& text, bool (*good)(unsigned char))
{
    for (const char c : text)
        if (!good(static_cast<unsigned char>(c))) return false;
    return !text.empty();
}

bool name_char(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_'; }
// An IPv6 address, with a zone after "%" (fe80::1%eth0).
bool ipv6_char(unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.' || c == '%' || std::isalnum(c); }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string port_name_parse(const std::string& text, PortName& name)
{
    name = PortName{};
    name.text = text;
    // A path names a device, also one with "://" in it further on.
    const std::size_t marker = text.find("://");
    if (marker == std::string::npos || text[0] == '/') return "";
    const Scheme* scheme = nullptr;
    for (const Scheme& s : SCHEMES)
        if (starts_with_nocase(text, s.prefix)) scheme = &s;
    if (!scheme)
        return quoted(text) + " names no kind of port kt58 knows: rfc2217://HOST:PORT, socket://HOST:PORT or a device";
    name.kind = scheme->kind;
    const std::string rest = text.substr(marker + 3);
    std::string port;
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) return quoted(text) + " has an IPv6 address without its closing \"]\"";
        name.host = rest.substr(1, close - 1);
        if (!all_of(name.host, ipv6_char) || name.host.find(':') == std::string::npos)
            return quoted(text) + " has no IPv6 address in its brackets";
        if (close + 1 == rest.size() || rest[close + 1] != ':') return quoted(text) + " has no port";
        port = rest.substr(close + 2);
    } else {
        const std::size_t colon = rest.rfind(':');
        name.host = rest.substr(0, colon);
        if (name.host.empty()) return quoted(text) + " has no host";
        if (name.host.find(':') != std::string::npos) return quoted(text) + " has an IPv6 address outside brackets ([::1])";
        if (!all_of(name.host, name_char)) return quoted(text) + " has the host " + quoted(name.host) + ", which is no name or address";
        if (colon == std::string::npos) return quoted(text) + " has no port";
        port = rest.substr(colon + 1);
    }
    if (port.empty()) return quoted(text) + " has no port";
    long number = 0;
    for (const char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || number > 65535) {
            number = -1;
            break;
        }
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return quoted(text) + " has the port " + quoted(port) + ", which is no number from 1 to 65535";
    name.service = std::to_string(number);
    return "";
}

std::string port_name_refusal(const std::string& source, const std::string& text)
{
    PortName name;
    const std::string reason = port_name_parse(text, name);
    return reason.empty() ? "" : source + ": " + reason;
}

// The names of ports: device paths pass as they are, the URLs of serial device servers are split
// into host and port, and a malformed one is refused with the reason the start-up line gives.
#include "platform/portname.h"

#include <gtest/gtest.h>

// Runs two tables of port names against literal expectations. Names that should pass go through
// port_name_parse, where an empty return means success and the PortName is then compared part by
// part. Malformed ones go through port_name_refusal, which takes the setting's name as well and
// puts it in front of the reason.
TEST(PortName, URLsAreSplitAndDevicePathsPass)
{
    struct Case {
        const char* text;
        PortKind kind;
        const char* host;
        const char* service;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", PortKind::device, "", ""},
        {"/tmp/odd://name", PortKind::device, "", ""},
        {"ttyS0", PortKind::device, "", ""},
        {"rfc2217://site7:4001", PortKind::rfc2217, "site7", "4001"},
        {"RFC2217://10.1.2.3:23", PortKind::rfc2217, "10.1.2.3", "23"},
        {"socket://[::1]:4002", PortKind::raw_tcp, "::1", "4002"},
        {"socket://[fe80::1%eth0]:65535", PortKind::raw_tcp, "fe80::1%eth0", "65535"},
        {"socket://repeater-2.example.org:0007", PortKind::raw_tcp, "repeater-2.example.org", "7"},
    };
    for (const Case& c : cases) {
        PortName name;
        EXPECT_EQ(port_name_parse(c.text, name), "") << c.text;
        EXPECT_EQ(name.kind, c.kind) << c.text;
        EXPECT_EQ(name.host, c.host) << c.text;
        EXPECT_EQ(name.service, c.service) << c.text;
        // The text stays exactly as typed, even in the rows where the scheme's case or the port's
        // zeros are evened out in the other fields.
        EXPECT_EQ(name.text, c.text);
    }
}

TEST(PortName, MalformedURLsAreRefusedWithTheReason)
{
    struct Case {
        const char* text;
        const char* refusal;
    };
    const Case cases[] = {
        {"rfc2217://site7", "KT58_COM1: \"rfc2217://site7\" has no port"},
        {"rfc2217://site7:", "KT58_COM1: \"rfc2217://site7:\" has no port"},
        {"socket://:4001", "KT58_COM1: \"socket://:4001\" has no host"},
        {"socket://", "KT58_COM1: \"socket://\" has no host"},
        {"rfc2217://[::1:4001", "KT58_COM1: \"rfc2217://[::1:4001\" has an IPv6 address without its closing \"]\""},
        {"rfc2217://[::1]", "KT58_COM1: \"rfc2217://[::1]\" has no port"},
        {"rfc2217://[site7]:4001", "KT58_COM1: \"rfc2217://[site7]:4001\" has no IPv6 address in its brackets"},
        {"socket://::1:4001", "KT58_COM1: \"socket://::1:4001\" has an IPv6 address outside brackets ([::1])"},
        {"rfc2217://site 7:4001", "KT58_COM1: \"rfc2217://site 7:4001\" has the host \"site 7\", which is no name or address"},
        {"rfc2217://site7:0", "KT58_COM1: \"rfc2217://site7:0\" has the port \"0\", which is no number from 1 to 65535"},
        {"rfc2217://site7:65536", "KT58_COM1: \"rfc2217://site7:65536\" has the port \"65536\", which is no number from 1 to 65535"},
        {"rfc2217://site7:4001/", "KT58_COM1: \"rfc2217://site7:4001/\" has the port \"4001/\", which is no number from 1 to 65535"},
        {"telnet://site7:23", "KT58_COM1: \"telnet://site7:23\" names no kind of port kt58 knows: rfc2217://HOST:PORT, "
                              "socket://HOST:PORT or a device"},
    };
    for (const Case& c : cases) EXPECT_EQ(port_name_refusal("KT58_COM1", c.text), c.refusal) << c.text;
    EXPECT_EQ(port_name_refusal("KT58_COM1", "rfc2217://site7:4001"), "");
}

// A sysfs tree of a test's own, put in place of /sys (or of the tree before it) while it lives. The device numbers of nodes
// every Linux has (/dev/zero is 1:5, /dev/full 1:7) are pointed at the kind of port the test
// wants, laid out as the kernel lays out a USB adapter, an on-board UART or a console.
//
//     FakeSysfs sys;
//     sys.usb_adapter("1:5", "ttyUSB0", "ftdi_sio", "16");   // /dev/zero is now an FTDI adapter
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/serial_facts.h"

class FakeSysfs {
public:
    std::string root;

    FakeSysfs()
    {
        char name[] = "/tmp/kt58-sysfs-XXXXXX";
        root = mkdtemp(name);
        for (const char* d : {"/dev/char", "/class/tty", "/class/mem"}) make_dirs(root + d);
        before_ = serial_use_sysfs(root);
    }
    ~FakeSysfs()
    {
        serial_use_sysfs(before_);
        if (std::system(("rm -rf '" + root + "'").c_str()) != 0) return;
    }
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    // A USB serial adapter: the usb-serial port device with its driver (and latency timer, when
    // given) below a USB interface, its tty below that.
    void usb_adapter(const std::string& numbers, const std::string& name, const std::string& driver,
                     const std::string& latency = "")
    {
        const std::string port = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/" + name;
        device(port, "usb-serial", driver);
        if (!latency.empty()) file(port + "/latency_timer", latency);
        tty(numbers, port, name, {});
    }

    // An adapter of the USB modem class: the tty sits right below the interface.
    void usb_modem(const std::string& numbers, const std::string& name)
    {
        const std::string interface = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0";
        device(interface, "usb", "cdc_acm");
        tty(numbers, interface, name, {});
    }

    // An on-board UART as newer kernels show it: the serial core's "ctrl" and "port" devices
    // between the tty and the device that carries it. type "0": no UART at this address.
    void onboard_uart(const std::string& numbers, const std::string& name, const std::string& fifo_trigger,
                      const std::string& type = "4")
    {
        const std::string carrier = "/devices/pnp0/00:0" + name.substr(name.size() - 1);
        device(carrier, "pnp", "serial");
        device(carrier + "/ctrl", "serial-base", "ctrl");
        device(carrier + "/ctrl/port", "serial-base", "port");
        tty(numbers, carrier + "/ctrl/port", name, {{"type", type}, {"rx_trig_bytes", fifo_trigger}});
    }

    // A terminal without a device: a virtual console, /dev/tty.
    void console(const std::string& numbers, const std::string& name) { tty(numbers, "", name, {}); }

    // A character device of another class.
    void other(const std::string& numbers, const std::string& kernel_class, const std::string& name)
    {
        const std::string dir = root + "/devices/virtual/" + kernel_class + "/" + name;
        make_dirs(dir);
        make_dirs(root + "/class/" + kernel_class);
        link(root + "/class/" + kernel_class, dir + "/subsystem");
        link(dir, root + "/dev/char/" + numbers);
    }

private:
    std::string before_;   // the tree in use before this one ("" for /sys)

    static void make_dirs(const std::string& path)
    {
        for (std::size_t at = 1; at != std::string::npos; at = path.find('/', at + 1))
            mkdir(path.substr(0, at).c_str(), 0755);
        mkdir(path.c_str(), 0755);
    }
    static void link(const std::string& target, const std::string& at) { symlink(target.c_str(), at.c_str()); }
    void file(const std::string& path, const std::string& text) const
    {
        std::ofstream(root + path) << text << "\n";
    }

    void device(const std::string& path, const std::string& bus, const std::string& driver)
    {
        make_dirs(root + path);
        make_dirs(root + "/bus/" + bus + "/drivers/" + driver);
        link(root + "/bus/" + bus, root + path + "/subsystem");
        link(root + "/bus/" + bus + "/drivers/" + driver, root + path + "/driver");
    }

    void tty(const std::string& numbers, const std::string& device, const std::string& name,
             std::initializer_list<std::pair<const char*, std::string>> attributes)
    {
        const std::string dir = device.empty() ? "/devices/virtual/tty/" + name : device + "/tty/" + name;
        make_dirs(root + dir);
        link(root + "/class/tty", root + dir + "/subsystem");
        if (!device.empty()) link(root + device, root + dir + "/device");
        for (const auto& [attr, value] : attributes)
            if (!value.empty()) file(dir + "/" + attr, value);
        link(root + dir, root + "/class/tty/" + name);
        link(root + dir, root + "/dev/char/" + numbers);
    }
};

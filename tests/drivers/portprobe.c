/* portprobe: what the guest of the driver test asks the kernel about a serial port, and a timer
 * for commands; busybox has neither. Built static on the host and put into the initramfs.
 *
 *   portprobe state DEV    the port's termios, exclusive flag and low-latency flag, one line
 *   portprobe icount DEV   the driver's counters: rx, overrun, buf_overrun, frame, parity, brk
 *   portprobe plain DEV    clears the low-latency flag, as a port is found after boot
 *   portprobe echo DEV N   N lone bytes 0x00 at 9600 baud 8N2, each after the last one's echo:
 *                          the round trips in ms (least, median, most)
 *   portprobe time CMD ... runs CMD, prints its wall time in seconds, exits with its status
 */
#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static int open_port(const char* dev)
{
    int fd = open(dev, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fprintf(stderr, "portprobe: %s: %s\n", dev, strerror(errno));
    return fd;
}

static int state(const char* dev)
{
    int fd = open_port(dev);
    if (fd < 0) return 1;
    struct termios t;
    if (tcgetattr(fd, &t) != 0) {
        perror("portprobe: tcgetattr");
        return 1;
    }
    int excl = -1;
    if (ioctl(fd, TIOCGEXCL, &excl) != 0) excl = -1;
    struct serial_struct ss;
    int low = -1;
    if (ioctl(fd, TIOCGSERIAL, &ss) == 0) low = (ss.flags & ASYNC_LOW_LATENCY) != 0;
    printf("termios=%x:%x:%x:%x:%x:%x:", t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag, (unsigned)cfgetispeed(&t),
           (unsigned)cfgetospeed(&t));
    for (int i = 0; i < NCCS; ++i) printf("%02x", t.c_cc[i]);
    printf(" exclusive=%d low_latency=%d\n", excl, low);
    close(fd);
    return 0;
}

static int icount(const char* dev)
{
    int fd = open_port(dev);
    if (fd < 0) return 1;
    struct serial_icounter_struct c;
    if (ioctl(fd, TIOCGICOUNT, &c) != 0) {
        perror("portprobe: TIOCGICOUNT");
        return 1;
    }
    printf("rx=%d overrun=%d buf_overrun=%d frame=%d parity=%d brk=%d\n", c.rx, c.overrun, c.buf_overrun, c.frame,
           c.parity, c.brk);
    close(fd);
    return 0;
}

static int plain(const char* dev)
{
    int fd = open_port(dev);
    if (fd < 0) return 1;
    struct serial_struct ss;
    if (ioctl(fd, TIOCGSERIAL, &ss) == 0) {
        ss.flags &= ~ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &ss);
    }
    close(fd);
    return 0;
}

static double now(void);

static int cmp_double(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static int echo(const char* dev, int n)
{
    int fd = open(dev, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return perror("portprobe: open"), 1;
    struct termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    t.c_cflag |= CSTOPB | CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd, TCSANOW, &t);
    tcflush(fd, TCIFLUSH);
    double rt[1000];
    if (n > 1000) n = 1000;
    for (int i = 0; i < n; ++i) {
        unsigned char b = 0;
        double t0 = now();
        if (write(fd, &b, 1) != 1) return perror("portprobe: write"), 1;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 1000) != 1 || read(fd, &b, 1) != 1) return fprintf(stderr, "portprobe: no echo\n"), 1;
        rt[i] = (now() - t0) * 1000;
    }
    qsort(rt, n, sizeof rt[0], cmp_double);
    printf("%.2f %.2f %.2f\n", rt[0], rt[n / 2], rt[n - 1]);
    close(fd);
    return 0;
}

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static int timed(char** argv)
{
    double t0 = now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(2, 1);   /* only the time on standard output */
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    printf("%.4f\n", now() - t0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && strcmp(argv[1], "state") == 0) return state(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "icount") == 0) return icount(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "plain") == 0) return plain(argv[2]);
    if (argc >= 4 && strcmp(argv[1], "echo") == 0) return echo(argv[2], atoi(argv[3]));
    if (argc >= 3 && strcmp(argv[1], "time") == 0) return timed(argv + 2);
    fprintf(stderr, "usage: portprobe state|icount|plain DEV, echo DEV N, time CMD ...\n");
    return 2;
}

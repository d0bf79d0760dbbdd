#!/bin/sh
# The checks of the driver test, run by busybox sh as the guest's /init. ttyS0 is the console;
# ttyS1 (a 16550) and ttyUSB0 (an FTDI adapter) carry a simulated radio on the host, ttyS2 is a
# 16550 whose modem lines are all off (no interface box), ttyS3 has no UART behind it. Every line
# for the host starts with "@@ ": PASS NAME, FAIL NAME: WHY, INFO TEXT, and DONE at the end.
/bin/busybox mkdir -p /proc /sys /dev /tmp /usr/bin /usr/sbin /sbin
/bin/busybox --install -s
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
# Straight to the console: the checks run inside $(...), whose output is their reason to fail.
say() { echo "@@ $*" >/dev/console; }
say BOOT

for m in $(cat /modules.order); do insmod "/modules/$m" || say "INFO insmod $m failed"; done
# The adapter shows once the USB bus has been walked.
i=0
while [ ! -e /dev/ttyUSB0 ] && [ $i -lt 100 ]; do usleep 100000; i=$((i + 1)); done
[ -e /dev/ttyUSB0 ] || dmesg | tail -20 | while read -r line; do say "INFO dmesg: $line"; done

export HOME=/root USER=root KT58_BACKUP_DIR= PATH=/bin:/sbin:/usr/bin
export KT58_COM2=/nonexistent/kt58-com2
REF=/ref.dat
# The wire time of a read (the request, its echo, 353 bytes) and of a write (353 bytes and their
# echoes) at 9600 baud 8N2.
READ_WIRE=0.4068
WRITE_WIRE=0.8090
# --write-radio holds the port 2 s after the write, while the radio stores it.
STORE_PAUSE=2.0
READS=$(sed -n 's/.*kt58_reads=\([0-9]*\).*/\1/p' /proc/cmdline)

passed=0
failed=0
pass() { say "PASS $1"; passed=$((passed + 1)); }
fail() { say "FAIL $1: $2"; failed=$((failed + 1)); }
# kt58 on the port $PORT, never for longer than 30 s.
kt58() { KT58_COM1=$PORT timeout 30 /kt58 "$@"; }

# check NAME COMMAND...: the command's output is the reason when it fails.
check() {
    name=$1
    shift
    if out=$("$@" 2>&1); then pass "$name"; else fail "$name" "$(echo "$out" | tr '\n' '|' | cut -c1-300)"; fi
}

# --check-link wraps a long line at a word, going on indented by 12: read it joined again.
joined() { echo "$1" | awk 'NR > 1 && /^            / { sub(/^ +/, " "); printf "%s", $0; next } NR > 1 { print "" } { printf "%s", $0 } END { print "" }'; }
has() { joined "$OUT" | grep -q -- "$1" || { echo "missing \"$1\" in: $OUT"; return 1; }; }

check_link_ok() {
    OUT=$(kt58 --check-link 2>&1) || { echo "exit $?: $OUT"; return 1; }
    echo "$OUT" >/tmp/checklink.out
    for want in "$@" "all kept by the driver" "DSR on: the interface box" "the sums hold"; do has "$want" || return 1; done
    echo "$OUT" | grep -E "^(device|verdict|hint)" | while read -r line; do say "INFO   $line"; done
}

read_once() { kt58 --read-radio /tmp/read.dat && cmp /tmp/read.dat $REF; }
write_verify() { kt58 --write-radio $REF --verify; }
reads_in_a_row() {
    n=0
    while [ $n -lt 20 ]; do
        read_once || { echo "read $((n + 1)) of 20 failed"; return 1; }
        n=$((n + 1))
    done
}

# A read killed while the answer is on the wire, then a new read at once: the tail of the old
# answer must not be taken for the new one.
killed_then_retried() {
    KT58_COM1=$PORT /kt58 --read-radio /tmp/killed.dat 2>/dev/null &
    usleep 200000
    kill -9 $! 2>/dev/null
    wait $! 2>/dev/null
    read_once
}

# Exact timing fails a read at random where the request's echo misses its tick: up to five tries.
exact_read() {
    t=1
    while [ $t -le 5 ]; do
        if KT58_LINK_TIMING=exact kt58 --read-radio /tmp/exact.dat 2>/tmp/exact.err; then
            cmp /tmp/exact.dat $REF || return 1
            [ $t -gt 1 ] && say "INFO   exact timing: read $t of 5 went through"
            return 0
        fi
        t=$((t + 1))
    done
    cat /tmp/exact.err
    return 1
}

# kt58 sets raw bytes and the low-latency flag while it has the port; the next program must find
# the port as kt58 found it.
state_kept() {
    /portprobe plain $PORT
    BEFORE=$(/portprobe state $PORT)
    read_once || return 1
    after=$(/portprobe state $PORT)
    [ "$after" = "$BEFORE" ] || { echo "before: $BEFORE; after: $after"; return 1; }
}

# The median of three fresh processes' times against the wire time.
ratio() {
    wire=$1
    shift
    times=""
    for k in 1 2 3; do
        t=$(KT58_COM1=$PORT /portprobe time /kt58 "$@" 2>/dev/null) || return 1
        times="$times $t"
    done
    echo $times | tr ' ' '\n' | sort -n | sed -n 2p | awk -v w=$wire -v p=${PAUSE:-0} '{ printf "%.3f s, %.2f", $1 - p, ($1 - p) / w }'
}

ratios() {
    r=$(ratio $READ_WIRE --read-radio /tmp/ratio.dat) || r="failed"
    w=$(PAUSE=$STORE_PAUSE ratio $WRITE_WIRE --write-radio $REF) || w="failed"
    say "INFO   a new process: --read-radio $r of the wire time; --write-radio's exchange $w"
}

# The estimate of a write that --check-link gives against a write's exchange on the same port.
# One echo decides the estimate: a busy host can delay it, so --check-link gets three tries.
write_estimate() {
    took=$(KT58_COM1=$PORT /portprobe time /kt58 --write-radio $REF 2>/dev/null) || { echo "the write failed"; return 1; }
    took=$(echo $took | awk -v p=$STORE_PAUSE '{ printf "%.3f", $1 - p }')
    tries=""
    for t in 1 2 3; do
        [ $t -gt 1 ] && { kt58 --check-link >/tmp/checklink.out 2>&1 || return 1; }
        est=$(sed -n 's/^verdict: *a write takes about \([0-9.]*\) s.*/\1/p' /tmp/checklink.out)
        tries="$tries ${est:-nothing}"
        if echo "$est $took" | awk '{ if ($1 == "" || $1 / $2 < 0.75 || $1 / $2 > 1.3) exit 1 }'; then
            say "INFO   a write estimated:$tries s; its exchange took $took s"
            return 0
        fi
    done
    echo "estimated$tries s, took $took s"
    return 1
}

port_checks() {
    label=$1
    shift
    check "$label: termios, exclusive and low-latency flags as before" state_kept
    check "$label: --check-link" check_link_ok "$@"
    check "$label: --check-link's write estimate" write_estimate
    check "$label: --read-radio" read_once
    check "$label: --write-radio --verify" write_verify
    check "$label: 20 reads in a row" reads_in_a_row
    check "$label: a read killed half way, then retried" killed_then_retried
    check "$label: a read with KT58_LINK_TIMING=exact" exact_read
    say "INFO   a lone byte's echo (least, median, most of 50): $(/portprobe echo $PORT 50) ms"
    ratios
}

# The many reads that look for a byte lost or added: the driver's counters before and after.
many_reads() {
    before=$(/portprobe icount $PORT)
    bad=0
    n=0
    mkdir -p /tmp/bad
    while [ $n -lt "$READS" ]; do
        if ! KT58_LINK_TIMING=exact KT58_BACKUP_DIR=/tmp/bk kt58 --read-radio /tmp/many.dat 2>/tmp/many.err; then
            why=$(grep -v "^try: " /tmp/many.err | tail -1)
            case "$why" in
            *corrupt*|*sums*|*checksum*)
                bad=$((bad + 1))
                img=$(ls /tmp/bk/* 2>/dev/null | tail -1)
                say "INFO   read $n: $why"
                [ -n "$img" ] && say "INFO   received: $(xxd -p "$img" | tr -d '\n')" ;;
            *) say "INFO   read $n: $why" ;;
            esac
        fi
        rm -rf /tmp/bk
        n=$((n + 1))
    done
    say "INFO   $label: $READS exact reads, $bad with a bad checksum; counters before: $before; after: $(/portprobe icount $PORT)"
}

say "INFO kernel $(uname -r)"
PORT=/dev/ttyS1
say "INFO ttyS1: $(cat /sys/class/tty/ttyS1/type 2>/dev/null) type, FIFO trigger $(cat /sys/class/tty/ttyS1/rx_trig_bytes 2>/dev/null)"
port_checks "ttyS1 (16550, FIFO trigger 8)" "on-board UART ttyS1, driver serial," "trigger level 8 bytes"
echo 1 >/sys/class/tty/ttyS1/rx_trig_bytes
port_checks "ttyS1 (16550, FIFO trigger 1)" "on-board UART ttyS1, driver serial," "trigger level 1 byte"
PORT=/dev/ttyUSB0
say "INFO ttyUSB0: latency timer $(cat /sys/bus/usb-serial/devices/ttyUSB0/latency_timer 2>/dev/null) ms before kt58 opens it"
port_checks "ttyUSB0 (FTDI)" "USB serial adapter ttyUSB0, driver ftdi_sio" "latency timer 1 ms"
[ -n "$READS" ] && label=ttyUSB0 many_reads

PORT=/dev/ttyS2
dsr_off_check_link() {
    OUT=$(kt58 --check-link 2>&1) && { echo "exit 0: $OUT"; return 1; }
    has "DSR off: the interface box is not connected"
}
dsr_off_read() {
    OUT=$(kt58 --read-radio /tmp/dsr.dat 2>&1) && { echo "exit 0: $OUT"; return 1; }
    has "Problem detected with connection to Interface Box" && [ ! -e /tmp/dsr.dat ]
}
check "ttyS2 (DSR off): --check-link names the interface box" dsr_off_check_link
check "ttyS2 (DSR off): --read-radio refuses" dsr_off_read

PORT=/dev/ttyS3
no_uart() {
    OUT=$(kt58 --check-link 2>&1) && { echo "exit 0: $OUT"; return 1; }
    has "no UART answers at it"
}
check "ttyS3 (no UART): --check-link says so" no_uart

say "RESULT $passed passed, $failed failed"
say DONE
sync
poweroff -f

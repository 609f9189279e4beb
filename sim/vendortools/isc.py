# The files the fake tool chains program devices with: bit files, MCS (Intel hex) PROM
# images, JEDEC fuse files and SVF files that follow the in-system-configuration protocol of
# isc-protocol.txt (beside this file).
import struct

CPLD_IDCODE = 0x06E5E093  # the fake CPLD
PROM_IDCODE = 0x05046093  # the fake serial PROM
IDCODE_MASK = 0x0FFFFFFF  # the version nibble is not checked
IR_LENGTH = 8
ROW_BYTES = 16
SYNC_WORD = b"\xAA\x99\x55\x66"

ISC_IDCODE = 0x01
ISC_ENABLE = 0xE8
ISC_ERASE = 0xED
ISC_PROGRAM = 0xEA
ISC_READ = 0xEE
ISC_DISABLE = 0xF0
BYPASS = 0xFF


def _field(key, text):
    data = text.encode("ascii") + b"\0"
    return key + struct.pack(">H", len(data)) + data


def bit_file(design, part, clock):
    """A bit file: the header fields, then the configuration stream: dummy word, sync word,
    type-1 packets writing the command, start-up clock and frame data registers."""
    stream = b"\xFF\xFF\xFF\xFF" + SYNC_WORD
    stream += struct.pack(">I", 0x30008001) + struct.pack(">I", 0x00000007)  # CMD: RCRC
    stream += struct.pack(">I", 0x30012001) + struct.pack(">I", 0 if clock.upper() == "CCLK" else 1)  # COR
    frames = bytes((i * 37 + 11) & 0xFF for i in range(64))
    stream += struct.pack(">I", 0x30004000 | (len(frames) // 4)) + frames  # FDRI
    stream += struct.pack(">I", 0x30008001) + struct.pack(">I", 0x00000005)  # CMD: START
    header = struct.pack(">H", 9) + b"\x0f\xf0\x0f\xf0\x0f\xf0\x0f\xf0\x00" + struct.pack(">H", 1)
    header += _field(b"a", design + ";UserID=0xFFFFFFFF") + _field(b"b", part)
    header += _field(b"c", "2026/12/18") + _field(b"d", "12:00:00")
    return header + b"e" + struct.pack(">I", len(stream)) + stream


def bit_file_data(data):
    """The configuration stream of a bit file (after its "e" field); None for another file."""
    if len(data) < 13 or data[:2] != b"\x00\x09":
        return None
    at = 2 + 9 + 2
    while at < len(data):
        key = data[at:at + 1]
        if key == b"e":
            length = struct.unpack(">I", data[at + 1:at + 5])[0]
            body = data[at + 5:at + 5 + length]
            return body if SYNC_WORD in body else None
        if at + 3 > len(data):
            return None
        length = struct.unpack(">H", data[at + 1:at + 3])[0]
        at += 3 + length
    return None


def intel_hex(data):
    lines = []
    for offset in range(0, len(data), 16):
        chunk = data[offset:offset + 16]
        record = bytes([len(chunk), (offset >> 8) & 0xFF, offset & 0xFF, 0]) + chunk
        lines.append(":" + record.hex().upper() + f"{(-sum(record)) & 0xFF:02X}")
    lines.append(":00000001FF")
    return "\n".join(lines) + "\n"


def hex_data(text):
    data = bytearray()
    for line in text.splitlines():
        line = line.strip()
        if line.startswith(":") and len(line) >= 11 and line[7:9] == "00":
            data += bytes.fromhex(line[9:-2])
    return bytes(data)


def jedec(source):
    fuses = "".join("01"[(i * 7 + 3) % 5 < 2] for i in range(256))
    return ("\x02JEDEC file of the fake fitter, from " + source + "*\nQF256*\nF0*\n" +
            "".join(f"L{i:06d} {fuses[i:i + 64]}*\n" for i in range(0, 256, 64)) + "\x03\n")


def rows(data):
    """The data split into rows of ROW_BYTES, the last padded with 0xFF."""
    result = []
    for offset in range(0, len(data), ROW_BYTES):
        row = data[offset:offset + ROW_BYTES]
        result.append(row + b"\xFF" * (ROW_BYTES - len(row)))
    return result


def _hex(value, bits):
    return f"{value:0{(bits + 3) // 4}x}"


def svf(data_rows, idcode, frequency, program=True, source=""):
    """Check the silicon id, enable, erase, program each row, verify each row, disable."""
    row_bits = 8 + ROW_BYTES * 8
    out = [
        "// Created by the fake Impact / Quartus_Cpf",
        f"// Source: {source}",
        "// Protocol: isc-protocol.txt of the fake vendor tools",
        "TRST OFF;",
        "ENDIR IDLE;",
        "ENDDR IDLE;",
        "STATE RESET;",
        "STATE IDLE;",
        f"FREQUENCY {frequency} HZ;",
        "HIR 0 ;", "HDR 0 ;", "TIR 0 ;", "TDR 0 ;",
        "//",
        "// CHECKING SILICON ID",
        "//",
        f"SIR {IR_LENGTH} TDI ({_hex(ISC_IDCODE, IR_LENGTH)}) ;",
        f"SDR 32 TDI (ffffffff) TDO ({_hex(idcode, 32)}) MASK ({_hex(IDCODE_MASK, 32)}) ;",
        "// Enable",
        f"SIR {IR_LENGTH} TDI ({_hex(ISC_ENABLE, IR_LENGTH)}) ;",
        "SDR 8 TDI (15) ;",
        "RUNTEST 100 TCK;",
        "// Erase",
        f"SIR {IR_LENGTH} TDI ({_hex(ISC_ERASE, IR_LENGTH)}) ;",
        "SDR 8 TDI (03) ;",
        "RUNTEST 100000 TCK 1.00E-01 SEC;",
    ]
    if program:
        out.append("// Program")
        for address, row in enumerate(data_rows):
            value = (address << (ROW_BYTES * 8)) | int.from_bytes(row, "big")
            out += [f"SIR {IR_LENGTH} TDI ({_hex(ISC_PROGRAM, IR_LENGTH)}) ;",
                    f"SDR {row_bits} TDI ({_hex(value, row_bits)}) ;",
                    "RUNTEST 10000 TCK;"]
        out.append("// Verify")
        for address, row in enumerate(data_rows):
            out += [f"SIR {IR_LENGTH} TDI ({_hex(ISC_READ, IR_LENGTH)}) ;",
                    f"SDR 8 TDI ({_hex(address, 8)}) ;",
                    "RUNTEST 1000 TCK 1.00E-03 SEC;",
                    f"SDR {ROW_BYTES * 8} TDI ({'0' * ROW_BYTES * 2}) TDO ({row.hex()}) "
                    f"MASK ({'f' * ROW_BYTES * 2}) ;"]
    out += ["// Disable",
            f"SIR {IR_LENGTH} TDI ({_hex(ISC_DISABLE, IR_LENGTH)}) ;",
            "RUNTEST 100 TCK;",
            f"SIR {IR_LENGTH} TDI ({_hex(BYPASS, IR_LENGTH)}) ;",
            "STATE RESET;"]
    return "\n".join(out) + "\n"

# The programs of the fake Xilinx tool chain: each reads its command line (and Impact its
# batch command file), checks its input, and writes the output file the next stage reads and
# the reports with the lines the summary readers look for. Failing on request is done by the
# caller (faketool): "nooutput" is passed in as write_output=False.
import os

import isc


def parse(args, novalue=("-w", "-batch")):
    """Options ("-x value", or flags in novalue) and positional arguments."""
    opts, positional = {}, []
    i = 0
    while i < len(args):
        a = args[i]
        if a.startswith("-") and len(a) > 1:
            if a in novalue or i + 1 >= len(args):
                opts[a] = ""
                if a == "-batch" and i + 1 < len(args):
                    opts[a] = args[i + 1]
                    i += 1
            else:
                opts[a] = args[i + 1]
                i += 1
        else:
            positional.append(a)
        i += 1
    return opts, positional


def stem(path):
    return os.path.splitext(path)[0]


def need(path, out, tool):
    if not os.path.isfile(path):
        out(f"ERROR:{tool}:1 - Cannot find the input file \"{path}\".")
        return False
    return True


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


MAP_REPORT = """Release 10.1 Map K.31 (lin64)
Design Summary
--------------
Number of errors:      0
Number of warnings:    2
Logic Utilization:
  Number of Slice Flip Flops:         1,015 out of  15,360    6%
  Number of 4 input LUTs:             1,402 out of  15,360    9%
Logic Distribution:
  Number of occupied Slices:          1,234 out of   7,680   16%
    Number of Slices containing only related logic:   1,234 out of   1,234 100%
    Number of Slices containing unrelated logic:          0 out of   1,234   0%
      *See NOTES below for an explanation of the effects of unrelated logic.
  Total Number 4 input LUTs:          1,450 out of  15,360    9%
    Number used as logic:             1,402
    Number used as a route-thru:         48
  Number of bonded IOBs:                 97 out of     333   29%
    IOB Flip Flops:                      12
  Number of BUFGMUXs:                     2 out of       8   25%
  Number of BUFGMUXs:                     2 out of       8   25%

Total equivalent gate count for design:  23,456
Peak Memory Usage:  170 MB
"""

TIMING_REPORT = """Release 10.1 Trace  (lin64)
Design file:              {design}
Device,package,speed:     {device}
--------------------------------------------------------------------------------
Timing constraint: TS_clk = PERIOD TIMEGRP "clk" 20 ns HIGH 50%;

 1234 paths analyzed, {errors} timing errors detected. (0 setup errors, 0 hold errors)
 Minimum period is   5.123ns.
--------------------------------------------------------------------------------
Timing constraint: TS_slow = PERIOD TIMEGRP "slow" 100 ns HIGH 50%;

 12 paths analyzed, 0 timing errors detected. (0 setup errors, 0 hold errors)
 Minimum period is   8.000ns.
--------------------------------------------------------------------------------

Design statistics:
   Minimum period:   5.123ns   (Maximum frequency: 195.198MHz)
   Maximum path delay from/to any node:   4.000ns
   Maximum output required time after clock:   7.250ns

Analysis completed
"""


def device_header(opts):
    return opts.get("-p", "")


def ngdbuild(args, out, write_output):
    opts, pos = parse(args)
    if len(pos) < 2:
        out("ERROR:NgdBuild:2 - usage: NGDBuild [options] design[.edf|.ngc] [output.ngd]")
        return 2
    src, dst = pos[0], pos[1]
    if not need(src, out, "NgdBuild"):
        return 2
    out(f"Command Line: NGDBuild -p {opts.get('-p', '')} {src} {dst}")
    if "-uc" in opts:
        out(f"Reading constraint file \"{opts['-uc']}\" ...")
    out("Total memory usage is 12345 kilobytes")
    if write_output:
        write(dst, f"NGD {opts.get('-p', '')}\n")
    write(stem(dst) + ".bld", "NGDBUILD Design Results Summary:\n  Number of errors:     0\n")
    return 0


def map_(args, out, write_output):
    opts, pos = parse(args)
    if not pos or "-o" not in opts:
        out("ERROR:Map:3 - an input and -o output are needed")
        return 2
    if not need(pos[0], out, "Map"):
        return 2
    dst = opts["-o"]
    out(f"Using target part \"{opts.get('-p', '')}\".")
    out("Mapping design into LUTs...")
    if write_output:
        write(dst, "NCD mapped\n")
    write(stem(dst) + ".pcf", "SCHEMATIC START;\nSCHEMATIC END;\n")
    write(stem(dst) + ".mrp", MAP_REPORT)
    return 0


def par(args, out, write_output):
    opts, pos = parse(args)
    if len(pos) < 2:
        out("ERROR:Par:1 - usage: PAR [options] in.ncd out.ncd [in.pcf]")
        return 2
    if not need(pos[0], out, "Par"):
        return 2
    out("ERROR:Par:288 - The signal unused_in has no load. PAR will not attempt to route this signal.")
    out("All signals are completely routed.")
    if write_output:
        write(pos[1], "NCD routed\n")
    write(stem(pos[1]) + ".par", "PAR completed successfully\n")
    return 0


def trce(args, out, write_output):
    opts, pos = parse(args)
    if not pos:
        out("ERROR:Timing:1 - no design given")
        return 2
    if not need(pos[0], out, "Timing"):
        return 2
    dst = opts.get("-o", stem(pos[0]) + ".twr")
    out(f"Analyzing {pos[0]}")
    if write_output:
        write(dst, TIMING_REPORT.format(design=pos[0], device=opts.get("-p", ""),
                                        errors=os.environ.get("FAKE_TRCE_ERRORS", "0")))
    return 0


def bitgen(args, out, write_output):
    opts, pos = parse(args)
    if len(pos) < 2:
        out("ERROR:Bitgen:1 - usage: Bitgen [options] in.ncd out.bit [in.pcf]")
        return 2
    if not need(pos[0], out, "Bitgen"):
        return 2
    clock = opts.get("-g", "StartUpClk:CCLK").partition(":")[2]
    out(f"Creating bit file {pos[1]} with start-up clock {clock}...")
    if write_output:
        with open(pos[1], "wb") as f:
            f.write(isc.bit_file(os.path.basename(stem(pos[0])) + ".ncd", "xc3s1000fg456", clock))
    write(stem(pos[1]) + ".bgn", f"Bitgen: StartUpClk:{clock}\n")
    return 0


def promgen(args, out, write_output):
    opts, pos = parse(args)
    if not pos or "-o" not in opts:
        out("ERROR:PromGen:1 - an input bit file and -o output are needed")
        return 2
    if not need(pos[0], out, "PromGen"):
        return 2
    with open(pos[0], "rb") as f:
        data = isc.bit_file_data(f.read())
    if data is None:
        out(f"ERROR:PromGen:2 - {pos[0]} is not a bit file")
        return 2
    dst = opts["-o"]
    if write_output:
        write(dst, isc.intel_hex(data))
    write(stem(dst) + ".prm", f"PROMGEN: {len(data)} bytes, format {opts.get('-p', 'mcs')}\n")
    return 0


def cpldfit(args, out, write_output):
    opts, pos = parse(args)
    if not pos or not need(pos[0], out, "Cpld"):
        return 2
    out(f"Fitting design into {opts.get('-p', '')}")
    if write_output:
        write(stem(pos[0]) + ".vm6", f"VM6 {opts.get('-p', '')}\n")
    write(stem(pos[0]) + ".rpt", "cpldfit: Design fits\n")
    return 0


def hprep6(args, out, write_output):
    opts, pos = parse(args)
    src = opts.get("-i", "")
    if not src or not need(src, out, "Hprep6"):
        return 2
    name = opts.get("-n", stem(os.path.basename(src)))
    if write_output:
        write(name + ".jed", isc.jedec(src))
    return 0


def impact(args, out, write_output, commands):
    """Impact in batch mode: the SVF file of its setCable line, from the added device's file."""
    svf, data_file, erase, prom = None, None, False, False
    for line in commands:
        words = line.replace('"', " ").split()
        if not words:
            continue
        verb = words[0].lower()
        if verb == "setcable" and "-file" in words:
            svf = words[words.index("-file") + 1]
        elif verb in ("adddevice", "assignfile") and "-file" in words:
            data_file = words[words.index("-file") + 1]
        elif verb == "adddevice" and "-part" in words:
            prom = True
        elif verb == "erase":
            erase = True
    if svf is None:
        out("ERROR:iMPACT:1 - no SVF output named (setCable -port svf -file ...)")
        return 2
    if data_file is None and not erase:
        out("ERROR:iMPACT:2 - no device data file added")
        return 2
    if data_file is not None and not need(data_file, out, "iMPACT"):
        return 2
    rows = []
    if data_file is not None:
        with open(data_file, "rb") as f:
            raw = f.read()
        rows = isc.rows(isc.hex_data(raw.decode("latin-1")) if data_file.lower().endswith(".mcs") else raw)
    out(f"'1': Writing SVF file {svf}")
    if write_output:
        write(svf, isc.svf(rows, isc.PROM_IDCODE if prom or data_file is None or
                           data_file.lower().endswith(".mcs") else isc.CPLD_IDCODE,
                           "1E6", program=not erase, source=os.path.basename(data_file or "erase")))
    return 0


PROGRAMS = {
    "NGDBuild": ngdbuild,
    "MAP": map_,
    "PAR": par,
    "trce": trce,
    "Bitgen": bitgen,
    "PromGen": promgen,
    "CpldFit": cpldfit,
    "hprep6": hprep6,
}

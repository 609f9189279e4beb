# The programs of the fake Quartus tool chain. The Quartus shell runs the project script
# (project_new, set_global_assignment, project_close); each later program takes the project
# name and writes its netlist and report; Quartus_Cpf turns a POF file into SVF. The Quartus
# version comes from the installation's readme.txt, as the real programs know their own:
# version 3 projects are ".quartus", versions 3.x to 5.x write ".eqn" netlists.
import os
import re
import shutil

import isc
from xilinx_programs import write


def version():
    root = os.environ.get("QUARTUS_ROOTDIR", "")
    try:
        with open(os.path.join(root, "readme.txt"), encoding="utf-8") as f:
            match = re.search(r"Version\s+(\S+)", f.readline())
            return match.group(1) if match else ""
    except OSError:
        return ""


def old():
    v = version()
    return v.startswith("3") or v.startswith("4.") or v.startswith("5.")


def project_ext():
    return ".quartus" if version().startswith("3") else ".qpf"


def need(path, out, tool):
    if not os.path.isfile(path):
        out(f"Error: {tool}: Can't find file {path}")
        return False
    return True


FIT_REPORT = """Fitter report for {name}
+--------------------------------------------------------------------+
; Fitter Resource Usage Summary                                      ;
+------------------------------------+-------------------------------+
; Resource                           ; Usage                         ;
+------------------------------------+-------------------------------+
; Total logic elements               ; 1,234 / 4,608 ( 27 % )        ;
;     -- Combinational with no register ; 722                        ;
; Total registers                    ; 512                           ;
; User inserted logic elements       ; 0                             ;
; I/O pins                           ; 97 / 333 ( 29 % )             ;
; Total memory bits                  ; 4,096 / 119,808 ( 3 % )       ;
; Global clocks                      ; 2 / 8 ( 25 % )                ;
+------------------------------------+-------------------------------+

"""

TAN_REPORT = """Timing Analyzer report for {name}
+-------------------------------------------------------------------------------+
; Timing Analyzer Summary                                                       ;
+------------------------------+-------+---------------+----------------------------------+
; Type                         ; Slack ; Required Time ; Actual Time                      ;
+------------------------------+-------+---------------+----------------------------------+
; Worst-case tsu               ; N/A   ; None          ; 4.567 ns                         ;
; Worst-case tco               ; N/A   ; None          ; 12.500 ns                        ;
; Worst-case th                ; N/A   ; None          ; -1.234 ns                        ;
; Clock Setup: 'clk'           ; N/A   ; 20.000 ns ( 50.00 MHz ) ; 123.45 MHz ( period = 8.100 ns ) ;
; Total number of failed paths ;       ;               ; 0                                ;
+------------------------------+-------+---------------+----------------------------------+
; Timing Analyzer Settings ;
"""

STA_REPORT = """TimeQuest Timing Analyzer report for {name}
+--------------------------------+
; Fmax Summary                   ;
+-----------+-----------------+
; Fmax      ; Clock Name      ;
+-----------+-----------------+
; 212.5     ; clk             ;
+-----------+-----------------+
; Setup Summary ;
"""


def quartus_sh(args, out, write_output):
    if "-t" not in args or args.index("-t") + 1 >= len(args):
        out("Error: quartus_sh: no script given (-t script.tcl)")
        return 2
    script = args[args.index("-t") + 1]
    if not need(script, out, "quartus_sh"):
        return 2
    with open(script, encoding="utf-8", errors="replace") as f:
        lines = [line.strip() for line in f]
    name, settings = None, []
    for line in lines:
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if words[0] == "project_new" and len(words) > 1:
            name = words[1]
        elif words[0] == "set_global_assignment":
            settings.append(line)
        elif words[0] == "project_close" and name:
            ext = project_ext()
            write(name + ext, f"QUARTUS_VERSION = \"{version()}\"\nPROJECT_REVISION = \"{name}\"\n")
            write(name + ".qsf", "\n".join(settings) + "\n")
            if write_output:
                shutil.copyfile(name + ext, name + ext + "_orig")
    if name is None:
        out("Error: quartus_sh: the script creates no project")
        return 2
    out(f"Info: Project {name} created")
    return 0


def _stage(tool, needs, writes, report, text=""):
    def run(args, out, write_output):
        name = next((a for a in args if not a.startswith("-")), "")
        if not name:
            out(f"Error: {tool}: no project named")
            return 2
        for ext in needs():
            if not need(name + ext, out, tool):
                return 2
        out(f"Info: Running {tool} on {name}")
        if write_output:
            for ext in writes():
                write(name + ext, f"{tool} result of {name}\n")
        write(name + report, text.format(name=name) if text else f"{tool} report of {name}\n")
        return 0
    return run


def quartus_asm(args, out, write_output):
    """The raw bit file and the POF file of the fitted design."""
    name = next((a for a in args if not a.startswith("-")), "")
    if not name or not need(name + (".fit.eqn" if old() else ".fit.rpt"), out, "quartus_asm"):
        return 2
    out(f"Info: Running quartus_asm on {name}")
    if write_output:
        data = bytes((i * 13 + 5) & 0xFF for i in range(96))
        with open(name + ".rbf", "wb") as f:
            f.write(data)
        with open(name + ".pof", "wb") as f:
            f.write(b"POF\0" + data)
    write(name + ".asm.rpt", f"Assembler report of {name}\n")
    return 0


def quartus_cpf(args, out, write_output):
    speed = next((a[2:] for a in args if a.startswith("-q")), "")
    files = [a for i, a in enumerate(args) if not a.startswith("-") and (i == 0 or args[i - 1] != "-n")]
    if len(files) != 2 or not speed:
        out("Error: quartus_cpf: usage: -c -n P -q<speed> -g<volts> file.pof file.svf")
        return 2
    if not need(files[0], out, "quartus_cpf"):
        return 2
    hz = speed.lower().replace("mhz", "E6").replace("khz", "E3")
    if write_output:
        with open(files[0], "rb") as f:
            data = f.read()
        write(files[1], isc.svf(isc.rows(data), isc.CPLD_IDCODE, hz, source=os.path.basename(files[0])))
    return 0


PROGRAMS = {
    "Quartus_sh": quartus_sh,
    "Quartus_Map": _stage("quartus_map", lambda: [project_ext() + "_orig"],
                          lambda: [".map.eqn"] if old() else [], ".map.rpt"),
    "Quartus_Fit": _stage("quartus_fit", lambda: [".map.eqn" if old() else ".map.rpt"],
                          lambda: [".fit.eqn"] if old() else [], ".fit.rpt", FIT_REPORT),
    "Quartus_Tan": _stage("quartus_tan", lambda: [".fit.eqn" if old() else ".fit.rpt"], lambda: [],
                          ".tan.rpt", TAN_REPORT),
    "Quartus_Sta": _stage("quartus_sta", lambda: [".fit.eqn" if old() else ".fit.rpt"], lambda: [],
                          ".sta.rpt", STA_REPORT),
    "Quartus_Asm": quartus_asm,
    "Quartus_Cpf": quartus_cpf,
}

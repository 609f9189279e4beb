# The programs of the fake Actel tool chain. Designer runs the Tcl script named by its
# "SCRIPT:" argument, a small subset of Designer's commands, keeping the design (its device
# and its design state) in the ".adb" file between runs; DatGen turns a STAPL file into a
# ".dat" file. Reports carry the keywords the summary readers look for: the importer summary
# and clock-frequency section for the ProASICPlus family ("PA"), the compile report and
# timing summary block for the others.
#
# FAKE_DESIGNER_FAIL_AT names a Tcl command at which Designer fails (an "Error:" line and
# exit code 1), so that one stage of a flow fails while the others run.
import json
import os
import shlex

from xilinx_programs import write

STATES = ["SETUP_DESIGN", "DEVICE_SELECTION", "NETLIST_IMPORT", "COMPILE", "LAYOUT", "BACKANNOTATE",
          "PROGRAMMING_FILE"]

IMPORTER_REPORT = """Designer compile log for {name}
Importer Summary
================
PART-PACKAGE: {die}-{package}
    CORE:  1234/3072  -->  Usage: 40 percent
    IO (W/ clocks):  97/158  -->  Usage: 61 percent
    CORE:  1234/3072  -->  Usage: 40 percent

Constraints processed: 12
    GLOBAL:  2/4  -->  Usage: 50 percent
"""

COMPILE_REPORT = """Designer compile log for {name}
Compile report:
===============

CORE Used: 1234 Total: 4608 (26.78%)
    IO (W/ clocks)             Used:     97  Total:    157   (61.78%)
    Differential IO            Used:      0  Total:     32   (0.00%)
    GLOBAL (Chip+Quadrant)     Used:      2  Total:     18   (11.11%)
    PLL                        Used:      0  Total:      1   (0.00%)
    RAM/FIFO                   Used:      4  Total:     20   (20.00%)
    FlashROM                   Used:      0  Total:      1   (0.00%)
    Low Static ICC             Used:      0  Total:      1   (0.00%)
CORE Used: 1234 Total: 4608 (26.78%)

Global Information:
    CORE                       Used:      9  Total:      9
"""

CLOCK_REPORT = """Timing report of {name}
Section Clock Frequency
     Actual      Required     Clock
    94.340MHz   100.000MHz   clk   (rising edge)
    94.340MHz   100.000MHz   clk   (falling edge)
    48.000Mhz   50.000Mhz   clk2
End Section
    1.000MHz   1.000MHz   late
"""

BLOCK_REPORT = """Timing report of {name}
SUMMARY

Clock Domain:               clk
Period (ns):                8.100
Frequency (MHz):            123.457
Required Period (ns):       10.000
Required Frequency (MHz):   100.000

Clock Domain:               clk2
Frequency (MHz):            60.000
Required Frequency (MHz):   50.000

END SUMMARY
Clock Domain:               late
Frequency (MHz):            1.000
Required Frequency (MHz):   1.000
"""

STAPL_FILE = """NOTE "CREATOR" "fake Designer";
NOTE "DESIGN" "{name}";
NOTE "DEVICE" "{die}";
NOTE "INIT_SVN" "{init_svn}";
NOTE "EFC" "{efc}";
NOTE "NVM" "{nvm}";
NOTE "CRC" "1A2B";
ACTION PROGRAM = DO_ERASE, DO_PROGRAM;
INTEGER freq = 10;
BOOLEAN USE_RCK=0;
PROCEDURE INITIALIZE USES DO_INIT;
    IRSCAN 8, $01;
ENDPROC;
CRC 1A2B;
"""


class DesignerError(Exception):
    pass


def options(words):
    """The "-name value" pairs (a flag without a value maps to "") and the other words."""
    opts, rest = {}, []
    i = 0
    while i < len(words):
        w = words[i]
        if w.startswith("-") and len(w) > 1:
            if i + 1 < len(words) and not words[i + 1].startswith("-"):
                opts[w] = words[i + 1]
                i += 1
            else:
                opts[w] = ""
        else:
            rest.append(w)
        i += 1
    return opts, rest


class Designer:
    def __init__(self, out, write_output):
        self.out, self.write_output, self.design = out, write_output, None

    def need_design(self):
        if self.design is None:
            raise DesignerError("No design is open")
        return self.design

    def advance(self, needed, reached):
        design = self.need_design()
        if design["state"] < STATES.index(needed):
            raise DesignerError(f"The design state is {STATES[design['state']]}; {needed} is needed")
        design["state"] = max(design["state"], STATES.index(reached))

    def save(self, path, text):
        if self.write_output:
            write(path, text)

    def report_text(self, template):
        d = self.need_design()
        return template.format(**d)

    def run(self, line):
        words = shlex.split(line)
        if not words:
            return
        command, (opts, rest) = words[0], options(words[1:])
        if command == os.environ.get("FAKE_DESIGNER_FAIL_AT"):
            raise DesignerError(f"fake failure at {command}")
        if command == "new_design":
            self.design = {"name": opts.get("-name", ""), "family": opts.get("-family", ""), "die": "",
                           "package": "", "speed": "", "state": 0}
        elif command == "set_device":
            self.need_design().update(die=opts.get("-die", ""), package=opts.get("-package", ""),
                                      speed=opts.get("-speed", ""))
            self.advance("SETUP_DESIGN", "DEVICE_SELECTION")
        elif command == "import_source":
            if not rest or not os.path.isfile(rest[0]):
                raise DesignerError(f"Cannot find the netlist {rest[0] if rest else ''}")
            self.advance("DEVICE_SELECTION", "NETLIST_IMPORT")
        elif command == "import_aux":
            if rest and os.path.isfile(rest[0]):
                self.out(f"Info: imported {rest[0]}")
            elif "-optional" not in opts:
                raise DesignerError(f"Cannot find the file {rest[0] if rest else ''}")
        elif command == "save_design":
            design = self.need_design()
            self.save(rest[0], json.dumps(design))
        elif command == "open_design":
            try:
                with open(rest[0], encoding="utf-8") as f:
                    self.design = json.load(f)
            except (OSError, ValueError, IndexError):
                raise DesignerError(f"Cannot open the design {rest[0] if rest else ''}")
        elif command == "check_design_state":
            wanted = rest[0] if rest else ""
            if wanted not in STATES:
                raise DesignerError(f"Unknown design state \"{wanted}\"")
            if self.need_design()["state"] < STATES.index(wanted):
                raise DesignerError(f"The design state is {STATES[self.design['state']]}, not {wanted}")
        elif command.startswith("set_") and command.endswith("_option"):
            self.out(f"Info: {line}")
        elif command == "compile":
            self.advance("NETLIST_IMPORT", "COMPILE")
            pa = self.design["family"].upper() == "PA"
            self.save(opts["-report"], self.report_text(IMPORTER_REPORT if pa else COMPILE_REPORT))
            self.out("Compile completed successfully.")
        elif command == "export" and opts.get("-format") == "adl":
            self.advance("COMPILE", "COMPILE")
            self.save(rest[0], self.report_text("ADL netlist of {name}\n"))
        elif command == "layout":
            self.advance("COMPILE", "LAYOUT")
            self.save(opts["-report"], self.report_text("Layout report of {name}\nLayout completed.\n"))
        elif command == "backannotate":
            self.advance("LAYOUT", "BACKANNOTATE")
            name = opts.get("-name", "")
            for path in (f"{name}.sdf", f"{name}-am.sdf"):
                self.save(path, self.report_text("(DELAYFILE (DESIGN \"{name}\"))\n"))
        elif command == "report" and opts.get("-type") == "timing":
            self.advance("LAYOUT", "LAYOUT")
            pa = self.design["family"].upper() == "PA"
            self.save(rest[0], self.report_text(CLOCK_REPORT if pa else BLOCK_REPORT))
        elif command == "export" and opts.get("-format") == "stapl":
            self.advance("BACKANNOTATE", "PROGRAMMING_FILE")
            d = dict(self.design, init_svn=opts.get("-init_svn", ""), efc=opts.get("-efc", ""),
                     nvm=opts.get("-nvm", ""))
            self.save(rest[0], STAPL_FILE.format(**d))
        else:
            raise DesignerError(f"Unknown command: {line}")


def designer(args, out, write_output):
    script = next((a.split(":", 1)[1] for a in args if a.upper().startswith("SCRIPT:")), "")
    if not script or not os.path.isfile(script):
        out(f"Error: Cannot open the script \"{script}\"")
        return 1
    with open(script, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    with open("designer.log", "a", encoding="utf-8") as f:
        f.write("".join(f"cmd:{c}\n" for c in lines))
    tool = Designer(out, write_output)
    for line in lines:
        try:
            tool.run(line)
        except DesignerError as e:
            out(f"Error: {e}")
            return 1
    out("Designer: script completed")
    return 0


def datgen(args, out, write_output):
    if not args or not os.path.isfile(args[-1]):
        out(f"Error: datgen: cannot find the STAPL file {args[-1] if args else ''}")
        return 1
    stapl = args[-1]
    if write_output:
        with open(stapl, "rb") as f:
            data = f.read()
        with open(os.path.splitext(stapl)[0] + ".dat", "wb") as f:
            f.write(b"DAT" + len(data).to_bytes(4, "little") + data)
    out(f"datgen: wrote the data file of {stapl}")
    return 0


PROGRAMS = {"designer": designer, "datgen": datgen}

// Writes the binding units' name index (rtl_scriptbindings_index): for each unit of
// RegisterScriptBindings, and for the control bindings after them, the lookup keys of what it
// registers, and the units before it that register or read a name it registers or reads. Each
// unit runs alone in a process of its own, after what a script's runner registers before any
// unit, so that what it shares with another unit shows whichever runs first; what the runner
// registered already is nobody's to order.
//
// With a second file it writes the scripting plug-in's index too: the same units, then its
// client routines and its languages, queued in that order when the plug-in starts and with
// nothing registered before them, so each entry's Before comes from the whole of what it
// registers or reads. The languages also register runner classes and verbs: they are marked
// to be made when those tables are looked into.
//
// Usage: ScriptBindingNames <output.cpp> [<plug-in output.cpp>]. Exits 1, naming the unit,
// when one fails.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include "platform/WholeFile.h"
#include "quillrun/ClientAPIReg_imp.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPScriptComponents.h"

namespace {

struct TBindingUnit {
    std::string Name;
    void (*Register)() = nullptr;
    TScriptRegistrationKeys Keys;
    // Registers runner classes or verbs as well.
    bool Runners = false;
};

// What a runner's start registers before it makes any queued unit.
void RegisterBase() {
    RegisterDelphiScript();
    RegisterComponentModel();
}

// Runs Register in a child process with the capture on; its keys come back over a pipe, a
// line each ("K key" or "T key"). False when the child failed, or when one not marked
// Runners changed the runner classes or verbs.
bool CaptureAlone(void (*Register)(), TScriptRegistrationKeys& Keys, bool Runners = false) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(pipeEnds[0]);
        TScriptRegistrationKeys keys;
        const uint32_t classChanges = RegisteredClassChanges();
        CaptureScriptRegistrationKeys(&keys);
        Register();
        CaptureScriptRegistrationKeys(nullptr);
        // A listed unit is made only for a name of the script registry: one that registers
        // runner classes or verbs as well cannot be listed.
        if (!Runners && Register != &RegisterBase && RegisteredClassChanges() != classChanges) _exit(4);
        std::string text;
        for (const std::string& key : keys.Keys)
            text += "K " + key + '\n';
        for (const std::string& key : keys.Touched)
            text += "T " + key + '\n';
        for (size_t written = 0; written < text.size();) {
            const ssize_t n = write(pipeEnds[1], text.data() + written, text.size() - written);
            if (n <= 0) _exit(3);
            written += size_t(n);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() < 3) continue;
        (line[0] == 'K' ? Keys.Keys : Keys.Touched).insert(line.substr(2));
    }
    return true;
}

// A C++ string literal of a key (names are printable; anything else is escaped).
std::string Literal(const std::string& key) {
    std::string out = "\"";
    for (const unsigned char c : key) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + '"';
}

// What one index file holds besides its entries: its includes, its namespace and the routines
// that queue its entries (the first ones up to a count, the rest, or the whole) .
struct TIndexFile {
    std::string Includes;
    std::string Namespace;
    std::string Tail;
};

std::string IndexSource(const std::vector<TBindingUnit>& units, const TIndexFile& file) {
    std::string out = "// Written by ScriptBindingNames from what each binding unit registers; do not edit.\n"
                      "#include \"rtl/script/DCScriptRegistry.h\"\n" +
                      file.Includes + "\nnamespace " + file.Namespace + " {\n\nnamespace {\n\n";
    for (size_t i = 0; i < units.size(); ++i) {
        out += "const char* const cKeys" + std::to_string(i) + "[] = {\n";
        for (const std::string& key : units[i].Keys.Keys)
            out += "    " + Literal(key) + ",\n";
        if (units[i].Keys.Keys.empty()) out += "    \"\",\n";
        out += "};\n";
        out += "void (*const cBefore" + std::to_string(i) + "[])() = {\n";
        for (size_t j = 0; j < i; ++j) {
            bool shared = false;
            for (const std::string& key : units[i].Keys.Touched)
                if (units[j].Keys.Touched.count(key)) {
                    shared = true;
                    break;
                }
            if (shared) out += "    &" + units[j].Name + ",\n";
        }
        out += "    nullptr,\n};\n";
    }
    out += "\nconst TScriptRegistrationIndex cIndex[] = {\n";
    for (size_t i = 0; i < units.size(); ++i) {
        const std::string n = std::to_string(i);
        out += "    {&" + units[i].Name + ", {cKeys" + n + ", std::size(cKeys" + n + ")" +
               (units[i].Keys.Keys.empty() ? " - 1" : "") + "}, {cBefore" + n + ", std::size(cBefore" + n +
               ") - 1}},\n";
    }
    out += "};\n";
    if (std::any_of(units.begin(), units.end(), [](const TBindingUnit& unit) { return unit.Runners; })) {
        out += "\n// Whether each entry registers runner classes or verbs too.\nconst bool cRunners[] = {\n";
        for (const TBindingUnit& unit : units)
            out += std::string("    ") + (unit.Runners ? "true" : "false") + ",\n";
        out += "};\n";
    }
    return out + "\n} // namespace\n\n" + file.Tail + "\n} // namespace " + file.Namespace + "\n";
}

// The runtime's index: the units of RegisterScriptBindings (the first scriptUnits), then the
// control bindings.
TIndexFile RuntimeIndexFile(size_t scriptUnits) {
    const std::string count = std::to_string(scriptUnits);
    return {"#include \"rtl/scriptbindings/ScriptBindings.h\"\n"
            "#include \"rtl/scriptbindings/controls/ControlBindings.h\"\n",
            "script_bindings",
            "std::span<const TScriptRegistrationIndex> BindingUnitIndex() {\n"
            "    return cIndex;\n"
            "}\n\n"
            "void DeferScriptBindings() {\n"
            "    for (size_t i = 0; i < " +
                count +
                "; ++i)\n"
                "        DeferScriptRegistrations(cIndex[i]);\n"
                "}\n\n"
                "void DeferControlBindings() {\n"
                "    for (size_t i = " +
                count +
                "; i < std::size(cIndex); ++i)\n"
                "        DeferScriptRegistrations(cIndex[i]);\n"
                "}\n"};
}

// The plug-in's index (quillrun/QuillrunBindingsIndex.h): the entries up to its client
// routines are the module's, the languages' are queued by their projects.
TIndexFile PlugInIndexFile(size_t moduleUnits) {
    return {"#include \"quillrun/QuillrunBindingsIndex.h\"\n"
            "#include \"quillrun/ClientAPIReg_imp.h\"\n"
            "#include \"rtl/script/active/AxScriptRunner.h\"\n"
            "#include \"rtl/script/DCRunnerRegistrations.h\"\n"
            "#include \"rtl/scriptbindings/ScriptBindings.h\"\n"
            "#include \"rtl/scriptbindings/controls/ControlBindings.h\"\n"
            "#include \"rtl/scriptforms/XPScriptComponents.h\"\n",
            "quillrun",
            "std::span<const TScriptRegistrationIndex> QuillrunBindingIndex() {\n"
            "    return cIndex;\n"
            "}\n\n"
            "void DeferQuillrunBindings() {\n"
            "    for (size_t i = 0; i < " +
                std::to_string(moduleUnits) +
                "; ++i)\n"
                "        DeferScriptRegistrations(cIndex[i]);\n"
                "}\n\n"
                "void DeferQuillrunRegistration(void (*Register)()) {\n"
                "    for (size_t i = 0; i < std::size(cIndex); ++i)\n"
                "        if (cIndex[i].Register == Register)\n"
                "            return cRunners[i] ? DeferRunnerRegistrations(cIndex[i]) : "
                "DeferScriptRegistrations(cIndex[i]);\n"
                "    DeferScriptRegistrations(Register);\n"
                "}\n\n"
                "bool QuillrunEntryRegistersRunners(void (*Register)()) {\n"
                "    for (size_t i = 0; i < std::size(cIndex); ++i)\n"
                "        if (cIndex[i].Register == Register) return cRunners[i];\n"
                "    return false;\n"
                "}\n"};
}

// Writes the file unless it holds the source already; false when it cannot be written.
bool WriteIndex(const char* file, const std::string& source) {
    const QString path = QString::fromLocal8Bit(file);
    // Left as it is when nothing changed, so what compiles it is not built again.
    QByteArray current;
    QString error;
    if (QFile::exists(path) && ReadWholeFile(path, current, error) &&
        current == QByteArray::fromStdString(source))
        return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(source.data(), qint64(source.size())) != qint64(source.size()) || !out.commit()) {
        std::fprintf(stderr, "ScriptBindingNames: cannot write %s\n", file);
        return false;
    }
    return true;
}

// Captures each unit alone; with a base, the keys the base touched are left out of each
// unit's. False, naming the unit, when one fails.
bool CaptureEach(std::vector<TBindingUnit>& units, const TScriptRegistrationKeys* base) {
    for (TBindingUnit& unit : units) {
        if (!CaptureAlone(unit.Register, unit.Keys, unit.Runners)) {
            std::fprintf(
                stderr,
                "ScriptBindingNames: %s failed when run alone, or registered runner classes or verbs\n",
                unit.Name.c_str());
            return false;
        }
        if (base)
            for (const std::string& key : base->Touched)
                unit.Keys.Touched.erase(key);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "Usage: ScriptBindingNames <output.cpp> [<plug-in output.cpp>]\n");
        return 2;
    }
    std::vector<TBindingUnit> units;
    for (const script_bindings::TBindingUnit& unit : script_bindings::BindingUnits())
        units.push_back({std::string("script_bindings::") + unit.Name, unit.Register, {}});
    const size_t scriptUnits = units.size();
    units.push_back(
        {"script_bindings::RegisterControlBindings", &script_bindings::RegisterControlBindings, {}});
    // The plug-in's queue, captured first: its children start with nothing registered.
    std::vector<TBindingUnit> plugIn = units;
    plugIn.push_back({"quillrun::Register_ClientAPIReg_imp", &quillrun::Register_ClientAPIReg_imp, {}});
    const size_t moduleUnits = plugIn.size();
    plugIn.push_back({"RegisterDelphiScriptWithForms", &RegisterDelphiScriptWithForms, {}, true});
    plugIn.push_back({"RegisterActiveScripting", &RegisterActiveScripting, {}, true});
    if (argc == 3 && !CaptureEach(plugIn, nullptr)) return 1;

    // What the runner registers first: the units' own captures start after it.
    TScriptRegistrationKeys base;
    if (!CaptureAlone(&RegisterBase, base)) {
        std::fprintf(stderr, "ScriptBindingNames: the runner's own registrations failed\n");
        return 1;
    }
    RegisterBase();
    if (!CaptureEach(units, &base)) return 1;
    if (!WriteIndex(argv[1], IndexSource(units, RuntimeIndexFile(scriptUnits)))) return 1;
    if (argc == 3 && !WriteIndex(argv[2], IndexSource(plugIn, PlugInIndexFile(moduleUnits)))) return 1;
    return 0;
}

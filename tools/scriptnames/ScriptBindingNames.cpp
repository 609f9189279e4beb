// Writes the binding units' name index (rtl_scriptbindings_index): for each unit of
// RegisterScriptBindings, and for the control bindings after them, the lookup keys of what it
// registers, and the units before it that register or read a name it registers or reads. Each
// unit runs alone in a process of its own, after what a script's runner registers before any
// unit, so that what it shares with another unit shows whichever runs first; what the runner
// registered already is nobody's to order.
//
// Usage: ScriptBindingNames <output.cpp>. Exits 1, naming the unit, when one fails.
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
#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace {

struct TUnit {
    std::string Name;
    void (*Register)() = nullptr;
    TScriptRegistrationKeys Keys;
};

// What a runner's start registers before it makes any queued unit.
void RegisterBase() {
    RegisterDelphiScript();
    RegisterComponentModel();
}

// Runs Register in a child process with the capture on; its keys come back over a pipe, a
// line each ("K key" or "T key"). False when the child failed.
bool CaptureAlone(void (*Register)(), TScriptRegistrationKeys& Keys) {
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
        if (Register != &RegisterBase && RegisteredClassChanges() != classChanges) _exit(4);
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

std::string IndexSource(const std::vector<TUnit>& units, size_t scriptUnits) {
    std::string out = "// Written by ScriptBindingNames from what each binding unit registers; do not edit.\n"
                      "#include \"rtl/script/DCScriptRegistry.h\"\n"
                      "#include \"rtl/scriptbindings/ScriptBindings.h\"\n"
                      "#include \"rtl/scriptbindings/controls/ControlBindings.h\"\n\n"
                      "namespace script_bindings {\n\nnamespace {\n\n";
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
    out += "};\n\n} // namespace\n\n"
           "std::span<const TScriptRegistrationIndex> BindingUnitIndex() {\n"
           "    return cIndex;\n"
           "}\n\n"
           "void DeferScriptBindings() {\n"
           "    for (size_t i = 0; i < " +
           std::to_string(scriptUnits) +
           "; ++i)\n"
           "        DeferScriptRegistrations(cIndex[i]);\n"
           "}\n\n"
           "void DeferControlBindings() {\n"
           "    for (size_t i = " +
           std::to_string(scriptUnits) + "; i < std::size(cIndex); ++i)\n" +
           "        DeferScriptRegistrations(cIndex[i]);\n"
           "}\n\n"
           "} // namespace script_bindings\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: ScriptBindingNames <output.cpp>\n");
        return 2;
    }
    std::vector<TUnit> units;
    for (const script_bindings::TBindingUnit& unit : script_bindings::BindingUnits())
        units.push_back({std::string("script_bindings::") + unit.Name, unit.Register, {}});
    const size_t scriptUnits = units.size();
    units.push_back(
        {"script_bindings::RegisterControlBindings", &script_bindings::RegisterControlBindings, {}});

    // What the runner registers first: the units' own captures start after it.
    TScriptRegistrationKeys base;
    if (!CaptureAlone(&RegisterBase, base)) {
        std::fprintf(stderr, "ScriptBindingNames: the runner's own registrations failed\n");
        return 1;
    }
    RegisterBase();
    for (TUnit& unit : units) {
        if (!CaptureAlone(unit.Register, unit.Keys)) {
            std::fprintf(
                stderr,
                "ScriptBindingNames: %s failed when run alone, or registered runner classes or verbs\n",
                unit.Name.c_str());
            return 1;
        }
        for (const std::string& key : base.Touched)
            unit.Keys.Touched.erase(key);
    }

    const std::string source = IndexSource(units, scriptUnits);
    const QString path = QString::fromLocal8Bit(argv[1]);
    // Left as it is when nothing changed, so what compiles it is not built again.
    QByteArray current;
    QString error;
    if (QFile::exists(path) && ReadWholeFile(path, current, error) &&
        current == QByteArray::fromStdString(source))
        return 0;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(source.data(), qint64(source.size())) != qint64(source.size()) || !out.commit()) {
        std::fprintf(stderr, "ScriptBindingNames: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

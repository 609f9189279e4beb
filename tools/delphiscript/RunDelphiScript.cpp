// Compiles and runs a DelphiScript file: its Write and Writeln output goes to standard
// output, a compile or run-time error to standard error with its line and character.
// A file of another language of the language table (".js", ".vbs") runs on that
// language's runner; its scripts write with the global Write and Writeln.
//
//   RunDelphiScript [--save <code file>] <script.pas>
//   RunDelphiScript <script.js|script.vbs>
//   RunDelphiScript --error-record <script>  (an error also as the record line the IDE reads)
//   RunDelphiScript --load <code file> [--save <code file>]
//   RunDelphiScript --list <script.pas>      (prints the compiled instructions)
//   RunDelphiScript --variables <script.pas> (prints the names of its variables)
//   RunDelphiScript --help                   (prints this usage)
//
// Besides the language's own routines a script reaches the general utility routines, records
// and constants the program offers every script (RT_Util_imp, and rtl_imp's object handles,
// file searches and copies), and the TBitmap and TCanvas
// classes they draw with. Drawing needs no display: without one it is done offscreen.
//
// A message box a script shows (ShowMessage, MessageDlg, VBScript's MsgBox) prints its text
// on standard output and is answered with its first button, as nobody is there to click it;
// an input box (InputBox) prints its prompt and is answered with the text it starts with.
//
// Exit status: 0 when the script ran to its end, 1 for a compile or run-time error, 2 for
// a bad command line or an unreadable file.
#include <cstdio>

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <QFileInfo>

#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/script/active/AxRunExternal.h"
#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCListing.h"
#include "rtl/scriptbindings/controls/ScriptBitmap.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace {

const char* const cUsage = "usage: RunDelphiScript [--save <code file>] <script.pas>\n"
                           "       RunDelphiScript <script.js|script.vbs>\n"
                           "       RunDelphiScript --error-record <script>\n"
                           "       RunDelphiScript --load <code file> [--save <code file>]\n"
                           "       RunDelphiScript --list <script.pas>\n"
                           "       RunDelphiScript --variables <script.pas>\n";

int Usage() {
    std::fputs(cUsage, stderr);
    return 2;
}

void PrintError(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// With --error-record: the error once more as the record line of the outside run.
bool gErrorRecord = false;
QString gScriptFile;

void PrintErrorRecord(const QString& message, int32_t line, int32_t charNo) {
    if (!gErrorRecord) return;
    TScriptErrorInfo info;
    info.FileName = gScriptFile;
    info.LinePos = std::max(line - 1, 0);
    info.CharPos = std::max(charNo - 1, 0);
    info.ExcepInfo.bstrDescription = message;
    const QByteArray record = ScriptErrorLine(info);
    std::fwrite(record.constData(), 1, static_cast<size_t>(record.size()), stderr);
}

// Write and Writeln for the scripts of the other languages.
class TConsole final : public TScriptObject {
public:
    bool IsMethod(int32_t) override { return true; }
    int32_t GetIDOfName(const QString& name) override {
        if (name.compare(u"Write"_qs, Qt::CaseInsensitive) == 0) return 1;
        if (name.compare(u"Writeln"_qs, Qt::CaseInsensitive) == 0) return 2;
        return cUnknownDispID;
    }
    TScriptResult Invoke(int32_t dispId, uint16_t, std::vector<TScriptValue>& args, TScriptValue*,
                         TExcepInfo*) override {
        QString text;
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            text += it->Deref().IsEmpty() ? QString() : it->Deref().AsText();
        if (dispId == 2) text += u'\n';
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        return S_SCRIPT_OK;
    }
};

// The console's answer to a dialog: its text on standard output, then OK (or Yes).
int32_t AnswerOnConsole(TDialogRequest& request) {
    const QByteArray bytes = (request.Msg + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    if (request.Buttons.Contains(mbOK)) return mrOk;
    if (request.Buttons.Contains(mbYes)) return mrYes;
    return mrNone;
}

// The script's text; false, with the reason on standard error, when it cannot be read (a
// pipe or a device in its place is refused, not read without end).
bool ReadScript(const QString& Path, QString& Text) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error)) {
        PrintError(QStringLiteral("Cannot read %1: %2").arg(Path, error));
        return false;
    }
    Text = QString::fromUtf8(bytes);
    return true;
}

int RunEngineScript(const QString& path) {
    RegisterActiveScripting();
    // The registry's routines and classes (ShowMessage, TStringList...) are every language's,
    // as in the program: a script run here sees what it sees when run there.
    RegisterDelphiScript();
    const TClass runnerClass = FindScriptRunnerByExtension(QFileInfo(path).suffix());
    if (!runnerClass) {
        PrintError(
            QStringLiteral("No Script Runner registered for %1 file type").arg(QFileInfo(path).suffix()));
        return 2;
    }
    QString text;
    if (!ReadScript(path, text)) return 2;
    bool failed = false;
    try {
        std::unique_ptr<TScriptRunner> runner = CreateScriptRunner(runnerClass, nullptr, path);
        runner->OnError = [&](TScriptRunner*, const TExcepInfo& info, int32_t charNo, int32_t lineNo,
                              bool& handled) {
            failed = true;
            handled = false;
            std::fflush(stdout);
            PrintError(QStringLiteral("Error at Line: %1  Char: %2\r\n%3")
                           .arg(lineNo)
                           .arg(charNo)
                           .arg(info.Description));
            PrintErrorRecord(info.Description, lineNo, charNo);
        };
        runner->AddNamedObject(u"vcl"_qs, true, NullWrapper());
        runner->AddNamedObject(u"Console"_qs, true, std::make_shared<TConsole>());
        if (runner->Compile(text, path) && !failed) runner->CallProcedure(QString(), {});
    } catch (const Exception& e) {
        std::fflush(stdout);
        PrintError(e.Message());
        PrintErrorRecord(e.Message(), 1, 1);
        return 1;
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}

// Qt's own notices (a missing runtime folder of the offscreen display, say) are no part of
// a script's output or errors: only its critical messages reach standard error.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) PrintError(message);
}

} // namespace

int Run(QApplication& app) {
    SetDialogHook(&AnswerOnConsole);
    script_bindings::RegisterScriptCanvas();
    script_bindings::RegisterScriptBitmap();
    script_bindings::Register_RT_Util_imp();
    script_bindings::Register_rtl_imp();
    QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == u"--help"_qs || args[0] == u"-h"_qs)) {
        std::fputs(cUsage, stdout);
        return 0;
    }
    QString saveTo, loadFrom;
    bool list = false, variables = false;
    if (args.size() == 2 && args[0] == u"--error-record"_qs) {
        gErrorRecord = true;
        args = args.mid(1);
    }
    if (!args.isEmpty()) gScriptFile = args.back();
    if (args.size() == 3 && args[0] == u"--save"_qs) {
        saveTo = args[1];
        args = args.mid(2);
    } else if (args.size() == 2 && args[0] == u"--list"_qs) {
        list = true;
        args = args.mid(1);
    } else if (args.size() == 2 && args[0] == u"--variables"_qs) {
        variables = true;
        args = args.mid(1);
    } else if ((args.size() == 2 || (args.size() == 4 && args[2] == u"--save"_qs)) && args[0] == u"--load"_qs) {
        loadFrom = gScriptFile = args[1];
        if (args.size() == 4) saveTo = args[3];
        args.clear();
    }
    // An option it does not know is a bad command line, not a script's name.
    if (loadFrom.isEmpty() && (args.size() != 1 || args[0].startsWith(u'-'))) return Usage();

    if (loadFrom.isEmpty() && saveTo.isEmpty() && !list && !variables &&
        QFileInfo(args[0]).suffix().compare(u"pas"_qs, Qt::CaseInsensitive) != 0)
        return RunEngineScript(args[0]);

    // The runtime's routines and classes, as a script run by the program reaches them: each unit
    // registered when the script first names one that the units before it do not hold, after
    // the language's own (a script that names none starts without them).
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    script_bindings::DeferScriptBindings();
    try {
        if (!loadFrom.isEmpty()) {
            QFile code(loadFrom);
            if (!code.open(QIODevice::ReadOnly)) {
                PrintError(QStringLiteral("Cannot read %1: %2").arg(loadFrom, code.errorString()));
                return 2;
            }
            runner.LoadCompiledCode(code);
        } else {
            QString text;
            if (!ReadScript(args[0], text)) return 2;
            runner.Compile(text, args[0]);
        }
        // Loaded code is written again as it was read: no source is kept to compile anew.
        if (!saveTo.isEmpty()) {
            QFile code(saveTo);
            if (!code.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                PrintError(QStringLiteral("Cannot write %1: %2").arg(saveTo, code.errorString()));
                return 2;
            }
            runner.SaveCompiledCode(code);
            if (!code.flush()) {
                PrintError(QStringLiteral("Cannot write %1: %2").arg(saveTo, code.errorString()));
                return 2;
            }
        }
        if (list) {
            std::fputs(ImageListing(runner.Compiler()->Image()).toUtf8().constData(), stdout);
            return 0;
        }
        if (variables) {
            // Globals by their names, a routine's parameters and locals with its name in front.
            QStringList names;
            runner.GetVariableNames(names);
            for (const QString& name : names)
                std::fprintf(stdout, "%s\n", name.toUtf8().constData());
            return 0;
        }
        runner.RunMain();
    } catch (const ECompilerError& e) {
        std::fflush(stdout);
        PrintError(e.Message());
        PrintErrorRecord(e.Text(), e.Line(), e.Char());
        return 1;
    } catch (const Exception& e) {
        std::fflush(stdout);
        PrintError(e.Message());
        PrintErrorRecord(e.Message(), 1, 1);
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

int main(int argc, char** argv) {
    qInstallMessageHandler(&QtMessages);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The script's objects and files are gone with Run; the application's own teardown would
    // only start the font machinery to close it again, a good part of a short script's time.
    const int status = Run(app);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

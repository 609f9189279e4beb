// Compiles and runs a DelphiScript file: its Write and Writeln output goes to standard
// output, a compile or run-time error to standard error with its line and character.
//
//   RunDelphiScript [--save <code file>] <script.pas>
//   RunDelphiScript --load <code file>
//   RunDelphiScript --list <script.pas>      (prints the compiled instructions)
//   RunDelphiScript --help                   (prints this usage)
//
// Exit status: 0 when the script ran to its end, 1 for a compile or run-time error, 2 for
// a bad command line or an unreadable file.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCListing.h"

namespace {

const char* const cUsage = "usage: RunDelphiScript [--save <code file>] <script.pas>\n"
                           "       RunDelphiScript --load <code file>\n"
                           "       RunDelphiScript --list <script.pas>\n";

int Usage() {
    std::fputs(cUsage, stderr);
    return 2;
}

void PrintError(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == u"--help"_qs || args[0] == u"-h"_qs)) {
        std::fputs(cUsage, stdout);
        return 0;
    }
    QString saveTo, loadFrom;
    bool list = false;
    if (args.size() == 3 && args[0] == u"--save"_qs) {
        saveTo = args[1];
        args = args.mid(2);
    } else if (args.size() == 2 && args[0] == u"--list"_qs) {
        list = true;
        args = args.mid(1);
    } else if (args.size() == 2 && args[0] == u"--load"_qs) {
        loadFrom = args[1];
        args.clear();
    }
    // An option it does not know is a bad command line, not a script's name.
    if (loadFrom.isEmpty() && (args.size() != 1 || args[0].startsWith(u'-'))) return Usage();

    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    try {
        if (!loadFrom.isEmpty()) {
            QFile code(loadFrom);
            if (!code.open(QIODevice::ReadOnly)) {
                PrintError(QStringLiteral("Cannot read %1: %2").arg(loadFrom, code.errorString()));
                return 2;
            }
            runner.LoadCompiledCode(code);
        } else {
            QFile source(args[0]);
            if (!source.open(QIODevice::ReadOnly)) {
                PrintError(QStringLiteral("Cannot read %1: %2").arg(args[0], source.errorString()));
                return 2;
            }
            runner.Compile(QString::fromUtf8(source.readAll()), args[0]);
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
        }
        if (list) {
            std::fputs(ImageListing(runner.Compiler()->Image()).toUtf8().constData(), stdout);
            return 0;
        }
        runner.RunMain();
    } catch (const Exception& e) {
        std::fflush(stdout);
        PrintError(e.Message());
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

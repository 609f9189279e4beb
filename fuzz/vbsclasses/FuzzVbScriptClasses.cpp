// Class bodies and ExecuteGlobal texts from outside: the input is the body of a class whose
// object is made, its members called by the names the body gives them, and let go; then
// the same text given to ExecuteGlobal, piece by piece at each blank line, and to Execute
// inside a routine. Any text ends as an error or a finished run within a budget of
// statements, never as the end of the process (recursion through members, New,
// Class_Initialize, Class_Terminate, Eval and Execute included).
#include <QDir>
#include <QRegularExpression>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ScriptBudget.h"
#include "rtl/script/active/AxScriptRunner.h"

namespace {

// A VBScript string literal of the text.
QString Quoted(QString text) {
    return u'"' + text.replace(u'"', u"\"\""_qs).replace(u'\n', u"\" & vbLf & \""_qs) + u'"';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QDir::setCurrent(fuzz::ScratchFolder());
    RegisterActiveScripting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString text = fuzz::Text(Data, Size);
    if (text.contains(QLatin1String("createobject"), Qt::CaseInsensitive)) return 0;

    // The members the body names, called each once under On Error Resume Next.
    QString calls;
    static const QRegularExpression member(
        QStringLiteral("(?im)^\\s*(?:public\\s+|private\\s+|default\\s+)*"
                       "(?:sub|function|property\\s+get)\\s+([a-z_][a-z0-9_]*)"));
    for (auto it = member.globalMatch(text); it.hasNext();)
        calls += QStringLiteral("o.%1\n").arg(it.next().captured(1));
    fuzz::RunVbScript(u"Class Fuzzed\n"_qs + text +
                          u"\nEnd Class\nOn Error Resume Next\nSet o = New Fuzzed\n"_qs + calls +
                          u"Set o = Nothing\n"_qs,
                      QStringLiteral("class.vbs"));

    QString pieces = u"On Error Resume Next\n"_qs;
    for (const QString& piece : text.split(QStringLiteral("\n\n")))
        pieces += u"ExecuteGlobal "_qs + Quoted(piece) + u'\n';
    pieces += u"Sub Inside\n Execute "_qs + Quoted(text) + u"\nEnd Sub\nInside\n"_qs;
    fuzz::RunVbScript(pieces, QStringLiteral("pieces.vbs"));
    return 0;
}

// For tests of a name index (TScriptRegistrationIndex): each global name it lists as the
// registry answers it, printed by a child process so that an eager and a queued registration
// of the same entries can be compared line by line.
#pragma once

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include "rtl/script/DCScriptRegistry.h"

namespace script_index_names {

// Each global name the units' index lists, as the registry answers it: the routine's kind and
// signature, the class and its parent, the interface and its parent, the constant's value.
inline QString GlobalNameLine(const std::string& key) {
    const QString name = QString::fromUtf8(key.substr(2));
    QString line = QString::fromStdString(key) + u' ';
    switch (key[0]) {
    case 'G':
        if (const TMethodInfo* m = FindMethod(nullptr, name)) {
            line +=
                QStringLiteral("%1 %2 ->%3").arg(int(m->Kind())).arg(m->ParamCount()).arg(m->ResultType());
            for (const TParamDesc& p : m->Params())
                line += u' ' + p.TypeName + (p.ByRef ? u"&"_qs : QString());
        }
        break;
    case 'C':
        if (const TClass cls = FindClassByName(name))
            line +=
                cls->ClassName() + u' ' + (cls->ClassParent() ? cls->ClassParent()->ClassName() : QString());
        break;
    case 'I':
        if (const TRegisteredIntfInfo* intf = FindInterfaceByName(name))
            line += intf->IID().toString() + u' ' + intf->ParentIID.toString() + u' ' + intf->TypeName;
        break;
    case 'K':
        if (const TRegisteredConstInfo* c = FindConstant(name)) {
            line += ScriptKindName(c->Value.Kind()) + u' ';
            try {
                line += c->Value.AsText();
            } catch (...) {
                line += u"?"_qs;
            }
        }
        break;
    case 'V':
        line += FindVariable(name) ? u"variable"_qs : QString();
        break;
    case 'E':
        if (const TEventInfo* e = FindEventType(name))
            line += QString::number(e->Params ? e->Params->ParamCount() : -1);
        break;
    case 'R':
        line += IsRoutineName(name) ? u"routine"_qs : QString();
        break;
    case 'P':
        line += IsPropertyName(name) ? u"property"_qs : QString();
        break;
    }
    return line;
}

// Every key's line, looked up from the last entry's to the first's (so that entries are
// made out of their order), printed in the keys' order between two marks.
inline void PrintGlobalNames(std::span<const TScriptRegistrationIndex> index) {
    std::vector<std::string> keys;
    for (const TScriptRegistrationIndex& unit : index)
        for (const char* key : unit.Keys)
            keys.emplace_back(key);
    std::map<std::string, QString> lines;
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        if (!lines.count(*key)) lines[*key] = GlobalNameLine(*key);
    std::printf("GLOBAL NAMES\n");
    for (const auto& [key, line] : lines)
        std::printf("%s\n", line.toUtf8().constData());
    std::printf("END OF GLOBAL NAMES\n");
}

// The lines between the marks of a child's output.
inline QStringList GlobalNamesOf(const QString& output) {
    const qsizetype begin = output.indexOf(u"GLOBAL NAMES\n"_qs);
    const qsizetype end = output.indexOf(u"END OF GLOBAL NAMES"_qs);
    if (begin < 0 || end < begin) return {};
    return output.mid(begin, end - begin).split(u'\n', Qt::SkipEmptyParts);
}

// Runs one disabled case ("Suite.DISABLED_Name") of this test executable in a child process:
// what it printed; passed says whether it ran and passed.
inline QString RunChildCase(const QString& test, bool& passed) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=") + test});
    passed = child.waitForFinished(120000);
    const QString output = QString::fromUtf8(child.readAll());
    passed = passed && child.exitCode() == 0 && output.contains(u"[  PASSED  ] 1 test"_qs);
    return output;
}

} // namespace script_index_names

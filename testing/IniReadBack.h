// Reads an INI-style file back with a reader of its own, python3's configparser, so that a
// writer is never checked only against itself.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing_support {

// The values of the keys in every section that has them, as "<section>.<key>=<value>", in
// the file's order; keys keep their case.
inline QStringList IniValuesByPython(const QString& Path, const QStringList& Keys) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import configparser,sys\n"
                                            "c=configparser.RawConfigParser(strict=False)\n"
                                            "c.optionxform=str\n"
                                            "c.read(sys.argv[1])\n"
                                            "for s in c.sections():\n"
                                            "  for k in sys.argv[2:]:\n"
                                            "    if c.has_option(s,k): print(s+'.'+k+'='+c.get(s,k))\n"),
                             Path}
                     << Keys);
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

// Every key of every section, as "<section>/<key>=<value>", in the file's order (read as
// UTF-8); keys keep their case. Empty when python3 does not answer.
inline QStringList IniByPython(const QString& Path) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.RawConfigParser(strict=False)\n"
                                 "c.optionxform=str\n"
                                 "c.read(sys.argv[1],encoding='utf-8')\n"
                                 "for s in c.sections():\n"
                                 "  for k,v in c.items(s): print(s+'/'+k+'='+v)\n"),
                  Path});
    if (!python.waitForFinished(30000)) return {};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace testing_support

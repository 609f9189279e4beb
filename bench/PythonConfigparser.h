// python3's configparser reading a file, for benchmarks of our ini readers to stand
// beside: the best time of a few reads, each also taking every key of Section when one is
// named; -1 when python3 does not answer.
#pragma once

#include <QProcess>
#include <QString>

inline double PythonReadSeconds(const QString& Path, const QString& Section = QString()) {
    const QString script =
        QStringLiteral("import configparser, sys, time\n"
                       "best = None\n"
                       "for _ in range(5):\n"
                       "    start = time.perf_counter()\n"
                       "    parser = configparser.ConfigParser(interpolation=None, strict=False)\n"
                       "    parser.optionxform = str\n"
                       "    parser.read(sys.argv[1], encoding='utf-8')\n"
                       "    if sys.argv[2]: values = dict(parser[sys.argv[2]])\n"
                       "    took = time.perf_counter() - start\n"
                       "    best = took if best is None else min(best, took)\n"
                       "print(best)\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, Path, Section});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) return -1;
    bool ok = false;
    const double seconds = QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

// Runs a script file through the host's scripting plug-in, as a command-line client of the
// installation does, and reads back the text file the script wrote.
#pragma once

#include <memory>

#include <QFile>
#include <QStringList>

#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/TestSupport.h"

namespace host_scripts {

// The lines a script wrote into AOut, trimmed (the script's text file ends its lines with
// CR LF), empty ones left out; none when it wrote nothing.
inline QStringList ReadScriptLines(const QString& AOut) {
    QFile file(AOut);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// Runs the procedure Main of AScript and answers the lines of AOut (ReadScriptLines).
inline QStringList RunMainAndReadLines(const QString& AScript, const QString& AOut) {
    {
        auto client = std::make_unique<rackmere::TCommandLineClient>(testing_support::BinDir(),
                                                                     QStringList{QStringLiteral("Quillrun")});
        SetClient(client->ClientInterface().Get());
        QByteArray process("Quillrun:RunScriptFile");
        QByteArray buffer = QStringLiteral("FileName=%1|ProcName=Main").arg(AScript).toUtf8();
        buffer.resize(1024, '\0');
        client->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                               nullptr);
        TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
        client.reset();
        SetClient(nullptr);
    }
    return ReadScriptLines(AOut);
}

} // namespace host_scripts

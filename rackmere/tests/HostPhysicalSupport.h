// What the host cases of the editors of primitives share: a program folder whose editors
// are PhysicalEditor.so copied as SCH.so and PCB.so (testing/fakes/FakePhysicalEditor.cpp).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "testing/TestSupport.h"

namespace host_physical {

// The kinds of the board and the libraries, served by the editors' modules, put into the
// sections of the build's file (a section named twice is read once).
inline QByteArray WithPhysicalKinds(QByteArray Extensions) {
    Extensions.replace("[FileExtensions]", "[FileExtensions]\r\nPcbLib=PCBLIB");
    Extensions.replace("[WindowKinds]", "[WindowKinds]\r\nPCB=PCB|PCB|PcbDoc||PCB (*.PcbDoc)\r\n"
                                        "PCBLIB=PCB|PCB_Library|PcbLib||PCB Library (*.PcbLib)\r\n"
                                        "SCHLIB=SCH|Schematic_Library|SchLib||Schematic Library (*.SchLib)");
    return Extensions;
}

// A program folder whose System folder is the build's, with the kinds above and, when
// asked, the editor of primitives as the "SCH" and "PCB" modules.
inline QString ProgramFolderWithPhysicalEditors(bool WithModules) {
    const QString program = testing_support::MakeTempDir(QStringLiteral("program"));
    const QString system = program + QStringLiteral("/System");
    QDir().mkpath(system);
    for (const QFileInfo& entry :
         QDir(testing_support::SystemDir()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.fileName() != QLatin1String("ModuleMappings.Ini") &&
            entry.fileName() != QLatin1String("FileExtensions.Txt"))
            QFile::link(entry.absoluteFilePath(), system + u'/' + entry.fileName());
    QByteArray extensions =
        testing_support::ReadFile(testing_support::SystemDir() + QStringLiteral("/FileExtensions.Txt"));
    testing_support::WriteFile(system + QStringLiteral("/FileExtensions.Txt"), WithPhysicalKinds(extensions));
    QByteArray mappings =
        testing_support::ReadFile(testing_support::SystemDir() + QStringLiteral("/ModuleMappings.Ini"));
    if (!mappings.endsWith('\n')) mappings += "\r\n";
    if (WithModules) {
        // Copies, not links: the module takes its name from its own file.
        for (const char* name : {"SCH", "PCB"}) {
            // In place of the installed editor's link.
            QFile::remove(system + u'/' + QLatin1String(name) + QStringLiteral(".so"));
            QFile::copy(testing_support::FakeModule(QStringLiteral("PhysicalEditor")),
                        system + u'/' + QLatin1String(name) + QStringLiteral(".so"));
        }
        mappings += "SCH=SCH.so\r\nPCB=PCB.so\r\n";
    }
    testing_support::WriteFile(system + QStringLiteral("/ModuleMappings.Ini"), mappings);
    for (const QFileInfo& entry : QDir(testing_support::BinDir()).entryInfoList(QDir::Files))
        QFile::link(entry.absoluteFilePath(), program + u'/' + entry.fileName());
    return program;
}

} // namespace host_physical

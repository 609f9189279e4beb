// A print server of the test's own: cupsd started on a socket in a temporary folder (no
// network port), with one queue "RackmereBench" whose jobs go as PDF to a file and whose
// paper forms are A4 and Letter. The client side of this process is pointed at it while it lives;
// it is stopped by the process id it was started with. Call SetUpCupsClientRoot() before
// the process's first print-system call (a static initialiser does), so that printer
// defaults are written below the temporary folder and never into the machine's settings:
// a user other than root keeps them in ~/.cups, so the process gets a home of its own too,
// else test processes running side by side would read each other's defaults.
#pragma once

#include <cups/cups.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/TestSupport.h"

namespace testing_support {

inline void SetUpCupsClientRoot() {
    static std::string root;
    static pid_t owner = 0;
    const bool first = root.empty();
    root = (QDir::tempPath() + QStringLiteral("/rackmere-cups-client-") + QString::number(::getpid()))
               .toStdString();
    owner = ::getpid();
    QDir().mkpath(QString::fromStdString(root));
    ::setenv("CUPS_SERVERROOT", root.c_str(), 1);
    ::setenv("HOME", root.c_str(), 1);
    // Gone with the process that made it (not with a forked child that exits), so that test
    // runs leave no folder per process behind.
    if (first)
        std::atexit([] {
            std::error_code ignored;
            if (::getpid() == owner) std::filesystem::remove_all(root, ignored);
        });
}

class TPrivateCupsServer {
public:
    TPrivateCupsServer() {
        if (!QFileInfo(QStringLiteral("/usr/sbin/cupsd")).isExecutable()) {
            Problem = QStringLiteral("cupsd is not installed (package cups)");
            return;
        }
        // A short path: the socket's name must fit a socket address.
        if (!FFolder.isValid()) {
            Problem = QStringLiteral("no temporary folder for the print server");
            return;
        }
        Folder = FFolder.path();
        Socket = Folder + QStringLiteral("/cups.sock");
        for (const char* sub : {"spool", "cache", "state", "log", "out"})
            QDir(Folder).mkpath(QLatin1String(sub));
        WriteFile(Folder + "/cupsd.conf",
                  ("Listen " + Socket +
                   "\nBrowsing Off\nBrowseLocalProtocols none\nDefaultAuthType None\nWebInterface "
                   "No\nLogLevel warn\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .toUtf8());
        // The scheduler will not run its filters as root: a server started by root uses lp.
        const bool root = ::getuid() == 0;
        WriteFile(Folder + "/cups-files.conf",
                  ("ServerRoot " + Folder + "\nRequestRoot " + Folder + "/spool\nCacheDir " + Folder +
                   "/cache\nStateDir " + Folder + "/state\nTempDir " + Folder + "/spool\nErrorLog " + Folder +
                   "/log/error_log\nAccessLog " + Folder + "/log/access_log\nPageLog " + Folder +
                   "/log/page_log\nFileDevice Yes\n" + (root ? "User lp\nGroup lp\n" : ""))
                      .toUtf8());
        WriteFile(
            Folder + "/bench.ppd",
            "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
            "*LanguageEncoding: ISOLatin1\n*PCFileName: \"BENCH.PPD\"\n*Manufacturer: \"Bench\"\n"
            "*Product: \"(Bench Printer)\"\n*ModelName: \"Bench Printer\"\n*NickName: \"Bench Printer\"\n"
            "*ShortNickName: \"Bench Printer\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
            "*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
            // The queue takes PDF as it comes, so that its file is the job's PDF.
            "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
            "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
            "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
            "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageSize\n"
            "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
            "*DefaultPageRegion: A4\n*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
            "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
            "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 18 577 824\"\n"
            "*ImageableArea Letter/US Letter: \"18 18 594 774\"\n*DefaultPaperDimension: A4\n"
            "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension Letter/US Letter: \"612 792\"\n");
        if (root)
            for (const char* sub : {"spool", "cache", "out"})
                QProcess::execute(QStringLiteral("chown"),
                                  {QStringLiteral("lp:lp"), Folder + u'/' + QLatin1String(sub)});
        QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
        FServer.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        FServer.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), Folder + "/cupsd.conf",
                              QStringLiteral("-s"), Folder + "/cups-files.conf"});
        FServer.setProcessChannelMode(QProcess::MergedChannels);
        FServer.start();
        FServer.waitForStarted(5000);
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(Socket) && waited.elapsed() < 10000 && FServer.state() == QProcess::Running)
            QThread::msleep(50);
        if (!QFileInfo::exists(Socket)) {
            Problem = QStringLiteral("cupsd did not start (exit %1): ").arg(FServer.exitCode()) + Folder +
                      u' ' + QString::fromUtf8(FServer.readAll()) +
                      QString::fromUtf8(ReadFile(Folder + "/log/error_log"));
            return;
        }
        cupsSetServer(Socket.toUtf8().constData());
        QProcess admin;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), Socket);
        admin.setProcessEnvironment(env);
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(QStringLiteral("/usr/sbin/lpadmin"),
                    {QStringLiteral("-p"), Printer, QStringLiteral("-v"),
                     "file://" + Folder + "/out/print.out", QStringLiteral("-P"), Folder + "/bench.ppd",
                     QStringLiteral("-E"), QStringLiteral("-D"), QStringLiteral("Bench printer"),
                     QStringLiteral("-L"), QStringLiteral("Lab bench")});
        if (!admin.waitForFinished(20000) || admin.exitCode() != 0)
            Problem = QStringLiteral("lpadmin failed: ") + QString::fromUtf8(admin.readAll());
    }
    ~TPrivateCupsServer() {
        cupsSetServer(nullptr);
        if (FServer.state() != QProcess::NotRunning) {
            FServer.terminate();
            if (!FServer.waitForFinished(5000)) {
                FServer.kill();
                FServer.waitForFinished(2000);
            }
        }
    }
    TPrivateCupsServer(const TPrivateCupsServer&) = delete;
    TPrivateCupsServer& operator=(const TPrivateCupsServer&) = delete;

    // Empty when the server runs with its queue.
    QString Problem;
    QString Folder;
    QString Socket;
    const QString Printer = QStringLiteral("RackmereBench");

private:
    QTemporaryDir FFolder{QStringLiteral("/tmp/rcups-XXXXXX")};
    QProcess FServer;
};

} // namespace testing_support

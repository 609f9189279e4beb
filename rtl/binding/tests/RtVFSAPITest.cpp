#include <gtest/gtest.h>

#include "rtl/binding/Rt_VFSAPI.h"

TEST(VfsApiBinding, WithoutTheHostsExportsEveryWrapperGivesItsDefault) {
    SetAllVfsApiProcedures();
    const QStringList names = VfsApiProcedureNames();
    EXPECT_EQ(names.size(), 79);
    for (const QString& name : names)
        EXPECT_FALSE(VfsApiProcedureBound(name.toLatin1().constData())) << name.toStdString();

    EXPECT_EQ(VFS_FileSize(nullptr), -1);
    EXPECT_EQ(VFS_FileSizeByName(u"V:\\a"_qs), -1);
    TVFS_SearchRec rec;
    EXPECT_EQ(VFS_FindFirst(u"V:\\*"_qs, 63, rec), -1);
    EXPECT_EQ(VFS_FindNext(rec), -1);
    EXPECT_EQ(VFS_FileAge(u"V:\\a"_qs).Value, 0.0);
    EXPECT_EQ(VFS_CopyFile(u"a"_qs, u"b"_qs), QString());
    EXPECT_EQ(VFS_GetMappedDriveCount(), 0);
    EXPECT_EQ(VFS_IOResult(), 0);
    EXPECT_FALSE(VFS_FileExists(u"a"_qs));
    EXPECT_FALSE(VFS_IsVFSFileName(u"V:\\a"_qs));

    QString drive = u"Proposed"_qs;
    EXPECT_FALSE(VFS_MapVirtualDrive(u"/tmp/x.zip"_qs, u"X"_qs, drive));
    EXPECT_EQ(drive, u"Proposed"_qs);
    QString d = u"d"_qs, dir = u"p"_qs, file = u"f"_qs;
    VFS_ProcessPath(u"V:\\x\\y"_qs, d, dir, file);
    EXPECT_EQ(d + dir + file, u"dpf"_qs);

    TVFS_Stream stream(u"V:\\a"_qs, 0);
    EXPECT_EQ(stream.Handle(), 0);
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), -1);
}

TEST(VfsApiBinding, PathRoutinesOfTheirOwn) {
    EXPECT_EQ(VFS_AddPathSeparator(QString()), QString());
    EXPECT_EQ(VFS_AddPathSeparator(u"V:\\a\\"_qs), u"V:\\a\\"_qs);
    EXPECT_EQ(VFS_AddPathSeparator(u"V:\\a"_qs), u"V:\\a\\"_qs);
    EXPECT_EQ(VFS_ChangeFileExt(u"V:\\a.b\\c.txt"_qs, u".log"_qs), u"V:\\a.b\\c.log"_qs);
    EXPECT_EQ(VFS_ChangeFileExt(u"V:\\a.b\\c"_qs, u".log"_qs), u"V:\\a.b\\c.log"_qs);
}

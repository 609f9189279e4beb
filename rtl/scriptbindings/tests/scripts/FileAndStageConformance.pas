// Calls every routine of the virtual-file-system unit and the methods of TVFS_Stream, and
// makes every kind of notification a script may broadcast; says for each check "ok <name>"
// or "FAIL <name>: <got> <> <wanted>". Inside the program the routines work on the host's
// file system in WorkDir and the notifications go to every module; without a host (the
// command-line runner) each routine answers what a module with no host answers.
const
  ReportFile = '';
  WorkDir = '';

var
  Report, Hosted;

procedure Say(S);
begin
  if ReportFile = '' then Writeln(S) else Writeln(Report, S);
end;

procedure Check(Name, Got, WantHosted, WantAlone);
var Want;
begin
  if Hosted then Want := WantHosted else Want := WantAlone;
  if Got = Want then Say('ok ' + Name)
  else if ReportFile = '' then Writeln('FAIL ', Name, ': ', Got, ' <> ', Want)
  else Writeln(Report, 'FAIL ', Name, ': ', Got, ' <> ', Want);
end;

procedure Same(Name, Got, Want);
begin
  Check(Name, Got, Want, Want);
end;

// Mapping a drive needs a file-system provider for the path; whether or not one maps it,
// the drive's name, path, new name and removal agree with the answer.
procedure Drives;
var D, Count, Mapped, Renamed;
begin
  Count := VFS_GetMappedDriveCount;
  Same('VFS_GetMappedDriveCount', Count >= 0, True);
  D := '';
  Mapped := VFS_MapVirtualDrive(WorkDir, 'Conform', D);
  Same('VFS_MapVirtualDrive', Mapped, D <> '');
  Same('VFS_GetMappedDriveName', VFS_GetMappedDriveName(Count), D);
  Same('VFS_GetExternalPathForDrive', VFS_GetExternalPathForDrive(D) <> '', Mapped);
  Renamed := VFS_RenameVirtualDrive(D, 'Conform2');
  Same('VFS_RenameVirtualDrive', Renamed <> '', Mapped);
  if Renamed <> '' then D := Renamed;
  VFS_UnMapVirtualDrive(D);
  Same('VFS_UnMapVirtualDrive', VFS_GetMappedDriveCount, Count);
  // Reading the I/O result clears it.
  VFS_IOResult;
  Same('VFS_IOResult', VFS_IOResult, 0);
  SetAllVfsApiProcedures;
  Same('SetAllVfsApiProcedures', VFS_GetMappedDriveCount, Count);
end;

// Path arithmetic on the virtual file system's own names (drive, colon, backslashes).
procedure Paths;
var Name, Drive, Dir, FilePart;
begin
  Name := 'Z:\dir\sub\data.bin';
  Check('VFS_ExtractFileExt', VFS_ExtractFileExt(Name), '.bin', '');
  Check('VFS_ExtractFileDir', VFS_ExtractFileDir(Name), 'Z:\dir\sub', '');
  Check('VFS_ExtractFilePath', VFS_ExtractFilePath(Name), 'Z:\dir\sub\', '');
  Check('VFS_ExtractFileName', VFS_ExtractFileName(Name), 'data.bin', '');
  Check('VFS_ExtractFileDrive', VFS_ExtractFileDrive(Name), 'Z', '');
  // The offset is what follows the drive in a "drive:offset" name of a mapped drive.
  Check('VFS_ExtractFileOffset', VFS_ExtractFileOffset(Name), '', '');
  Check('VFS_PreviousFolder', VFS_PreviousFolder('Z:\dir\sub\'), 'Z:\dir', '');
  // A drive that is not mapped contributes nothing to the full path.
  Check('VFS_GetFullPathForFile', VFS_GetFullPathForFile(Name), 'dir\sub\data.bin', '');
  Check('VFS_GetFullPathDisplay', VFS_GetFullPathDisplay(Name) <> '', True, False);
  Check('VFS_GetExternalPathForFile', VFS_GetExternalPathForFile(Name), '', '');
  Same('VFS_AddPathSeparator', VFS_AddPathSeparator('a'), 'a\');
  Same('VFS_ChangeFileExt', VFS_ChangeFileExt(Name, '.txt'), 'Z:\dir\sub\data.txt');
  Check('VFS_ChangeFileName', VFS_ChangeFileName(Name, 'other.bin'), 'Z:\dir\sub\other.bin', '');
  Check('VFS_ExtractRelativePath', VFS_ExtractRelativePath('Z:\dir\', Name), 'sub\data.bin', '');
  Check('VFS_ExpandRelativePath', VFS_ExpandRelativePath('Z:\dir\', 'sub\data.bin'), Name, '');
  Check('VFS_MakePath', VFS_MakePath('Z', 'dir\sub\', 'data.bin'), Name, '');
  Drive := 'd'; Dir := 'p'; FilePart := 'f';
  VFS_ProcessPath(Name, Drive, Dir, FilePart);
  Check('VFS_ProcessPath', Drive + '|' + Dir + '|' + FilePart, 'Z|dir\sub|data.bin', 'd|p|f');
  Check('VFS_IsValidPath', VFS_IsValidPath(WorkDir), True, False);
  Check('VFS_IsVFSFileName', VFS_IsVFSFileName(WorkDir + '/data.bin'), False, False);
  Check('VFS_IsNullAddress', VFS_IsNullAddress(''), True, False);
end;

procedure FileVariables;
var F, Buf, Done, Name;
begin
  Name := WorkDir + '/block.bin';
  Check('VFS_AssignFile', VFS_AssignFile(F, Name), True, False);
  VFS_Rewrite(F, '');
  Same('VFS_Rewrite', VFS_IOResult, 0);
  Buf := 'ABCDEFGH';
  VFS_BlockWrite(F, Buf, 8, Done);
  Check('VFS_BlockWrite', Done, 8, 0);
  Check('VFS_FilePos', VFS_FilePos(F), 8, 0);
  Check('VFS_FileSize', VFS_FileSize(F), 8, -1);
  VFS_CloseFile(F);
  Same('VFS_CloseFile', VFS_IOResult, 0);
  Check('VFS_FileSizeByName', VFS_FileSizeByName(Name), 8, -1);
  Check('VFS_FileExists', VFS_FileExists(Name), True, False);
  VFS_AssignFile(F, Name);
  VFS_Reset(F);
  Same('VFS_Reset', VFS_IOResult, 0);
  Buf := '';
  VFS_BlockRead(F, Buf, 3, Done);
  Check('VFS_BlockRead', Buf, 'ABC', '');
  Check('VFS_BlockRead', Done, 3, 0);
  Check('VFS_Eof', VFS_Eof(F), False, False);
  VFS_Truncate(F);
  Check('VFS_Truncate', VFS_FileSize(F), 3, -1);
  VFS_CloseFile(F);
  // A name alone makes nothing; with an editor's name the file is made.
  VFS_CreateFile(WorkDir + '/made.txt');
  Same('VFS_CreateFile', VFS_FileExists(WorkDir + '/made.txt'), False);
  VFS_CreateFile(WorkDir + '/made.txt', 'TEXT');
  Check('VFS_CreateFile', VFS_FileExists(WorkDir + '/made.txt'), True, False);
end;

procedure Files;
var Rec, Attrs, Name, Cancelled, Confirm, TargetPath, TargetOffset, Got;
begin
  Name := WorkDir + '/block.bin';
  Check('VFS_CreateDir', VFS_CreateDir(WorkDir + '/sub'), True, False);
  Check('VFS_DirectoryExists', VFS_DirectoryExists(WorkDir + '/sub'), True, False);
  Check('VFS_CopyFile', VFS_ExtractFileName(VFS_CopyFile(Name, WorkDir + '/sub')), 'block.bin', '');
  Check('VFS_RenameFile', VFS_RenameFile(WorkDir + '/sub/block.bin', WorkDir + '/sub/renamed.bin'), True, False);
  Check('VFS_MoveFile', VFS_ExtractFileName(VFS_MoveFile(WorkDir + '/sub/renamed.bin', WorkDir)), 'renamed.bin', '');
  Check('VFS_CopyLink', VFS_CopyLink(Name, WorkDir + '/sub') <> '', True, False);
  Check('VFS_ExportToFile', VFS_ExtractFileName(VFS_ExportToFile(Name, WorkDir + '/sub/exported.bin')), 'exported.bin', '');
  Check('VFS_ImportFile', VFS_ImportFile(Name, WorkDir + '/sub', False, False, False) <> '', True, False);
  Cancelled := False; Confirm := False;
  Check('VFS_CopyFileEx', VFS_CopyFileEx(Name, WorkDir + '/sub', Cancelled, Confirm, False) <> '', True, False);
  Check('VFS_CopyLinkEx', VFS_CopyLinkEx(Name, WorkDir + '/sub', Cancelled, Confirm, False) <> '', True, False);
  Check('VFS_MoveFileEx', VFS_MoveFileEx(WorkDir + '/renamed.bin', WorkDir + '/sub', Cancelled, Confirm, False) <> '', True, False);
  Check('VFS_ExportToFileEx', VFS_ExportToFileEx(Name, WorkDir + '/sub/ex2.bin', Cancelled, Confirm, False) <> '', True, False);
  Check('VFS_ImportFileEx', VFS_ImportFileEx(Name, WorkDir + '/sub', Cancelled, Confirm, False, False, False) <> '', True, False);
  Same('Cancelled', Cancelled, False);
  CopyVFSFileToFile(Name, WorkDir + '/copied.bin');
  Check('CopyVFSFileToFile', VFS_FileExists(WorkDir + '/copied.bin'), True, False);
  CopyFileToVFSFile(WorkDir + '/copied.bin', WorkDir + '/back.bin');
  Check('CopyFileToVFSFile', VFS_FileExists(WorkDir + '/back.bin'), True, False);
  // The host's own file system keeps no shortcuts: none is made, none is found.
  VFS_MakeShortCut(WorkDir + '/link.lnk', Name);
  Same('VFS_MakeShortCut', VFS_GetShortcutInfo(WorkDir + '/link.lnk', TargetPath, TargetOffset), False);
  Same('VFS_GetShortcutInfo', TargetPath + TargetOffset, '');
  VFS_UpdateShortCut(WorkDir + '/link.lnk', WorkDir + '/back.bin');
  Same('VFS_UpdateShortCut', VFS_ResolveShortCut(WorkDir + '/link.lnk'), '');
  Check('VFS_ResolveShortCut', VFS_ResolveShortCut(Name), '', '');
  VFS_SetFileEditorName(Name, 'TEXT');
  Check('VFS_SetFileEditorName', VFS_GetFileEditorName(Name) <> '', True, False);
  // A kind the file kinds do not know is opened as text.
  Check('VFS_GetFileEditorName', VFS_GetFileEditorName(WorkDir + '/none.xyz'), 'TEXT', '');
  Attrs := TVFS_FileAttributes;
  VFS_GetFileAttributes(Name, Attrs);
  Check('VFS_GetFileAttributes', Attrs.Size, 3, 0);
  Attrs := TVFS_FileAttributes;
  VFS_GetFileAttributesNew(Name, Attrs);
  Check('VFS_GetFileAttributesNew', Attrs.Name, 'block.bin', '');
  Attrs.Description := 'conformance';
  VFS_SetFileAttributes(Name, Attrs);
  VFS_GetFileAttributes(Name, nil);
  Same('VFS_SetFileAttributes', VFS_IOResult, 0);
  Check('VFS_FileAge', VFS_FileAge(Name) > 0, True, False);
  Rec := TVFS_SearchRec;
  Got := VFS_FindFirst(WorkDir + '/block.*', 63, Rec);
  Check('VFS_FindFirst', Rec.Name, 'block.bin', '');
  Check('VFS_FindNext', VFS_FindNext(Rec) <> 0, True, True);
  VFS_FindClose(Rec);
  VFS_FindClose(nil);
  Same('VFS_FindClose', VFS_FindFirst(WorkDir + '/*', 63, nil), -1);
  Check('VFS_CreateStorageDevice', VFS_CreateStorageDevice(WorkDir + '/none/x.bin'), False, False);
  Check('VFS_DeleteFile', VFS_DeleteFile(WorkDir + '/copied.bin'), True, False);
  Check('VFS_RestoreFromRecycleBin', VFS_DeleteFile(WorkDir + '/back.bin', True), True, False);
  VFS_RestoreFromRecycleBin(WorkDir + '/back.bin');
  Check('VFS_DeleteDir', VFS_DeleteDir(WorkDir + '/sub', False), True, False);
end;

procedure Streams;
var S;
begin
  if Hosted then
  begin
    S := TVFS_Stream.Create(WorkDir + '/stream.bin', $FFFF);
    S.LoadFromFile(WorkDir + '/block.bin');
    S.SaveToFile(WorkDir + '/saved.bin');
    S := nil;
  end;
  Check('TVFS_Stream.Create', VFS_FileSizeByName(WorkDir + '/saved.bin'), 3, -1);
  Same('TVFS_Stream.LoadFromFile', VFS_IOResult, 0);
  Same('TVFS_Stream.SaveToFile', VFS_IOResult, 0);
end;

// Each made notification answers what it was made with; inside the program it is also
// broadcast to the modules.
procedure Tell(Name, N, Got, Want);
begin
  Same(Name, Got, Want);
  if Client <> nil then Client.BroadcastNotification(N);
end;

procedure Notifications;
var N;
begin
  N := TNotificationWithCode.Create(1);
  Tell('TNotificationWithCode.Create', N, N <> nil, True);
  N := TDocumentNotification.Create(2, nil);
  Tell('TDocumentNotification.Create', N, N.GetCode, 2);
  N := TDocumentNotification.CreateForRename(3, nil, 'old.pas');
  Tell('TDocumentNotification.CreateForRename', N, N.GetOldFileName, 'old.pas');
  N := TDocumentNotification.CreateForVCSStatusChange(4, nil, 'r9');
  Tell('TDocumentNotification.CreateForVCSStatusChange', N, N.GetVcsRevisionString, 'r9');
  N := TDocumentRequest.Create(5, 17, nil);
  Tell('TDocumentRequest.Create', N, N.GetRequestResult, 17);
  N := TDragDropNotification.Create(6, nil);
  Tell('TDragDropNotification.Create', N, N.GetCode, 6);
  N := TFastCrossSelectNotification.Create(7, 'Part', 'U1', 'SCH', True, '', eLibIdentifierKind_Any, '', '');
  Tell('TFastCrossSelectNotification.Create', N, N.GetState_ObjectDesignator, 'U1');
  N := TFastCrossSelectNotification.CreateBatch(8, 'PCB');
  Tell('TFastCrossSelectNotification.CreateBatch', N, N.GetState_SourceKind, 'PCB');
  N := TModuleNotification.Create('Quillrun', 9);
  Tell('TModuleNotification.Create', N, N.GetModuleName, 'Quillrun');
  N := TSoftDesignNotification.Create(10);
  N.AddBoardUniqueId('B1');
  N.AddFirmwareVersion('2.0');
  Same('ISoftDesignNotification.AddBoardUniqueId', N.GetBoardUniqueIds(0), 'B1');
  Same('ISoftDesignNotification.GetBoardUniqueIds', N.GetBoardUniqueIds(0), 'B1');
  Same('ISoftDesignNotification.GetBoardUniqueIdCount', N.GetBoardUniqueIdCount, 1);
  Same('ISoftDesignNotification.AddFirmwareVersion', N.GetFirmwareVersions(0), '2.0');
  Same('ISoftDesignNotification.GetFirmwareVersions', N.GetFirmwareVersions(0), '2.0');
  Tell('TSoftDesignNotification.Create', N, N.GetCode, 10);
  N := TVarnoxPortalNotification.Create(11, 'Rackmere');
  Tell('TVarnoxPortalNotification.Create', N, N.GetApplicationName, 'Rackmere');
  N := TVCSNotification.Create(12, 'a.pas');
  Tell('TVCSNotification.Create', N, N.GetFileNames, 'a.pas');
  N := TVCSNotification.CreateForStatusChanged(13, 'b.pas', 'r3');
  Tell('TVCSNotification.CreateForStatusChanged', N, N.GetVcsRevisionString, 'r3');
  N := TViewNotification.Create(14);
  Tell('TViewNotification.Create', N, N.GetCode, 14);
  N := TSystemNotification.Create(15);
  Tell('TSystemNotification.Create', N, N.GetCode, 15);
  N := TMessagesNotification.Create(16);
  Tell('TMessagesNotification.Create', N, N.GetCode, 16);
  N := TDocumentFormNotification.Create(17);
  Tell('TDocumentFormNotification.Create', N, N.GetCode, 17);
end;

procedure RunAll;
begin
  Hosted := WorkDir <> '';
  Drives;
  Paths;
  FileVariables;
  Files;
  Streams;
  Notifications;
  Say('done');
  // A number that is no file variable is refused at this line.
  VFS_Reset(12345);
  Say('not reached');
end;

procedure Main;
begin
  AssignFile(Report, ReportFile);
  Rewrite(Report);
  try
    RunAll;
  finally
    CloseFile(Report);
  end;
end;

begin
  if ReportFile = '' then RunAll;
end.

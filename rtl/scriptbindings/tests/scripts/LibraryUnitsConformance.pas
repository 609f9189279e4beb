// Calls the component configurator's and the library module's routines and methods and
// says for each "ok <name>" or "FAIL <name>: <got> <> <wanted>". With the modules loaded
// the answers are those of their library data (Lib and the records the test gives); a call
// the module does not answer must fail naming it. Without the modules (the command-line
// runner) the managers are nil and the run says so. Inside the program Main writes the
// lines to ReportFile, and the calls that fail are left out ("skip <name>") but the last.
const
  ReportFile = '';
  WorkDir = '';

var
  Report, Hosted, Lib, V1, V2, V3;

procedure Say(S);
begin
  if ReportFile = '' then Writeln(S) else Writeln(Report, S);
end;

procedure Same(Name, Got, Want);
begin
  if Got = Want then Say('ok ' + Name) else Say('FAIL ' + Name + ': ' + VarToStr(Got) + ' <> ' + VarToStr(Want));
end;

// Inside an except block: the call failed with an error holding Fragment.
procedure RefusedWith(Name, Fragment);
begin
  if Pos(Fragment, ExceptionMessage) > 0 then Say('ok ' + Name)
  else Say('FAIL ' + Name + ': ' + ExceptionMessage);
end;

procedure Refused(Name);
begin
  RefusedWith(Name, 'does not answer ' + Name);
end;

// Inside the program the debugger holds the run at every error, handled or not: the calls
// that fail are made outside it, and one of them ends the run at its line.
procedure Skipped(Name);
begin
  Say('skip ' + Name);
end;

procedure Answered(Name);
begin
  Say('FAIL ' + Name + ': answered');
end;

procedure Configurators;
var G, C, H, K, I;
begin
  G := GetConfiguratorManager;
  Same('GetConfiguratorManager', G <> nil, True);
  Same('IsControlledInstrumentConfigurator', IsControlledInstrumentConfigurator('digital_io'), True);
  C := G.GetConfigurator('GENERIC_COUNTER');
  Same('IConfiguratorManager.GetConfigurator', C.ConfiguratorName, 'GENERIC_COUNTER');
  Same('IConfiguratorManager.GetCount', G.GetCount, G.Count);
  Same('IConfiguratorManager.GetNames', G.GetNames(G.Count - 1), 'GENERIC_COUNTER');
  Same('IComponentConfigurator.GetState_ConfiguratorName', C.GetState_ConfiguratorName, 'GENERIC_COUNTER');
  Same('IComponentConfigurator.GetParameters', C.GetParameters, 'Width=8' + #10 + 'Direction=Up');
  if Hosted then Skipped('IComponentConfigurator.ConfigureComponent')
  else try C.ConfigureComponent; Answered('IComponentConfigurator.ConfigureComponent');
  except RefusedWith('IComponentConfigurator.ConfigureComponent', 'does not offer ConfigureComponent'); end;
  V1 := 'Width=2';
  C.SetConfigurationParametersToDefault(V1);
  Same('IComponentConfigurator.SetConfigurationParametersToDefault', V1, C.GetParameters);
  Same('IComponentConfigurator.GenerateNetlist', C.GenerateNetlist('Width=4', WorkDir + '/counter.vhd'), True);
  I := G.GetConfigurator('DIGITAL_IO');
  I.ConfigureComponentParametrically(nil, 'InternalID=1');
  Say('ok IComponentConfigurator.ConfigureComponentParametrically');
  H := G.GetConfigurator('CoreHolder');
  Same('IComponentConfigurator.IsChildCoreUsed', H.IsChildCoreUsed('EDIF: Fifo', nil), True);
  Same('IComponentConfigurator.GenerateReport', C.GenerateReport(''), 'Counter of 8 bits, counting up');
  Same('IComponentConfigurator.GetConfigurationValues', C.GetConfigurationValues('Width=2'),
       'Width=2' + #10 + 'Direction=Up');
  Same('IComponentConfigurator.GenerateSoftwareCode', C.GenerateSoftwareCode('', WorkDir), WorkDir + '/counter8.h');
  K := G.GetConfigurator('KorvoProcessor');
  Same('IKorvoDeviceConfigurator.GetDeviceName', K.GetDeviceName('InternalID=TSK'), 'TSK');
end;

procedure LibraryManager(M);
begin
  M.CreateShelvane(nil, WorkDir + '/Out.IntLib', False);
  Say('ok IShelvaneManager.CreateShelvane');
  Same('IShelvaneManager.ExtractSources', M.ExtractSources(Lib), True);
  Same('IShelvaneManager.ExtractSourcesToPath', M.ExtractSourcesToPath(Lib, WorkDir), True);
  M.InstallLibrary(Lib);
  Same('IShelvaneManager.InstallLibrary', M.InstalledLibraryCount, 1);
  M.InstallLibrary(WorkDir + '/Other.IntLib');
  M.UninstallLibrary(WorkDir + '/Other.IntLib');
  Same('IShelvaneManager.UninstallLibrary', M.InstalledLibraryCount, 1);
  if Hosted then Skipped('IShelvaneManager.AddRemoveLibraries')
  else try M.AddRemoveLibraries; Answered('IShelvaneManager.AddRemoveLibraries');
  except Refused('IShelvaneManager.AddRemoveLibraries'); end;
  Same('IShelvaneManager.GetAllParametersFromSourceLib', M.GetAllParametersFromSourceLib(Lib, 'RES'), 'Value=10k');
  Same('IShelvaneManager.ExtractSourcesToDatabaseLib',
       Copy(M.ExtractSourcesToDatabaseLib(Lib, nil, WorkDir + '/', '', V1), 1, 11), 'cannot read');
  Same('IShelvaneManager.GetComponentLocation', M.GetComponentLocation(Lib, 'RES', V1) + ' ' + V1,
       Lib + ' /lib/Res.SchLib');
  if Hosted then Skipped('IShelvaneManager.GetComponentLocationFromDatabase')
  else try M.GetComponentLocationFromDatabase('/lib/Parts.DbLib', 'Parts', 'RES', V1);
    Answered('IShelvaneManager.GetComponentLocationFromDatabase');
  except Refused('IShelvaneManager.GetComponentLocationFromDatabase'); end;
  Same('IShelvaneManager.GetComponentDatafileLocation', M.GetComponentDatafileLocation(0, 'R0805', 'PCBLIB', 'RES', Lib),
       '/lib/Footprints.PcbLib');
  if Hosted then Skipped('IShelvaneManager.GetDatabaseDatafileLocation')
  else try M.GetDatabaseDatafileLocation(0, 'R0805', 'PCBLIB', '/lib/Parts.DbLib', 'Parts');
    Answered('IShelvaneManager.GetDatabaseDatafileLocation');
  except Refused('IShelvaneManager.GetDatabaseDatafileLocation'); end;
  if Hosted then Skipped('IShelvaneManager.FindDatafileInStandardLibs')
  else try M.FindDatafileInStandardLibs('R0805', 'PCBLIB'); Answered('IShelvaneManager.FindDatafileInStandardLibs');
  except Refused('IShelvaneManager.FindDatafileInStandardLibs'); end;
  Same('IShelvaneManager.ModelCount', M.ModelCount('RES', Lib, 'SIM'), 1);
  Same('IShelvaneManager.ModelName', M.ModelName('RES', Lib, 'PCBLIB', 0), 'R0805');
  V1 := ''; V2 := '';
  Same('IShelvaneManager.BrowseForComponent', M.BrowseForComponent(V1, V2), True);
  Same('IShelvaneManager.BrowseForComponent', V1 + ' ' + V2, '/lib/Res.SchLib RES');
  if Hosted then Skipped('IShelvaneManager.BrowseForComponentCheckDBLibs')
  else try M.BrowseForComponentCheckDBLibs(V1, V2); Answered('IShelvaneManager.BrowseForComponentCheckDBLibs');
  except Refused('IShelvaneManager.BrowseForComponentCheckDBLibs'); end;
  V3 := 0;
  if Hosted then Skipped('IShelvaneManager.BrowseForComponentAndPart')
  else try M.BrowseForComponentAndPart(V1, V2, V3); Answered('IShelvaneManager.BrowseForComponentAndPart');
  except Refused('IShelvaneManager.BrowseForComponentAndPart'); end;
  if Hosted then Skipped('IShelvaneManager.BrowseForComponentAndPartCheckDBLibs')
  else try M.BrowseForComponentAndPartCheckDBLibs(V1, V2, V3);
    Answered('IShelvaneManager.BrowseForComponentAndPartCheckDBLibs');
  except Refused('IShelvaneManager.BrowseForComponentAndPartCheckDBLibs'); end;
  if Hosted then Skipped('IShelvaneManager.BrowseForDatafile')
  else try M.BrowseForDatafile('PCBLIB', V1, V2); Answered('IShelvaneManager.BrowseForDatafile');
  except Refused('IShelvaneManager.BrowseForDatafile'); end;
  if Hosted then Skipped('IShelvaneManager.PlaceLibraryComponent')
  else try M.PlaceLibraryComponent(Lib, 'RES', ''); Answered('IShelvaneManager.PlaceLibraryComponent');
  except Refused('IShelvaneManager.PlaceLibraryComponent'); end;
  Same('IShelvaneManager.InstalledLibraryCount', M.InstalledLibraryCount, 1);
  Same('IShelvaneManager.InstalledLibraryPath', M.InstalledLibraryPath(0), Lib);
  if Hosted then Skipped('IShelvaneManager.MakeCurrentProject')
  else try M.MakeCurrentProject(nil); Answered('IShelvaneManager.MakeCurrentProject');
  except Refused('IShelvaneManager.MakeCurrentProject'); end;
  Same('IShelvaneManager.AvailableLibraryCount', M.AvailableLibraryCount, 2);
  Same('IShelvaneManager.AvailableLibraryPath', M.AvailableLibraryPath(1), '/lib/Parts.DbLib');
  Same('IShelvaneManager.AvailableLibraryType', M.AvailableLibraryType(0) * 10 + M.AvailableLibraryType(1),
       eLibIntegrated * 10 + eLibDatabase);
  Same('IShelvaneManager.GetComponentCount', M.GetComponentCount(Lib), 1);
  Same('IShelvaneManager.ComponentHasModelOfType', M.ComponentHasModelOfType(Lib, 0, 'SIM'), True);
  Same('IShelvaneManager.GetComponentName', M.GetComponentName(Lib, 0), 'RES');
  Same('IShelvaneManager.GetModelCount', M.GetModelCount(Lib, 0), 2);
  Same('IShelvaneManager.GetModelType', M.GetModelType(Lib, 0, 0).Name, 'PCBLIB');
  Same('IShelvaneManager.GetModelName', M.GetModelName(Lib, 0, 1), 'RESSIM');
  Same('IShelvaneManager.GetDatafileEntityCount', M.GetDatafileEntityCount(Lib, 0, 0), 1);
  Same('IShelvaneManager.GetDatafilePath', M.GetDatafilePath(Lib, 0, 0, 0), '/lib/Footprints.PcbLib');
  if Hosted then Skipped('IShelvaneManager.GetAvailableDBLibDocAtPath')
  else try M.GetAvailableDBLibDocAtPath('/lib/Parts.DbLib'); Answered('IShelvaneManager.GetAvailableDBLibDocAtPath');
  except Refused('IShelvaneManager.GetAvailableDBLibDocAtPath'); end;
  if Hosted then Skipped('IShelvaneManager.GetParametersForDBComponent')
  else try M.GetParametersForDBComponent('/lib/Parts.DbLib', 'Parts', 'RES');
    Answered('IShelvaneManager.GetParametersForDBComponent');
  except Refused('IShelvaneManager.GetParametersForDBComponent'); end;
  if Hosted then Skipped('IShelvaneManager.GetSchLibPathForDBComponent')
  else try M.GetSchLibPathForDBComponent('/lib/Parts.DbLib', 'Parts', 'RES');
    Answered('IShelvaneManager.GetSchLibPathForDBComponent');
  except Refused('IShelvaneManager.GetSchLibPathForDBComponent'); end;
  if Hosted then Skipped('IShelvaneManager.GetSchLibRefForDBComponent')
  else try M.GetSchLibRefForDBComponent('/lib/Parts.DbLib', 'Parts', 'RES');
    Answered('IShelvaneManager.GetSchLibRefForDBComponent');
  except Refused('IShelvaneManager.GetSchLibRefForDBComponent'); end;
  Same('IShelvaneManager.ParseDatabaseKeys', M.ParseDatabaseKeys('A=1;B=2', V1, V2), True);
  Same('IShelvaneManager.ParseDatabaseKeys', V1 + '|' + V2, 'A' + #10 + 'B|1' + #10 + '2');
  if Hosted then Skipped('IShelvaneManager.IsParameterDatabaseKey')
  else try M.IsParameterDatabaseKey('/lib/Parts.DbLib', 'Parts', 'Value');
    Answered('IShelvaneManager.IsParameterDatabaseKey');
  except Refused('IShelvaneManager.IsParameterDatabaseKey'); end;
  M.UpdateCachedFileIfNecessary(Lib);
  Say('ok IShelvaneManager.UpdateCachedFileIfNecessary');
  Same('IShelvaneManager.GetCachedFullFilePathFromExplicitFileName',
       M.GetCachedFullFilePathFromExplicitFileName('repo://x', 'a.SchLib'), '/cache/a.SchLib');
  Same('IShelvaneManager.GetWorkingFileNameFromCacheFileName', M.GetWorkingFileNameFromCacheFileName('/cache/a.SchLib'),
       '/work/a.SchLib');
  Same('IShelvaneManager.GetFirstLibraryFullPathForLibRef', M.GetFirstLibraryFullPathForLibRef('/lib', 'RES', 'SchLib'),
       '/lib/Res.SchLib');
  Same('IShelvaneManager.GetParameterCount', M.GetParameterCount(Lib, 0), 1);
  Same('IShelvaneManager.GetParameterName', M.GetParameterName(Lib, 0, 0), 'Value');
  Same('IShelvaneManager.GetParameterValue', M.GetParameterValue(Lib, 0, 0), '10k');
  Same('IShelvaneManager.GetComponentPlacementParameters', M.GetComponentPlacementParameters(Lib, 'RES'), 'Value=10k');
  Same('IShelvaneManager.FindComponentLibraryPath', M.FindComponentLibraryPath(3, Lib, 'RES'), '/lib/Res.SchLib');
  Same('IShelvaneManager.FindComponentDisplayPath', M.FindComponentDisplayPath(3, Lib, 'RES'), 'Res.SchLib/RES');
  Same('IShelvaneManager.FindComponentSymbol', M.FindComponentSymbol(3, Lib, 'RES', V1, V2), True);
  Same('IShelvaneManager.FindComponentSymbol', V1 + ' ' + V2, '/lib/Res.SchLib RES');
  if Hosted then Skipped('IShelvaneManager.FindModelLibraryPath')
  else try M.FindModelLibraryPath(3, Lib, 'R0805', 'PCBLIB'); Answered('IShelvaneManager.FindModelLibraryPath');
  except Refused('IShelvaneManager.FindModelLibraryPath'); end;
  Same('IShelvaneManager.FindDatafileEntitySourceLibraryPath',
       M.FindDatafileEntitySourceLibraryPath(3, Lib, 'R0805', 'PCBLIB'), '/lib/src/Footprints.PcbLib');
  Same('IShelvaneManager.FindDatafileEntityLibraryPath', M.FindDatafileEntityLibraryPath(3, Lib, 'R0805', 'PCBLIB'),
       '/lib/Footprints.PcbLib');
  Same('IShelvaneManager.FindLibraryInformation', M.FindLibraryInformation(3, Lib, 'RES', V1, V2), True);
  Same('IShelvaneManager.FindLibraryInformation', V1 + '|' + V2, '/lib/Res.SchLib|');
  if Hosted then Skipped('IShelvaneManager.BrowseComponent')
  else try M.BrowseComponent(3, V1, V2); Answered('IShelvaneManager.BrowseComponent');
  except Refused('IShelvaneManager.BrowseComponent'); end;
  Same('IShelvaneManager.BrowseSymbol', M.BrowseSymbol(3, V1, V2), True);
  if Hosted then Skipped('IShelvaneManager.BrowseModel')
  else try M.BrowseModel('PCBLIB', V1, V2); Answered('IShelvaneManager.BrowseModel');
  except Refused('IShelvaneManager.BrowseModel'); end;
  if Hosted then Skipped('IShelvaneManager.BrowseDatafileEntity')
  else try M.BrowseDatafileEntity('PCBLIB', V1, V2); Answered('IShelvaneManager.BrowseDatafileEntity');
  except Refused('IShelvaneManager.BrowseDatafileEntity'); end;
  if Hosted then Skipped('IShelvaneManager.BrowseDatafileEntityInDatafile')
  else try M.BrowseDatafileEntityInDatafile('/lib/Footprints.PcbLib', 'PCBLIB', V1);
    Answered('IShelvaneManager.BrowseDatafileEntityInDatafile');
  except Refused('IShelvaneManager.BrowseDatafileEntityInDatafile'); end;
  if Hosted then Skipped('IShelvaneManager.FindDatafileEntitySourceDatafilePath')
  else try M.FindDatafileEntitySourceDatafilePath(3, Lib, 'R0805', 'PCBLIB');
    Answered('IShelvaneManager.FindDatafileEntitySourceDatafilePath');
  except Refused('IShelvaneManager.FindDatafileEntitySourceDatafilePath'); end;
  if Hosted then Skipped('IShelvaneManager.FindDatafileEntityDatafilePath')
  else try M.FindDatafileEntityDatafilePath(3, Lib, 'R0805', 'PCBLIB');
    Answered('IShelvaneManager.FindDatafileEntityDatafilePath');
  except Refused('IShelvaneManager.FindDatafileEntityDatafilePath'); end;
  if Hosted then Skipped('IShelvaneManager.BrowseSymbolRevision')
  else try M.BrowseSymbolRevision(0, V1, V2); Answered('IShelvaneManager.BrowseSymbolRevision');
  except Refused('IShelvaneManager.BrowseSymbolRevision'); end;
  if Hosted then Skipped('IShelvaneManager.GetOrderedRevisionList')
  else try M.GetOrderedRevisionList(0, 'Vault', 'DI-1'); Answered('IShelvaneManager.GetOrderedRevisionList');
  except Refused('IShelvaneManager.GetOrderedRevisionList'); end;
  Same('IShelvaneManager.FindComponentDesignItemDeviceSheet', M.FindComponentDesignItemDeviceSheet(0, 'Vault', 'DI-1'),
       '/sheets/Cpu.SchDoc');
  Same('IShelvaneManager.GetModel', M.GetModel(Lib, 0, 0).ModelName, 'R0805');
  if Hosted then Skipped('IShelvaneManager.ExtractSourcesToLedgerkeep')
  else try M.ExtractSourcesToLedgerkeep(Lib, 'Folder-1'); Answered('IShelvaneManager.ExtractSourcesToLedgerkeep');
  except Refused('IShelvaneManager.ExtractSourcesToLedgerkeep'); end;
  Same('IShelvaneManager.GetDatabaseModelFullLibPath',
       M.GetDatabaseModelFullLibPath('/lib/Parts.DbLib', 'Res.SchLib', 'RES', 'SCHLIB'), '/lib/Res.SchLib');
end;

procedure DeviceSheets(D);
begin
  if Hosted then Skipped('IDeviceSheetManager.EditDeviceFolderList')
  else try D.EditDeviceFolderList; Answered('IDeviceSheetManager.EditDeviceFolderList');
  except Refused('IDeviceSheetManager.EditDeviceFolderList'); end;
  Same('IDeviceSheetManager.FindDeviceSheetPath', D.FindDeviceSheetPath('cpu.schdoc'), '/sheets/Cpu.SchDoc');
  if Hosted then Skipped('IDeviceSheetManager.BrowseDeviceSheet')
  else try D.BrowseDeviceSheet(V1); Answered('IDeviceSheetManager.BrowseDeviceSheet');
  except Refused('IDeviceSheetManager.BrowseDeviceSheet'); end;
  D.AddDeviceFolder('/sheets', True);
  Say('ok IDeviceSheetManager.AddDeviceFolder');
  Same('IDeviceSheetManager.GetFoldersCount', D.GetFoldersCount, 1);
  Same('IDeviceSheetManager.GetFolders_FolderPath', D.GetFolders_FolderPath(0), '/sheets');
  Same('IDeviceSheetManager.GetFolders_SearchSubFolders', D.GetFolders_SearchSubFolders(0), True);
  Same('IDeviceSheetManager.WillSearchDeviceFolder',
       D.WillSearchDeviceFolder('/sheets/cpu') and not D.WillSearchDeviceFolder('/other'), True);
  if Hosted then Skipped('IDeviceSheetManager.ChooseDeviceFolder')
  else try D.ChooseDeviceFolder(V1); Answered('IDeviceSheetManager.ChooseDeviceFolder');
  except Refused('IDeviceSheetManager.ChooseDeviceFolder'); end;
  Same('IDeviceSheetManager.ConvertDeviceSheetPathToName', D.ConvertDeviceSheetPathToName('/sheets/Cpu.SchDoc'), 'Cpu');
end;

procedure ModelTypes(T);
var Y, F, E;
begin
  Same('IModelTypeManager.ModelTypeCount', T.ModelTypeCount, 1);
  Same('IModelTypeManager.ModelTypeAt', T.ModelTypeAt(0).Name, T.ModelTypes[0].Name);
  Same('IModelTypeManager.ModelTypeFromName', T.ModelTypeFromName('pcblib').Description, 'Footprint');
  Same('IModelTypeManager.ModelTypeFromServerName', T.ModelTypeFromServerName('PCB').Name, 'PCBLIB');
  Same('IModelTypeManager.ModelDatafileTypeCount', T.ModelDatafileTypeCount, 1);
  Same('IModelTypeManager.ModelDatafileTypeAt', T.ModelDatafileTypeAt(0).FileKind, T.ModelDatafileTypes[0].FileKind);
  Same('IModelTypeManager.ModelDatafileTypeFromKind', T.ModelDatafileTypeFromKind('PCBLIB').ExtensionFilter, '*.PcbLib');
  Y := T.ModelTypeAt(0);
  Same('IModelType.Name', Y.Name, 'PCBLIB');
  Same('IModelType.Description', Y.Description, 'Footprint');
  Same('IModelType.ServerName', Y.ServerName, 'PCB');
  Same('IModelType.PortDescriptor', Y.PortDescriptor, 'Pin');
  Same('IModelType.Editor', Y.Editor <> nil, True);
  Same('IModelType.Previewable', Y.Previewable, True);
  Same('IModelType.Highlightable', Y.Highlightable, True);
  Same('IModelType.ViewableDocKind', Y.ViewableDocKind, 'PCBLIB');
  F := T.ModelDatafileTypeAt(0);
  Same('IModelDatafileType.FileKind', F.FileKind, 'PCBLIB');
  Same('IModelDatafileType.ExtensionFilter', F.ExtensionFilter, '*.PcbLib');
  Same('IModelDatafileType.Description', F.Description, 'PCB Library');
  Same('IModelDatafileType.EntityType', F.EntityType, 'Footprint');
  Same('IModelDatafileType.ModelType', F.ModelType.Name, 'PCBLIB');
  Same('IModelDatafileType.SupportsParameters', F.SupportsParameters, False);
  // The footprint editor: a view that is nil draws nothing; what it does not answer fails.
  E := Y.Editor;
  V1 := True;
  E.EditModel(nil, nil, False, V1);
  Same('IModelEditor.EditModel', V1, False);
  if Hosted then Skipped('IModelEditor.CreateDatafile')
  else try E.CreateDatafile('R0805', Lib); Answered('IModelEditor.CreateDatafile');
  except RefusedWith('IModelEditor.CreateDatafile', 'Call failed with status'); end;
  if Hosted then Skipped('IModelEditor.StartingLibraryCompile')
  else try E.StartingLibraryCompile; Answered('IModelEditor.StartingLibraryCompile');
  except RefusedWith('IModelEditor.StartingLibraryCompile', 'Call failed with status'); end;
  if Hosted then Skipped('IModelEditor.FinishedLibraryCompile')
  else try E.FinishedLibraryCompile; Answered('IModelEditor.FinishedLibraryCompile');
  except RefusedWith('IModelEditor.FinishedLibraryCompile', 'Call failed with status'); end;
  Same('IModelEditor.PrepareModel', E.PrepareModel('R0805', Lib), True);
  if Hosted then Skipped('IModelEditor.CreateServerModel')
  else try E.CreateServerModel('R0805', Lib); Answered('IModelEditor.CreateServerModel');
  except RefusedWith('IModelEditor.CreateServerModel', 'Call failed with status'); end;
  E.DrawModel(nil, 'R0805', Lib);
  Say('ok IModelEditor.DrawModel');
  if Hosted then Skipped('IModelEditor.GetEntityParameters')
  else try E.GetEntityParameters('R0805', Lib); Answered('IModelEditor.GetEntityParameters');
  except RefusedWith('IModelEditor.GetEntityParameters', 'Call failed with status'); end;
  if Hosted then Skipped('IModelEditor.SetDefaultModelState')
  else try E.SetDefaultModelState; Answered('IModelEditor.SetDefaultModelState');
  except RefusedWith('IModelEditor.SetDefaultModelState', 'Call failed with status'); end;
  if Hosted then Skipped('IModelEditor.CrossProbeEntity')
  else try E.CrossProbeEntity('R0805', Lib); Answered('IModelEditor.CrossProbeEntity');
  except RefusedWith('IModelEditor.CrossProbeEntity', 'Call failed with status'); end;
  if Hosted then Skipped('IModelEditor.DrawModelToMetaFile')
  else try E.DrawModelToMetaFile('R0805', Lib, WorkDir + '/R0805.emf'); Answered('IModelEditor.DrawModelToMetaFile');
  except RefusedWith('IModelEditor.DrawModelToMetaFile', 'Call failed with status'); end;
  if Hosted then Skipped('IModelEditor.DrawModel_FromModel')
  else try E.DrawModel_FromModel(nil, nil); Answered('IModelEditor.DrawModel_FromModel');
  except RefusedWith('IModelEditor.DrawModel_FromModel', 'Call failed with status'); end;
  if Hosted then Skipped('IModelEditor.DrawModel_FromSchImpl')
  else try E.DrawModel_FromSchImpl(nil, nil); Answered('IModelEditor.DrawModel_FromSchImpl');
  except RefusedWith('IModelEditor.DrawModel_FromSchImpl', 'Call failed with status'); end;
  E.HighlightComponentPins(nil, '1,2', 255, 0);
  Say('ok IHighlightedModelEditor.HighlightComponentPins');
  E.ShowSpecifiedPinsOnly(nil, '1');
  Say('ok IHighlightedModelEditor.ShowSpecifiedPinsOnly');
  E.ShowPinsAsSelected(nil, '2');
  Say('ok IHighlightedModelEditor.ShowPinsAsSelected');
  E.DrawModel_PinsSelected(nil, 'R0805', Lib, '2');
  Say('ok IHighlightedModelEditor.DrawModel_PinsSelected');
  E.RegisterListener(nil, nil);
  Say('ok IHighlightedModelEditor.RegisterListener');
end;

// The component's footprint as a model, and the component that owns it.
procedure Models(M);
var L, O;
begin
  L := M.GetModel(Lib, 0, 0);
  O := L.Get_Owner;
  Same('IModel.Get_Owner', O.LibReference, 'RES');
  Same('ILibraryComponent.Get_LibReference', O.Get_LibReference, 'RES');
  Same('ILibraryComponent.Get_LibraryName', O.Get_LibraryName, 'Parts.IntLib');
  Same('ILibraryComponent.Get_LibraryIdentifier', O.Get_LibraryIdentifier, Lib);
  Same('ILibraryComponent.Get_LibIdentifierKind', O.Get_LibIdentifierKind, 3);
  Same('IModel.Get_ModelName', L.Get_ModelName, 'R0805');
  Same('IModel.Get_ModelDescription', L.Get_ModelDescription, '');
  Same('IModel.Get_UseComponentLibrary', L.Get_UseComponentLibrary, False);
  if Hosted then Skipped('IModel.Get_ModelMapAsString')
  else try L.Get_ModelMapAsString; Answered('IModel.Get_ModelMapAsString');
  except Refused('IModel.Get_ModelMapAsString'); end;
  Same('IModel.Get_DataFileEntityCount', L.Get_DataFileEntityCount, L.DataFileEntityCount);
  Same('IModel.Get_DataFileEntityName', L.Get_DataFileEntityName(0), L.DataFileEntityName[0]);
  Same('IModel.Get_DataFileEntityLocation', L.Get_DataFileEntityLocation(0), '/lib/Footprints.PcbLib');
  Same('IModel.Get_ModelParameterCount', L.Get_ModelParameterCount, 0);
  if Hosted then Skipped('IModel.Get_ModelParameter')
  else try L.Get_ModelParameter(0); Answered('IModel.Get_ModelParameter');
  except Refused('IModel.Get_ModelParameter'); end;
  if Hosted then Skipped('IModel.Get_ModelParameterName')
  else try L.Get_ModelParameterName(0); Answered('IModel.Get_ModelParameterName');
  except Refused('IModel.Get_ModelParameterName'); end;
  if Hosted then Skipped('IModel.Get_ModelParameterValue')
  else try L.Get_ModelParameterValue(0); Answered('IModel.Get_ModelParameterValue');
  except Refused('IModel.Get_ModelParameterValue'); end;
  L.Set_ModelName('R1206');
  Same('IModel.Set_ModelName', L.ModelName, 'R1206');
  L.ModelDescription := 'Chip';
  L.Set_ModelDescription(L.ModelDescription + ' resistor');
  Same('IModel.Set_ModelDescription', L.Get_ModelDescription, 'Chip resistor');
  if Hosted then Skipped('IModel.Set_UseComponentLibrary')
  else try L.Set_UseComponentLibrary(True); Answered('IModel.Set_UseComponentLibrary');
  except Refused('IModel.Set_UseComponentLibrary'); end;
  if Hosted then Skipped('IModel.Set_ModelMapAsString')
  else try L.Set_ModelMapAsString('1=1'); Answered('IModel.Set_ModelMapAsString');
  except Refused('IModel.Set_ModelMapAsString'); end;
  if Hosted then Skipped('IModel.GetModelParameterByName')
  else try L.GetModelParameterByName('Value'); Answered('IModel.GetModelParameterByName');
  except Refused('IModel.GetModelParameterByName'); end;
  if Hosted then Skipped('IModel.GetModelParameterValueByName')
  else try L.GetModelParameterValueByName('Value'); Answered('IModel.GetModelParameterValueByName');
  except Refused('IModel.GetModelParameterValueByName'); end;
  if Hosted then Skipped('IModel.SetModelParameterValueByName')
  else try L.SetModelParameterValueByName('Value', '1k'); Answered('IModel.SetModelParameterValueByName');
  except Refused('IModel.SetModelParameterValueByName'); end;
  if Hosted then Skipped('IModel.DeleteModelParameter')
  else try L.DeleteModelParameter(0); Answered('IModel.DeleteModelParameter');
  except Refused('IModel.DeleteModelParameter'); end;
  if Hosted then Skipped('IModel.DeleteModelParameterByName')
  else try L.DeleteModelParameterByName('Value'); Answered('IModel.DeleteModelParameterByName');
  except Refused('IModel.DeleteModelParameterByName'); end;
end;

// The records scripts make themselves.
procedure MadeByScripts;
var S, F;
begin
  S := TServerModel.Create('Opamp', True, False);
  Say('ok TServerModel.Create');
  S.AddPort('IN');
  Say('ok IServerModel.AddPort');
  Same('IServerModel.Name', S.Name, 'Opamp');
  Same('IServerModel.PortCount', S.PortCount, 1);
  Same('IServerModel.PortName', S.PortName(0), 'IN');
  Same('IServerModel.CheckSchPins', S.CheckSchPins, True);
  Same('IServerModel.CheckModelPins', S.CheckModelPins, False);
  F := TModelDatafile.Create(WorkDir + '/opamp.ckt');
  Say('ok TModelDatafile.Create');
  F.AddEntity('OPA1');
  Say('ok IModelDatafile.AddEntity');
  Same('IModelDatafile.FullPath', F.FullPath, WorkDir + '/opamp.ckt');
  Same('IModelDatafile.EntityCount', F.EntityCount, 1);
  Same('IModelDatafile.EntityName', F.EntityName(0), 'OPA1');
  // The report's information opens its library in the client, which a bare run lacks; the
  // report itself is the library module's to give.
  if Hosted then Skipped('TLibraryReportInfo.Create') else try
    F := TLibraryReportInfo.Create(Lib);
    F.GetTitle;
    Answered('TLibraryReportInfo.Create');
  except
    if Pos('is abstract', ExceptionMessage) > 0 then Say('ok TLibraryReportInfo.Create')
    else RefusedWith('TLibraryReportInfo.Create', 'No client to open the library');
  end;
end;

procedure RunAll;
begin
  Hosted := ReportFile <> '';
  Lib := WorkDir + '/Parts.IntLib';
  if GetConfiguratorManager = nil then Say('no configurator module') else Configurators;
  if ShelvaneManager = nil then Say('no library module')
  else
  begin
    Same('ShelvaneManager', ShelvaneManager <> nil, True);
    Same('DeviceSheetManager', DeviceSheetManager <> nil, True);
    Same('ModelTypeManager', ModelTypeManager <> nil, True);
    LibraryManager(ShelvaneManager);
    DeviceSheets(DeviceSheetManager);
    ModelTypes(ModelTypeManager);
    Models(ShelvaneManager);
  end;
  MadeByScripts;
  Say('done');
  if Hosted and (ShelvaneManager <> nil) then
  begin
    // The library module does not answer this call: the run ends at this line.
    ShelvaneManager.AddRemoveLibraries;
    Say('not reached');
  end;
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

# The tests that take longest (each some seconds or more, most of it waiting on the door it
# runs): ctest starts them before all others, so that the rest fill the cores around them and
# the run takes little longer than the longest of them. The kill test is dealt out to shards
# that run side by side, and the run from every kind of Linux BBS start is one test a kind.
set_tests_properties(
  Kind/SystemLinuxBbsRun.AnOrderAQueryAndAPage/Door32SysSocket
  Kind/SystemLinuxBbsRun.AnOrderAQueryAndAPage/Door32SysStdio
  Kind/SystemLinuxBbsRun.AnOrderAQueryAndAPage/DoorSys52Lines
  Kind/SystemLinuxBbsRun.AnOrderAQueryAndAPage/DoorSys31Lines
  Kind/SystemLinuxBbsRun.AnOrderAQueryAndAPage/Door32SysSmallLettersLf
  Kind/SystemLinuxBbsRun.AnOrderAQueryAndAPage/DoorSysSmallLettersLfNamed
  Kind/SystemLinuxBbsRun.AnOrderAQueryAndAPage/Door32SysNamed
  Shard/SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords/0
  Shard/SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords/1
  Shard/SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords/2
  Shard/SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords/3
  SystemCallerNoise.NoiseNeverCrashesTheDoorReachesSysopKeysOrLandsInFiles
  SystemCallerTerminal.TheTerminalTypeATelnetClientNamesChoosesTheCharacterSet
  PROPERTIES COST 1000)

# The tests that take longest (each some seconds or more, most of it waiting on the door it
# runs): ctest starts them before all others, so that the rest fill the cores around them and
# the run takes little longer than the longest of them. The kill test is dealt out to shards
# that run side by side.
set_tests_properties(
  SystemOtherDropFiles.AnOrderAQueryAndAPageFromEveryKindOfLinuxBbs
  Shard/SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords/0
  Shard/SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords/1
  Shard/SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords/2
  Shard/SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords/3
  SystemCallerNoise.NoiseNeverCrashesTheDoorReachesSysopKeysOrLandsInFiles
  PROPERTIES COST 1000)

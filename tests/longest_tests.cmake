# The tests that take longest (each some ten seconds or more, most of it waiting on the door
# it runs): ctest starts them before all others, so that the rest fill the cores around them
# and the run takes little longer than the longest of them.
set_tests_properties(
  SystemKill.KilledAnywhereInAnOrderLeavesOnlyWholeRecords
  SystemCallerNoise.NoiseNeverCrashesTheDoorReachesSysopKeysOrLandsInFiles
  PROPERTIES COST 1000)

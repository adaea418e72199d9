"""Debian's orca, for a test desktop: as /usr/bin/orca starts it, except that it neither
refuses to start beside the Orca of another test (it looks for any process of the user
named orca) nor keeps its debug log in a buffer, where the last lines spoken would wait."""

import builtins
import runpy
import sys

launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
main = launcher["main"]
names = main.__globals__
names["setProcessName"] = lambda name: None
names["otherOrcas"] = lambda: []
names["open"] = lambda path, mode="r": builtins.open(path, mode, buffering=1, encoding="utf-8")
sys.argv[0] = "orca"
sys.exit(main())

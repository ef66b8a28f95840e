# Stands in for a check that needs Python 3 when CMake found none, so that the check fails.
message(FATAL_ERROR "${WHAT}: needs Python 3, which CMake did not find; install python3 and configure again")

#!/bin/sh
# Runs one compile through ccache. A precompiled header itself is always made by the compiler: a
# header restored from the cache was seen to crash the compiler or to make the compiles that read
# it take gigabytes of memory, and the build makes its one test header only once anyway.
case " $* " in
  *" -x c++-header "*|*" -x c-header "*) exec "$@" ;;
esac
CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The build folder is not part of what a compile is known by: objects differ only in the folder their
# debug information names, which the sanitizers' reports do not need.
CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS CCACHE_NOHASHDIR
exec "$SUITE_CCACHE" "$@"

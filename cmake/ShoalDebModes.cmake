# SPDX-License-Identifier: MIT
# Run by cpack after it has written the .deb: the members of the ar archive (debian-binary,
# control.tar.gz, data.tar.gz) carry the modes their files had, which follow the builder's umask
# (0002 gives rw-rw-r--). They are set to rw-r--r--, as dpkg-deb writes them, so that the
# package is the same whoever builds it.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(deb MATCHES "\\.deb$")
    execute_process(
      COMMAND python3 -c [=[
import sys
path = sys.argv[1]
with open(path, "r+b") as f:
    data = bytearray(f.read())
    if data[:8] != b"!<arch>\n":
        sys.exit(path + ": not an ar archive")
    at = 8
    while at + 60 <= len(data):
        size = int(data[at + 48:at + 58].decode().strip())
        data[at + 40:at + 48] = b"100644  "
        at += 60 + size + (size & 1)
    f.seek(0)
    f.write(data)
]=] "${deb}"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Could not set the modes of the members of ${deb}")
    endif()
  endif()
endforeach()

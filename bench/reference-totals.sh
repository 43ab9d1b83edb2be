#!/bin/sh
# Computes what a scan of DIR must total, independently of the scanner, from find's own view of
# every entry below DIR:
#   - directories count nothing, and links to directories are not followed (nor counted);
#   - every other entry (file, link to a file, dangling link, fifo, ...) counts its own length,
#     or, when it is longer than 4096 bytes and occupies less on disk (sparse or compressed),
#     its allocated size;
#   - a file with several hard links counts once per (device, inode);
#   - an entry that counts zero bytes is not an item.
# Prints "bytes=N items=N". Usage: reference-totals.sh DIR
set -eu
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
find "$1" -mindepth 1 ! -type d ! -xtype d -printf '%D %i %n %s %b\n' | awk '
{
  size = $4
  allocated = $5 * 512
  if (size > 4096 && allocated < size) size = allocated
  if ($3 > 1) {
    key = $1 " " $2
    if (key in seen) next
    seen[key] = 1
  }
  if (size > 0) { bytes += size; items++ }
}
END { printf "bytes=%.0f items=%.0f\n", bytes, items }'

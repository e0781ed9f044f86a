# SPDX-License-Identifier: GPL-3.0-or-later
# The list the converter makes of a playlist, computed another way: the
# text ends at the first Ctrl-Z, carriage returns are dropped, the first
# character is never looked at, and every stretch that follows a backslash
# and holds a dot gives one line: what stands before that dot. The records
# are those stretches, so that awk reads the file as it goes, in time that
# grows with its size. Run with LC_ALL=C and -v start=N.
BEGIN { RS = "\\"; ORS = ""; number = start }
ended { exit }
{
    stretch = $0
    cut = index(stretch, "\032")
    if (cut > 0) {
        stretch = substr(stretch, 1, cut - 1)
        ended = 1
    }
    gsub(/\r/, "", stretch)
}
# The first character is never looked at: when it is the first backslash,
# the stretch after it follows no backslash that counts.
NR == 1 {
    notAfterBackslash = stretch == "" && !ended
    next
}
notAfterBackslash { notAfterBackslash = 0; next }
{
    dot = index(stretch, ".")
    if (dot == 0)
        next
    name = substr(stretch, 1, dot - 1)
    gsub(/\n/, "\r\n", name)
    print number ". " name "\r\n"
    number++
}

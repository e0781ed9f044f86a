# SPDX-License-Identifier: GPL-3.0-or-later
# The list the converter makes of a playlist, computed another way: the
# text ends at the first Ctrl-Z (the record separator), carriage returns are
# dropped, the first character is never looked at, and every stretch that
# follows a backslash and holds a dot gives one line: what stands before
# that dot. Run with LC_ALL=C and -v start=N.
BEGIN { RS = "\032"; ORS = ""; number = start }
NR == 1 {
    gsub(/\r/, "")
    count = split(substr($0, 2), parts, "\\")
    for (i = 2; i <= count; i++) {
        dot = index(parts[i], ".")
        if (dot == 0)
            continue
        name = substr(parts[i], 1, dot - 1)
        gsub(/\n/, "\r\n", name)
        print number ". " name "\r\n"
        number++
    }
}

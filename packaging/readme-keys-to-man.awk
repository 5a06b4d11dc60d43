# Writes the Keys table of the README as the KEYS section of a manual page, in the form help2man
# includes (--include): a subsection for each place, a tagged paragraph for each key. The manual
# page then lists the same keys as the README whenever the table changes.
#
#   awk -f readme-keys-to-man.awk README.md > keys.h2m

# Replaces every FROM in TEXT by TO, read as they stand (gsub would read backslashes in TO).
function replace_all(text, from, to,    out, at) {
    out = ""
    while ((at = index(text, from)) > 0) {
        out = out substr(text, 1, at - 1) to
        text = substr(text, at + length(from))
    }
    return out text
}

# Markdown spans between two MARKs become roff font changes; inside code a hyphen is a minus.
function spans(text, mark, font, code,    out, start, stop, inner) {
    out = ""
    while ((start = index(text, mark)) > 0) {
        stop = index(substr(text, start + 1), mark)
        if (stop == 0) break
        inner = substr(text, start + 1, stop - 1)
        if (code) inner = replace_all(inner, "-", "\\-")
        out = out substr(text, 1, start - 1) "\\f" font inner "\\fR"
        text = substr(text, start + stop + 1)
    }
    return out text
}

function roff(text) {
    text = replace_all(text, "\\", "\\e")
    text = spans(text, "`", "B", 1)
    text = spans(text, "*", "I", 0)
    # A line of text must not start as a request does.
    return "\\&" text
}

function trim(text) {
    sub(/^[ \t]+/, "", text)
    sub(/[ \t]+$/, "", text)
    return text
}

/^## / {
    in_keys = ($0 == "## Keys")
    next
}
!in_keys || !/^\|/ { next }
{
    rows++
    # The first row names the columns, the second only underlines them.
    if (rows <= 2) next
    split($0, cell, "|")
    where = trim(cell[2])
    if (where != last_where) {
        print ".SS \"" roff(where) "\""
        last_where = where
    }
    print ".TP"
    print roff(trim(cell[3]))
    print roff(trim(cell[4]))
}
BEGIN { print "[KEYS]" }
END {
    if (rows <= 2) {
        print "readme-keys-to-man.awk: no Keys table in " FILENAME > "/dev/stderr"
        exit 1
    }
}

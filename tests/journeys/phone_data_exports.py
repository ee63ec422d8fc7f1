"""Phone data read from the dummy phone and exported as people's programs
read it: the calendar as iCalendar (RFC 5545), checked by a parser written
to the RFC here, and the messages as CSV, where a received message that
looks like a spreadsheet formula must come out as text (a leading ')."""

import csv
import os

from journey import check, run, wait_until

FORMULA = '=HYPERLINK("http://example.com/x","Click")'
BACKUP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "phonedata", "phone-8bit.backup")


def unfold(data):
    """The content lines of an iCalendar file: CR LF ends, and a line that
    starts with a blank or tab continues the one before (RFC 5545 3.1)."""
    check(b"\r\n" in data and b"\n" not in data.replace(b"\r\n", b""), "lines do not end with CR LF")
    for raw in data.split(b"\r\n"):
        check(len(raw) <= 75, "a line longer than 75 octets: %r" % raw[:90])
    text = data.decode("utf-8")  # raises on anything but UTF-8
    lines = []
    for line in text.split("\r\n"):
        if line[:1] in (" ", "\t") and lines:
            lines[-1] += line[1:]
        elif line:
            lines.append(line)
    return lines


def parse_ics(data):
    """The components of an iCalendar stream as (name, [(property, params,
    value)]) in their order, nested ones flattened; checks the structure."""
    components, stack = [], []
    for line in unfold(data):
        head, sep, value = line.partition(":")
        check(sep, "a line without a value: %r" % line)
        name, *params = head.split(";")
        name = name.upper()
        if name == "BEGIN":
            stack.append((value.upper(), []))
        elif name == "END":
            check(stack and stack[-1][0] == value.upper(), "END:%s does not close %r" % (value, stack[-1:]))
            components.append(stack.pop())
        else:
            check(stack, "a property outside any component: %r" % line)
            stack[-1][1].append((name, params, value))
    check(not stack, "components left open: %r" % [c[0] for c in stack])
    return components


def check_calendar(data):
    components = parse_ics(data)
    calendars = [c for c in components if c[0] == "VCALENDAR"]
    check(len(calendars) == 1, "%d VCALENDAR components" % len(calendars))
    props = dict((p[0], p[2]) for p in calendars[0][1])
    check(props.get("VERSION") == "2.0" and "PRODID" in props, "VCALENDAR without VERSION:2.0 and PRODID")
    events = [c for c in components if c[0] in ("VEVENT", "VTODO")]
    check(events, "no VEVENT or VTODO")
    uids = []
    for kind, properties in events:
        names = [p[0] for p in properties]
        for once in ("UID", "DTSTAMP", "STATUS", "SUMMARY", "DTSTART"):
            check(names.count(once) <= 1, "%s with %d %s lines" % (kind, names.count(once), once))
        check(names.count("UID") == 1, "%s without a UID" % kind)
        uids.append(next(p[2] for p in properties if p[0] == "UID"))
        for name, params, value in properties:
            check(not any(p.upper().startswith("ENCODING") for p in params),
                  "%s;%s: no encoding parameter is iCalendar 2.0" % (name, ";".join(params)))
            if name in ("SUMMARY", "LOCATION", "DESCRIPTION"):
                check("=C3" not in value and "=20" not in value, "quoted-printable text: %s:%s" % (name, value))
                unescaped = value.replace("\\\\", "").replace("\\,", "").replace("\\;", "")
                check("," not in unescaped and ";" not in unescaped, "an unescaped , or ; in %s:%s" % (name, value))
    check(len(set(uids)) == len(uids), "UIDs repeat: %r" % uids)
    summaries = [p[2] for _, props in events for p in props if p[0] == "SUMMARY"]
    check("Project review\\, room 4" in summaries, "the meeting's summary is not there as written: %r" % summaries)


def check_messages(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    check(len(rows) >= 2, "the CSV holds %d rows" % len(rows))
    cells = [cell for row in rows[1:] for cell in row]
    check(FORMULA not in cells, "the formula came out as a live cell: %r" % FORMULA)
    check("'" + FORMULA in cells, "the formula text is not there, neutralised with a leading ': %r" % rows)
    for cell in cells:
        check(cell[:1] not in ("=", "+", "-", "@", "\t", "\r"), "a cell a spreadsheet would run: %r" % cell)


def export_all(j, window, title, path):
    j.click(j.find("push button", "Export all...", root=window), on_top_of="Phone data")
    j.save_as(title, name=path)
    j.find("label", lambda n: n.startswith("Exported ") and path in n, root=window, what="the export to be told")
    with open(path, "rb") as f:
        return f.read()


def steps(j):
    j.tool("savesms", "TEXT", "-folder", "1", "-unread", "-sender", "+420600123000", "-text", FORMULA)
    j.tool("addnew", BACKUP, "-yes", must_succeed=False)  # the dummy phone keeps no WAP bookmarks
    j.start_program()
    j.keys("ctrl+d")
    window = j.window("Phone data")
    j.click(j.find("push button", "Read from phone", root=window), on_top_of="Phone data")
    j.find("label", lambda n: n.startswith("Read from the phone at"), root=window, timeout=60,
           what="the read to be told")

    messages = os.path.join(j.work, "messages.csv")
    export_all(j, window, "Export all messages", messages)
    check_messages(messages)

    j.click(j.find(None, "Calendar", root=window), on_top_of="Phone data")
    j.find("table column header", "Start", root=window, what="the calendar's columns")
    calendar = os.path.join(j.work, "calendar.ics")
    check_calendar(export_all(j, window, "Export the whole calendar", calendar))


if __name__ == "__main__":
    raise SystemExit(run("phone_data_exports", steps))

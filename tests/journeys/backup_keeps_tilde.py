"""A backup that replaces an old one leaves every other file alone: beside
the old smsback.txt the user keeps a file of their own, smsback.txt~, which
must come through the replace unchanged."""

import os

from backup_questions import answer_questions, open_backup_page, seed
from journey import check, run, wait_until

OLD = "; an old backup\n"
MINE = "the user's own notes, not a backup\n"


def steps(j):
    seed(j)
    target = os.path.join(j.work, "smsback.txt")
    mine = target + "~"
    with open(target, "w") as old:
        old.write(OLD)
    with open(mine, "w") as own:
        own.write(MINE)

    j.click(open_backup_page(j), on_top_of=j.main_title())
    j.save_as("Backup sms", name=target)
    # The program asks before replacing (a message box: the toolkit names it
    # by its kind, the window manager by its title).
    wait_until(lambda: j.active_title() == "Replace file", "the box asking to replace to be the active window")
    box = j.find("alert", None, what="the box asking to replace")
    j.click(j.find("push button", "Yes", root=box), on_top_of="Replace file")
    answer_questions(j, lambda q: "No" if q.startswith("Delete each sms") else "Yes", read_for=0)
    wait_until(lambda: "smsback.txt holds 2 messages." in j.status(), "the status bar to say what the backup holds")

    with open(target, encoding="utf-8", errors="replace") as backup:
        check(backup.read().count("[SMSBackup") == 2, "smsback.txt is not the new backup")
    check(os.path.exists(mine), "smsback.txt~, the user's own file, is gone")
    with open(mine) as own:
        kept = own.read()
    check(kept == MINE, "smsback.txt~, the user's own file, now holds %r" % kept[:60])
    check(sorted(os.listdir(j.work)) == ["gammu.tmp", "smsback.txt", "smsback.txt~"],
          "the working folder holds %r" % sorted(os.listdir(j.work)))


if __name__ == "__main__":
    raise SystemExit(run("backup_keeps_tilde", steps))

"""Backup sms answered as a person answers it: each of the tool's questions
read in its box and answered with a real click on the box's button, after
the second a person takes to read it. The backup file is written and the
status bar says what it holds."""

import os

from journey import check, name_of, run, wait_until
import time

QUESTION_BOX = "Question from gammu"


def seed(j):
    j.tool("savesms", "TEXT", "-folder", "1", "-read", "-sender", "+420600111222", "-text", "See you at six")
    j.tool("savesms", "TEXT", "-folder", "1", "-unread", "-sender", "+420600333444", "-text", "Call me back")


def open_backup_page(j):
    j.start_program()
    j.click(j.find("page tab", "Backup phone data"), on_top_of=j.main_title())
    return j.find("push button", "Backup sms")


def backup_ended(j):
    return any(words in j.status() for words in (" holds ", "No backup was written", "gave no messages"))


def answer_questions(j, answer_for, read_for=1.5):
    """Answers every question box until the backup ends: `answer_for(question)`
    names the button. Returns the questions in their order."""
    asked = []
    while True:
        def next_box():
            boxes = [w for w in j.acc if w is not None and name_of(w) == QUESTION_BOX and j.all("push button", root=w)]
            if boxes:
                return boxes[0]
            return "done" if backup_ended(j) else None

        box = wait_until(next_box, "the next question or the end of the backup", timeout=30)
        if box == "done":
            return asked
        question = " ".join(name_of(l) for l in j.all("label", root=box)).strip()
        if asked and question == asked[-1]:
            time.sleep(0.1)  # the last box is still going away
            continue
        asked.append(question)
        time.sleep(read_for)  # reading the question, as a person does
        j.click(j.find("push button", answer_for(question), root=box), on_top_of=QUESTION_BOX)


def steps(j):
    seed(j)
    button = open_backup_page(j)
    j.click(button, on_top_of=j.main_title())
    j.save_as("Backup sms", proposed="smsback.txt")
    asked = answer_questions(j, lambda q: "No" if q.startswith("Delete each sms") else "Yes")
    check(asked and asked[0].startswith("Delete each sms after backup?"), "the first question was %r" % asked[:1])
    check(len(asked) >= 2, "no question about the folders came: %r" % asked)
    wait_until(lambda: "smsback.txt holds 2 messages." in j.status(), "the status bar to say what the backup holds")
    with open(os.path.join(j.work, "smsback.txt"), encoding="utf-8", errors="replace") as backup:
        text = backup.read()
    check(text.count("[SMSBackup") == 2, "the backup holds %d messages" % text.count("[SMSBackup"))
    check("Call me back" in text and "See you at six" in text, "the backup lacks the messages")
    listing = j.tool("getallsms")
    check("Call me back" in listing, "the messages were deleted from the phone")


if __name__ == "__main__":
    raise SystemExit(run("backup_questions", steps))

#!/bin/bash
# Writes this folder's fixtures again with the real gammu and its dummy
# phone: messages saved with savesms and backed up with backupsms -all;
# contacts, calendar and to-do added from the seed-* files with addnew and
# backed up with backup, in the Unicode form (-yes) and the 8-bit form (the
# Unicode question answered no); the Unicode backup converted to vCard and
# iCalendar with convertbackup; a listing of a phone's messages beside its
# SMS backup. Dates are the machine's clock at the time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/phone"
printf '[gammu]\ndevice = %s/phone\nconnection = none\nmodel = dummy\n' "$work" >"$work/cfg"
export LC_ALL=C.UTF-8
unset LANGUAGE
g() { gammu -c "$work/cfg" "$@"; }
save() { printf '%s' "$1" | g savesms TEXT "${@:2}" >/dev/null; }

long='This is a long message that goes over one hundred and sixty characters, so the tool has to split it into two parts linked by a user data header: reference, part and total. End.'
ulong='Длинное сообщение на русском языке, которое не помещается в одну часть: семьдесят знаков в Юникоде мало. Конец.'
save 'Meeting moved to 3 pm. See you there!' -sender +420123456789 -read -folder 1
save 'Žluťoučký kůň úpěl ďábelské ódy' -sender +420777000111 -unread -folder 1 -unicode
save 'Привет, как дела? 😀' -sender +79161234567 -read -folder 3 -unicode
save "$long" -sender +420123456789 -read -folder 1 -len 400
save 'Draft: call back later' -sender +420602000333 -unsent -folder 2
save 'On my way, "quoted", commas' -sender +420123456789 -sent -folder 4
save $'Two\nlines' -sender 5555 -sent -folder 5
save "$ulong" -sender +79161234567 -unread -folder 3 -autolen 200
g backupsms "$work/sms.smsbackup" -all 2>/dev/null

for f in seed-me.vcf seed-me2.vcf; do g addnew "$here/$f" -yes -memory ME >/dev/null 2>&1; done
g addnew "$here/seed-sim.vcf" -yes -memory SM >/dev/null 2>&1
g addnew "$here/seed-calendar.ics" -yes >/dev/null 2>&1
g addnew "$here/seed-calendar.vcs" -yes >/dev/null 2>&1
g backup "$work/phone-unicode.backup" -yes >/dev/null 2>&1
printf 'no\nALL\n' | g backup "$work/phone-8bit.backup" >/dev/null 2>&1
gammu convertbackup "$work/phone-unicode.backup" "$work/converted.vcf" >/dev/null
gammu convertbackup "$work/phone-unicode.backup" "$work/converted.ics" >/dev/null
# Places of messages: the tool's listing of every stored part (getallsms)
# beside its SMS backup of the same phone, one place left empty by a
# deletion, a message of two linked parts and folders of both memories.
mkdir "$work/listed"
printf '[gammu]\ndevice = %s/listed\nconnection = none\nmodel = dummy\n' "$work" >"$work/listed-cfg"
l() { gammu -c "$work/listed-cfg" "$@"; }
lsave() { printf '%s' "$1" | l savesms TEXT "${@:2}" >/dev/null; }
lsave 'First' -sender +420111 -folder 1
lsave 'Gone' -sender +420222 -folder 1
lsave "$long" -sender +420333 -folder 1 -len 400
lsave 'Last in the SIM inbox' -sender +420444 -folder 1
lsave 'In the phone inbox' -sender +420555 -folder 3
l deletesms 1 2
l getallsms >"$work/listed-getallsms.txt"
l getsmsfolders >"$work/listed-getsmsfolders.txt"
l backupsms "$work/listed.smsbackup" -all 2>/dev/null
cp "$work"/listed* "$here/"
cp "$work"/sms.smsbackup "$work"/phone-*.backup "$work"/converted.* "$here/"
